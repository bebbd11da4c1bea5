#include "platform/storage/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kNoCrash = static_cast<std::size_t>(-1);
std::atomic<std::size_t> g_crashAfter{kNoCrash};
constexpr std::string_view kMissing = "no such file";

void SetError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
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
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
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
    if (folder.empty())
        return std::string(name);
    std::string out(folder);
    if (out.back() != '/')
        out += '/';
    out += name;
    return out;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> Files::Read(const std::string& path, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        SetError(error, std::string(kMissing));
        return std::nullopt;
    }
    if (std::filesystem::is_directory(path, ec)) {
        SetError(error, "is a folder");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, Errno("cannot open", errno));
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad()) {
        SetError(error, "read failed");
        return std::nullopt;
    }
    return std::move(contents).str();
}

bool Files::IsMissingError(const std::string& error) {
    return error == kMissing;
}

bool Files::CreateFolders(const std::string& folder, std::string* error) {
    if (folder.empty())
        return true;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        SetError(error, "cannot create folder " + folder + ": " + ec.message());
        return false;
    }
    return true;
}

bool Files::WriteAtomic(const std::string& path, std::string_view contents, std::string* error) {
    std::filesystem::path target(path);
    std::string folder = target.parent_path().string();
    if (!CreateFolders(folder, error))
        return false;

    // A unique temporary name, so two writers never share one half-written file.
    std::string pattern = path + ".tmp.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        SetError(error, Errno("cannot create temporary file", errno));
        return false;
    }
    std::string temp(name.data());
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
    if (!WriteAll(fd, contents.data(), contents.size()))
        return fail(Errno("cannot write temporary file", errno));
    if (::fsync(fd) != 0)
        return fail(Errno("cannot flush temporary file", errno));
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

bool Files::Remove(const std::string& path) {
    std::error_code ec;
    return std::filesystem::remove(path, ec);
}

void Files::SimulateCrashAfterForTesting(std::optional<std::size_t> bytes) {
    g_crashAfter.store(bytes ? *bytes : kNoCrash);
}

}  // namespace platform
