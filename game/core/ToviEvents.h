#pragma once
// The process-wide event bus through which the game's components talk.
//
// Every handler has the form (sender, args): the sender carries the payload (a text, a boxed
// integer or nothing); args is always empty. Handlers are (target component, method) pairs:
//
//   ToviEvents::OnGameStart.add<&PlayerController::OnGameStart>(this);     // when activated
//   ToviEvents::OnGameStart.remove<&PlayerController::OnGameStart>(this);  // when deactivated
//   ToviEvents::OnGameStart.raise();
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// The loosely typed sender: nothing, a text or a boxed integer.
using ToviSender = std::variant<std::monostate, std::string, int>;

/// The empty event arguments every raise passes.
struct ToviEventArgs {};

/// The sender's text, or "" when it carries none.
std::string_view senderText(const ToviSender& sender);
bool senderIsText(const ToviSender& sender);
/// The sender's string form: its text or its number written out; "" when it carries nothing.
std::string senderString(const ToviSender& sender);

/// One event: an ordered list of handlers.
class ToviEvent {
  public:
    template <auto Method, class T> void add(T* target) { addHandler({target, &thunk<Method, T>}); }
    template <auto Method, class T> void remove(T* target) { removeHandler({target, &thunk<Method, T>}); }
    /// Calls every handler present when the raise began, in list order.
    void raise(const ToviSender& sender = {}) const {
        if (handlers_.size() == 1) {
            const Handler h = handlers_.front(); // the copy is the snapshot
            h.thunk(h.target, sender, ToviEventArgs{});
        } else if (!handlers_.empty()) {
            raiseAll(sender);
        }
    }
    bool hasHandlers() const { return !handlers_.empty(); }
    std::size_t size() const { return handlers_.size(); }
    void clear() { handlers_.clear(); }

  private:
    using Thunk = void (*)(void*, const ToviSender&, const ToviEventArgs&);
    struct Handler {
        void* target;
        Thunk thunk;
        bool operator==(const Handler&) const = default;
    };
    template <auto Method, class T> static void thunk(void* t, const ToviSender& s, const ToviEventArgs& a) {
        (static_cast<T*>(t)->*Method)(s, a);
    }
    void addHandler(Handler h);
    void removeHandler(Handler h);
    void beforeChange();
    void raiseAll(const ToviSender& sender) const;

    std::vector<Handler> handlers_;
    // A raise walks the buffer it began with. A change during a raise moves that buffer here
    // (its storage stays put) and edits a copy; the buffers go once the outermost raise ends.
    mutable int raising_ = 0;
    mutable std::vector<std::vector<Handler>> retired_;
};

/// The hub: 40 named events, all class-wide (its two flags, isEffectsEnabled and
/// isVideoAvailableToShow, live in the runtime's GameState).
struct ToviEvents {
    static inline ToviEvent OnGameStart, OnGameEnd, OnGamePause, OnGameResume, OnGameExit;
    static inline ToviEvent ToviActionCall, ToviTweenCall, PlayMenuTween, OnBackButtonPress;
    static inline ToviEvent OnPlayerRespawn, OnPlayerDead, OnPlayerHealthPickup, OnPlayerCoinPickup;
    static inline ToviEvent OnPlayerShieldPickup, OnPlayerMagnetPickup, OnPlayerTimerPickup;
    static inline ToviEvent OnPlayerMultiplerPickup, OnPlayerBoostPickup;
    static inline ToviEvent OnSwipeRight, OnSwipeLeft, OnSwipeUp, OnSwipeDown;
    static inline ToviEvent AddScore, AddCoins, AddDistance, AddMutiplier, DecreaseHealth;
    static inline ToviEvent playSound, MuteSound, PlaySingleShotSound, PlayLoopSound, StopLoopSound;
    static inline ToviEvent OpenReview, OpenMoreGames, StartADs, showAdd, showVideo, CheckIfVideoAvailable;
    static inline ToviEvent silentScoreSubmit, displayLeaderBoard;
};

/// The configurable buttons' two class-wide events, declared with the hub because the
/// behaviour base listens to one of them.
struct ToviButtonEvents {
    static inline ToviEvent buttonDown; // a touch went down on a button; sender: its object name
    static inline ToviEvent buttonUp;   // that touch was released; sender: the same name
};
