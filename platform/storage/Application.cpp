#include "platform/storage/Application.h"

#include <cstdlib>
#include <mutex>

#include "platform/core/EnumText.h"
#include "platform/log/EscapeForLog.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"

namespace platform {
namespace {

struct State {
    std::mutex mutex;
    std::optional<RuntimePlatform> platform;
    std::optional<bool> isEditor;
    // An empty optional means "not overridden"; an override holding an empty string still wins
    // over the setting.
    std::optional<std::string> identifier, productName, version, dataPath;
    std::vector<std::string> openedUrls;
    std::string warnedPlatform;  // the bad platform setting already warned about
};

State& S() {
    static State* state = new State();  // never destroyed: read during static teardown by savers
    return *state;
}

// Takes the optional by reference because callers pass it without holding the lock; its contents
// are read only once the lock is taken here, and the result is a copy that later Set calls cannot
// change.
std::string Text(const std::optional<std::string>& set, std::string_view key) {
    {
        std::lock_guard lock(S().mutex);
        if (set) {
            return *set;
        }
    }
    return Settings::GetString(key);
}

}  // namespace

namespace {
constexpr auto kPlatformNames = MakeEnumText<RuntimePlatform>({
    {RuntimePlatform::Android, "android"},
    {RuntimePlatform::IOS, "ios"},
    {RuntimePlatform::Linux, "linux"},
});
}  // namespace

std::string_view ToString(RuntimePlatform platform) {
    return kPlatformNames.ToText(platform, "linux");
}

std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view text) {
    return kPlatformNames.FromText(text);
}

RuntimePlatform Application::platform() {
    {
        std::lock_guard lock(S().mutex);
        if (S().platform) {
            return *S().platform;
        }
    }
    std::string text = Settings::GetString(SettingKeys::kPlatform, "linux");
    if (auto p = ParseRuntimePlatform(text)) {
        return *p;
    }
    bool warn;
    {
        std::lock_guard lock(S().mutex);
        warn = S().warnedPlatform != text;
        S().warnedPlatform = text;
    }
    if (warn) {
        Log::Warning("Settings: \"" + std::string(SettingKeys::kPlatform) +
                     "\" must be android, ios or linux, not \"" + EscapeForLog(text) + "\"; linux is used");
    }
    return RuntimePlatform::Linux;
}

void Application::SetPlatform(RuntimePlatform platform) {
    std::lock_guard lock(S().mutex);
    S().platform = platform;
}

// Not a setting: inside the editor presses and claims are free, and a file the player can write
// must never switch that on.
bool Application::isEditor() {
    std::lock_guard lock(S().mutex);
    return S().isEditor.value_or(false);
}

void Application::SetIsEditor(bool isEditor) {
    std::lock_guard lock(S().mutex);
    S().isEditor = isEditor;
}

std::string Application::identifier() {
    return Text(S().identifier, SettingKeys::kIdentifier);
}

void Application::SetIdentifier(std::string identifier) {
    std::lock_guard lock(S().mutex);
    S().identifier = std::move(identifier);
}

std::string Application::productName() {
    return Text(S().productName, SettingKeys::kProductName);
}

void Application::SetProductName(std::string productName) {
    std::lock_guard lock(S().mutex);
    S().productName = std::move(productName);
}

std::string Application::version() {
    return Text(S().version, SettingKeys::kVersion);
}

void Application::SetVersion(std::string version) {
    std::lock_guard lock(S().mutex);
    S().version = std::move(version);
}

std::string Application::persistentDataPath() {
    {
        std::lock_guard lock(S().mutex);
        if (S().dataPath) {
            return *S().dataPath;
        }
    }
    return DefaultPersistentDataPath();
}

void Application::SetPersistentDataPath(std::string path) {
    std::lock_guard lock(S().mutex);
    S().dataPath = std::move(path);
}

std::string Application::DefaultPersistentDataPath() {
    // getenv is safe here: nothing in the program changes the environment.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only an absolute path counts: "/data" gives "/data/slicefit", while "data" or an empty value
    // falls through to HOME.
    if (xdg && xdg[0] == '/') {
        return std::string(xdg) + "/slicefit";
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') {
        return std::string(home) + "/.local/share/slicefit";
    }
    // With neither variable usable the folder is relative, so where it lies depends on the working
    // directory.
    return "slicefit-data";
}

void Application::OpenURL(std::string_view url) {
    {
        std::lock_guard lock(S().mutex);
        S().openedUrls.emplace_back(url);
    }
    Log::Message("Application.OpenURL: " + std::string(url));
}

// Returns a copy made under the lock, so the caller can walk it while other threads open more
// addresses.
std::vector<std::string> Application::OpenedURLs() {
    std::lock_guard lock(S().mutex);
    return S().openedUrls;
}

void Application::ClearOpenedURLs() {
    std::lock_guard lock(S().mutex);
    S().openedUrls.clear();
}

void Application::Reset() {
    std::lock_guard lock(S().mutex);
    State& s = S();
    s.platform.reset();
    s.isEditor.reset();
    s.identifier.reset();
    s.productName.reset();
    s.version.reset();
    s.dataPath.reset();
    s.openedUrls.clear();
    // Forgetting the text lets the same bad platform setting warn again after a reset.
    s.warnedPlatform.clear();
}

}  // namespace platform
