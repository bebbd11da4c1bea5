#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace platform::detail {

// The components one frame stage calls, in creation order: those awaiting their Start, or those
// that update. The engine changes a list when a component is enabled, disabled, started or
// destroyed, so that a stage walks only what it runs instead of every component there is.
//
// A stage's callbacks may change the list it walks (a component disables a later one, enables an
// earlier one, or a new one wakes). Walk therefore goes by creation order rather than by index: after
// a change it finds its place again after the component it called last, so a component enabled
// behind that place waits for the next frame and one enabled ahead of it is still called, exactly as
// a walk over all components in creation order would do.
class StageList {
public:
    void Insert(Component& c) {
        const auto it = Find(c.order_);
        if (it != items_.end() && *it == &c) {
            return;
        }
        items_.insert(it, &c);
        ++changes_;
    }

    void Erase(Component& c) {
        const auto it = Find(c.order_);
        if (it == items_.end() || *it != &c) {
            return;
        }
        items_.erase(it);
        ++changes_;
    }

    bool Contains(const Component& c) const {
        const auto it = Find(c.order_);
        return it != items_.end() && *it == &c;
    }

    size_t size() const { return items_.size(); }

    // Calls fn for each listed component created before `createdBefore` (an order number), in
    // creation order, including those listed while the walk runs.
    template <typename F>
    void Walk(std::uint64_t createdBefore, F&& fn) {
        size_t i = 0;
        std::uint64_t seen = changes_;
        std::uint64_t last = 0;
        for (;;) {
            if (changes_ != seen) {
                seen = changes_;
                i = static_cast<size_t>(Find(last + 1) - items_.begin());
            }
            if (i >= items_.size()) {
                return;
            }
            Component* c = items_[i];
            if (c->order_ >= createdBefore) {
                return;
            }
            last = c->order_;
            ++i;
            fn(*c);
        }
    }

private:
    // The first entry at or after the order number.
    std::vector<Component*>::const_iterator Find(std::uint64_t order) const {
        return std::lower_bound(items_.begin(), items_.end(), order,
                                [](const Component* c, std::uint64_t o) { return c->order_ < o; });
    }
    std::vector<Component*>::iterator Find(std::uint64_t order) {
        return std::lower_bound(items_.begin(), items_.end(), order,
                                [](const Component* c, std::uint64_t o) { return c->order_ < o; });
    }

    std::vector<Component*> items_;
    std::uint64_t changes_ = 0;
};

}  // namespace platform::detail
