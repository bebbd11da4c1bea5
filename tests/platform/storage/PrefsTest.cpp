#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <thread>

#include "StorageFixture.h"
#include "platform/core/MainThread.h"
#include "platform/storage/Storage.h"
#include "tests/support/EngineFixture.h"

namespace platform::testing {
namespace {

using Json = nlohmann::json;

// The two preference stores behind one face, so that the file-level cases run over both.
struct Store {
    const char* name;
    // A function, not a string: the path follows the data folder, which is set while the tests
    // run, long after the two constants below are built.
    std::function<std::string()> path;
    std::function<void(std::string_view, int)> setInt;
    // The default must be passed on each call, because default arguments do not carry over into a
    // std::function.
    std::function<int(std::string_view, int)> getInt;
    std::function<bool()> save;
    std::function<void()> reload;
};

// Only function addresses are stored here, so no store is touched during static initialization.
const Store kPlain{"PlayerPrefs",       PlayerPrefs::FilePath, PlayerPrefs::SetInt,
                   PlayerPrefs::GetInt, PlayerPrefs::Save,     PlayerPrefs::Reload};
const Store kSecure{"SecurePrefs",       SecurePrefs::FilePath, SecurePrefs::SetInt,
                    SecurePrefs::GetInt, SecurePrefs::Save,     SecurePrefs::Reload};

using PrefsTest = StorageTest;

TEST_F(PrefsTest, PlainValuesSurviveASaveAndAreTypedByKey) {
    PlayerPrefs::SetInt("fx", 0);
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetString("Timer_StartTime0", "1700000000");
    // A quote, a newline and a tab must be escaped in JSON, while the two-byte UTF-8 character
    // must come back as the same bytes.
    PlayerPrefs::SetString("odd", "quote \" newline \n tab \t \xC3\xA9");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();

    // The default differs from the stored 0, so a lost value could not pass for a kept one.
    EXPECT_EQ(PlayerPrefs::GetInt("fx", 1), 0);
    // Compared exactly, with no tolerance: the saved form must carry enough digits to give back
    // the same float.
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("Timer_StartTime0"), "1700000000");
    EXPECT_EQ(PlayerPrefs::GetString("odd"), "quote \" newline \n tab \t \xC3\xA9");
    // A key answers only for its own type; absent keys answer the default.
    EXPECT_EQ(PlayerPrefs::GetFloat("fx", 9.5f), 9.5f);
    EXPECT_EQ(PlayerPrefs::GetString("fx", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("volume", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("absent", 4), 4);
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
    // Setting another type replaces the value.
    PlayerPrefs::SetString("fx", "on");
    EXPECT_EQ(PlayerPrefs::GetInt("fx", 7), 7);
    // Asking with the wrong type or for an absent key is ordinary use and must log no complaint.
    EXPECT_EQ(Complaints(), 0u);
}

TEST_F(PrefsTest, ChangesWaitForSaveAndDeletesPersist) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::Reload();  // a new run without a save: nothing was kept
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(std::filesystem::exists(PlayerPrefs::FilePath()));

    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::Save();
    // The key is already on disk from the save above, so the second save has to take it out of the
    // file, not merely skip it.
    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PrefsTest, SecureValuesRoundTripEveryType) {
    // The smallest int has no positive counterpart, so reading the digits first and negating
    // afterwards would overflow.
    SecurePrefs::SetInt("key_COUP_st", std::numeric_limits<int>::min());
    SecurePrefs::SetFloat("cumulative_Timer", 123.456f);
    SecurePrefs::SetBool("unfairUser", true);
    SecurePrefs::SetString("CV_ID", "0f8fad5b-d9cb-469f-a165-70867728950e");
    SecurePrefs::SetString("cSknLst", "");
    ASSERT_TRUE(SecurePrefs::Save());
    SecurePrefs::Reload();
    EXPECT_EQ(SecurePrefs::GetInt("key_COUP_st"), std::numeric_limits<int>::min());
    EXPECT_EQ(SecurePrefs::GetFloat("cumulative_Timer"), 123.456f);
    EXPECT_TRUE(SecurePrefs::GetBool("unfairUser"));
    EXPECT_EQ(SecurePrefs::GetString("CV_ID"), "0f8fad5b-d9cb-469f-a165-70867728950e");
    // An empty string could also be the answer for an absent key; HasKey tells the two apart.
    EXPECT_TRUE(SecurePrefs::HasKey("cSknLst"));
    EXPECT_EQ(SecurePrefs::GetBool("key_COUP_st", true), true);  // other type: the default
    SecurePrefs::DeleteKey("CV_ID");
    // The delete shows at once, without a save or reload in between.
    EXPECT_EQ(SecurePrefs::GetString("CV_ID", "none"), "none");
    EXPECT_EQ(Complaints(), 0u);
}

// Every kind of damage a preferences file can come with: the program goes on, one warning names the
// file, and what cannot be read reads as the default.
TEST_F(PrefsTest, DamagedFilesGiveOneWarningAndDefaults) {
    struct Case {
        const char* name;
        // Takes the text the store has just saved and returns the text to put in its place.
        std::function<std::string(const std::string& saved)> damage;  // nullptr: remove the file
        // The stores disagree on some damage: an edited value is fine in the plain file but breaks
        // the MAC in the secure one, so such a case is listed for one store or once for each.
        bool appliesToPlain, appliesToSecure;
        size_t warnings;
        int keep, edit;  // what "keep" and "edit" read afterwards (-1: the default)
    };
    // Turns a change to the parsed document into a damage function. The result is still valid JSON
    // with only "edit" spoiled, which is why "keep" reads 7 in those cases. The change is captured
    // by value because the returned lambda outlives this call.
    auto editEntry = [](std::function<void(Json&)> change) {
        return [change](const std::string& saved) {
            Json doc = Json::parse(saved);
            change(doc);
            return doc.dump();
        };
    };
    const std::vector<Case> cases = {
        {"missing (first start)", nullptr, true, true, 0, -1, -1},
        {"empty", [](const std::string&) { return std::string(); }, true, true, 1, -1, -1},
        {"blank", [](const std::string&) { return std::string(" \n"); }, true, true, 1, -1, -1},
        {"truncated", [](const std::string& s) { return s.substr(0, s.size() / 2); }, true, true, 1, -1, -1},
        {"not JSON", [](const std::string&) { return std::string("fx=1\n"); }, true, true, 1, -1, -1},
        {"not an object", [](const std::string&) { return std::string("[1, 2]"); }, true, true, 1, -1, -1},
        {"value not a number", editEntry([](Json& d) { d["edit"]["value"] = "lots"; }), true, true, 1, 7, -1},
        {"entry not an object", editEntry([](Json& d) { d["edit"] = 5; }), true, true, 1, 7, -1},
        {"unknown type", editEntry([](Json& d) { d["edit"]["type"] = "long"; }), true, true, 1, 7, -1},
        // Plain preferences take a well-formed hand edit; the tamper-resistant ones reject it.
        {"plausible edit, plain", editEntry([](Json& d) { d["edit"]["value"] = "5"; }), true, false, 0, 7, 5},
        {"plausible edit", editEntry([](Json& d) { d["edit"]["value"] = "5"; }), false, true, 1, 7, -1},
        {"type changed", editEntry([](Json& d) { d["edit"]["type"] = "float"; }), false, true, 1, 7, -1},
        {"MAC removed", editEntry([](Json& d) { d["edit"].erase("mac"); }), false, true, 1, 7, -1},
        {"MAC garbled", editEntry([](Json& d) { d["edit"]["mac"] = "zz"; }), false, true, 1, 7, -1},
        {"entry moved to another key", editEntry([](Json& d) {
             // Value and MAC are a genuine pair, but made for "keep". The entry is refused only if
             // the MAC depends on the key name as well; otherwise "edit" would read 7 here.
             d["edit"]["value"] = d["keep"]["value"];
             d["edit"]["mac"] = d["keep"]["mac"];
         }),
         false, true, 1, 7, -1},
    };
    for (const Store* store : {&kPlain, &kSecure}) {
        for (const auto& c : cases) {
            if (store == &kPlain ? !c.appliesToPlain : !c.appliesToSecure) {
                continue;
            }
            SCOPED_TRACE(std::string(store->name) + ": " + c.name);
            std::string path = store->path();
            // The file goes first and the reload second, so the store starts empty; the other way
            // round it would load what the previous case left behind.
            std::filesystem::remove(path);
            store->reload();
            store->setInt("keep", 7);
            store->setInt("edit", 1);
            ASSERT_TRUE(store->save());
            std::string damaged;
            // A case given nullptr holds an empty std::function, which tests false here.
            if (c.damage) {
                damaged = c.damage(ReadRaw(path));
                WriteRaw(path, damaged);
            } else {
                std::filesystem::remove(path);
            }
            // An earlier case may have left a set-aside file, which would spoil the check below on
            // whether this case made one.
            std::filesystem::remove(path + ".damaged");
            log->Clear();
            store->reload();
            EXPECT_EQ(store->getInt("keep", -1), c.keep);
            EXPECT_EQ(store->getInt("edit", -1), c.edit);
            EXPECT_EQ(Complaints(), c.warnings);
            if (c.warnings > 0) {
                EXPECT_TRUE(log->Contains(LogSeverity::Warning, path));
            }
            // A file unusable as a whole is set aside as it was; a bad entry of a usable file stays put.
            const bool wholeFile = c.warnings > 0 && c.keep == -1;
            // "keep" tells the two kinds of damage apart: -1 means the whole file was lost, 7
            // means only "edit" was. With no warnings, as for a missing file or the plain store's
            // accepted edit, both flags are false.
            const bool entryKept = c.warnings > 0 && c.keep == 7;
            EXPECT_EQ(std::filesystem::exists(path + ".damaged"), wholeFile);
            if (wholeFile) {
                EXPECT_EQ(ReadRaw(path + ".damaged"), damaged);
                EXPECT_TRUE(log->Contains(LogSeverity::Warning, path + ".damaged"));
            }

            // The program goes on: the next save writes a file that reads back, the bad entry still in it
            // as it was (and still reading as the default) until the key is set again.
            store->setInt("after", 3);
            ASSERT_TRUE(store->save());
            if (entryKept) {
                // Compared as parsed JSON, since the save may lay out the text differently from
                // the damaged input.
                EXPECT_EQ(Json::parse(ReadRaw(path))["edit"], Json::parse(damaged)["edit"]);
            }
            log->Clear();
            store->reload();
            EXPECT_EQ(store->getInt("after", -1), 3);
            EXPECT_EQ(store->getInt("keep", -1), c.keep);
            EXPECT_EQ(store->getInt("edit", -1), c.edit);
            // A kept bad entry is still in the file, so this reload warns about it again. A file
            // set aside as a whole has been replaced by a good one and gives no warning.
            EXPECT_EQ(Complaints(), entryKept ? 1u : 0u);

            // Setting the key replaces the bad entry with a good one, which ends the repeated
            // warning.
            store->setInt("edit", 2);
            ASSERT_TRUE(store->save());
            log->Clear();
            store->reload();
            EXPECT_EQ(store->getInt("edit", -1), 2);
            EXPECT_EQ(Complaints(), 0u);
        }
    }
}

TEST_F(PrefsTest, AnotherMacKeyRejectsEveryEntryWithoutLoggingIt) {
    SecurePrefs::SetInt("svdLVL", 12);
    SecurePrefs::Save();
    Settings::SetOverride(SettingKeys::kSecurePrefsKey, "another-deployment-key");
    // The reload makes the store check the saved entry again, now under the other key.
    SecurePrefs::Reload();
    EXPECT_EQ(SecurePrefs::GetInt("svdLVL", 0), 0);
    EXPECT_EQ(log->Count(LogSeverity::Warning), 1u);
    // Goes through the texts of the whole log, not just the warning counted above.
    for (const auto& text : log->Texts()) {
        EXPECT_EQ(text.find("another-deployment-key"), std::string::npos);
    }
}

TEST_F(PrefsTest, CrashDuringSaveKeepsThePreviousFileWhole) {
    for (const Store* store : {&kPlain, &kSecure}) {
        SCOPED_TRACE(store->name);
        std::string path = store->path();
        store->setInt("level", 1);
        ASSERT_TRUE(store->save());
        std::string before = ReadRaw(path);

        store->setInt("level", 2);
        // Armed after the first save, so there is a complete file to lose when the second one is
        // cut off.
        Files::SimulateCrashAfterForTesting(10);
        log->Clear();
        EXPECT_FALSE(store->save());
        EXPECT_EQ(log->Count(LogSeverity::Error), 1u);
        EXPECT_TRUE(log->Contains(LogSeverity::Error, path));
        // Compares the file directly instead of reloading, because a reload would throw away the
        // unsaved 2 that the next steps need.
        EXPECT_EQ(ReadRaw(path), before);

        // The values stayed in memory and the next save, once writing works again, lands them.
        Files::SimulateCrashAfterForTesting(std::nullopt);
        // Read before the save, so this 2 comes from memory; the one read after the reload below
        // comes from disk.
        EXPECT_EQ(store->getInt("level", 0), 2);
        ASSERT_TRUE(store->save());
        store->reload();
        EXPECT_EQ(store->getInt("level", 0), 2);
        // The stray temporary file from the crash is no preference file and is never read.
        log->Clear();
        store->reload();
        EXPECT_EQ(Complaints(), 0u);
    }
}

// A disk that stays full (the write seam): every save fails and says so once, the file is noted as
// holding unsaved changes, and the first save that works lands everything and clears both.
TEST_F(PrefsTest, AFailingSaveIsToldOnceUntilASaveOfThatFileSucceeds) {
    for (const Store* store : {&kPlain, &kSecure}) {
        SCOPED_TRACE(store->name);
        const std::string path = store->path();
        const std::string name = std::filesystem::path(path).filename().string();
        store->setInt("level", 1);
        Files::SimulateWriteErrorForTesting(name, ENOSPC);
        log->Clear();
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(store->save());
        }
        EXPECT_EQ(log->Count(LogSeverity::Error), 1u);
        EXPECT_TRUE(log->Contains(LogSeverity::Error, path));
        EXPECT_EQ(UnsavedFiles::Paths(), std::vector<std::string>{path});
        EXPECT_FALSE(Files::Exists(path));

        Files::SimulateWriteErrorForTesting(name, 0);
        EXPECT_TRUE(store->save());
        EXPECT_TRUE(UnsavedFiles::Paths().empty());
        store->reload();
        EXPECT_EQ(store->getInt("level", 0), 1);

        // Told again once a save of it has worked in between.
        store->setInt("level", 2);
        Files::SimulateWriteErrorForTesting(name, EROFS);
        EXPECT_FALSE(store->save());
        EXPECT_EQ(log->Count(LogSeverity::Error), 2u);
        Files::SimulateWriteErrorForTesting(name, 0);
        EXPECT_TRUE(store->save());
    }
}

TEST_F(PrefsTest, WhenSavedWaitsForTheFirstSaveThatSucceeds) {
    const std::string name = std::string(SecurePrefs::kFileName);
    int runs = 0;
    const auto count = [&] { ++runs; };
    // Nothing unsaved: at once.
    SecurePrefs::WhenSaved(count);
    EXPECT_EQ(runs, 1);

    SecurePrefs::SetInt("key_COUP_st", 25);
    Files::SimulateWriteErrorForTesting(name, ENOSPC);
    EXPECT_FALSE(SecurePrefs::Save());
    SecurePrefs::WhenSaved(count);
    EXPECT_FALSE(SecurePrefs::Save());
    EXPECT_EQ(runs, 1);
    Files::SimulateWriteErrorForTesting(name, 0);
    EXPECT_TRUE(SecurePrefs::Save());
    EXPECT_EQ(runs, 2);
    SecurePrefs::SetInt("key_COUP_st", 26);
    EXPECT_TRUE(SecurePrefs::Save());
    EXPECT_EQ(runs, 2) << "ran twice";

    // A new run (a reload) owes nothing to what waited in the old one.
    SecurePrefs::SetInt("key_COUP_st", 27);
    SecurePrefs::WhenSaved(count);
    SecurePrefs::Reload();
    SecurePrefs::SetInt("key_COUP_st", 28);
    EXPECT_TRUE(SecurePrefs::Save());
    EXPECT_EQ(runs, 2);
}

// A file that may not be read (the read seam's permission denied) is no damaged file: it stays where it
// is, untouched, for the owner to set right; the run plays on defaults and writes nothing over it.
TEST_F(PrefsTest, AFileThatMayNotBeReadIsLeftAloneForTheRun) {
    for (const Store* store : {&kPlain, &kSecure}) {
        SCOPED_TRACE(store->name);
        const std::string path = store->path();
        const std::string name = std::filesystem::path(path).filename().string();
        store->setInt("level", 7);
        ASSERT_TRUE(store->save());
        const std::string before = ReadRaw(path);

        Files::SimulateReadErrorForTesting(name, EACCES);
        log->Clear();
        store->reload();
        EXPECT_EQ(store->getInt("level", 0), 0);
        store->setInt("level", 1);
        EXPECT_FALSE(store->save());
        EXPECT_FALSE(Storage::FlushAll());
        EXPECT_EQ(log->Count(LogSeverity::Error), 1u);
        EXPECT_EQ(log->Count(LogSeverity::Warning), 0u);
        EXPECT_TRUE(log->Contains(LogSeverity::Error, path));
        EXPECT_EQ(ReadRaw(path), before);
        EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
        EXPECT_EQ(UnsavedFiles::Paths(), std::vector<std::string>{path});

        // The next run that may read it finds the old values.
        Files::SimulateReadErrorForTesting(name, 0);
        store->reload();
        EXPECT_EQ(store->getInt("level", 0), 7);
        UnsavedFiles::Clear();
    }
}

TEST_F(PrefsTest, EachDataFolderHasItsOwnPreferences) {
    PlayerPrefs::SetInt("fx", 0);
    SecurePrefs::SetInt("svdLVL", 4);
    // Without this flush the values would exist only in memory, and there would be nothing to find
    // on returning to the first folder.
    ASSERT_TRUE(Storage::FlushAll());
    std::string first = folder;

    // mkdtemp fills in the X's in place, so this must be a writable array; afterwards it holds the
    // path of the new folder.
    char pattern[] = "/tmp/slicefit-storage-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Application::SetPersistentDataPath(pattern);
    // No Reload is called: changing the data folder is enough for both stores to stop answering
    // from the old one.
    EXPECT_FALSE(PlayerPrefs::HasKey("fx"));
    EXPECT_FALSE(SecurePrefs::HasKey("svdLVL"));

    // Switched back before the second folder is deleted, so that the stores are not left pointing
    // at a folder that is gone.
    Application::SetPersistentDataPath(first);
    EXPECT_EQ(PlayerPrefs::GetInt("fx", 1), 0);
    EXPECT_EQ(SecurePrefs::GetInt("svdLVL"), 4);
    std::filesystem::remove_all(pattern);
}

TEST_F(PrefsTest, FlushAllSavesBothStoresAndOnlyWhatChanged) {
    PlayerPrefs::SetInt("music", 0);
    SecurePrefs::SetBool("CV_incentUser", true);
    ASSERT_TRUE(Storage::FlushAll());
    auto stamp = std::filesystem::last_write_time(PlayerPrefs::FilePath());
    std::string secureBefore = ReadRaw(SecurePrefs::FilePath());

    // Nothing changed: nothing is written (a crash-simulating write would otherwise fail).
    Files::SimulateCrashAfterForTesting(0);
    // Success here is the stronger proof that nothing was written: on a coarse file clock, a quick
    // rewrite could leave the same time stamp.
    EXPECT_TRUE(Storage::FlushAll());
    Files::SimulateCrashAfterForTesting(std::nullopt);
    EXPECT_EQ(std::filesystem::last_write_time(PlayerPrefs::FilePath()), stamp);
    EXPECT_EQ(ReadRaw(SecurePrefs::FilePath()), secureBefore);

    PlayerPrefs::Reload();
    SecurePrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("music", 1), 0);
    EXPECT_TRUE(SecurePrefs::GetBool("CV_incentUser"));
}

