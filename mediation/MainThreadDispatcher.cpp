#include "mediation/MainThreadDispatcher.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace vora {

void MainThreadDispatcher::Enqueue(Action action) {
    EnsureInstance();
    _mainThreadActions->Push(std::move(action));
}

void MainThreadDispatcher::EnsureInstance() {
    const std::thread::id self = std::this_thread::get_id();
    const std::thread::id main = mainThread_.load(std::memory_order_acquire);
    if (main != std::thread::id{} && main != self) {
        // Creating objects is main-thread work of the engine. A live dispatcher needs nothing from
        // here; without one, the action waits in the queue for the main thread's next Enqueue.
        return;
    }
    if (_instance.load(std::memory_order_acquire) != nullptr && instanceRef_.get() != nullptr)
        return;
    // Between engines (start-up, shutdown, tests) there is nothing to attach to: the action waits.
    if (platform::Engine::Current() == nullptr)
        return;

    platform::GameObject& object = platform::GameObject::Create(kObjectName);
    auto& dispatcher = object.AddComponent<MainThreadDispatcher>();
    instanceRef_ = platform::Ref<MainThreadDispatcher>(dispatcher);
    _instance.store(&dispatcher, std::memory_order_release);
    if (main == std::thread::id{})
        mainThread_.store(self, std::memory_order_release);
    platform::GameObject::DontDestroyOnLoad(object);
}

void MainThreadDispatcher::Update() {
    Action action;
    while (_mainThreadActions->TryPop(action)) {
        if (!action)
            continue;
        // Moved out so that the closure, and what it holds, is released as soon as it has run, and
        // also when it throws (the throw ends the pass; the engine logs it).
        const Action run = std::move(action);
        run();
    }
}

void MainThreadDispatcher::OnDestroy() {
    MainThreadDispatcher* self = this;
    _instance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

}  // namespace vora
