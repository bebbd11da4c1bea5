#include "platform/sdk/EventLog.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/Settings.h"
#include "tests/support/ScratchFolder.h"

namespace platform::sdk {
namespace {

// Splits at line feeds. A last line without one still counts, and a final line feed adds no empty
// line; the line counts in the tests rest on this. A file that can't be opened gives an empty
// list, not an error.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Binary mode keeps the line ends as they were written, so the result can be compared byte for
// byte with the joined capture.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each recording thread an SDK name of its own, thread 3 becoming "t3", so the entries can
// be filtered by thread afterwards.
std::string SdkName(int thread) {
    std::string name = "t";
    name += std::to_string(thread);
    return name;
}

class EventLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Warnings provoked by the tests stay off the console but still reach the capture sink,
        // where they are counted.
        Log::SetStderrEnabled(false);
        Log::AddSink(capture);
        dir = scratch.path();
        Application::SetPersistentDataPath((dir / "data").string());
        EventLog::SetFilePath(std::nullopt);
        EventLog::SetCaptureEnabled(true);
        EventLog::Clear();
    }
    void TearDown() override {
        EventLog::SetFilePath(std::nullopt);
        // The cap and the secrets belong to the whole process. Left in place, a small cap would
        // rotate the files of later tests, and the secrets would mask their texts.
        EventLog::SetMaxFileBytesForTesting(std::nullopt);
        EventLog::ClearSecrets();
        EventLog::Clear();
        Application::Reset();
        Log::RemoveSink(capture);
    }
    platform::test::ScratchFolder scratch{"sdk_eventlog_"};
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    std::filesystem::path dir;
};

TEST_F(EventLogTest, EntriesGoToTheDataFolderFileAndTheCaptureInOrder) {
    EventLog::Record("gameanalytics", "NewDesignEvent", {{"eventName", "a"}});
    EventLog::Record("firebase", "LogEvent", {{"name", "level_up"}, {"parameters", {{"level", 3}}}}, "boom");
    EventLog::Record("gameanalytics", "NewDesignEvent", nullptr);

    const auto events = EventLog::Events();
    ASSERT_EQ(events.size(), 3u);
    // Only the rise of the numbers is checked, not where they start or how big the steps are.
    EXPECT_LT(events[0].seq, events[1].seq);
    EXPECT_LT(events[1].seq, events[2].seq);
    EXPECT_EQ(events[1].error, "boom");
    // Null arguments come back as an object, so a reader can look up keys without checking for
    // null first.
    EXPECT_TRUE(events[2].args.is_object());

    const auto ga = EventLog::Events("gameanalytics");
    ASSERT_EQ(ga.size(), 2u);
    EXPECT_EQ(ga[0].args["eventName"], "a");

    // The data folder did not exist: it is created, and every entry is one JSON line, arguments in call
    // order.
    EXPECT_EQ(EventLog::FilePath(), (dir / "data" / "sdk_events.jsonl").string());
    const auto lines = ReadLines(dir / "data" / "sdk_events.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], events[i].ToJsonLine());
    }
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["sdk"], "firebase");
    EXPECT_EQ(second["call"], "LogEvent");
    EXPECT_EQ(second["args"]["parameters"]["level"], 3);
    EXPECT_EQ(second["error"], "boom");
    // An entry without an error has no "error" key at all, rather than an empty one.
    EXPECT_FALSE(nlohmann::json::parse(lines[0]).contains("error"));
    // The text "args":{ is 8 characters long with its quotes, so "name" has to start right after
    // the brace, as the first argument passed.
    EXPECT_EQ(lines[1].find("\"name\""), lines[1].find("\"args\":{") + 8);
}

