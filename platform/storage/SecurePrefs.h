#pragma once

#include <string>
#include <string_view>

namespace platform {

// Tamper-resistant preferences: int, float, bool and text values by key, kept in "secureprefs.json" in the
// persistent data folder, each with an HMAC-SHA256 over its key, type and value under the key setting
// SettingKeys::kSecurePrefsKey. An entry edited by hand fails its MAC when the file is read (one warning
// names the file and the keys): HasKey is false and the getters answer the caller's default, but the
// entry stays in the file as it was until the key is set or deleted, so a run under another key loses
// nothing. Changes are written on Save and by Storage::FlushAll on pause and quit. Thread-safe.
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
    // False when the file could not be written (logged as an error; the values stay in memory).
    static bool Save();

    // Forgets unsaved changes and reads the file again, as a new run of the program would; for tests.
    static void Reload();
    static std::string FilePath();
};

}  // namespace platform
