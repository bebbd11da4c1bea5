#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Who may read a file that Files::WriteAtomic writes.
enum class FileMode {
    Private,  // 0600 whatever the umask: the owner only, for files that hold player data or keys
    Shared,   // 0666 narrowed by the process's umask, as any program's new file (e.g. an image)
};
struct WriteOptions {
    FileMode mode = FileMode::Private;
    // Creates the missing folders on the way (the program's own data folder); off, a missing folder
    // is an error, for paths a user named, where a typo should not grow a tree of folders.
    bool createFolders = true;
};

// File access for the layers above the platform, which do not touch the file system themselves.
class Files {
public:
    static std::string Join(std::string_view folder, std::string_view name);
    // Whether the path names a regular file (a link to one counts).
    static bool Exists(const std::string& path);

    // Caps of the bounded reader: a settings file, and the files the program keeps or is handed in bulk
    // (preferences, tap scripts, SDK data).
    static constexpr std::size_t kSettingsMaxBytes = std::size_t{1} << 20;
    static constexpr std::size_t kDataMaxBytes = std::size_t{16} << 20;

    // The whole file, or nullopt when it cannot be read; 'error' then says why in a few words ("no such
    // file" for a missing one, which callers usually treat as normal). Only a regular file is read: a
    // folder, a FIFO or a device is refused at once without waiting on it, and so is a file of more
    // than 'maxBytes' bytes, so that no path given to the program can hang it or fill its memory.
    static std::optional<std::string> Read(const std::string& path, std::string* error = nullptr,
                                           std::size_t maxBytes = kDataMaxBytes);
    static bool IsMissingError(const std::string& error);

    // Why the path may not be replaced by WriteAtomic (it exists and is not a regular file), or nullopt
    // when it may.
    static std::optional<std::string> ReplaceProblem(const std::string& path);

    // Replaces the file as one step: the contents go to a new temporary file in the same folder, are
    // flushed to the disk, and the temporary file is renamed over the target. A crash or a failure at any
    // point leaves either the old file or the new one, never a mix; on failure the temporary file is
    // removed and false is returned with 'error' set. Only a regular file (or nothing) is replaced: a
    // device, a FIFO or a folder at the path is left alone.
    static bool WriteAtomic(const std::string& path, std::string_view contents, std::string* error = nullptr,
                            WriteOptions options = {});

    // Removes the temporary files that atomic writes of this path left behind when the process died
    // half-way ("<path>.tmp.XXXXXX"); the number removed. For use before the file is first read, when no
    // write of this process can be under way.
    static int RemoveLeftoverTemporaries(const std::string& path);

    // Moves an unusable file (of any kind) out of the way to "<path>.damaged", replacing an older one, so
    // that what it held is still there for a look after the program writes a fresh file. The new name,
    // or nullopt with 'error' set.
    static std::optional<std::string> SetAside(const std::string& path, std::string* error = nullptr);

    static bool Remove(const std::string& path);
    // Creates the folder and the missing ones on the way, each 0700 whatever the umask; folders that
    // exist are left with their mode.
    static bool CreateFolders(const std::string& folder, std::string* error = nullptr);

    // For tests: makes the next atomic writes stop as a crash would after 'bytes' bytes of the temporary
    // file are written (the temporary file is left behind, the target is not touched, the write reports
    // failure). nullopt turns it off.
    static void SimulateCrashAfterForTesting(std::optional<std::size_t> bytes);
};

}  // namespace platform
