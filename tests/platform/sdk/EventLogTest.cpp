#include "platform/sdk/EventLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "tests/support/ScratchFolder.h"

namespace platform::sdk {
namespace {

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string SdkName(int thread) {
    std::string name = "t";
    name += std::to_string(thread);
    return name;
}

class EventLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        Log::AddSink(capture);
        dir = scratch.path();
        Application::SetPersistentDataPath((dir / "data").string());
        EventLog::SetFilePath(std::nullopt);
        EventLog::Clear();
    }
    void TearDown() override {
        EventLog::SetFilePath(std::nullopt);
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
    EXPECT_LT(events[0].seq, events[1].seq);
    EXPECT_LT(events[1].seq, events[2].seq);
    EXPECT_EQ(events[1].error, "boom");
    EXPECT_TRUE(events[2].args.is_object());

    const auto ga = EventLog::Events("gameanalytics");
    ASSERT_EQ(ga.size(), 2u);
    EXPECT_EQ(ga[0].args["eventName"], "a");

    // The data folder did not exist: it is created, and every entry is one JSON line, arguments in call
    // order.
    EXPECT_EQ(EventLog::FilePath(), (dir / "data" / "sdk_events.jsonl").string());
    const auto lines = ReadLines(dir / "data" / "sdk_events.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], events[i].ToJsonLine());
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["sdk"], "firebase");
    EXPECT_EQ(second["call"], "LogEvent");
    EXPECT_EQ(second["args"]["parameters"]["level"], 3);
    EXPECT_EQ(second["error"], "boom");
    EXPECT_FALSE(nlohmann::json::parse(lines[0]).contains("error"));
    EXPECT_EQ(lines[1].find("\"name\""), lines[1].find("\"args\":{") + 8);
}

TEST_F(EventLogTest, FollowsTheDataFolderAndAnExplicitPath) {
    EventLog::Record("x", "one", {});
    Application::SetPersistentDataPath((dir / "other").string());
    EventLog::Record("x", "two", {});
    EventLog::SetFilePath((dir / "explicit.jsonl").string());
    EventLog::Record("x", "three", {});
    EventLog::SetFilePath("");
    EventLog::Record("x", "four", {});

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
    EXPECT_EQ(capture->Count(LogSeverity::Warning), 1u);
    EXPECT_EQ(EventLog::Events().size(), 2u);
}

TEST_F(EventLogTest, BrokenUtf8IsWrittenNotThrown) {
    EXPECT_NO_THROW(EventLog::Record("x", "bad", {{"text", std::string("\xff\xfe", 2)}}));
    EXPECT_EQ(ReadLines(dir / "data" / "sdk_events.jsonl").size(), 1u);
}

TEST_F(EventLogTest, ConcurrentRecordersLoseNothingAndNumberEntriesUniquely) {
    constexpr int kThreads = 8, kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            const std::string sdk = SdkName(t);
            for (int i = 0; i < kEach; ++i)
                EventLog::Record(sdk, "call", {{"i", i}});
        });
    }
    for (auto& th : threads)
        th.join();

    const auto events = EventLog::Events();
    ASSERT_EQ(events.size(), size_t{kThreads * kEach});
    std::set<std::uint64_t> seqs;
    for (const auto& e : events)
        seqs.insert(e.seq);
    EXPECT_EQ(seqs.size(), events.size());
    for (int t = 0; t < kThreads; ++t) {
        const auto mine = EventLog::Events(SdkName(t));
        ASSERT_EQ(mine.size(), size_t{kEach});
        for (int i = 0; i < kEach; ++i)
            EXPECT_EQ(mine[i].args["i"], i);  // each thread's own order kept
    }
    const auto lines = ReadLines(dir / "data" / "sdk_events.jsonl");
    ASSERT_EQ(lines.size(), events.size());
    for (const auto& line : lines)
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
}

}  // namespace
}  // namespace platform::sdk
