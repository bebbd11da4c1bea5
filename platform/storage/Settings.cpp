#include "platform/storage/Settings.h"

#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/core/ResetRegistry.h"
#include "platform/log/EscapeForLog.h"
#include "platform/log/Log.h"
#include "platform/log/Redaction.h"
#include "platform/storage/BoundedJson.h"
#include "platform/storage/Files.h"

namespace platform {
namespace {

using Json = nlohmann::json;

struct Entry {
    std::optional<Json> defaultValue;
    std::optional<Json> override;
    SettingKind kind = SettingKind::Plain;
    SettingForm form;  // no check when form.accepts is empty
};

// The defaults of the platform layer's own settings. The two keys are not secret in the sense that
// nobody could find them in the program; they are settings so that a deployment can replace them without
// a rebuild, and they are kept out of the log like any secret.
void RegisterBuiltIns(std::map<std::string, Entry, std::less<>>& entries) {
    // Writes into the map directly instead of calling RegisterDefault, which would enter S() again
    // while the State it creates is still being constructed.
    auto add = [&](std::string_view key, Json value, SettingKind kind) {
        Entry& e = entries[std::string(key)];
        e.defaultValue = std::move(value);
        e.kind = kind;
    };
    add(SettingKeys::kSecurePrefsKey, "1947b9bfa506e68e1343e14e57d0a5ce5b432fe67603122b2a58f725ad5425ab",
        SettingKind::Secret);
    add(SettingKeys::kAdDataKey, "fiJl42lzJLWtf", SettingKind::Secret);
    add(SettingKeys::kPlatform, "linux", SettingKind::Plain);
    add(SettingKeys::kIdentifier, "com.slicefit.puzzle", SettingKind::Plain);
    add(SettingKeys::kProductName, "slicefit", SettingKind::Plain);
    add(SettingKeys::kVersion, "0.1.0", SettingKind::Plain);
}

struct State {
    std::mutex mutex;
    std::map<std::string, Entry, std::less<>> entries;
    std::string file;                   // the settings file the overrides came from, for warnings
    std::vector<std::string> fileKeys;  // the keys that file set, in its order
    // Makes ReportUnknownKeys speak once per loaded document; a new load or ClearOverrides resets
    // it.
    bool unknownReported = false;
    State() { RegisterBuiltIns(entries); }
};

State& S() {
    static State* state = new State();  // never destroyed: settings may be read during static teardown
    return *state;
}

// Whether an override may stand in for a default of this kind.
bool SameKind(const Json& def, const Json& value) {
    // Integers are tested before numbers because an integer is also a number in the JSON library.
    // An integer default 2 thus refuses 2.5, while a default 1.5 accepts 2.
    if (def.is_number_integer()) {
        return value.is_number_integer();
    }
    if (def.is_number()) {
        return value.is_number();
    }
    if (def.is_boolean()) {
        return value.is_boolean();
    }
    if (def.is_string()) {
        return value.is_string();
    }
    if (def.is_array()) {
        return value.is_array();
    }
    if (def.is_object()) {
        return value.is_object();
    }
    // What is left is mostly a null default, which sets no kind and accepts any override.
    return true;
}

// The tests follow the order of SameKind, so that a warning names exactly the kind that SameKind
// asked for.
std::string KindName(const Json& def) {
    if (def.is_number_integer()) {
        return "an integer";
    }
    if (def.is_number()) {
        return "a number";
    }
    if (def.is_boolean()) {
        return "a boolean";
    }
    if (def.is_string()) {
        return "a text";
    }
    if (def.is_array()) {
        return "a list";
    }
    if (def.is_object()) {
        return "an object";
    }
    return "a value";
}

// Whether the value has the form its setting asks for (the type already matches).
bool HasForm(const Entry& e, const Json& value) {
    return !e.form.accepts || e.form.accepts(JsonValue(value));
}

// The value that reads for a key: an override that fits its default, else the default.
std::optional<Json> Effective(const Entry& e) {
    if (e.override &&
        (!e.defaultValue || (SameKind(*e.defaultValue, *e.override) && HasForm(e, *e.override)))) {
        return e.override;
    }
    return e.defaultValue;
}

// Why an override cannot stand in for its default ("should be a text"), or empty when it can.
std::string Misfit(const Entry& e, const Json& value) {
    if (!e.defaultValue) {
        return {};
    }
    if (!SameKind(*e.defaultValue, value)) {
        return "should be " + KindName(*e.defaultValue);
    }
    return HasForm(e, value) ? std::string() : "should be " + e.form.description;
}

// Shared path of the typed getters. 'accept' must return true only for values that 'convert' can
// take. Both run under the lock, so neither may call back into Settings.
template <typename T, typename Accept, typename Convert>
T Read(std::string_view key, T fallback, Accept accept, Convert convert) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.entries.find(key);
    if (it == s.entries.end()) {
        return fallback;
    }
    const Entry& e = it->second;
    std::optional<Json> value = Effective(e);
    if (value && accept(*value)) {
        return convert(*value);
    }
    // An override of another kind than the default never stands in for it; the default still may.
    if (e.defaultValue && accept(*e.defaultValue)) {
        return convert(*e.defaultValue);
    }
    return fallback;
}

}  // namespace

