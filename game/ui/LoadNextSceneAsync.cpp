/*
 * Runs a background scene load through two coroutines. The one started from Start begins the load
 * with activation held and polls it up to the ready threshold; the other, started on request,
 * waits for the same threshold and then releases the activation. They share asyncLoad, so a
 * request may come before the load is ready. Work handed to the dispatcher captures self_ instead
 * of this, so a queued step learns at the moment it runs whether the component still lives.
 */
#include "game/ui/LoadNextSceneAsync.h"

#include <string>

#include "mediation/MainThreadDispatcher.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/TextForms.h"

namespace game {

void LoadNextSceneAsync::Awake() {
    // Both routines and ActivateLoadedScene copy this pointer and their queued steps dereference
    // it, so it must be made before any of them runs.
    self_ = std::make_shared<const platform::Ref<LoadNextSceneAsync>>(*this);
}

void LoadNextSceneAsync::Start() {
    if (load) {
        StopRoutine(load);
    }
    load = StartRoutine(LoadNextScene(platform::SceneManager::ActiveScene().buildIndex + 1));
}

void LoadNextSceneAsync::OnDestroy() {
    StopAllRoutines();
}

platform::Routine LoadNextSceneAsync::LoadNextScene(int buildIndex) {
    asyncLoad = platform::SceneManager::LoadSceneAsync(buildIndex);
    if (!asyncLoad) {
        // The scene manager has said why; an activation asked later reports the missing load itself.
        co_return;
    }
    asyncLoad->SetAllowSceneActivation(false);
    // The local copy keeps this operation alive and keeps the loop on the same load, even if the
    // member is replaced meanwhile.
    const std::shared_ptr<platform::AsyncOperation> operation = asyncLoad;
    while (!operation->isDone()) {
        // Activation is held, so progress stops at the threshold and this test, not isDone, is the
        // usual way out.
        if (operation->progress() >= kReadyProgress) {
            vora::MainThreadDispatcher::Enqueue([self = self_] {
                if (LoadNextSceneAsync* loader = self->get()) {
                    loader->Message("NEXT SCENE IS READY!!!");
                    loader->onSceneLoaded.Invoke();
                }
            });
            co_return;
        }
        co_await platform::NextFrame{};
    }
}

void LoadNextSceneAsync::ActivateLoadedScene() {
    vora::MainThreadDispatcher::Enqueue([self = self_] {
        if (LoadNextSceneAsync* loader = self->get()) {
            if (loader->show) {
                loader->StopRoutine(loader->show);
            }
            loader->show = loader->StartRoutine(loader->ShowScene());
        }
    });
}

platform::Routine LoadNextSceneAsync::ShowScene() {
    bool reported = false;
    while (!asyncLoad || asyncLoad->progress() < kReadyProgress) {
        if (!asyncLoad && !reported) {
            // Activation before the load exists (or a load that could not start) waits at 0 %,
            // said once rather than every frame.
            platform::Log::Error(
                "SCENE LOADER : activation asked while no load of the next scene is running");
            reported = true;
        }
        const float progress = asyncLoad ? asyncLoad->progress() : 0.0f;
        Message("NEXT SCENE STILL NOT LOADED -> " + platform::TextForms::Float(progress * 100.0f) + "%");
        co_await platform::NextFrame{};
    }
    const std::shared_ptr<platform::AsyncOperation> operation = asyncLoad;
    vora::MainThreadDispatcher::Enqueue([self = self_, operation] {
        if (LoadNextSceneAsync* loader = self->get()) {
            loader->Message("NEXT SCENE -> SHOW!!!!");
        }
        // This stands outside the liveness check: the scene is let in even if the loader was
        // destroyed while the step was queued. The captured operation makes that possible.
        operation->SetAllowSceneActivation(true);
    });
    while (!operation->isDone()) {
        co_await platform::NextFrame{};
    }
    Message("NEXT SCENE ACTIVATED!!!");
}

void LoadNextSceneAsync::Message(std::string_view text) const {
    if (platform::Application::isEditor() || debugON) {
        platform::Log::Message("SCENE LOADER : " + std::string(text));
    }
}

}  // namespace game
