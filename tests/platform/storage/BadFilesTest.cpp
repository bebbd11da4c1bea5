#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "StorageFixture.h"
#include "platform/storage/BoundedJson.h"
#include "platform/storage/Storage.h"

namespace platform::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Puts something at 'path' that is not a usable file of its kind: a text, a FIFO, a link to a device, or
// a file over the size cap (sparse, so the test writes nothing big).
struct BadFile {
    const char* name;
    bool regular;  // a regular file that the reader takes and the parser refuses
    std::function<void(const std::string& path)> make;
};

const std::vector<BadFile>& BadFiles() {
    static const std::vector<BadFile> files = {
        {"number too large", true, [](const std::string& p) { std::ofstream(p) << R"({"n": 1e400})"; }},
        {"number too small", true, [](const std::string& p) { std::ofstream(p) << R"({"n": -1e999})"; }},
        {"nested 100000 deep", true, [](const std::string& p) { std::ofstream(p) << Nested(100000); }},
        {"FIFO", false, [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"/dev/zero", false, [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        {"/dev/null", false, [](const std::string& p) { fs::create_symlink("/dev/null", p); }},
        {"/dev/full", false, [](const std::string& p) { fs::create_symlink("/dev/full", p); }},
        {"over the size cap", false,
         [](const std::string& p) {
             std::ofstream(p) << "{}";
             fs::resize_file(p, Files::kDataMaxBytes + 1);
         }},
    };
    return files;
}

using BadFilesTest = StorageTest;

TEST_F(BadFilesTest, JsonOfEveryShapeIsParsedOrRefusedWithoutThrowing) {
    struct Case {
        std::string text;
        bool ok;
        std::string fragment;  // of the error
    };
    const std::vector<Case> cases = {
        {R"({"a": [1, {"b": null}], "c": "x"})", true, ""},
        {Nested(BoundedJson::kMaxDepth), true, ""},
        // Brackets inside strings, escaped quotes included, are text, not nesting.
        {R"({"a": ")" + std::string(200, '[') + R"(\"[[[[", "b": 1})", true, ""},
        {"1e400", false, "too large"},
        {R"({"n": -1e999})", false, "too large"},
        {Nested(BoundedJson::kMaxDepth + 1), false, "deeper than 64 levels"},
        {Nested(100000), false, "deeper than 64 levels"},
        {R"({"a": {"b": )" + Nested(70) + "}}", false, "deeper than 64 levels"},
        {"", false, "is empty"},
        {" \n\t", false, "is empty"},
        {R"({"secret": "TOPSECRET)", false, "not valid JSON"},
        {"{\"a\": \"\xff\"}", false, "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        std::string error;
        std::optional<Json> doc;
        ASSERT_NO_THROW(doc = BoundedJson::Parse(c.text, &error));
        EXPECT_EQ(doc.has_value(), c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
            EXPECT_EQ(error.find("TOPSECRET"), std::string::npos) << error;
        }
    }
}

TEST_F(BadFilesTest, ReadTakesOnlyRegularFilesUpToTheCap) {
    std::string small = PathOf("small");
    WriteRaw(small, "0123456789");
    EXPECT_EQ(Files::Read(small, nullptr, 10).value(), "0123456789");
    std::string error;
    EXPECT_FALSE(Files::Read(small, &error, 9));
    EXPECT_NE(error.find("larger than 9 bytes"), std::string::npos) << error;

    for (const auto& bad : BadFiles()) {
        if (bad.regular) {
            continue;
        }
        SCOPED_TRACE(bad.name);
        std::string path = PathOf("bad");
        fs::remove(path);
        bad.make(path);
        error.clear();
        EXPECT_FALSE(Files::Read(path, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(Files::IsMissingError(error));
    }
}

TEST_F(BadFilesTest, AtomicWriteReplacesOnlyRegularFiles) {
    std::string fifo = PathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string device = PathOf("device");
    fs::create_symlink("/dev/null", device);
    std::string folderPath = PathOf("folder");
    fs::create_directory(folderPath);
    for (const std::string& path : {fifo, device, folderPath}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(Files::WriteAtomic(path, "data", &error));
        EXPECT_NE(error.find("cannot replace " + path), std::string::npos) << error;
        EXPECT_TRUE(Files::ReplaceProblem(path).has_value());
    }
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(device)));
    EXPECT_FALSE(Files::ReplaceProblem(PathOf("absent")).has_value());
    // Nothing half-made is left next to them.
    for (const auto& e : fs::directory_iterator(folder)) {
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
}

TEST_F(BadFilesTest, LeftoverTemporariesOfThisFileAloneAreRemoved) {
    std::string path = PathOf("secureprefs.json");
    for (const char* name : {"secureprefs.json.tmp.Ab3x9Z", "secureprefs.json.tmp.000000"}) {
        WriteRaw(PathOf(name), "half");
    }
    const std::vector<std::string> others = {"secureprefs.json.tmp.long-name", "secureprefs.json.tmp.",
                                             "playerprefs.json.tmp.Ab3x9Z", "secureprefs.json.damaged"};
    for (const auto& name : others) {
        WriteRaw(PathOf(name), "keep");
    }
    EXPECT_EQ(Files::RemoveLeftoverTemporaries(path), 2);
    for (const auto& name : others) {
        EXPECT_TRUE(fs::exists(PathOf(name))) << name;
    }

    // The secure store does it when it first reads its file, as after a crash mid-save.
    SecurePrefs::SetInt("level", 1);
    ASSERT_TRUE(SecurePrefs::Save());
    Files::SimulateCrashAfterForTesting(5);
    SecurePrefs::SetInt("level", 2);
    EXPECT_FALSE(SecurePrefs::Save());
    Files::SimulateCrashAfterForTesting(std::nullopt);
    SecurePrefs::Reload();
    EXPECT_EQ(SecurePrefs::GetInt("level"), 1);
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        EXPECT_TRUE(!name.starts_with("secureprefs.json.tmp.") || name.size() != 27) << name;
    }
}

// The table of bad data-folder files, for both stores: the program starts from defaults with one
// warning naming the file, the file is set aside before anything is written, and saving works again.
TEST_F(BadFilesTest, UnusablePreferenceFilesAreSetAsideAndDefaultsUsed) {
    struct Store {
        const char* name;
        std::function<std::string()> path;
        std::function<void(std::string_view, int)> setInt;
        std::function<int(std::string_view, int)> getInt;
        std::function<void()> reload;
    };
    const std::vector<Store> stores = {
        {"PlayerPrefs", PlayerPrefs::FilePath, PlayerPrefs::SetInt, PlayerPrefs::GetInt, PlayerPrefs::Reload},
        {"SecurePrefs", SecurePrefs::FilePath, SecurePrefs::SetInt, SecurePrefs::GetInt, SecurePrefs::Reload},
    };
    for (const auto& store : stores) {
        for (const auto& bad : BadFiles()) {
            SCOPED_TRACE(std::string(store.name) + ": " + bad.name);
            std::string path = store.path();
            fs::remove(path);
            WriteRaw(path + ".damaged", "an older damaged file");
            bad.make(path);
            auto kind = fs::symlink_status(path).type();
            log->Clear();
            ASSERT_NO_THROW(store.reload());
            EXPECT_EQ(store.getInt("level", -1), -1);
            EXPECT_EQ(Complaints(), 1u);
            EXPECT_TRUE(log->Contains(LogSeverity::Warning, path + "' "))
                << ::testing::PrintToString(log->Texts());
            EXPECT_TRUE(log->Contains(LogSeverity::Warning, path + ".damaged"));
            // Set aside as it was (a link stays a link), replacing the older one.
            EXPECT_EQ(fs::symlink_status(path + ".damaged").type(), kind);
            EXPECT_FALSE(fs::exists(fs::symlink_status(path)));

            store.setInt("level", 4);
            ASSERT_NO_THROW(ASSERT_TRUE(Storage::FlushAll()));
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
            log->Clear();
            store.reload();
            EXPECT_EQ(store.getInt("level", -1), 4);
            EXPECT_EQ(Complaints(), 0u);
            fs::remove(path + ".damaged");
        }
    }
}

TEST_F(BadFilesTest, AFileThatCannotBeSetAsideIsNeverSavedOver) {
    std::string path = PlayerPrefs::FilePath();
    WriteRaw(path, "{\"level\": ");
    // A folder in the way of the set-aside name (and not empty, so no rename can replace it).
    fs::create_directories(path + ".damaged/inside");
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);
    EXPECT_EQ(log->Count(LogSeverity::Warning), 1u);
    EXPECT_TRUE(log->Contains(LogSeverity::Warning, "cannot be set aside"));

    PlayerPrefs::SetInt("level", 2);
    log->Clear();
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(log->Count(LogSeverity::Error), 1u);
    EXPECT_EQ(ReadRaw(path), "{\"level\": ");

    // Once the way is clear, the next save sets the file aside first.
    fs::remove_all(path + ".damaged");
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(ReadRaw(path + ".damaged"), "{\"level\": ");
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), 2);
}

