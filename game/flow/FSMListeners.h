#pragma once

#include "platform/assets/EventChannel.h"
#include "platform/core/Component.h"
#include "platform/core/ListenerList.h"

namespace game {

// Writes what a machine does (state changes, transitions started and completed) to the debug
// log while logsOn is set; silent otherwise. Any of the channels may be left unset.
class FSMListeners : public platform::Component {
public:
    bool logsOn = false;
    platform::TextEventChannel* FSMStateChanged = nullptr;
    platform::TextPairEventChannel* FSMStateChangedWithhistory = nullptr;
    platform::BoolEventChannel* FSMTransitionCompleted = nullptr;
    platform::TransitionEventChannel* FSMTransitionData = nullptr;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Write(const std::string& line, int color) const;

    platform::Subscription changed_;
    platform::Subscription changedWithHistory_;
    platform::Subscription completed_;
    platform::Subscription data_;
};

}  // namespace game
