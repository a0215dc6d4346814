#pragma once
// Every value of the game that outlives a scene, in one place: the ride's statistics, the menu
// record and the few flags the components share across scene loads. The runtime owns it, so a
// new runtime (each test's, the program's one) starts from the initial values written here.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/Handles.h"
#include "engine/scene/Runtime.h"

namespace fw {
class AsyncLoad;
}

/// The menus of the home scene.
enum class MenuStates : std::int32_t {
    mainMenu = 0,
    PlaySelections = 1, // rider selection
    loading = 2,
    Exit = 3,
    LevelSelection = 4,
    ControllerSelection = 5,
    StoreSelection = 6,
    CreditMenu = 7,
    InAppMenu = 8,
    FreeCoinsScene = 9,
    SettingsMenu = 10,
};

/// Which menu of the home scene is in front, and which one led there. It outlives the scene, so
/// a return from a ride finds it where the ride began.
struct MenuRecord {
    MenuStates currentMenu = MenuStates::mainMenu;
    MenuStates previousMenu = MenuStates::mainMenu;

    /// Both at once, as every forward move sets them.
    void moveTo(MenuStates current, MenuStates previous) {
        currentMenu = current;
        previousMenu = previous;
    }
};

struct GameState final : fw::GameData {
    /// The runtime's state, made with the initial values on first use.
    static GameState& of(fw::Runtime& rt);

    /// Back to the initial values (what a new runtime starts with).
    void reset() { *this = GameState(); }
    /// The plain values as text, and back (what a kept ride starts from); references into a
    /// scene and a pending load are not kept. A text that is not such a record changes nothing.
    std::string save() const;
    bool load(const std::string& text);

    // ---- Tovi's values, shared by every component derived from it ---------------------------
    bool GameRestart = false;         // the ride was restarted from the HUD: skip the tutorial
    float PlayerHealth = 0;           // kept, never used
    bool Reverse = false;             // kept, never used
    int BounsCoins = 0;               // kept, never used
    int waitTimeForGameEndUI = 2;     // 0 once the rider fell below its death height
    fw::ObjectRef PlayerTrans;        // kept, never used
    int coinCount = 0;                // the ride's statistics: Tovi::CoinCount
    float distance = 0;               //   Tovi::DistanceCount, metres / 10
    float JumpCount = 0;              //   Tovi::jumpCount
    float StuntPlayTime = 0;          //   Tovi::stuntPlayTime
    bool isVideoADDAvailable = false; // the answer to CheckIfVideoAvailable

    // ---- the bus's two flags (ToviEvents) ----------------------------------------------------
    bool isEffectsEnabled = true;       // the device can afford the image effects
    bool isVideoAvailableToShow = true; // a rewarded video can be shown (the free-coins panel)

    // ---- values of single component classes, shared by their instances ------------------------
    bool canJump = false;      // PlayerController: a jump request waiting for the next physics tick
    bool isGameEnd = false;    // GameController
    float shake = 0;           // CameraShake: seconds of shaking left
    int TopStreak = 0;         // CoinsUiPunch: the longest coin streak so far
    float lastTime = 0;        // BgMusicHandler: scene time when a track was last chosen
    bool noBg = false;         // BgMusicHandler: StopAllBG ran and no track was chosen since
    bool OnlyOnce = false;     // ToviResolutionManager: the device set-up has run
    bool capturingKey = false; // SettingsPanel: waiting for a key to bind (the back key is not "back")
    MenuRecord Menus;          // the home scene's menu record
    std::shared_ptr<fw::AsyncLoad> async; // SplashScreen: the next scene's load, shared by splash screens
    fw::ComponentRef<fw::Component> walletOnScreen; // CoinWallet: the HUD's wallet that last got ready
};