// The target file is settled anew as entries come in: without an explicit path the second entry
// follows the moved data folder, and an explicit path then wins over it.
TEST_F(EventLogTest, FollowsTheDataFolderAndAnExplicitPath) {
    EventLog::Record("x", "one", {});
    Application::SetPersistentDataPath((dir / "other").string());
    EventLog::Record("x", "two", {});
    EventLog::SetFilePath((dir / "explicit.jsonl").string());
    EventLog::Record("x", "three", {});
    EventLog::SetFilePath("");
    EventLog::Record("x", "four", {});

    // One line in each file also shows that no entry went on to the previous file after a change
    // or was written twice.
    EXPECT_EQ(ReadLines(dir / "data" / "sdk_events.jsonl").size(), 1u);
    EXPECT_EQ(ReadLines(dir / "other" / "sdk_events.jsonl").size(), 1u);
    EXPECT_EQ(ReadLines(dir / "explicit.jsonl").size(), 1u);
    EXPECT_EQ(EventLog::Events().size(), 4u);  // no file, still captured
}

TEST_F(EventLogTest, UnwritableFileWarnsOnceAndKeepsEntries) {
    std::filesystem::create_directories(dir / "taken.jsonl");  // a folder where the file should be
    EventLog::SetFilePath((dir / "taken.jsonl").string());
    EventLog::Record("x", "one", {});
    EventLog::Record("x", "two", {});
    // Both writes fail, but only the first one warns, so a file that stays unwritable can't flood
    // the log.
    EXPECT_EQ(capture->Count(LogSeverity::Warning), 1u);
    EXPECT_EQ(EventLog::Events().size(), 2u);
}

// Neither kind may hang the start or be written through: the old stream-based open waited for a FIFO's
// other end, and followed a link to write wherever it pointed.
TEST_F(EventLogTest, AFifoOrALinkAtThePathIsRefusedOnceForTheRun) {
    const auto path = dir / "sdk_events.jsonl";
    const auto target = dir / "elsewhere.txt";
    const struct {
        const char* what;
        bool fifo;
        bool readerOpen;
        bool targetExists;
    } cases[] = {{"FIFO, nobody reading", true, false, false},
                 {"FIFO with a reader", true, true, false},
                 {"link to a file", false, false, true},
                 {"dangling link", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        std::filesystem::remove(target);
        capture->Clear();
        EventLog::Clear();
        if (c.targetExists) {
            std::ofstream(target) << "keep\n";
        }
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            std::filesystem::create_symlink(target, path);
        }
        const int reader = c.readerOpen ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        EventLog::SetFilePath(path.string());

        EventLog::Record("x", "one", {});
        EventLog::Record("x", "two", {});

        EXPECT_EQ(capture->Count(LogSeverity::Warning), 1u);
        EXPECT_TRUE(capture->Contains(LogSeverity::Warning, "no event log is written in this run"));
        EXPECT_EQ(EventLog::Events().size(), 2u);  // still captured
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0);  // nothing went down the pipe
            ::close(reader);
        }
        if (c.targetExists) {
            EXPECT_EQ(ReadAll(target), "keep\n");
        } else {
            EXPECT_FALSE(std::filesystem::exists(target));
        }
    }
}

TEST_F(EventLogTest, TheFileIsCreatedForTheOwnerOnly) {
    const mode_t before = ::umask(0);
    EventLog::Record("x", "one", {});
    ::umask(before);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "data" / "sdk_events.jsonl").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(EventLogTest, BrokenUtf8IsWrittenNotThrown) {
    // The bytes 0xff and 0xfe never occur in valid UTF-8, and the JSON library's dump throws on
    // such text by default. Record has to get the entry written all the same.
    EXPECT_NO_THROW(EventLog::Record("x", "bad", {{"text", std::string("\xff\xfe", 2)}}));
    EXPECT_EQ(ReadLines(dir / "data" / "sdk_events.jsonl").size(), 1u);
}

