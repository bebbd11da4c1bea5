#include "platform/storage/Files.h"

#include <sys/stat.h>

#include <filesystem>

#include "StorageFixture.h"

namespace platform::testing {
namespace {

using FilesTest = StorageTest;

// Looks at one level only, so callers pass the folder that holds the target itself. A name counts
// if ".tmp" stands anywhere in it, as in "data.json.tmp.Ab3x9Z". The folder must exist, or the
// iterator throws.
std::vector<std::string> Leftovers(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        if (name.find(".tmp") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

TEST_F(FilesTest, AtomicWriteCreatesFoldersAndReplacesWholeFiles) {
    std::string path = folder + "/a/b/data.json";
    std::string error;
    ASSERT_TRUE(Files::WriteAtomic(path, "first version", &error)) << error;
    // Shorter than the first text on purpose: bytes written over the old file without truncating
    // it would read "secondversion".
    ASSERT_TRUE(Files::WriteAtomic(path, "second", &error)) << error;
    EXPECT_EQ(Files::Read(path).value(), "second");
    EXPECT_TRUE(Leftovers(folder + "/a/b").empty());
}

TEST_F(FilesTest, CrashWhileWritingLeavesTheOldFileWhole) {
    std::string path = PathOf("data.json");
    ASSERT_TRUE(Files::WriteAtomic(path, "old and whole"));
    // Armed only once the old file is in place, so the second write is the one that gets cut off.
    Files::SimulateCrashAfterForTesting(4);
    std::string error;
    EXPECT_FALSE(Files::WriteAtomic(path, "new contents that never land", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Files::Read(path).value(), "old and whole");
    EXPECT_EQ(Leftovers(folder).size(), 1u);  // the crash's half-written temporary file

    // The next run writes over the stray temporary file's name space without tripping on it.
    Files::SimulateCrashAfterForTesting(std::nullopt);
    ASSERT_TRUE(Files::WriteAtomic(path, "recovered"));
    EXPECT_EQ(Files::Read(path).value(), "recovered");
}

TEST_F(FilesTest, FailedWriteCleansUpAndReportsWhy) {
    // The target is a folder: the rename fails after the temporary file is written.
    std::string path = PathOf("taken");
    std::filesystem::create_directory(path);
    std::string error;
    EXPECT_FALSE(Files::WriteAtomic(path, "x", &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_TRUE(Leftovers(folder).empty());
}

// Sets the process's umask for one scope.
class ScopedUmask {
public:
    // umask() returns the mask it replaces, so one call both sets the new mask and saves the old
    // one.
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    // A copy would put the old mask back when it died, while the first object's scope was still
    // running.
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

// Masking with 07777 drops the file type and keeps the permission bits. A failed stat gives 0,
// which equals none of the modes expected below.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(FilesTest, PrivateFilesAreTheOwnersAndSharedOnesFollowTheUmask) {
    struct Case {
        mode_t umask;
        FileMode mode;
        mode_t expected;
    };
    const Case cases[] = {
        {022, FileMode::Private, 0600},  {0, FileMode::Private, 0600},   {022, FileMode::Shared, 0644},
        {0, FileMode::Shared, 0666},     {027, FileMode::Shared, 0640},  {077, FileMode::Shared, 0600},
        {0277, FileMode::Private, 0600}, {0277, FileMode::Shared, 0400},
    };
    for (const auto& c : cases) {
        const ScopedUmask mask(c.umask);
        // Written twice: a replaced file gets the mode too, not the one of the file it replaces.
        const std::string path = PathOf("file");
        ASSERT_TRUE(Files::WriteAtomic(path, "first", nullptr, {.mode = FileMode::Shared}));
        ::chmod(path.c_str(), 0604);
        ASSERT_TRUE(Files::WriteAtomic(path, "second", nullptr, {.mode = c.mode}));
        EXPECT_EQ(ModeOf(path), c.expected) << "umask " << std::oct << c.umask;
    }
    // Preferences hold player data: their files stay the owner's whatever the umask.
    const ScopedUmask open(0);
    PlayerPrefs::SetInt("level", 3);
    SecurePrefs::SetInt("coins", 40);
    PlayerPrefs::Save();
    SecurePrefs::Save();
    EXPECT_EQ(ModeOf(PathOf(PlayerPrefs::kFileName)), 0600u);
    EXPECT_EQ(ModeOf(PathOf(SecurePrefs::kFileName)), 0600u);
}

// The data folder and the folders made on the way to it hold player data: the owner's only, whatever the
// umask; a folder that was there keeps the mode its owner gave it.
TEST_F(FilesTest, FoldersMadeOnTheWayAreTheOwnersAndExistingOnesKeepTheirMode) {
    const std::string existing = PathOf("existing");
    std::filesystem::create_directory(existing);
    ::chmod(existing.c_str(), 0755);
    for (const mode_t umask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
        SCOPED_TRACE(umask);
        const ScopedUmask mask(umask);
        const std::string deeper = existing + "/a/b";
        std::string error;
        ASSERT_TRUE(Files::CreateFolders(deeper + "/", &error)) << error;
        ASSERT_TRUE(Files::WriteAtomic(deeper + "/c/file", "x", &error)) << error;
        EXPECT_EQ(ModeOf(existing), 0755u);
        EXPECT_EQ(ModeOf(existing + "/a"), 0700u);
        EXPECT_EQ(ModeOf(deeper), 0700u);
        EXPECT_EQ(ModeOf(deeper + "/c"), 0700u);
        EXPECT_EQ(ModeOf(deeper + "/c/file"), 0600u);
        std::filesystem::remove_all(existing + "/a");
    }

    ASSERT_TRUE(Files::WriteAtomic(PathOf("plain"), "a file where a folder should be"));
    std::string error;
    EXPECT_FALSE(Files::CreateFolders(PathOf("plain/x"), &error));
    EXPECT_NE(error.find("cannot create folder " + PathOf("plain/x")), std::string::npos) << error;
    EXPECT_FALSE(Files::CreateFolders(PathOf("plain"), &error));
}

TEST_F(FilesTest, WithoutCreatingFoldersAMissingFolderIsAnErrorThatCreatesNothing) {
    const WriteOptions noFolders{.mode = FileMode::Shared, .createFolders = false};
    std::string error;
    EXPECT_FALSE(Files::WriteAtomic(PathOf("missing/deeper/x.png"), "x", &error, noFolders));
    EXPECT_EQ(error, "the folder " + PathOf("missing/deeper") + " does not exist");
    // Two levels were missing; checking the outer one shows that not even part of the path was
    // made.
    EXPECT_FALSE(std::filesystem::exists(PathOf("missing")));

    ASSERT_TRUE(Files::WriteAtomic(PathOf("plain"), "a file where a folder should be"));
    EXPECT_FALSE(Files::WriteAtomic(PathOf("plain/x.png"), "x", &error, noFolders));
    EXPECT_EQ(error, PathOf("plain") + " is not a folder");

    // The same options succeed where the folder exists: they rule out creating folders, not
    // writing.
    ASSERT_TRUE(Files::WriteAtomic(PathOf("x.png"), "x", &error, noFolders)) << error;
    EXPECT_TRUE(Leftovers(folder).empty());
}

TEST_F(FilesTest, ReadTellsAMissingFileFromOtherFailures) {
    std::string error;
    EXPECT_FALSE(Files::Read(PathOf("absent"), &error));
    EXPECT_TRUE(Files::IsMissingError(error));
    // The string still holds the missing-file error from above, so this read must overwrite it for
    // the next check to pass.
    EXPECT_FALSE(Files::Read(folder, &error));
    EXPECT_FALSE(Files::IsMissingError(error));
    EXPECT_EQ(Files::Join("a/", "b"), "a/b");
    EXPECT_EQ(Files::Join("a", "b"), "a/b");
}

}  // namespace
}  // namespace platform::testing
