#pragma once

namespace platform {

// A predicate that a channel listener asks before it lets a response through.
//
// Condition<> looks only at shared state (a machine's state, the active scene, the no-ads
// flag); Condition<P> is also handed the payload of the raise it gates. A listener of a
// channel with payload P accepts both kinds.
template <typename P = void>
class Condition {
public:
    virtual ~Condition() = default;
    virtual bool Call(const P& payload) = 0;
};

template <>
class Condition<void> {
public:
    virtual ~Condition() = default;
    virtual bool Call() = 0;
};

}  // namespace platform
