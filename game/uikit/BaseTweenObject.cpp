/*
 * Builds a tween's id from a time and copies settings between tweens.
 */
#include "game/uikit/BaseTweenObject.h"

#include <array>
#include <charconv>

void BaseTweenObject::Init(float gameTime) {
    std::array<char, 32> buf{};
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), gameTime).ptr;
    _id = "tween" + std::string(buf.data(), end);
}

// Start time, flags and id stay as they were, so the receiving tween keeps its own running state.
void BaseTweenObject::CopyTween(const BaseTweenObject& other) {
    totalTime = other.totalTime;
    delay = other.delay;
    ease = other.ease;
    _tweenType = other._tweenType;
}
