#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class PrefType { Int, Float, Bool, String };

// One preferences file in the persistent data folder, shared by the plain and the tamper-resistant
// preferences. Values are held as their text forms with their type. The file is a JSON object:
//   { "key": { "type": "int", "value": "5" }, ... }
// and, when authenticated, each entry also carries "mac": HMAC-SHA256 (hex) over key, type and value
// under the secure-preferences key setting, so that a hand-edited entry is recognised and dropped.
//
// The file is read on first use, and read again when the data folder changes (tests point it at a fresh
// folder). Changes stay in memory until Save. Thread-safe.
class PrefsStore {
public:
    PrefsStore(std::string label, std::string fileName, bool authenticated);

    void Set(std::string_view key, PrefType type, std::string text);
    // The value's text when the key holds a value of that type.
    std::optional<std::string> Get(std::string_view key, PrefType type);
    bool Has(std::string_view key);
    void Delete(std::string_view key);
    void DeleteAll();
    // Writes the file by atomic replace when something changed; false (and an error in the log) when the
    // write failed, in which case the values stay in memory and the next Save tries again.
    bool Save();
    // Forgets what is in memory, saved or not, and reads the file again.
    void Reload();
    std::string FilePath() const;

private:
    struct Entry {
        PrefType type;
        std::string text;
    };
    // Loading never logs under the lock (a log sink may read preferences); it hands its warning back.
    void EnsureLoadedLocked(std::string& warning);
    void LoadLocked(const std::string& path, std::string& warning);

    mutable std::mutex mutex_;
    const std::string label_, fileName_;
    const bool authenticated_;
    std::optional<std::string> loadedFrom_;
    bool dirty_ = false;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace platform