TEST_F(EventLogTest, ConcurrentRecordersLoseNothingAndNumberEntriesUniquely) {
    constexpr int kThreads = 8, kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, because the loop goes on changing it while the
        // thread starts.
        threads.emplace_back([t] {
            const std::string sdk = SdkName(t);
            for (int i = 0; i < kEach; ++i) {
                EventLog::Record(sdk, "call", {{"i", i}});
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }

    const auto events = EventLog::Events();
    ASSERT_EQ(events.size(), size_t{kThreads * kEach});
    // A number given out twice would make the set smaller than the list of entries.
    std::set<std::uint64_t> seqs;
    for (const auto& e : events) {
        seqs.insert(e.seq);
    }
    EXPECT_EQ(seqs.size(), events.size());
    // Entries of different threads may mix in any order, so the order is checked for one thread at
    // a time.
    for (int t = 0; t < kThreads; ++t) {
        const auto mine = EventLog::Events(SdkName(t));
        ASSERT_EQ(mine.size(), size_t{kEach});
        for (int i = 0; i < kEach; ++i) {
            EXPECT_EQ(mine[i].args["i"], i);  // each thread's own order kept
        }
    }
    // Two threads writing into one line would give a wrong line count or a line that isn't valid
    // JSON.
    const auto lines = ReadLines(dir / "data" / "sdk_events.jsonl");
    ASSERT_EQ(lines.size(), events.size());
    for (const auto& line : lines) {
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    }
}

TEST_F(EventLogTest, SecretValuesNeverReachTheFileOrTheCapture) {
    const std::string appKey = "app-key-5f3a9c";
    const std::string adUnit = "unit-77aa";
    const std::string prefsKey = "prefs-key-override-0123";
    // Taken from the settings as it stands and never passed to RegisterSecret, so its masking has
    // to come from the settings side.
    const std::string adDataKey = Settings::GetString(SettingKeys::kAdDataKey);
    const std::string token = "token-from-settings";
    EventLog::RegisterSecret(appKey);
    EventLog::RegisterSecret(adUnit);
    EventLog::RegisterSecret("");  // ignored: it would match everywhere
    // The override of a secret setting has to be masked as well, though EventLog is never told
    // about this value directly.
    Settings::SetOverride(SettingKeys::kSecurePrefsKey, prefsKey);
    Settings::RegisterDefault("test.eventlog.token", token, SettingKind::Secret);
    // Registered without the secret kind, as the counterpart to the token: this value has to stay
    // readable.
    Settings::RegisterDefault("test.eventlog.plain", "plain-value");

    EventLog::Record("max", "InitializeSdk", {{"sdkKey", appKey}, {"units", {adUnit, "other"}}});
    // Puts secrets in the middle of a text, twice in a row, in an object key, in a nested value
    // and in the error text, as each of these places has to be masked.
    EventLog::Record(
        "max", "LoadInterstitial",
        {{"text", "unit=" + adUnit + ";key=" + appKey + appKey}, {adUnit, {{"nested", adDataKey}}}},
        "no fill for " + adUnit);
    EventLog::Record("storage", "Keys", {{"prefs", prefsKey}, {"token", token}, {"plain", "plain-value"}});
    // Cleared before the output is read back, so the value must stay masked even when it is no
    // longer the current one.
    Settings::ClearOverride(SettingKeys::kSecurePrefsKey);

    const std::string file = ReadAll(dir / "data" / "sdk_events.jsonl");
    std::string captured;
    for (const auto& e : EventLog::Events()) {
        captured += e.ToJsonLine() + "\n";
    }
    EXPECT_EQ(file, captured);
    for (const auto& secret : {appKey, adUnit, prefsKey, adDataKey, token}) {
        EXPECT_EQ(file.find(secret), std::string::npos) << secret;
        EXPECT_EQ(captured.find(secret), std::string::npos) << secret;
    }
    const auto events = EventLog::Events();
    ASSERT_EQ(events.size(), 3u);
    // Only the secret element of the list changes; its neighbour "other" and the key names stay as
    // they were.
    EXPECT_EQ(events[0].args.dump(), R"({"sdkKey":"<redacted>","units":["<redacted>","other"]})");
    EXPECT_EQ(events[1].args["text"], "unit=<redacted>;key=<redacted><redacted>");
    EXPECT_EQ(events[1].args["<redacted>"]["nested"], "<redacted>");
    EXPECT_EQ(events[1].error, "no fill for <redacted>");
    EXPECT_EQ(events[2].args["plain"], "plain-value");
}

TEST_F(EventLogTest, AFullFileMovesToItsRotatedNameReplacingTheOlderOne) {
    constexpr std::uintmax_t kCap = 400;
    EventLog::SetMaxFileBytesForTesting(kCap);
    const auto file = dir / "data" / "sdk_events.jsonl";
    const auto rotated = dir / "data" / "sdk_events.1.jsonl";
    for (int i = 0; i < 30; ++i) {
        EventLog::Record("x", "call", {{"i", i}});
    }

    // Neither file may exceed the cap, so the rotation has to come before an entry that would no
    // longer fit.
    EXPECT_LE(std::filesystem::file_size(file), kCap);
    EXPECT_LE(std::filesystem::file_size(rotated), kCap);
    // Rotation keeps one older file and replaces it; it doesn't rotate the rotated file in turn.
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "sdk_events.1.1.jsonl"));
    // The two files hold the newest entries, in order, without a gap; the oldest went with the rotation
    // that replaced the first rotated file.
    auto lines = ReadLines(rotated);
    const auto current = ReadLines(file);
    lines.insert(lines.end(), current.begin(), current.end());
    ASSERT_FALSE(lines.empty());
    // A first value above 0 proves that entries were dropped, which takes a second rotation.
    EXPECT_GT(nlohmann::json::parse(lines.front())["args"]["i"], 0);
    for (size_t k = 0; k < lines.size(); ++k) {
        // Counts back from the last entry, 29. If 10 lines are left, the first must hold 30 - 10 =
        // 20 and the last 30 - 1 = 29.
        EXPECT_EQ(nlohmann::json::parse(lines[k])["args"]["i"], 30 - static_cast<int>(lines.size() - k));
    }

    // The ".1" goes in front of the extension, or at the end if there is none. A dot in a folder
    // name or at the start of the file name doesn't begin an extension.
    const struct {
        const char* path;
        const char* rotated;
    } names[] = {{"/d/sdk_events.jsonl", "/d/sdk_events.1.jsonl"},
                 {"/d/log", "/d/log.1"},
                 {"/d.dir/log", "/d.dir/log.1"},
                 {"/d/.hidden", "/d/.hidden.1"}};
    for (const auto& n : names) {
        EXPECT_EQ(EventLog::RotatedPath(n.path), n.rotated) << n.path;
    }
}