// A run whose settings file could not be read has the built-in MAC key, not the deployment's: every
// stored entry fails its MAC there. That run takes its key to be the wrong one and writes nothing, so the
// next normal run finds everything, also what the bad run set.
TEST_F(BadFilesTest, ARunUnderAnotherKeyLosesNoStoredValue) {
    const std::string deploymentKey = "deployment-key-0123456789";
    Settings::SetOverride(SettingKeys::kSecurePrefsKey, deploymentKey);
    SecurePrefs::Reload();
    SecurePrefs::SetInt("svdLVL", 12);
    SecurePrefs::SetInt("key_COUP_st", 3);
    SecurePrefs::SetString("CV_ID", "id-1");
    ASSERT_TRUE(Storage::FlushAll());
    const std::string before = ReadRaw(SecurePrefs::FilePath());

    // The run without its settings: defaults read, one warning naming the setting, things set and
    // nothing saved, however often it tries.
    Settings::ClearOverrides();
    log->Clear();
    SecurePrefs::Reload();
    EXPECT_EQ(log->Count(LogSeverity::Warning), 1u);
    EXPECT_TRUE(log->Contains(LogSeverity::Warning, "\"storage.securePrefsKey\""));
    EXPECT_EQ(SecurePrefs::GetInt("svdLVL", 1), 1);
    EXPECT_FALSE(SecurePrefs::HasKey("key_COUP_st"));
    SecurePrefs::SetString("CV_ID", "id-2");
    SecurePrefs::SetBool("seen", true);
    EXPECT_EQ(SecurePrefs::GetString("CV_ID"), "id-2");
    EXPECT_FALSE(SecurePrefs::Save());
    EXPECT_FALSE(Storage::FlushAll());
    EXPECT_EQ(ReadRaw(SecurePrefs::FilePath()), before);
    EXPECT_EQ(UnsavedFiles::Paths(), std::vector<std::string>{SecurePrefs::FilePath()});
    EXPECT_EQ(log->Count(LogSeverity::Warning) + log->Count(LogSeverity::Error), 1u);

    // The next normal run: everything is there, the install ID too.
    Settings::SetOverride(SettingKeys::kSecurePrefsKey, deploymentKey);
    log->Clear();
    SecurePrefs::Reload();
    EXPECT_EQ(SecurePrefs::GetInt("svdLVL", 1), 12);
    EXPECT_EQ(SecurePrefs::GetInt("key_COUP_st"), 3);
    EXPECT_EQ(SecurePrefs::GetString("CV_ID", "none"), "id-1");
    EXPECT_FALSE(SecurePrefs::GetBool("seen"));
    EXPECT_EQ(log->Count(LogSeverity::Warning), 0u);
    EXPECT_FALSE(fs::exists(SecurePrefs::FilePath() + ".damaged"));

    // Only a file with not one good entry says so: one bad entry among good ones is the old case, and
    // that run saves (keeping the bad entry as it was).
    SecurePrefs::SetInt("svdLVL", 13);
    ASSERT_TRUE(SecurePrefs::Save());
    Json doc = Json::parse(ReadRaw(SecurePrefs::FilePath()));
    doc["svdLVL"]["value"] = "99";
    WriteRaw(SecurePrefs::FilePath(), doc.dump());
    log->Clear();
    SecurePrefs::Reload();
    EXPECT_EQ(SecurePrefs::GetInt("key_COUP_st"), 3);
    EXPECT_FALSE(log->Contains(LogSeverity::Warning, "storage.securePrefsKey"));
    SecurePrefs::SetInt("key_COUP_st", 4);
    EXPECT_TRUE(SecurePrefs::Save());
}

// A bad plain file once made the quit flush throw before the tamper-resistant store was saved.
TEST_F(BadFilesTest, EachStoreIsSavedWhateverHappensToTheOther) {
    WriteRaw(PlayerPrefs::FilePath(), R"({"fx": {"type": "int", "value": "1"}, "n": 1e400})");
    PlayerPrefs::Reload();
    SecurePrefs::SetInt("svdLVL", 5);
    EXPECT_NO_THROW(Storage::FlushAll());
    SecurePrefs::Reload();
    EXPECT_EQ(SecurePrefs::GetInt("svdLVL"), 5);

    // A plain store that cannot be written does not keep the secure one from the disk either.
    PlayerPrefs::SetInt("fx", 2);
    SecurePrefs::SetInt("svdLVL", 6);
    fs::remove(PlayerPrefs::FilePath());
    fs::create_directories(PlayerPrefs::FilePath() + "/blocked");
    log->Clear();
    EXPECT_FALSE(Storage::FlushAll());
    EXPECT_EQ(log->Count(LogSeverity::Error), 1u);
    SecurePrefs::Reload();
    EXPECT_EQ(SecurePrefs::GetInt("svdLVL"), 6);
}

}  // namespace
}  // namespace platform::testing