namespace {

void Register(std::string_view key, Json value, SettingKind kind, SettingForm form) {
    State& s = S();
    std::string warning;
    {
        std::lock_guard lock(s.mutex);
        Entry& e = s.entries[std::string(key)];
        e.defaultValue = std::move(value);
        e.kind = kind;
        e.form = std::move(form);
        if (e.override) {
            if (const std::string misfit = Misfit(e, *e.override); !misfit.empty()) {
                warning = (s.file.empty() ? std::string("Settings: ") : "Settings file '" + s.file + "': ") +
                          "\"" + std::string(key) + "\" " + misfit + "; the built-in default is used";
            }
        }
    }
    if (!warning.empty()) {
        Log::Warning(warning);
    }
}

}  // namespace

void Settings::RegisterDefault(std::string_view key, nlohmann::json value, SettingKind kind) {
    Register(key, std::move(value), kind, {});
}

void Settings::RegisterDefault(std::string_view key, nlohmann::json value, SettingForm form) {
    Register(key, std::move(value), SettingKind::Plain, std::move(form));
}

std::optional<nlohmann::json> Settings::ReadFile(const std::string& path, std::string* error,
                                                 LoadResult* result) {
    auto fail = [&](LoadResult r, std::string text) -> std::optional<nlohmann::json> {
        if (error) {
            *error = std::move(text);
        }
        if (result) {
            *result = r;
        }
        return std::nullopt;
    };
    std::string why;
    std::optional<std::string> text = Files::Read(path, &why, Files::kSettingsMaxBytes);
    if (!text) {
        return fail(Files::IsMissingError(why) ? LoadResult::Missing : LoadResult::Invalid,
                    "cannot read settings file '" + path + "': " + why);
    }
    std::optional<Json> doc = BoundedJson::Parse(*text, &why);
    // The parser takes a NUL byte for the end of the text, so whatever follows one would pass unseen;
    // after the JSON it counts as the trailing bytes it is.
    if (const auto nul = text->find('\0'); doc && nul != std::string::npos) {
        doc.reset();
        why = "is not valid JSON (stops at byte " + std::to_string(nul + 1) + ")";
    }
    if (doc && !doc->is_object()) {
        why = "is not a JSON object";
    }
    if (!doc || !doc->is_object()) {
        return fail(LoadResult::Invalid, "settings file '" + path + "' cannot be used: it " + why);
    }
    if (result) {
        *result = LoadResult::Loaded;
    }
    return doc;
}

