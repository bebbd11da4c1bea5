#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class PrefType { Int, Float, Bool, String };

// One preferences file in the persistent data folder, shared by the plain and the tamper-resistant
// preferences. Values are held as their text forms with their type. The file is a JSON object:
//   { "key": { "type": "int", "value": "5" }, ... }
// and, when authenticated, each entry also carries "mac": HMAC-SHA256 (hex) over key, type and value
// under the secure-preferences key setting, so that a hand-edited entry is recognised.
//
// Nothing stored is lost by one bad start. An entry that cannot be taken (a failed MAC, which is also
// what every entry gives in a run that lacks the right key, or a malformed entry) reads as absent but is
// written back verbatim by every save, until a Set, Delete or DeleteAll of its key replaces it. A file
// that cannot be used as a whole (empty, cut short, not JSON, not an object, not a regular file, too
// large) is renamed to "<name>.damaged" when it is read, before any save can write over it.
//
// Two cases keep the store from writing its file for the rest of the run (Save returns false, and the
// changes count as unsaved): an authenticated file of which not one entry passes its MAC, which means
// the key setting is the wrong one (a save would turn the player's values into entries the right key
// rejects), and a file that is there but may not be read (permission denied), which is left in place
// for the owner to set right. Each gives one line in the log when the file is read.
//
// The file is read on first use, and read again when the data folder changes (tests point it at a fresh
// folder). Changes stay in memory until a save; every write of the file is handed to the writer thread
// (SaveWriter), which writes the saves of all files in order. A failing save logs one error, and no more
// until a save of the file has succeeded. Thread-safe.
class PrefsStore {
public:
    PrefsStore(std::string label, std::string fileName, bool authenticated);

    void Set(std::string_view key, PrefType type, std::string text);
    // The value's text when the key holds a value of that type.
    std::optional<std::string> Get(std::string_view key, PrefType type);
    bool Has(std::string_view key);
    void Delete(std::string_view key);
    void DeleteAll();
    // Writes the file by atomic replace when something changed, and waits for it (and for every save
    // handed to the writer before it); false (and an error in the log) when the write failed, in which
    // case the values stay in memory and the next save tries again.
    bool Save();
    // Hands a save of what changed to the writer thread and returns at once; its outcome is told when
    // the writer's outcomes are (SaveWriter). Nothing is handed over while a save already on its way
    // holds every change.
    void SaveLater();
    // Main thread: runs `then` once every change made so far is on the disk: at once when it already is,
    // else when the outcome of the first later save that succeeds is told. A reload drops what is still
    // waiting.
    void WhenSaved(std::function<void()> then);
    // Forgets what is in memory, saved or not, and reads the file again.
    void Reload();
    std::string FilePath() const;

private:
    struct Entry {
        PrefType type;
        std::string text;
    };
    // Loading never logs under the lock (a log sink may read preferences); it hands its warning back.
    struct Notice {
        std::string text;
        bool error = false;
    };
    void EnsureLoadedLocked(Notice& notice);
    void LoadLocked(const std::string& path, Notice& notice);
    // Moves the unusable file out of the way; on failure, remembers to try again before a save.
    void SetAsideLocked(const std::string& path, const std::string& problem, Notice& notice);
    void MarkChangedLocked();
    // The outcome of the save of the changes up to `upTo`, handed over under `generation`.
    void Saved(std::uint64_t generation, std::uint64_t upTo, const std::string& path, bool ok,
               const std::string& error);
    void TellSaveError(const std::string& path, const std::string& error);
    static void Tell(const Notice& notice);

    mutable std::mutex mutex_;
    const std::string label_, fileName_;
    const bool authenticated_;
    std::optional<std::string> loadedFrom_;
    std::map<std::string, Entry, std::less<>> entries_;
    // Entries of the file that were not taken, as they were read.
    std::map<std::string, nlohmann::json, std::less<>> kept_;
    // The file could not be used and could not be set aside either: no save may replace it.
    bool asidePending_ = false;
    // This run writes nothing to the file (a wrong key, or a file it may not read).
    bool writesRefused_ = false;
    bool errorLogged_ = false;  // a failed save's error, until a save succeeds
    // Changes counted, the count that the save on its way to the writer holds, and the count that the
    // file on the disk holds. Every save writes all there is, so whoever waits for the changes so far is
    // done by the next save handed over that succeeds.
    std::uint64_t changes_ = 0, handedOver_ = 0, saved_ = 0;
    // Counts a reload, so that the outcome of a save of an earlier file is not taken for this one's.
    std::uint64_t generation_ = 0;
    struct Waiter {
        std::uint64_t changes;  // on the disk once saved_ reaches it
        std::function<void()> then;
    };
    std::vector<Waiter> waiters_;
};

}  // namespace platform
