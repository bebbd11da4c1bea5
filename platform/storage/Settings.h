#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/JsonValue.h"

namespace platform {

// Names of the settings that the platform layer itself defines (with their built-in defaults).
struct SettingKeys {
    // Key of the MAC that guards the tamper-resistant preferences. Secret.
    static constexpr std::string_view kSecurePrefsKey = "storage.securePrefsKey";
    // The 13-character text from which, with the application identifier, the ad data file's key is built.
    // Secret.
    static constexpr std::string_view kAdDataKey = "mediation.adDataKey";
    static constexpr std::string_view kPlatform = "application.platform";  // "android", "ios" or "linux"
    static constexpr std::string_view kIdentifier = "application.identifier";
    static constexpr std::string_view kProductName = "application.productName";
    static constexpr std::string_view kVersion = "application.version";
};

enum class SettingKind { Plain, Secret };

// What a setting's value must be beyond the JSON type of its default (a text that is an address, say).
// A value that is not gets one warning naming the key, when the file is loaded or the default registered,
// and reads as the default.
struct SettingForm {
    std::string description;  // completes "should be ...": "a dotted IPv4 address"
    // Asked only about values of the default's type, under the settings' lock: it may not read settings.
    std::function<bool(const JsonValue&)> accepts;
};

// The program's settings: every built-in key or constant is a setting with a default registered by the
// code that owns it, and a settings file (JSON object, key -> value) read at start may override any of
// them. Keys in the file that no code registered are kept and readable (a module may register its
// defaults after the file is read); once every module has registered, ReportUnknownKeys names those that
// nobody did. Secret values are never written to the log by this class, nor by anything that follows its
// rule of logging keys, never values. Thread-safe.
class Settings {
public:
    enum class LoadResult { Loaded, Missing, Invalid };

    // Registers (or replaces) the built-in default of a key.
    static void RegisterDefault(std::string_view key, nlohmann::json value,
                                SettingKind kind = SettingKind::Plain);
    // The same for a plain setting whose values must also have a form.
    static void RegisterDefault(std::string_view key, nlohmann::json value, SettingForm form);

    // Reads and checks a settings file without applying it: the JSON object, or nullopt with 'error' set
    // to one sentence that names the file ("cannot read settings file 'x': no such file", "settings file
    // 'x' cannot be used: it is not valid JSON (stops at byte 3)"). Only a regular file of at most
    // Files::kSettingsMaxBytes is read. Nothing may follow the JSON value but white space, a NUL byte
    // included. 'result' tells a missing file from an unusable one.
    static std::optional<nlohmann::json> ReadFile(const std::string& path, std::string* error = nullptr,
                                                  LoadResult* result = nullptr);
    // Replaces the overrides with the members of a settings document (an object, as ReadFile gives);
    // 'origin' names it in warnings. Members whose type does not match their default, or whose value does
    // not have its setting's form, are listed in one warning and read as the default.
    static void LoadDocument(const nlohmann::json& document, const std::string& origin);
    // ReadFile, then LoadDocument. A missing file is normal and silent (the defaults stand); a file that
    // cannot be used gets one warning that names it and leaves the defaults.
    static LoadResult LoadFile(const std::string& path);

    // One warning for each key of the loaded settings file that no code has registered, so that a
    // misspelt key does not silently do nothing. Call once every module has registered its defaults;
    // later calls say nothing until another file is loaded.
    static void ReportUnknownKeys();

    static void SetOverride(std::string_view key, nlohmann::json value);
    static void ClearOverride(std::string_view key);
    // Drops every override, keeping the registered defaults; for tests.
    static void ClearOverrides();

    static bool Has(std::string_view key);
    static bool IsSecret(std::string_view key);
    // The current values of every secret setting, as texts (a string as it is, anything else as its
    // JSON text); empty values are left out. For redacting records that may quote them.
    static std::vector<std::string> SecretValues();
    // The override when there is a usable one, else the default; nullopt for a key nobody knows.
    static std::optional<nlohmann::json> Get(std::string_view key);

    // RegisterDefault, ReadFile, LoadDocument and Get through the JSON facade, for the code above the
    // platform layer (named apart, so that a brace list still picks the library's document).
    static void RegisterDefaultValue(std::string_view key, const JsonValue& value,
                                     SettingKind kind = SettingKind::Plain);
    static std::optional<JsonValue> ReadDocument(const std::string& path, std::string* error = nullptr,
                                                 LoadResult* result = nullptr);
    static void LoadDocumentValue(const JsonValue& document, const std::string& origin);
    static std::optional<JsonValue> GetValue(std::string_view key);

    // Typed reads: the override when it has the asked type, else the default when that has it, else the
    // fallback. Integers are not read from fractional numbers, nor numbers from texts.
    static int GetInt(std::string_view key, int fallback = 0);
    static std::int64_t GetInt64(std::string_view key, std::int64_t fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static double GetDouble(std::string_view key, double fallback = 0.0);
    static bool GetBool(std::string_view key, bool fallback = false);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
};

}  // namespace platform
