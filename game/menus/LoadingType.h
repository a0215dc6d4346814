#pragma once
// Which scene a loading screen loads.
#include <cstdint>
#include <initializer_list>

enum class loadingType : std::int32_t {
    NextLevel = 0,              // the scene after the active one in the build list
    LoadFromStringValue = 1,    // the scene named by `value`
    LoadFromPlayerPrefence = 2, // the scene named by the string stored under the key `value`
};

inline constexpr std::initializer_list<const char*> kLoadingTypeNames = {"NextLevel", "LoadFromStringValue",
                                                                         "LoadFromPlayerPrefence"};
