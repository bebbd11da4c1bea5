#pragma once

namespace platform {
class GameObject;
}

namespace content {

class AssetDatabase;

inline constexpr const char* kConnectivityObjectName = "InternetCheckerScreen";
inline constexpr const char* kNoInternetPopupName = "NoInternetPopup";
inline constexpr const char* kNoInternetTitle = "No internet connection";
inline constexpr const char* kNoInternetText = "Check your connection to keep playing.";

// The no-internet popup and the poll behind it, made with the services and kept across scene loads:
// an object with InternetCheckerScreen (a poll every 5 s while a network is there, every second while
// none is) and, under it, the popup's canvas at the no-internet order, hidden at first. Its backdrop
// takes every tap, so nothing of the game hears one while it shows. Each poll's
// ToggleInternetMissingScreen goes to ShowOrHide, whose Show and Hide switch the popup. Also sets the
// connectivity checker's ping time limit. Returns the object.
platform::GameObject& MakeConnectivity(AssetDatabase& db);

}  // namespace content
