#include "mediation/MainThreadDispatcher.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThread.h"
#include "platform/core/ResetRegistry.h"
#include "platform/log/Trace.h"

namespace vora {

const bool MainThreadDispatcher::resetRegistered_ =
    platform::ResetRegistry::Add("MainThreadDispatcher queue", [] {
        Action dropped;
        while (_mainThreadActions->TryPop(dropped)) {
        }
    });

void MainThreadDispatcher::Enqueue(Action action, std::source_location from) {
    if (platform::Trace::On()) {
        platform::Trace::Dispatch(platform::Trace::FunctionName(from.function_name()));
    }
    // Another thread must not touch the engine at all (not even to ask whether a dispatcher or an
    // engine exists): the queue is all it shares with the main thread.
    if (platform::OnMainThread()) {
        Create();
    }
    _mainThreadActions->Push(std::move(action));
}

void MainThreadDispatcher::Create() {
    if (!platform::MainThreadOnly("MainThreadDispatcher::Create")) {
        return;
    }
    if (_instance.get() != nullptr) {
        return;
    }
    // Between engines (start-up, shutdown, tests) there is nothing to attach to: actions wait.
    if (platform::Engine::Current() == nullptr) {
        return;
    }
    platform::GameObject& object = platform::GameObject::Create(kObjectName);
    auto& dispatcher = object.AddComponent<MainThreadDispatcher>();
    _instance = platform::Ref<MainThreadDispatcher>(dispatcher);
    platform::GameObject::DontDestroyOnLoad(object);
}

void MainThreadDispatcher::Update() {
    Action action;
    while (_mainThreadActions->TryPop(action)) {
        if (!action) {
            continue;
        }
        // Moved out so that the closure, and what it holds, is released as soon as it has run, and
        // also when it throws (the throw ends the pass; the engine logs it).
        const Action run = std::move(action);
        run();
    }
}

void MainThreadDispatcher::OnDestroy() {
    if (_instance.get() == this) {
        _instance.Reset();
    }
}

}  // namespace vora
