#include "platform/storage/Files.h"

#include <filesystem>

#include "StorageFixture.h"

namespace platform::testing {
namespace {

using FilesTest = StorageTest;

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
    ASSERT_TRUE(Files::WriteAtomic(path, "second", &error)) << error;
    EXPECT_EQ(Files::Read(path).value(), "second");
    EXPECT_TRUE(Leftovers(folder + "/a/b").empty());
}

TEST_F(FilesTest, CrashWhileWritingLeavesTheOldFileWhole) {
    std::string path = PathOf("data.json");
    ASSERT_TRUE(Files::WriteAtomic(path, "old and whole"));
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

TEST_F(FilesTest, ReadTellsAMissingFileFromOtherFailures) {
    std::string error;
    EXPECT_FALSE(Files::Read(PathOf("absent"), &error));
    EXPECT_TRUE(Files::IsMissingError(error));
    EXPECT_FALSE(Files::Read(folder, &error));
    EXPECT_FALSE(Files::IsMissingError(error));
    EXPECT_EQ(Files::Join("a/", "b"), "a/b");
    EXPECT_EQ(Files::Join("a", "b"), "a/b");
}

}  // namespace
}  // namespace platform::testing