// The file stays open between entries; what is at the path when the next entry comes decides where it
// goes, never the file opened before.
TEST_F(EventLogTest, APathChangedBetweenEntriesIsLookedAtAgain) {
    const auto path = dir / "sdk_events.jsonl";
    const auto elsewhere = dir / "elsewhere.txt";
    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<int> atPath;     // the entries the path holds afterwards
        std::vector<int> elsewhere;  // and the file moved or linked to
        bool refused;
    } cases[] = {
        {"removed", [&] { std::filesystem::remove(path); }, {2}, {}, false},
        {"moved away", [&] { std::filesystem::rename(path, elsewhere); }, {2}, {1}, false},
        {"replaced by a link to another file",
         [&] {
             std::filesystem::rename(path, elsewhere);
             std::filesystem::create_symlink(elsewhere, path);
         },
         {},
         {1},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        std::filesystem::remove(elsewhere);
        capture->Clear();
        EventLog::SetFilePath(path.string());
        EventLog::Record("x", "call", {{"i", 1}});
        c.change();
        EventLog::Record("x", "call", {{"i", 2}});
        auto entries = [](const std::filesystem::path& file) {
            std::vector<int> out;
            if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file))) {
                for (const auto& line : ReadLines(file)) {
                    out.push_back(nlohmann::json::parse(line)["args"]["i"]);
                }
            }
            return out;
        };
        EXPECT_EQ(entries(path), c.atPath);
        EXPECT_EQ(entries(elsewhere), c.elsewhere);
        EXPECT_EQ(capture->Count(LogSeverity::Warning), c.refused ? 1u : 0u);
    }
}

