#pragma once
// Every key the game keeps in the preference store, in one place.
#include <string>

namespace PrefKeys {

inline constexpr const char* TotalCurrency = "TotalCurrency";         // int, coin balance
inline constexpr const char* BestDistance = "BestDistance";           // int, best distance ridden
inline constexpr const char* PlayerIndex = "PlayerIndex";             // int, the chosen rider
inline constexpr const char* PlayerInUse = "PlayerInUse";             // int, the rider last taken to a ride
inline constexpr const char* X = "x";                                 // float, start x of a new ride
inline constexpr const char* AlreadyShownCount = "AlreadyShownCount"; // int, tutorial runs
inline constexpr const char* Level = "Level";                         // int, the chosen level
inline constexpr const char* Controller = "Controller";               // int, 0 tilt, 1 touch
inline constexpr const char* NextLevel = "nextLevel";                 // string, default "Level_2"
inline constexpr const char* Game111 = "game111";                     // string, the next ride's prompt
inline constexpr const char* UnderAge = "UnderAge";                   // int, 1 adult, 2 minor
inline constexpr const char* PlayerIdCard = "PlayerIdCard";           // string
inline constexpr const char* PlayerName = "PlayerName";               // string
inline constexpr const char* PlayTime = "PlayTime";                   // float seconds
inline constexpr const char* LastDateTime = "LastDateTime";           // string, short date
inline constexpr const char* Times = "times";                         // float seconds, play timer
inline constexpr const char* Year = "year";                           // int, the play timer's clock
inline constexpr const char* Month = "month";
inline constexpr const char* Day = "day";
inline constexpr const char* Hour = "hour";
inline constexpr const char* Minute = "minute";
inline constexpr const char* Second = "second";
inline constexpr const char* IsBoolInt = "isBoolInt"; // int
inline constexpr const char* SetTime = "SetTime";     // string, last forced exit

/// The value of "x" that means "no saved position: keep the scene's start position".
inline constexpr float kNoSavedPosition = 3.73f;
inline constexpr const char* kNextLevelDefault = "Level_2";

/// "Player_Pucharse_status_of_" + rider index: 1 when the rider is owned.
inline std::string PlayerPurchaseStatus(int riderIndex) {
    return "Player_Pucharse_status_of_" + std::to_string(riderIndex);
}
/// "Level_" + level number: the stars earned on that level.
inline std::string LevelStars(int level) {
    return "Level_" + std::to_string(level);
}

} // namespace PrefKeys
