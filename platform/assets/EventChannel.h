#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "platform/core/ListenerList.h"
#include "platform/core/MainThread.h"
#include "platform/log/Trace.h"

namespace platform {

// Payload of a text-pair channel; a state machine's changed-with-history channel carries
// (new state, previous state).
struct TextPair {
    std::string item1;
    std::string item2;
    bool operator==(const TextPair&) const = default;
};

// Payload of a state machine's transition-started channel.
struct TransitionRecord {
    std::string fromState;
    std::string toState;
    std::string command;
    bool operator==(const TransitionRecord&) const = default;
};

// A payload as the trace shows it.
inline std::string TraceText(const std::string& text) {
    return Trace::Quoted(text);
}
inline std::string TraceText(int value) {
    return std::to_string(value);
}
inline std::string TraceText(bool value) {
    return value ? "True" : "False";
}
inline std::string TraceText(const TextPair& pair) {
    return "(" + Trace::Quoted(pair.item1) + ", " + Trace::Quoted(pair.item2) + ")";
}
inline std::string TraceText(const TransitionRecord& r) {
    return "(" + Trace::Quoted(r.fromState) + " -> " + Trace::Quoted(r.toState) + " by " +
           Trace::Quoted(r.command) + ")";
}
template <typename T>
std::string TraceText(const T&) {
    return "(a value)";
}

// A shared asset through which components talk without knowing each other.
//
// Raise runs, synchronously on the raising thread and before it returns, first the handlers
// registered without payload, then those registered with payload, each group in registration
// order (see ListenerList for what a handler may do meanwhile). The channel keeps its last
// bufferSize payloads and hands them, oldest first, to each payload handler at the moment it
// registers; one-shot "do this" channels are given a size of 0 so that a late listener never
// replays an old action. Channels are used on the main thread only (a raise from another thread
// is refused in debug builds) and take no locks.
template <typename P = void>
class EventChannel {
public:
    using Payload = P;

    explicit EventChannel(std::string name = {}, size_t bufferSize = 1)
        : name_(std::move(name)), bufferSize_(bufferSize) {}
    EventChannel(const EventChannel&) = delete;
    EventChannel& operator=(const EventChannel&) = delete;

    const std::string& name() const { return name_; }

    size_t bufferSize() const { return bufferSize_; }
    void SetBufferSize(size_t size) {
        bufferSize_ = size;
        Trim();
    }
    // The kept payloads, oldest first.
    const std::deque<P>& buffered() const { return buffer_; }

    Subscription Register(std::function<void()> handler) { return plain_.Subscribe(std::move(handler)); }

    Subscription Register(std::function<void(const P&)> handler) {
        // Copy first: the handler may raise this channel and change the buffer under us.
        const std::deque<P> replay = buffer_;
        for (const P& payload : replay) {
            handler(payload);
        }
        return withPayload_.Subscribe(std::move(handler));
    }

    void Raise(const P& payload) {
        if (!MainThreadOnly("EventChannel::Raise")) {
            return;
        }
        // The buffer is updated before the handlers run, so a handler registered by one of
        // them is handed this payload once, by the replay, and not again by this raise.
        const P copy = payload;
        if (Trace::On()) {
            Trace::Channel(name_, TraceText(copy), handlerCount());
        }
        if (bufferSize_ > 0) {
            buffer_.push_back(copy);
            Trim();
        }
        plain_.Invoke();
        withPayload_.Invoke(copy);
    }

    size_t handlerCount() const { return plain_.ListenerCount() + withPayload_.ListenerCount(); }

private:
    void Trim() {
        while (buffer_.size() > bufferSize_) {
            buffer_.pop_front();
        }
    }

    std::string name_;
    size_t bufferSize_;
    std::deque<P> buffer_;
    ListenerList<> plain_;
    ListenerList<const P&> withPayload_;
};

// A channel without payload: there is nothing to keep, so nothing is replayed.
template <>
class EventChannel<void> {
public:
    using Payload = void;

    explicit EventChannel(std::string name = {}) : name_(std::move(name)) {}
    EventChannel(const EventChannel&) = delete;
    EventChannel& operator=(const EventChannel&) = delete;

    const std::string& name() const { return name_; }

    Subscription Register(std::function<void()> handler) { return plain_.Subscribe(std::move(handler)); }
    void Raise() {
        if (MainThreadOnly("EventChannel::Raise")) {
            if (Trace::On()) {
                Trace::Channel(name_, {}, handlerCount());
            }
            plain_.Invoke();
        }
    }

    size_t handlerCount() const { return plain_.ListenerCount(); }

private:
    std::string name_;
    ListenerList<> plain_;
};

using VoidEventChannel = EventChannel<void>;
using TextEventChannel = EventChannel<std::string>;
using TextPairEventChannel = EventChannel<TextPair>;
using IntEventChannel = EventChannel<int>;
using BoolEventChannel = EventChannel<bool>;
using TransitionEventChannel = EventChannel<TransitionRecord>;

// Raises on a channel the scene may have left unwired; a missing channel is no error.
inline void RaiseIfSet(TextEventChannel* channel, const std::string& text) {
    if (channel != nullptr) {
        channel->Raise(text);
    }
}

}  // namespace platform
