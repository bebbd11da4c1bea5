/*
 * Turns state machine events into log lines. Enabling the component subscribes one callback to
 * each channel that is set; each callback builds its text and passes it to Write, which decides
 * whether it is logged. Disabling ends the subscriptions.
 */
#include "game/flow/FSMListeners.h"

#include <functional>
#include <string>

#include "services/CV_Logs.h"

namespace game {
namespace {
using Color = cv::CV_Logs::LOG_COLOR;
constexpr const char* kPrefix = "FMSListeners : ";
}  // namespace

// The flag is read for each line, so switching logsOn takes effect at once, without registering
// again. The colour comes as an int, which keeps the log service out of the header.
void FSMListeners::Write(const std::string& line, int color) const {
    if (!logsOn) {
        return;
    }
    cv::CV_Logs::Log(line, kPrefix, static_cast<Color>(color));
}

void FSMListeners::OnEnable() {
    if (FSMStateChanged != nullptr) {
        // The callbacks capture this, so the subscriptions must not outlive the component; keeping
        // the handles lets OnDisable end them.
        changed_ = FSMStateChanged->Register(
            std::function<void(const std::string&)>([this](const std::string& state) {
                Write("new state:" + state, static_cast<int>(Color::NONE));
            }));
    }
    if (FSMStateChangedWithhistory != nullptr) {
        changedWithHistory_ = FSMStateChangedWithhistory->Register(
            std::function<void(const platform::TextPair&)>([this](const platform::TextPair& p) {
                Write("new state with history: item 1: " + p.item1 + ": item 2: " + p.item2,
                      static_cast<int>(Color::WHITE));
            }));
    }
    if (FSMTransitionCompleted != nullptr) {
        completed_ =
            FSMTransitionCompleted->Register(std::function<void(const bool&)>([this](const bool& done) {
                Write(std::string("transition completed? => ") + (done ? "True" : "False"),
                      static_cast<int>(Color::NONE));
            }));
    }
    if (FSMTransitionData != nullptr) {
        data_ = FSMTransitionData->Register(std::function<void(const platform::TransitionRecord&)>(
            [this](const platform::TransitionRecord& r) {
                Write("transition data:from state = " + r.fromState + " : to state = " + r.toState +
                          " : command = " + r.command,
                      static_cast<int>(Color::GRAY));
            }));
    }
}

void FSMListeners::OnDisable() {
    // All four are released without a check, including those whose channel was unset and which
    // never registered.
    changed_.Unregister();
    changedWithHistory_.Unregister();
    completed_.Unregister();
    data_.Unregister();
}

}  // namespace game