// Other threads' entries that come while a full file is moved aside keep their place: the two files
// hold the newest entries in the order they were numbered, without a gap.
TEST_F(EventLogTest, ConcurrentRecordersKeepTheOrderAcrossRotations) {
    constexpr int kThreads = 8, kEach = 200;
    EventLog::SetMaxFileBytesForTesting(4000);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                EventLog::Record(SdkName(t), "call", {{"i", i}});
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    auto lines = ReadLines(dir / "data" / "sdk_events.1.jsonl");
    const auto current = ReadLines(dir / "data" / "sdk_events.jsonl");
    ASSERT_FALSE(lines.empty());
    lines.insert(lines.end(), current.begin(), current.end());
    std::uint64_t expected = 0;
    for (const auto& line : lines) {
        ASSERT_TRUE(nlohmann::json::accept(line)) << line;
        const auto seq = nlohmann::json::parse(line)["seq"].get<std::uint64_t>();
        if (expected != 0) {
            ASSERT_EQ(seq, expected) << line;
        }
        expected = seq + 1;
    }
    EXPECT_EQ(expected, std::uint64_t{kThreads * kEach} + 1);
}

TEST_F(EventLogTest, ALineCutShortByTheLastRunIsEndedBeforeTheFirstEntry) {
    // linesBefore counts the lines the file already shows, including one that was cut short.
    const struct {
        const char* what;
        std::string before;
        size_t linesBefore;
    } cases[] = {
        {"cut short", R"({"seq":7,"sdk":"x","ca)", 1}, {"whole lines", "{\"seq\":7}\n", 1}, {"empty", "", 0}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir / ("previous" + std::to_string(n++) + ".jsonl");
        // The temporary stream is closed at the end of this statement, so the old content is in
        // the file before EventLog writes to it.
        std::ofstream(path, std::ios::binary) << c.before;
        EventLog::SetFilePath(path.string());
        EventLog::Record("x", "first", {});
        EventLog::Record("x", "second", {});
        const auto lines = ReadLines(path);
        // The cut line must be ended first, which gives 1 + 2 = 3 lines; otherwise the first entry
        // would be glued to it and only 2 would remain. A file of whole lines or an empty one must
        // not gain a blank line.
        ASSERT_EQ(lines.size(), c.linesBefore + 2);
        if (c.linesBefore > 0) {
            // The cut text has no line feed, so find gives npos and substr takes all of it; the
            // whole line is compared without its line feed.
            EXPECT_EQ(lines[0], c.before.substr(0, c.before.find('\n')));
        }
        EXPECT_TRUE(nlohmann::json::accept(lines[c.linesBefore]));
        EXPECT_TRUE(nlohmann::json::accept(lines[c.linesBefore + 1]));
    }
}

TEST_F(EventLogTest, WithTheCaptureOffEntriesOnlyGoToTheFile) {
    EventLog::SetCaptureEnabled(false);
    EventLog::Record("x", "one", {});
    EXPECT_TRUE(EventLog::Events().empty());
    EXPECT_EQ(ReadLines(dir / "data" / "sdk_events.jsonl").size(), 1u);
    EventLog::SetCaptureEnabled(true);
    EventLog::Record("x", "two", {});
    // Only the entry made after switching back on is there; the capture doesn't catch up on what
    // it missed.
    EXPECT_EQ(EventLog::Events().size(), 1u);
}

}  // namespace
}  // namespace platform::sdk