TEST_F(PrefsTest, ConcurrentWritersKeepEveryValue) {
    // Preferences are main-thread only; builds that enforce it refuse these writers. The store's
    // own locking is still exercised where the check is compiled out (the ThreadSanitizer run).
    if (kChecksMainThread) {
        GTEST_SKIP() << "preferences refuse other threads in this build";
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The index is captured by value, because the loop changes it while the threads are
        // running.
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                // The thread number is part of the key, so no two threads set the same one: 4
                // threads with 50 values make 200 keys in each store.
                std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
                SecurePrefs::SetInt(key, i);
                PlayerPrefs::SetInt(key, i);
                // Each thread flushes at 0, 10, 20, 30 and 40, so saves overlap with the other
                // threads' writes.
                if (i % 10 == 0) {
                    Storage::FlushAll();
                }
            }
        });
    }
    // All writers must be done before the final flush, or a value could be set after it and be
    // lost in the reload.
    for (auto& th : threads) {
        th.join();
    }
    // Picks up what came after the last flush inside the threads, such as the values 41 to 49.
    ASSERT_TRUE(Storage::FlushAll());
    PlayerPrefs::Reload();
    SecurePrefs::Reload();
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 50; ++i) {
            std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
            // Stored values run from 0 to 49, so the default -1 can only mean a lost one.
            ASSERT_EQ(SecurePrefs::GetInt(key, -1), i);
            ASSERT_EQ(PlayerPrefs::GetInt(key, -1), i);
        }
    }
}

}  // namespace
}  // namespace platform::testing