Settings::LoadResult Settings::LoadFile(const std::string& path) {
    std::string error;
    LoadResult result = LoadResult::Loaded;
    std::optional<Json> doc = ReadFile(path, &error, &result);
    if (!doc) {
        // An empty document still clears the overrides of an earlier load, so that a failed load
        // leaves the defaults and not a previous file's values.
        LoadDocument(Json::object(), path);
        if (result != LoadResult::Missing) {
            Log::Warning(error + "; the built-in defaults are used");
        }
        return result;
    }
    LoadDocument(*doc, path);
    return LoadResult::Loaded;
}

void Settings::LoadDocument(const nlohmann::json& document, const std::string& origin) {
    State& s = S();
    std::vector<std::string> mismatched;
    {
        std::lock_guard lock(s.mutex);
        for (auto& [k, e] : s.entries) {
            e.override.reset();
        }
        s.file = origin;
        s.fileKeys.clear();
        s.unknownReported = false;
        if (document.is_object()) {
            for (auto& [key, value] : document.items()) {
                Entry& e = s.entries[key];
                if (const std::string misfit = Misfit(e, value); !misfit.empty()) {
                    mismatched.push_back("\"" + key + "\" " + misfit);
                }
                e.override = value;
                s.fileKeys.push_back(key);
            }
        }
    }
    if (!mismatched.empty()) {
        std::string list;
        for (const auto& m : mismatched) {
            list += (list.empty() ? "" : ", ") + m;
        }
        Log::Warning("Settings file '" + origin + "': " + list + "; the built-in defaults are used for them");
    }
}

void Settings::ReportUnknownKeys() {
    State& s = S();
    std::vector<std::string> warnings;
    {
        std::lock_guard lock(s.mutex);
        if (s.unknownReported) {
            return;
        }
        s.unknownReported = true;
        for (const auto& key : s.fileKeys) {
            auto it = s.entries.find(key);
            if (it != s.entries.end() && !it->second.defaultValue) {
                warnings.push_back("Settings file '" + s.file + "': no setting is called \"" +
                                   EscapeForLog(key) + "\"; it has no effect");
            }
        }
    }
    for (const auto& w : warnings) {
        Log::Warning(w);
    }
}

// Does not check the kind and gives no warning. A value that does not fit the default is stored
// but not used by the getters.
void Settings::SetOverride(std::string_view key, nlohmann::json value) {
    std::lock_guard lock(S().mutex);
    S().entries[std::string(key)].override = std::move(value);
}

void Settings::ClearOverride(std::string_view key) {
    std::lock_guard lock(S().mutex);
    auto it = S().entries.find(key);
    if (it != S().entries.end()) {
        it->second.override.reset();
    }
}

void Settings::ClearOverrides() {
    std::lock_guard lock(S().mutex);
    for (auto& [k, e] : S().entries) {
        e.override.reset();
    }
    // Forgets the origin along with the overrides, so that later warnings do not name a file whose
    // values no longer apply. Registered defaults remain.
    S().file.clear();
    S().fileKeys.clear();
    S().unknownReported = false;
}

bool Settings::Has(std::string_view key) {
    std::lock_guard lock(S().mutex);
    auto it = S().entries.find(key);
    // The entry alone is not enough, since clearing overrides leaves entries behind that have
    // neither part.
    return it != S().entries.end() && (it->second.defaultValue || it->second.override);
}

bool Settings::IsSecret(std::string_view key) {
    std::lock_guard lock(S().mutex);
    auto it = S().entries.find(key);
    // A key that is not registered counts as not secret, so a secret setting must be registered
    // with its kind before this is asked.
    return it != S().entries.end() && it->second.kind == SettingKind::Secret;
}

std::vector<std::string> Settings::SecretValues() {
    std::lock_guard lock(S().mutex);
    std::vector<std::string> out;
    for (const auto& [key, entry] : S().entries) {
        if (entry.kind != SettingKind::Secret) {
            continue;
        }
        // Takes the value in force, so an override that replaces a secret default is listed
        // instead of that default.
        const std::optional<nlohmann::json> value = Effective(entry);
        if (!value || value->is_null()) {
            continue;
        }
        // Values other than texts are given in their JSON form, the number 42 as "42". Empty texts
        // are left out below.
        std::string text = value->is_string() ? value->get<std::string>() : value->dump();
        if (!text.empty()) {
            out.push_back(std::move(text));
        }
    }
    return out;
}

