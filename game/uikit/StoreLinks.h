#pragma once
// The links that buttons open: settings of this build, kept in one place.
namespace StoreLinks {

inline constexpr const char* DeveloperPage =
    "market://search?q=pub:Freewheel%20Games"; // the maker's page in the store
inline constexpr const char* SocialPage =
    "https://www.facebook.com/FreewheelGames"; // the maker's social page
inline constexpr const char* OtherGame =
    "market://details?id=com.freewheel.downhill";                    // another game of the maker
inline constexpr const char* MarketDetails = "market://details?id="; // followed by an application id

} // namespace StoreLinks
