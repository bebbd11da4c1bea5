#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Tamper-resistant preferences: int, float, bool and text values by key, kept in "secureprefs.json" in the
// persistent data folder, each with an HMAC-SHA256 over its key, type and value under the key setting
// SettingKeys::kSecurePrefsKey. An entry edited by hand fails its MAC when the file is read (one warning
// names the file and the keys): HasKey is false and the getters answer the caller's default, but the
// entry stays in the file as it was until the key is set or deleted, so a run under another key loses
// nothing; a file of which not one entry passes its MAC tells of a wrong key setting, and that run saves
// nothing to it (Save is false). Changes are written on Save, at the end of the frame that made them and
// by Storage::FlushAll on pause and quit. Thread-safe.
class SecurePrefs {
public:
    static constexpr std::string_view kFileName = "secureprefs.json";

    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetBool(std::string_view key, bool value);
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // False when the file could not be written (logged as an error; the values stay in memory). Waits
    // for the writer thread.
    static bool Save();
    // Hands the save to the writer thread without waiting (the end of a frame).
    static void SaveLater();
    // Main thread: `then` runs once every change made so far is on the disk (at once when it is already),
    // for what may only happen after that, such as confirming a purchase to the store.
    static void WhenSaved(std::function<void()> then);

    // Forgets unsaved changes and reads the file again, as a new run of the program would; for tests.
    static void Reload();
    static std::string FilePath();
};

}  // namespace platform
