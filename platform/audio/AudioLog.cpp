/*
 * Keeps a bounded in-memory queue of feedback events. Record numbers each event and appends it;
 * the readers return copies, so a caller's list does not change when later events arrive.
 */
#include "platform/audio/AudioLog.h"

#include <deque>
#include <utility>

#include "platform/core/ResetRegistry.h"

namespace platform {

namespace {
struct LogState {
    std::deque<FeedbackEvent> events;
    std::uint64_t last = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

// A test starts with nothing played, as a fresh process does.
const bool kResetRegistered = ResetRegistry::Add("AudioLog", [] { AudioLog::Clear(); });
}  // namespace

void AudioLog::Record(FeedbackEvent event) {
    auto& s = State();
    // The counter is raised first, so numbering starts at 1 and EventsSince(0) returns all events
    // still held.
    event.sequence = ++s.last;
    s.events.push_back(std::move(event));
    // The oldest event goes, so a slow reader can miss some: after 5000 events without a Clear,
    // EventsSince(0) starts at sequence 905.
    if (s.events.size() > kCapacity) {
        s.events.pop_front();
    }
}

std::vector<FeedbackEvent> AudioLog::Events() {
    return {State().events.begin(), State().events.end()};
}

std::vector<FeedbackEvent> AudioLog::EventsSince(std::uint64_t sequence) {
    std::vector<FeedbackEvent> out;
    for (const auto& e : State().events) {
        if (e.sequence > sequence) {
            out.push_back(e);
        }
    }
    return out;
}

std::vector<std::string> AudioLog::Labels(FeedbackKind kind, FeedbackEvent::Action action) {
    std::vector<std::string> out;
    for (const auto& e : State().events) {
        if (e.kind == kind && e.action == action) {
            out.push_back(e.label);
        }
    }
    return out;
}

std::uint64_t AudioLog::lastSequence() {
    return State().last;
}

// The sequence keeps counting, so a reader's last-seen number stays meaningful.
void AudioLog::Clear() {
    State().events.clear();
}

}  // namespace platform
