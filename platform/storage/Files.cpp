#include "platform/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/crypto/SecureRandom.h"

namespace platform {
namespace {

constexpr std::size_t kNoCrash = static_cast<std::size_t>(-1);
std::atomic<std::size_t> g_crashAfter{kNoCrash};
constexpr std::string_view kMissing = "no such file";

void SetError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}

std::string Errno(std::string_view what, int code) {
    std::string text(what);
    text += ": ";
    text += std::strerror(code);
    return text;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Why a file of this kind is neither read nor replaced; nullopt for a regular file.
std::optional<std::string> KindProblem(const struct stat& info) {
    if (S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        return std::string("a folder, not a file");
    }
    return std::string("not a regular file");
}

std::string TooLarge(std::size_t maxBytes) {
    if (maxBytes % (std::size_t{1} << 20) == 0) {
        return "larger than " + std::to_string(maxBytes >> 20) + " MB";
    }
    return "larger than " + std::to_string(maxBytes) + " bytes";
}

// "<path>.tmp." and six characters from mkstemp's alphabet: the names RemoveLeftoverTemporaries looks for.
std::string TemporaryName(const std::string& path) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uint8_t bytes[6];
    SecureRandom::Fill(bytes);
    std::string name = path + ".tmp.";
    for (std::uint8_t b : bytes) {
        name += kAlphabet[b % (sizeof(kAlphabet) - 1)];
    }
    return name;
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::string Files::Join(std::string_view folder, std::string_view name) {
    if (folder.empty()) {
        return std::string(name);
    }
    std::string out(folder);
    if (out.back() != '/') {
        out += '/';
    }
    out += name;
    return out;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> Files::Read(const std::string& path, std::string* error, std::size_t maxBytes) {
    auto fail = [&](std::string text) -> std::optional<std::string> {
        SetError(error, std::move(text));
        return std::nullopt;
    };
    // Looked at before opening, so that opening never touches a device; looked at again on the open file,
    // in case the path was swapped in between.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return fail(std::string(kMissing));
        }
        return fail(Errno("cannot look at it", errno));
    }
    if (auto problem = KindProblem(info)) {
        return fail(*problem);
    }
    // Non-blocking, so that a FIFO slipped in after the look above cannot hang the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return fail(errno == ENOENT ? std::string(kMissing) : Errno("cannot open", errno));
    }
    auto close = [fd] { ::close(fd); };
    if (::fstat(fd, &info) != 0) {
        int code = errno;
        close();
        return fail(Errno("cannot look at it", code));
    }
    if (auto problem = KindProblem(info)) {
        close();
        return fail(*problem);
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        close();
        return fail(TooLarge(maxBytes));
    }
    std::string contents;
    contents.resize(static_cast<std::size_t>(info.st_size));
    std::size_t used = 0;
    while (true) {
        // One byte past the cap tells a file that grew while being read from one that fits exactly.
        if (used == contents.size()) {
            if (contents.size() > maxBytes) {
                close();
                return fail(TooLarge(maxBytes));
            }
            contents.resize(std::min(maxBytes + 1, std::max<std::size_t>(contents.size() * 2, 4096)));
        }
        ssize_t n = ::read(fd, contents.data() + used, contents.size() - used);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            int code = errno;
            close();
            return fail(Errno("read failed", code));
        }
        if (n == 0) {
            break;
        }
        used += static_cast<std::size_t>(n);
    }
    close();
    if (used > maxBytes) {
        return fail(TooLarge(maxBytes));
    }
    contents.resize(used);
    return contents;
}

bool Files::IsMissingError(const std::string& error) {
    return error == kMissing;
}

