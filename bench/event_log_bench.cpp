// Cost of one entry of the SDK event log written to its file: at a steady size, and with a limit small
// enough that the file moves aside every hundred entries or so, which shows what a rotation adds.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/Floor.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"

namespace {

using platform::sdk::EventLog;

// A scratch folder for the log, the capture off as in the program.
class LogFile {
public:
    explicit LogFile(benchmark::State& state) {
        folder_ = (std::filesystem::temp_directory_path() / "slicefit-bench-XXXXXX").string();
        if (::mkdtemp(folder_.data()) == nullptr) {
            state.SkipWithError("cannot create a scratch folder");
            folder_.clear();
            return;
        }
        platform::Log::SetStderrEnabled(false);
        EventLog::SetCaptureEnabled(false);
        EventLog::SetFilePath(folder_ + "/sdk_events.jsonl");
    }
    ~LogFile() {
        if (folder_.empty()) {
            return;
        }
        EventLog::SetFilePath(std::nullopt);
        EventLog::SetMaxFileBytesForTesting(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        platform::Log::SetStderrEnabled(true);
    }
    bool ok() const { return !folder_.empty(); }

private:
    std::string folder_;
};

void Record(int i) {
    EventLog::Record("gameanalytics", "NewDesignEvent", {{"eventName", "level:complete"}, {"value", i}});
}

void BM_EventLogEntry(benchmark::State& state) {
    LogFile file(state);
    if (!file.ok()) {
        return;
    }
    int i = 0;
    for (auto _ : state) {
        Record(++i);
    }
}
BENCHMARK(BM_EventLogEntry)->Unit(benchmark::kMicrosecond);

void BM_EventLogEntryWithRotations(benchmark::State& state) {
    LogFile file(state);
    if (!file.ok()) {
        return;
    }
    EventLog::SetMaxFileBytesForTesting(8 * 1024);
    int i = 0;
    for (auto _ : state) {
        Record(++i);
    }
}
BENCHMARK(BM_EventLogEntryWithRotations)->Unit(benchmark::kMicrosecond);

}  // namespace
