#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RuntimePlatform { Android, IOS, Linux };

std::string_view ToString(RuntimePlatform platform);
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view text);

// Facts about the running application. Platform, identifier, product name and version are settings
// (SettingKeys); a Set call overrides the setting until Reset, which is how tests pose as a phone.
// The editor flag is no setting: it is off unless a test sets it. Thread-safe.
class Application {
public:
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool isEditor();
    static void SetIsEditor(bool isEditor);
    static std::string identifier();
    static void SetIdentifier(std::string identifier);
    static std::string productName();
    static void SetProductName(std::string productName);
    static std::string version();
    static void SetVersion(std::string version);

    // Where preferences and data files live: set by the app from --data-dir, else the XDG data folder
    // ($XDG_DATA_HOME/slicefit, or ~/.local/share/slicefit).
    static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    static std::string DefaultPersistentDataPath();

    // There is no browser: the address is logged and kept, so that tests can see what would have opened.
    static void OpenURL(std::string_view url);
    static std::vector<std::string> OpenedURLs();
    static void ClearOpenedURLs();

    // Drops every Set override, the data folder and the opened addresses; for tests.
    static void Reset();
};

}  // namespace platform
