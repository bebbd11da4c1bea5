#include "platform/storage/PrefsStore.h"

#include <algorithm>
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
#include "platform/storage/SaveWriter.h"
#include "platform/storage/Settings.h"
#include "platform/storage/TextForms.h"
#include "platform/storage/UnsavedFiles.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// These names are written to the file and are also part of the MAC input. Renaming one makes
// existing entries of that type unreadable, and in the authenticated store breaks their MACs too.
constexpr auto kTypeNames = MakeEnumText<PrefType>({
    {PrefType::Int, "int"},
    {PrefType::Float, "float"},
    {PrefType::Bool, "bool"},
    {PrefType::String, "string"},
});

std::string_view TypeName(PrefType type) {
    return kTypeNames.ToText(type, "string");
}

// An unknown name gives nullopt, which makes LoadLocked reject the entry but keep it for the next
// save.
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
    // Reached only for a value outside the enumerators, which is treated as malformed.
    return false;
}

// The MAC covers the key, the type and the value, framed so that no two different entries give the same
// bytes: a 4-byte key length, the key, the type name and a zero byte, then the value.
std::string Mac(const std::string& secret, std::string_view key, PrefType type, std::string_view text) {
    std::string framed;
    auto n = static_cast<std::uint32_t>(key.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        framed += static_cast<char>((n >> shift) & 0xFF);
    }
    framed += key;
    framed += TypeName(type);
    framed += '\0';
    framed += text;
    return ToHex(HmacSha256::Compute(AsBytes(secret), AsBytes(framed)));
}

bool MacMatches(std::string_view key, PrefType type, std::string_view text, const std::string& mac) {
    std::optional<Bytes> given = FromHex(mac);
    std::optional<Bytes> expected =
        FromHex(Mac(Settings::GetString(SettingKeys::kSecurePrefsKey), key, type, text));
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

}  // namespace

PrefsStore::PrefsStore(std::string label, std::string fileName, bool authenticated)
    : label_(std::move(label)), fileName_(std::move(fileName)), authenticated_(authenticated) {}

void PrefsStore::Tell(const Notice& notice) {
    if (notice.text.empty()) {
        return;
    }
    if (notice.error) {
        Log::Error(notice.text);
    } else {
        Log::Warning(notice.text);
    }
}

void PrefsStore::MarkChangedLocked() {
    ++changes_;
}

std::string PrefsStore::FilePath() const {
    return Files::Join(Application::persistentDataPath(), fileName_);
}

void PrefsStore::EnsureLoadedLocked(Notice& notice) {
    std::string path = FilePath();
    if (loadedFrom_ != path) {
        LoadLocked(path, notice);
    }
}