bool Files::CreateFolders(const std::string& folder, std::string* error) {
    if (folder.empty()) {
        return true;
    }
    // One level at a time, so that each folder made on the way is the owner's alone whatever the umask
    // (mkdir's mode is narrowed by it, hence the chmod); a folder that exists keeps its mode.
    std::filesystem::path made;
    for (const auto& part : std::filesystem::path(folder)) {
        made /= part;
        if (part.empty() || part == "/" || part == "." || part == "..") {
            continue;
        }
        if (::mkdir(made.c_str(), 0700) == 0) {
            ::chmod(made.c_str(), 0700);
            continue;
        }
        const int code = errno;
        struct stat info {};
        if (code == EEXIST && ::stat(made.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            continue;
        }
        SetError(error,
                 "cannot create folder " + folder + ": " +
                     (code == EEXIST ? std::string("Not a directory") : std::string(std::strerror(code))));
        return false;
    }
    return true;
}

bool Files::WriteAtomic(const std::string& path, std::string_view contents, std::string* error,
                        WriteOptions options) {
    if (auto problem = ReplaceProblem(path)) {
        SetError(error, "cannot replace " + path + ": " + *problem);
        return false;
    }
    std::filesystem::path target(path);
    std::string folder = target.parent_path().string();
    if (options.createFolders && !CreateFolders(folder, error)) {
        return false;
    }

    // A unique temporary name, so two writers never share one half-written file. Created by open() with
    // the file's mode rather than by mkstemp (always 0600), so that the umask narrows a shared file's
    // mode as it does any other new file's, without this process changing its umask.
    const mode_t mode = options.mode == FileMode::Private ? 0600 : 0666;
    int fd = -1;
    std::string temp;
    for (int attempt = 0;; ++attempt) {
        temp = TemporaryName(path);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            // A private file is the owner's to read and write whatever the umask left of its mode.
            if (options.mode == FileMode::Private) {
                ::fchmod(fd, 0600);
            }
            break;
        }
        const int code = errno;
        if (code == EEXIST && attempt < 100) {
            continue;
        }
        if (code == ENOENT || code == ENOTDIR) {
            const std::string shown = folder.empty() ? "." : folder;
            SetError(error,
                     code == ENOENT ? "the folder " + shown + " does not exist" : shown + " is not a folder");
        } else {
            SetError(error, Errno("cannot create temporary file", code));
        }
        return false;
    }
    auto fail = [&](std::string text) {
        ::close(fd);
        ::unlink(temp.c_str());
        SetError(error, std::move(text));
        return false;
    };

    std::size_t crashAfter = g_crashAfter.load();
    if (crashAfter != kNoCrash) {
        // Stands for the process dying mid-save: part of the data written, nothing renamed or cleaned up.
        WriteAll(fd, contents.data(), std::min(crashAfter, contents.size()));
        ::close(fd);
        SetError(error, "simulated crash while writing");
        return false;
    }
    if (!WriteAll(fd, contents.data(), contents.size())) {
        return fail(Errno("cannot write temporary file", errno));
    }
    if (::fsync(fd) != 0) {
        return fail(Errno("cannot flush temporary file", errno));
    }
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        SetError(error, Errno("cannot close temporary file", errno));
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        SetError(error, Errno("cannot replace " + path, code));
        return false;
    }
    // Makes the rename itself survive a power cut.
    SyncFolder(folder.empty() ? "." : folder);
    return true;
}

std::optional<std::string> Files::ReplaceProblem(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;  // nothing there yet (or a dangling link, which the rename replaces)
    }
    return KindProblem(info);
}

int Files::RemoveLeftoverTemporaries(const std::string& path) {
    std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    // Exactly the names WriteAtomic's temporary files get, so no other file is ever touched.
    const std::string prefix = target.filename().string() + ".tmp.";
    constexpr std::size_t kUniquePart = 6;
    int removed = 0;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + kUniquePart || !name.starts_with(prefix)) {
            continue;
        }
        std::error_code kindError;
        if (!it->is_regular_file(kindError) || it->is_symlink(kindError)) {
            continue;
        }
        if (::unlink(it->path().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

std::optional<std::string> Files::SetAside(const std::string& path, std::string* error) {
    std::string aside = path + ".damaged";
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        SetError(error, Errno("cannot rename it to " + aside, errno));
        return std::nullopt;
    }
    return aside;
}

bool Files::Remove(const std::string& path) {
    std::error_code ec;
    return std::filesystem::remove(path, ec);
}

void Files::SimulateCrashAfterForTesting(std::optional<std::size_t> bytes) {
    g_crashAfter.store(bytes ? *bytes : kNoCrash);
}

}  // namespace platform
