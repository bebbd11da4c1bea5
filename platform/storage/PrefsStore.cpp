#include "platform/storage/PrefsStore.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/EnumText.h"
#include "platform/core/MainThread.h"
#include "platform/crypto/Hmac.h"
#include "platform/crypto/Utf8.h"
#include "platform/log/EscapeForLog.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/BoundedJson.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "platform/storage/TextForms.h"

namespace platform {
namespace {

using Json = nlohmann::json;

constexpr auto kTypeNames = MakeEnumText<PrefType>({
    {PrefType::Int, "int"},
    {PrefType::Float, "float"},
    {PrefType::Bool, "bool"},
    {PrefType::String, "string"},
});

std::string_view TypeName(PrefType type) {
    return kTypeNames.ToText(type, "string");
}

std::optional<PrefType> ParseType(std::string_view name) {
    return kTypeNames.FromText(name);
}

// Whether a stored text is a value of the type in the form the setters write.
bool WellFormed(PrefType type, const std::string& text) {
    switch (type) {
        case PrefType::Int:
            return TextForms::ParseInt32(text).has_value();
        case PrefType::Float:
            return TextForms::ParseFloat(text).has_value();
        case PrefType::Bool:
            return text == "True" || text == "False";
        case PrefType::String:
            return true;
    }
    return false;
}

// The MAC covers the key, the type and the value, framed so that no two different entries give the same
// bytes: a 4-byte key length, the key, the type name and a zero byte, then the value.
std::string Mac(std::string_view key, PrefType type, std::string_view text) {
    std::string framed;
    auto n = static_cast<std::uint32_t>(key.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        framed += static_cast<char>((n >> shift) & 0xFF);
    }
    framed += key;
    framed += TypeName(type);
    framed += '\0';
    framed += text;
    std::string secret = Settings::GetString(SettingKeys::kSecurePrefsKey);
    return ToHex(HmacSha256::Compute(AsBytes(secret), AsBytes(framed)));
}

bool MacMatches(std::string_view key, PrefType type, std::string_view text, const std::string& mac) {
    std::optional<Bytes> given = FromHex(mac);
    std::optional<Bytes> expected = FromHex(Mac(key, type, text));
    return given && HmacSha256::Equal(*given, *expected);
}

// Texts go to a JSON file, which holds UTF-8 only; a stray byte becomes U+FFFD here, once, so that what is
// in memory is exactly what the file will hold (and what its MAC covers).
std::string Clean(std::string_view text) {
    if (Utf8::IsValid(AsBytes(text))) {
        return std::string(text);
    }
    return Utf8::Decode(AsBytes(text));
}

void LogWarning(const std::string& warning) {
    if (!warning.empty()) {
        Log::Warning(warning);
    }
}

}  // namespace

PrefsStore::PrefsStore(std::string label, std::string fileName, bool authenticated)
    : label_(std::move(label)), fileName_(std::move(fileName)), authenticated_(authenticated) {}

std::string PrefsStore::FilePath() const {
    return Files::Join(Application::persistentDataPath(), fileName_);
}

void PrefsStore::EnsureLoadedLocked(std::string& warning) {
    std::string path = FilePath();
    if (loadedFrom_ != path) {
        LoadLocked(path, warning);
    }
}

void PrefsStore::LoadLocked(const std::string& path, std::string& warning) {
    entries_.clear();
    kept_.clear();
    dirty_ = false;
    asidePending_ = false;
    loadedFrom_ = path;
    // A save that died half-way leaves its temporary file; nothing of this store is being written now.
    Files::RemoveLeftoverTemporaries(path);

    std::string error;
    std::optional<std::string> text = Files::Read(path, &error, Files::kDataMaxBytes);
    if (!text) {
        // No file yet is the first start.
        if (!Files::IsMissingError(error)) {
            SetAsideLocked(path, "cannot be read (" + error + ")", warning);
        }
        return;
    }
    std::optional<Json> doc = BoundedJson::Parse(*text, &error);
    if (!doc) {
        return SetAsideLocked(path, error, warning);
    }
    if (!doc->is_object()) {
        return SetAsideLocked(path, "is not a JSON object", warning);
    }

    std::vector<std::string> rejected;
    for (auto& [key, entry] : doc->items()) {
        std::optional<PrefType> type;
        const Json* value = nullptr;
        const Json* mac = nullptr;
        if (entry.is_object()) {
            auto t = entry.find("type");
            auto v = entry.find("value");
            auto m = entry.find("mac");
            if (t != entry.end() && t->is_string()) {
                type = ParseType(t->get<std::string>());
            }
            if (v != entry.end() && v->is_string()) {
                value = &*v;
            }
            if (m != entry.end() && m->is_string()) {
                mac = &*m;
            }
        }
        bool ok = type && value && WellFormed(*type, value->get<std::string>());
        if (ok && !authenticated_ && *type == PrefType::Bool) {
            ok = false;  // plain preferences hold no booleans
        }
        if (ok && authenticated_) {
            ok = mac && MacMatches(key, *type, value->get_ref<const std::string&>(), mac->get<std::string>());
        }
        if (!ok) {
            rejected.push_back(key);
            kept_.emplace(key, entry);
            continue;
        }
        entries_[key] = Entry{*type, value->get<std::string>()};
    }
    if (!rejected.empty()) {
        std::string list;
        for (const auto& k : rejected) {
            list += (list.empty() ? "\"" : ", \"") + EscapeForLog(k) + "\"";
        }
        warning = label_ + ": '" + path + "' has " + std::to_string(rejected.size()) +
                  (authenticated_ ? " altered or unreadable entries (" : " unreadable entries (") + list +
                  "); they read as defaults and stay in the file until they are set again";
    }
}

void PrefsStore::SetAsideLocked(const std::string& path, const std::string& problem, std::string& warning) {
    std::string error;
    if (std::optional<std::string> aside = Files::SetAside(path, &error)) {
        warning = label_ + ": '" + path + "' " + problem + "; set aside as '" + *aside +
                  "', starting from defaults";
        return;
    }
    asidePending_ = true;
    warning = label_ + ": '" + path + "' " + problem + " and cannot be set aside (" + error +
              "); starting from defaults, and it is not saved over";
}

void PrefsStore::Set(std::string_view rawKey, PrefType type, std::string text) {
    if (!MainThreadOnly(label_.c_str())) {
        return;
    }
    std::string key = Clean(rawKey);
    if (!Utf8::IsValid(AsBytes(text))) {
        text = Clean(text);
    }
    std::string warning;
    {
        std::lock_guard lock(mutex_);
        EnsureLoadedLocked(warning);
        if (kept_.erase(key) > 0) {
            dirty_ = true;
        }
        auto it = entries_.find(key);
        if (it == entries_.end() || it->second.type != type || it->second.text != text) {
            entries_.insert_or_assign(std::move(key), Entry{type, std::move(text)});
            dirty_ = true;
        }
    }
    LogWarning(warning);
}

std::optional<std::string> PrefsStore::Get(std::string_view key, PrefType type) {
    if (!MainThreadOnly(label_.c_str())) {
        return std::nullopt;
    }
    std::string warning;
    std::optional<std::string> out;
    {
        std::lock_guard lock(mutex_);
        EnsureLoadedLocked(warning);
        auto it = entries_.find(Clean(key));
        if (it != entries_.end() && it->second.type == type) {
            out = it->second.text;
        }
    }
    LogWarning(warning);
    return out;
}

bool PrefsStore::Has(std::string_view key) {
    if (!MainThreadOnly(label_.c_str())) {
        return false;
    }
    std::string warning;
    bool found;
    {
        std::lock_guard lock(mutex_);
        EnsureLoadedLocked(warning);
        found = entries_.find(Clean(key)) != entries_.end();
    }
    LogWarning(warning);
    return found;
}

void PrefsStore::Delete(std::string_view key) {
    if (!MainThreadOnly(label_.c_str())) {
        return;
    }
    std::string warning;
    {
        std::lock_guard lock(mutex_);
        EnsureLoadedLocked(warning);
        std::string clean = Clean(key);
        if (entries_.erase(clean) + kept_.erase(clean) > 0) {
            dirty_ = true;
        }
    }
    LogWarning(warning);
}

void PrefsStore::DeleteAll() {
    if (!MainThreadOnly(label_.c_str())) {
        return;
    }
    std::string warning;
    {
        std::lock_guard lock(mutex_);
        EnsureLoadedLocked(warning);
        if (!entries_.empty() || !kept_.empty() || Files::Exists(*loadedFrom_)) {
            entries_.clear();
            kept_.clear();
            dirty_ = true;
        }
    }
    LogWarning(warning);
}

bool PrefsStore::Save() {
    if (!MainThreadOnly(label_.c_str())) {
        return false;
    }
    std::string warning;
    std::unique_lock lock(mutex_);
    EnsureLoadedLocked(warning);
    if (!dirty_) {
        lock.unlock();
        LogWarning(warning);
        return true;
    }
    std::string path = *loadedFrom_;
    std::string error;
    bool ok = true;
    if (asidePending_) {
        if (Files::SetAside(path, &error)) {
            asidePending_ = false;
        } else {
            ok = false;
        }
    }
    if (ok) {
        Json doc = Json::object();
        for (const auto& [key, entry] : kept_) {
            doc[key] = entry;
        }
        for (const auto& [key, e] : entries_) {
            Json entry = {{"type", TypeName(e.type)}, {"value", e.text}};
            if (authenticated_) {
                entry["mac"] = Mac(key, e.type, e.text);
            }
            doc[key] = std::move(entry);
        }
        // Keys and values were made UTF-8 when they were set, and kept entries came from a parsed file, so
        // the dump cannot fail on them.
        std::string text = doc.dump(1, '\t');
        text += '\n';
        ok = Files::WriteAtomic(path, text, &error);
    } else {
        error = "the unusable file there could not be set aside: " + error;
    }
    if (ok) {
        dirty_ = false;
    }
    lock.unlock();
    LogWarning(warning);
    if (!ok) {
        Log::Error(label_ + ": cannot save '" + path + "' (" + error + ")");
    }
    return ok;
}

void PrefsStore::Reload() {
    std::string warning;
    {
        std::lock_guard lock(mutex_);
        LoadLocked(FilePath(), warning);
    }
    LogWarning(warning);
}

}  // namespace platform
