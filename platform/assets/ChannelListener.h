#pragma once

#include <functional>
#include <vector>

#include "platform/assets/Condition.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SceneEvent.h"
#include "platform/core/Component.h"

namespace platform {

// A scene component that answers a channel with a scene event: on every raise of channel,
// when every condition holds (tested in the order added, stopping at the first that fails),
// response is invoked with the payload. It listens only while enabled: it registers with
// payload when enabled, so it is handed the channel's kept payloads then, and unregisters
// when disabled. The scene builder sets channel, conditions and response before the
// component is enabled.
template <typename P = void>
class ChannelListener : public Component {
public:
    EventChannel<P>* channel = nullptr;
    SceneEvent<P> response;

    void AddCondition(Condition<>& condition) {
        gates_.push_back([&condition](const P&) { return condition.Call(); });
    }
    void AddCondition(Condition<P>& condition) {
        gates_.push_back([&condition](const P& payload) { return condition.Call(payload); });
    }

    void OnEnable() override {
        if (channel != nullptr) {
            subscription_ = channel->Register([this](const P& payload) { Answer(payload); });
        }
    }
    void OnDisable() override { subscription_.Unregister(); }

private:
    void Answer(const P& payload) {
        // A snapshot of the gates: a condition or a response may add more while this runs.
        const auto gates = gates_;
        for (const auto& gate : gates) {
            if (!gate(payload)) {
                return;
            }
        }
        response.Invoke(payload);
    }

    std::vector<std::function<bool(const P&)>> gates_;
    Subscription subscription_;
};

template <>
class ChannelListener<void> : public Component {
public:
    EventChannel<void>* channel = nullptr;
    SceneEvent<> response;

    void AddCondition(Condition<>& condition) { conditions_.push_back(&condition); }

    void OnEnable() override {
        if (channel != nullptr) {
            subscription_ = channel->Register([this] { Answer(); });
        }
    }
    void OnDisable() override { subscription_.Unregister(); }

private:
    void Answer() {
        const auto conditions = conditions_;
        for (Condition<>* condition : conditions) {
            if (!condition->Call()) {
                return;
            }
        }
        response.Invoke();
    }

    std::vector<Condition<>*> conditions_;
    Subscription subscription_;
};

}  // namespace platform
