#include "platform/storage/SaveWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "StorageFixture.h"

namespace platform::testing {
namespace {

// What the writer wrote and what the main thread was told, in order.
struct Trace {
    std::mutex mutex;
    std::vector<std::string> written;
    std::vector<std::string> told;

    void Submit(const std::string& file, const std::string& name) {
        SaveWriter::Submit(
            file,
            [this, name] {
                std::lock_guard lock(mutex);
                written.push_back(name);
                return SaveWriter::Outcome{true, {}};
            },
            [this, name](const SaveWriter::Outcome&) { told.push_back(name); });
    }
    std::vector<std::string> Written() {
        std::lock_guard lock(mutex);
        return written;
    }
};

// Holds the writer inside a save until released, so that later saves are sure to wait their turn.
struct Gate {
    std::promise<void> entered, release;
    void Submit() {
        SaveWriter::Submit("gate",
                           [this] {
                               entered.set_value();
                               release.get_future().wait();
                               return SaveWriter::Outcome{true, {}};
                           },
                           {});
        entered.get_future().wait();
    }
};

TEST(SaveWriter, SavesAreWrittenInOrderAndALaterSaveOfAFileReplacesTheWaitingOne) {
    Trace trace;
    Gate gate;
    gate.Submit();
    trace.Submit("a", "a1");
    trace.Submit("b", "b1");
    trace.Submit("a", "a2");  // a1 has not started: it is dropped, a2 goes after b1
    trace.Submit("c", "c1");
    gate.release.set_value();
    SaveWriter::Flush();
    const std::vector<std::string> expected{"b1", "a2", "c1"};
    EXPECT_EQ(trace.Written(), expected);
    EXPECT_EQ(trace.told, expected);
    EXPECT_EQ(SaveWriter::written(), SaveWriter::submitted());
}

// Outcomes are told at fixed points whatever the writer's timing: a save handed over in a frame is told
// at the end of the next one, even when it was written long before.
TEST(SaveWriter, AFrameEndTellsWhatWasHandedOverBeforeThePreviousOne) {
    Trace trace;
    trace.Submit("a", "a");
    SaveWriter::FrameEnd();
    EXPECT_TRUE(trace.told.empty());
    trace.Submit("b", "b");
    SaveWriter::FrameEnd();
    EXPECT_EQ(trace.told, std::vector<std::string>{"a"});
    SaveWriter::Flush();
    EXPECT_EQ(trace.told, (std::vector<std::string>{"a", "b"}));
}

TEST(SaveWriter, ConcurrentSubmittersKeepTheirOrderAndTheLastSaveOfEachFileIsWritten) {
    constexpr int kThreads = 4, kSaves = 200;
    std::mutex mutex;
    std::vector<std::vector<int>> written(kThreads);
    int told = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kSaves; ++i) {
                SaveWriter::Submit(
                    "file" + std::to_string(t),
                    [&, t, i] {
                        std::lock_guard lock(mutex);
                        written[t].push_back(i);
                        return SaveWriter::Outcome{true, {}};
                    },
                    [&](const SaveWriter::Outcome&) { ++told; });
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    SaveWriter::Flush();
    int total = 0;
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        ASSERT_FALSE(written[t].empty());
        EXPECT_TRUE(std::is_sorted(written[t].begin(), written[t].end()));
        EXPECT_EQ(written[t].back(), kSaves - 1);
        total += static_cast<int>(written[t].size());
    }
    EXPECT_EQ(told, total);
}

class SaveWriterPrefs : public StorageTest {};

// A save on its way holds only the changes made before it was handed over: whoever waits for a later
// change is not let go by it.
TEST_F(SaveWriterPrefs, WhenSavedWaitsForASaveThatHoldsTheChange) {
    SecurePrefs::SetInt("a", 1);
    SecurePrefs::SaveLater();
    SecurePrefs::SetInt("b", 2);
    bool confirmed = false;
    SecurePrefs::WhenSaved([&] { confirmed = true; });
    SaveWriter::Flush();
    EXPECT_FALSE(confirmed);
    SecurePrefs::SaveLater();
    EXPECT_FALSE(confirmed);
    SaveWriter::Flush();
    EXPECT_TRUE(confirmed);
    SecurePrefs::Reload();
    EXPECT_EQ(SecurePrefs::GetInt("b", 0), 2);
}

// A failing save is told once, until one succeeds, also when its saves go by the writer.
TEST_F(SaveWriterPrefs, AFailingSaveByTheWriterIsToldOnceAndHandedOverAgain) {
    Files::SimulateWriteErrorForTesting(std::string(PlayerPrefs::kFileName), ENOSPC);
    PlayerPrefs::SetInt("a", 1);
    for (int frame = 0; frame < 5; ++frame) {
        PlayerPrefs::SaveLater();
        SaveWriter::FrameEnd();
    }
    EXPECT_EQ(log->Count(LogSeverity::Error), 1u);
    EXPECT_FALSE(UnsavedFiles::Paths().empty());
    // The failure handed over by the last frame is still on its way; a save asked now writes.
    Files::SimulateWriteErrorForTesting(std::string(PlayerPrefs::kFileName), 0);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(log->Count(LogSeverity::Error), 1u);
    EXPECT_TRUE(UnsavedFiles::Paths().empty());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("a", 0), 1);
}

}  // namespace
}  // namespace platform::testing
