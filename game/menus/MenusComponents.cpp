/*
 * Ties the menu and ride component classes to the names the class registry knows them by. A single
 * function makes the entries, one add call per class, with the type as template argument and the
 * name as a string. It creates no component itself. A new class needs both its header above and
 * its own line below to be entered here.
 */
#include "game/menus/MenusComponents.h"

#include "engine/reflect/ClassRegistry.h"
#include "game/menus/AllLevelsUnlock.h"
#include "game/menus/BackClosesPanel.h"
#include "game/menus/ControllerSelection.h"
#include "game/menus/CreditScene.h"
#include "game/menus/ExitScript.h"
#include "game/menus/GridLayout.h"
#include "game/menus/InAppDesigner.h"
#include "game/menus/LevelButtonCreator.h"
#include "game/menus/LevelLook.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/LevelUnLocker.h"
#include "game/menus/Loading.h"
#include "game/menus/LoadingScript.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuBackButton.h"
#include "game/menus/PlayerSelectionMenu.h"
#include "game/menus/ReplaysPanel.h"
#include "game/menus/SettingsPanel.h"
#include "game/menus/SplashScreen.h"
#include "game/menus/StoreMenuScript.h"
#include "game/menus/StoreUpgradeHandler.h"
#include "game/menus/TiltControl.h"
#include "game/menus/UpgradeBoosts.h"
#include "game/menus/WatchVideoToGetCoins.h"
#include "game/menus/videoUnlockLevel.h"

// Each string repeats its class name letter for letter, odd capitals included, as in LevelUnLocker
// and videoUnlockLevel. The string is independent of the C++ name: renaming a class leaves its
// registered name alone, while editing the string changes the name a lookup has to use.
void registerMenusComponents(fw::ClassRegistry& classes) {
    classes.add<MainMenu>("MainMenu");
    classes.add<MenuBackButton>("MenuBackButton");
    classes.add<BackClosesPanel>("BackClosesPanel");
    classes.add<PlayerSelectionMenu>("PlayerSelectionMenu");
    classes.add<StoreUpgradeHandler>("StoreUpgradeHandler");
    classes.add<InAppDesigner>("InAppDesigner");
    classes.add<StoreMenuScript>("StoreMenuScript");
    classes.add<LevelSelection>("LevelSelection");
    classes.add<ControllerSelection>("ControllerSelection");
    classes.add<LevelButtonCreator>("LevelButtonCreator");
    classes.add<LevelUnLocker>("LevelUnLocker");
    classes.add<AllLevelsUnlock>("AllLevelsUnlock");
    classes.add<videoUnlockLevel>("videoUnlockLevel");
    // Loading and LoadingScript are separate classes with separate entries, so one can't stand in
    // for the other by name.
    classes.add<Loading>("Loading");
    classes.add<LoadingScript>("LoadingScript");
    classes.add<SplashScreen>("SplashScreen");
    classes.add<WatchVideoToGetCoins>("WatchVideoToGetCoins");
    classes.add<CreditScene>("CreditScene");
    classes.add<SettingsPanel>("SettingsPanel");
    classes.add<ReplaysPanel>("ReplaysPanel");
    classes.add<ExitScript>("ExitScript");
    classes.add<GridLayout>("GridLayout");
    classes.add<LevelLook>("LevelLook");
    classes.add<TiltControl>("TiltControl");
    classes.add<UpgradeBoosts>("UpgradeBoosts");
}