void PrefsStore::LoadLocked(const std::string& path, Notice& notice) {
    entries_.clear();
    kept_.clear();
    changes_ = handedOver_ = saved_ = 0;
    ++generation_;
    waiters_.clear();
    asidePending_ = false;
    writesRefused_ = false;
    errorLogged_ = false;
    loadedFrom_ = path;
    // A save that died half-way leaves its temporary file; once the writer is done, nothing of this store
    // is being written.
    SaveWriter::WaitForWrites();
    Files::RemoveLeftoverTemporaries(path);

    std::string error;
    std::optional<std::string> text = Files::Read(path, &error, Files::kDataMaxBytes);
    if (!text) {
        // No file yet is the first start. One that may not be read is no damage: whoever owns it can set
        // it right, so it stays where it is and nothing is written over it.
        if (Files::IsDeniedError(error)) {
            writesRefused_ = true;
            notice = {label_ + ": '" + path + "' cannot be read (" + error +
                          "); it is left as it is, play goes on from defaults and nothing is saved to it in "
                          "this run",
                      true};
        } else if (!Files::IsMissingError(error)) {
            SetAsideLocked(path, "cannot be read (" + error + ")", notice);
        }
        return;
    }
    std::optional<Json> doc = BoundedJson::Parse(*text, &error);
    if (!doc) {
        return SetAsideLocked(path, error, notice);
    }
    if (!doc->is_object()) {
        return SetAsideLocked(path, "is not a JSON object", notice);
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
    if (authenticated_ && !rejected.empty() && entries_.empty()) {
        // Not one entry passes: this run has another key than the one that wrote the file. Whatever it
        // saved would be lost to the right key in turn, so it saves nothing.
        writesRefused_ = true;
        notice.text = label_ + ": not one entry of '" + path + "' passes its check: the setting \"" +
                      std::string(SettingKeys::kSecurePrefsKey) +
                      "\" is taken to be the wrong key; the file is kept as it is and nothing is saved to it "
                      "in this run";
        return;
    }
    if (!rejected.empty()) {
        std::string list;
        for (const auto& k : rejected) {
            list += (list.empty() ? "\"" : ", \"") + EscapeForLog(k) + "\"";
        }
        notice.text = label_ + ": '" + path + "' has " + std::to_string(rejected.size()) +
                      (authenticated_ ? " altered or unreadable entries (" : " unreadable entries (") + list +
                      "); they read as defaults and stay in the file until they are set again";
    }
}

void PrefsStore::SetAsideLocked(const std::string& path, const std::string& problem, Notice& notice) {
    std::string error;
    if (std::optional<std::string> aside = Files::SetAside(path, &error)) {
        notice.text = label_ + ": '" + path + "' " + problem + "; set aside as '" + *aside +
                      "', starting from defaults";
        return;
    }
    asidePending_ = true;
    notice.text = label_ + ": '" + path + "' " + problem + " and cannot be set aside (" + error +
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
    Notice notice;
    {
        std::lock_guard lock(mutex_);
        EnsureLoadedLocked(notice);
        bool changed = kept_.erase(key) > 0;
        auto it = entries_.find(key);
        if (it == entries_.end() || it->second.type != type || it->second.text != text) {
            entries_.insert_or_assign(std::move(key), Entry{type, std::move(text)});
            changed = true;
        }
        if (changed) {
            MarkChangedLocked();
        }
    }
    Tell(notice);
}

std::optional<std::string> PrefsStore::Get(std::string_view key, PrefType type) {
    if (!MainThreadOnly(label_.c_str())) {
        return std::nullopt;
    }
    Notice notice;
    std::optional<std::string> out;
    {
        std::lock_guard lock(mutex_);
        EnsureLoadedLocked(notice);
        auto it = entries_.find(Clean(key));
        if (it != entries_.end() && it->second.type == type) {
            out = it->second.text;
        }
    }
    Tell(notice);
    return out;
}

bool PrefsStore::Has(std::string_view key) {
    if (!MainThreadOnly(label_.c_str())) {
        return false;
    }
    Notice notice;
    bool found;
    {
        std::lock_guard lock(mutex_);
        EnsureLoadedLocked(notice);
        found = entries_.find(Clean(key)) != entries_.end();
    }
    Tell(notice);
    return found;
}

void PrefsStore::Delete(std::string_view key) {
    if (!MainThreadOnly(label_.c_str())) {
        return;
    }
    Notice notice;
    {
        std::lock_guard lock(mutex_);
        EnsureLoadedLocked(notice);
        std::string clean = Clean(key);
        if (entries_.erase(clean) + kept_.erase(clean) > 0) {
            MarkChangedLocked();
        }
    }
    Tell(notice);
}

void PrefsStore::DeleteAll() {
    if (!MainThreadOnly(label_.c_str())) {
        return;
    }
    Notice notice;
    {
        std::lock_guard lock(mutex_);
        EnsureLoadedLocked(notice);
        if (!entries_.empty() || !kept_.empty() || Files::Exists(*loadedFrom_)) {
            entries_.clear();
            kept_.clear();
            MarkChangedLocked();
        }
    }
    Tell(notice);
}

bool PrefsStore::Save() {
    if (!MainThreadOnly(label_.c_str())) {
        return false;
    }
    // Twice: a save already on its way when this one was asked may fail after the cause went away (a
    // disk with room again), and this save must then write.
    for (int attempt = 0;; ++attempt) {
        SaveLater();
        SaveWriter::Flush();
        std::lock_guard lock(mutex_);
        if (writesRefused_ || changes_ == saved_ || attempt == 1) {
            return !writesRefused_ && changes_ == saved_;
        }
    }
}

void PrefsStore::SaveLater() {
    if (!MainThreadOnly(label_.c_str())) {
        return;
    }
    Notice notice;
    std::unique_lock lock(mutex_);
    EnsureLoadedLocked(notice);
    const std::string path = *loadedFrom_;
    const bool unsaved = changes_ != saved_;
    if (writesRefused_ || !unsaved || handedOver_ == changes_) {
        // A save on its way tells its own outcome.
        const bool onItsWay = handedOver_ != saved_ && !writesRefused_;
        lock.unlock();
        Tell(notice);
        if (!onItsWay) {
            UnsavedFiles::Note(path, unsaved);
        }
        return;
    }
    if (asidePending_) {
        std::string error;
        if (!Files::SetAside(path, &error)) {
            const bool tellError = !errorLogged_;
            errorLogged_ = true;
            lock.unlock();
            Tell(notice);
            UnsavedFiles::Note(path, true);
            if (tellError) {
                TellSaveError(path, "the unusable file there could not be set aside: " + error);
            }
            return;
        }
        asidePending_ = false;
    }
    // The file's text is built on the writer thread from a copy: the MACs are most of a save's work
    // besides the fsync.
    auto write = [kept = kept_, entries = entries_, authenticated = authenticated_, path,
                  secret =
                      authenticated_ ? Settings::GetString(SettingKeys::kSecurePrefsKey) : std::string()] {
        Json doc = Json::object();
        for (const auto& [key, entry] : kept) {
            doc[key] = entry;
        }
        for (const auto& [key, e] : entries) {
            Json entry = {{"type", TypeName(e.type)}, {"value", e.text}};
            if (authenticated) {
                entry["mac"] = Mac(secret, key, e.type, e.text);
            }
            doc[key] = std::move(entry);
        }
        // Keys and values were made UTF-8 when they were set, and kept entries came from a parsed file, so
        // the dump cannot fail on them.
        std::string text = doc.dump(1, '\t');
        text += '\n';
        SaveWriter::Outcome outcome;
        outcome.ok = Files::WriteAtomic(path, text, &outcome.error);
        return outcome;
    };
    handedOver_ = changes_;
    auto told = [this, generation = generation_, upTo = changes_, path](const SaveWriter::Outcome& outcome) {
        Saved(generation, upTo, path, outcome.ok, outcome.error);
    };
    lock.unlock();
    Tell(notice);
    SaveWriter::Submit(path, std::move(write), std::move(told));
}

void PrefsStore::Saved(std::uint64_t generation, std::uint64_t upTo, const std::string& path, bool ok,
                       const std::string& error) {
    // A disk that stays full would give the same error every frame: it is told once, until a save works.
    bool tellError = false;
    std::vector<std::function<void()>> done;
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_) {
            return;  // a save of the file read before a reload
        }
        if (ok) {
            saved_ = std::max(saved_, upTo);
            errorLogged_ = false;
            auto due = std::stable_partition(waiters_.begin(), waiters_.end(),
                                             [&](const Waiter& w) { return w.changes > saved_; });
            for (auto it = due; it != waiters_.end(); ++it) {
                done.push_back(std::move(it->then));
            }
            waiters_.erase(due, waiters_.end());
        } else {
            if (handedOver_ == upTo) {
                handedOver_ = saved_;  // the next save hands it over again
            }
            tellError = !errorLogged_;
            errorLogged_ = true;
        }
    }
    UnsavedFiles::Note(path, !ok);
    if (tellError) {
        TellSaveError(path, error);
    }
    for (auto& then : done) {
        then();
    }
}

void PrefsStore::TellSaveError(const std::string& path, const std::string& error) {
    Log::Error(label_ + ": cannot save '" + path + "' (" + error + ")");
}

void PrefsStore::WhenSaved(std::function<void()> then) {
    if (!MainThreadOnly(label_.c_str())) {
        return;
    }
    Notice notice;
    bool now;
    {
        std::lock_guard lock(mutex_);
        EnsureLoadedLocked(notice);
        now = changes_ == saved_;
        if (!now) {
            waiters_.push_back({changes_, std::move(then)});
        }
    }
    Tell(notice);
    if (now) {
        then();
    }
}

void PrefsStore::Reload() {
    Notice notice;
    {
        std::lock_guard lock(mutex_);
        LoadLocked(FilePath(), notice);
    }
    Tell(notice);
}

}  // namespace platform