namespace platform::testing {
namespace {

// Built on the engine fixture, not the storage one, because the saves under test are set off by
// the engine pausing and quitting.
class StorageFlushHooks : public platform::test::EngineFixture {};

// A kill loses at most the frame it lands in and the one before: what a frame changed is handed to the
// writer thread when it ends, and on the disk when the next frame ends.
TEST_F(StorageFlushHooks, WhatAFrameChangedIsOnDiskWhenTheFrameEnds) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool()> found;  // read from the files, as a new process would
    };
    const Case cases[] = {
        {"plain", [] { PlayerPrefs::SetInt("fx", 0); }, [] { return PlayerPrefs::GetInt("fx", -1) == 0; }},
        {"tamper-resistant", [] { SecurePrefs::SetInt("svdLVL", 4); },
         [] { return SecurePrefs::GetInt("svdLVL", -1) == 4; }},
        {"deleted", [] { SecurePrefs::DeleteKey("svdLVL"); }, [] { return !SecurePrefs::HasKey("svdLVL"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        StepFrames(2);
        PlayerPrefs::Reload();
        SecurePrefs::Reload();
        EXPECT_TRUE(c.found());
    }
    // A frame that changes nothing writes nothing: a file that went away stays away.
    std::filesystem::remove(Files::Join(dataDir(), "secureprefs.json"));
    StepFrames(3);
    EXPECT_FALSE(Files::Exists(Files::Join(dataDir(), "secureprefs.json")));
}

// No save or flush is called by hand, so whatever reaches the disk was put there by the engine.
TEST_F(StorageFlushHooks, PauseAndQuitPutPendingValuesOnDisk) {
    const std::string plainFile = Files::Join(dataDir(), "playerprefs.json");
    const std::string secureFile = Files::Join(dataDir(), "secureprefs.json");

    PlayerPrefs::SetInt("fx", 0);
    SecurePrefs::SetInt("svdLVL", 4);
    // Shows that setting values wrote nothing yet; otherwise the file found after the pause would
    // prove nothing.
    ASSERT_FALSE(Files::Exists(plainFile));
    engine().SetPaused(true);
    EXPECT_TRUE(Files::Exists(plainFile));
    EXPECT_TRUE(Files::Exists(secureFile));
    engine().SetPaused(false);

    // The pause saved 0, so reading 1 at the end shows that quitting saved once more.
    PlayerPrefs::SetInt("fx", 1);
    engine().Quit();
    // Drops the value in memory, so that the check below reads what quitting left on disk.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("fx", -1), 1);
}

}  // namespace
}  // namespace platform::testing