void Settings::RegisterDefaultValue(std::string_view key, const JsonValue& value, SettingKind kind) {
    RegisterDefault(key, value.Native(), kind);
}

std::optional<JsonValue> Settings::ReadDocument(const std::string& path, std::string* error,
                                                LoadResult* result) {
    std::optional<Json> document = ReadFile(path, error, result);
    if (!document) {
        return std::nullopt;
    }
    return JsonValue(std::move(*document));
}

void Settings::LoadDocumentValue(const JsonValue& document, const std::string& origin) {
    LoadDocument(document.Native(), origin);
}

std::optional<JsonValue> Settings::GetValue(std::string_view key) {
    std::optional<Json> value = Get(key);
    if (!value) {
        return std::nullopt;
    }
    return JsonValue(std::move(*value));
}

std::optional<nlohmann::json> Settings::Get(std::string_view key) {
    std::lock_guard lock(S().mutex);
    auto it = S().entries.find(key);
    if (it == S().entries.end()) {
        return std::nullopt;
    }
    return Effective(it->second);
}

int Settings::GetInt(std::string_view key, int fallback) {
    return Read<int>(
        key, fallback,
        [](const Json& v) {
            if (!v.is_number_integer()) {
                return false;
            }
            // Unsigned values are compared as unsigned first. Read as a signed 64-bit number,
            // 18446744073709551615 would turn into -1 and pass the range check below.
            if (v.is_number_unsigned()) {
                return v.get<std::uint64_t>() <= std::numeric_limits<int>::max();
            }
            auto i = v.get<std::int64_t>();
            return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
        },
        [](const Json& v) { return v.get<int>(); });
}

std::int64_t Settings::GetInt64(std::string_view key, std::int64_t fallback) {
    return Read<std::int64_t>(
        key, fallback,
        [](const Json& v) {
            // Only an unsigned value can be too large here: 9223372036854775807 is accepted,
            // 9223372036854775808 is refused, and the default or the fallback is used.
            return v.is_number_integer() &&
                   (!v.is_number_unsigned() ||
                    v.get<std::uint64_t>() <=
                        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
        },
        [](const Json& v) { return v.get<std::int64_t>(); });
}

float Settings::GetFloat(std::string_view key, float fallback) {
    // An integer is accepted as well, so a setting of 2 reads as 2.0. The kind of the default
    // still decides first: with an integer default, an override of 2.5 is passed over.
    return Read<float>(
        key, fallback, [](const Json& v) { return v.is_number(); },
        [](const Json& v) { return static_cast<float>(v.get<double>()); });
}

double Settings::GetDouble(std::string_view key, double fallback) {
    return Read<double>(
        key, fallback, [](const Json& v) { return v.is_number(); },
        [](const Json& v) { return v.get<double>(); });
}

bool Settings::GetBool(std::string_view key, bool fallback) {
    // Nothing is converted: the number 1 and the text "true" are not booleans and lead to the
    // default or the fallback.
    return Read<bool>(
        key, fallback, [](const Json& v) { return v.is_boolean(); },
        [](const Json& v) { return v.get<bool>(); });
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
    // The fallback is copied into a string up front, because Read returns its value type and the
    // view need not outlive the call.
    return Read<std::string>(
        key, std::string(fallback), [](const Json& v) { return v.is_string(); },
        [](const Json& v) { return v.get<std::string>(); });
}

namespace {
const bool kResetRegistered = ResetRegistry::Add("Settings overrides", &Settings::ClearOverrides);
// The engine log and the SDK event log redact the secret settings' values as they are at each line.
const bool kRedactionSourceSet = [] {
    Redaction::SetSecretSettingsSource(&Settings::SecretValues);
    return true;
}();
}  // namespace

}  // namespace platform
