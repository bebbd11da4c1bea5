#pragma once

#include <string>
#include <string_view>

namespace platform {

// Plain preferences: int, float and text values by key, kept in "playerprefs.json" in the persistent data
// folder. A getter answers its default when the key is absent or holds a value of another type. Changes
// are kept in memory and written on Save, at the end of the frame that made them and by Storage::FlushAll
// on pause and quit. Thread-safe.
class PlayerPrefs {
public:
    static constexpr std::string_view kFileName = "playerprefs.json";

    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // False when the file could not be written (logged as an error; the values stay in memory). Waits
    // for the writer thread.
    static bool Save();
    // Hands the save to the writer thread without waiting (the end of a frame).
    static void SaveLater();

    // Forgets unsaved changes and reads the file again, as a new run of the program would; for tests.
    static void Reload();
    static std::string FilePath();
};

}  // namespace platform
