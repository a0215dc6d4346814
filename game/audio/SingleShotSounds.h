#pragma once
// The names of the one-shot sounds; each value is the constant's own name.
struct SingleShotSounds {
    static constexpr const char* Click = "Click";
    static constexpr const char* Death = "Death";
    static constexpr const char* SlideUI = "SlideUI";
    static constexpr const char* Coin = "Coin";
    static constexpr const char* Jump = "Jump";
    static constexpr const char* Down = "Down";
    static constexpr const char* OnLanding = "OnLanding";
};
