#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/core/ListenerList.h"
#include "platform/core/MainThread.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {

class GameObject;

// A shared asset holding one typed value. Its id is the variable's remote-configuration key
// and its initial value that key's default.
//
// Writing a value equal to the current one raises nothing; any other value raises the
// changed event (new value), then the changed-with-history event (new, previous). Handlers
// get copies, so one that writes the variable again cannot change what later handlers of
// the same raise are told.
template <typename T>
class SharedVariable {
public:
    SharedVariable(std::string id, T initialValue)
        : id_(std::move(id)), initial_(initialValue), value_(std::move(initialValue)) {}
    SharedVariable(const SharedVariable&) = delete;
    SharedVariable& operator=(const SharedVariable&) = delete;

    const std::string& id() const { return id_; }
    const T& InitialValue() const { return initial_; }
    const T& Value() const { return value_; }

    // Main thread only.
    void SetValue(const T& value) {
        if (!MainThreadOnly("SharedVariable::SetValue") || value_ == value) {
            return;
        }
        const T previous = std::exchange(value_, value);
        const T current = value_;
        changed_.Invoke(current);
        changedWithHistory_.Invoke(current, previous);
    }

    // Back to the initial value without raising anything: a reset restores the asset's
    // start-of-run state, it is not a change that listeners act on.
    void ResetToInitialValue() { value_ = initial_; }

    Subscription OnValueChanged(std::function<void(const T&)> handler) {
        return changed_.Subscribe(std::move(handler));
    }
    // Handler arguments: (new value, previous value).
    Subscription OnValueChangedWithHistory(std::function<void(const T&, const T&)> handler) {
        return changedWithHistory_.Subscribe(std::move(handler));
    }

private:
    std::string id_;
    T initial_;
    T value_;
    ListenerList<const T&> changed_;
    ListenerList<const T&, const T&> changedWithHistory_;
};

using IntVariable = SharedVariable<int>;
using BoolVariable = SharedVariable<bool>;
using FloatVariable = SharedVariable<float>;
using DoubleVariable = SharedVariable<double>;
using StringVariable = SharedVariable<std::string>;
using Vector3Variable = SharedVariable<Vector3>;
using GameObjectVariable = SharedVariable<Ref<GameObject>>;

}  // namespace platform
