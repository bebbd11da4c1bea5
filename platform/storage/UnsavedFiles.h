#pragma once

#include <string>
#include <vector>

namespace platform {

// Which of the program's own files hold changes that never reached the disk: each owner of such a file
// notes the outcome of every save it makes (or refuses to make), so that the end of a run can say what
// is lost. Only the latest note of a file counts: a save that failed and later succeeded leaves nothing
// behind. Thread-safe.
class UnsavedFiles {
public:
    // `unsaved`: the file's latest changes are not on the disk (its save failed or was refused).
    static void Note(const std::string& path, bool unsaved);
    // The paths noted unsaved, in order.
    static std::vector<std::string> Paths();
    static void Clear();
};

}  // namespace platform
