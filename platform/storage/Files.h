#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// File access for the layers above the platform, which do not touch the file system themselves.
class Files {
public:
    static std::string Join(std::string_view folder, std::string_view name);
    static bool Exists(const std::string& path);

    // The whole file, or nullopt when it cannot be read; 'error' then says why ("no such file" for a
    // missing one, which callers usually treat as normal).
    static std::optional<std::string> Read(const std::string& path, std::string* error = nullptr);
    static bool IsMissingError(const std::string& error);

    // Replaces the file as one step: the contents go to a new temporary file in the same folder, are
    // flushed to the disk, and the temporary file is renamed over the target. A crash or a failure at any
    // point leaves either the old file or the new one, never a mix; on failure the temporary file is
    // removed and false is returned with 'error' set. Creates the folder when it is missing.
    static bool WriteAtomic(const std::string& path, std::string_view contents, std::string* error = nullptr);

    static bool Remove(const std::string& path);
    static bool CreateFolders(const std::string& folder, std::string* error = nullptr);

    // For tests: makes the next atomic writes stop as a crash would after 'bytes' bytes of the temporary
    // file are written (the temporary file is left behind, the target is not touched, the write reports
    // failure). nullopt turns it off.
    static void SimulateCrashAfterForTesting(std::optional<std::size_t> bytes);
};

}  // namespace platform
