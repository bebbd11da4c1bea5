/*
 * Maps paths to prefabs in the current engine's state, so what is registered belongs to that
 * engine.
 */
#include "platform/core/Resources.h"

#include "platform/core/EngineState.h"
#include "platform/log/Log.h"

namespace platform {

void Resources::Register(std::string path, Prefab prefab) {
    Engine::Get().state().resources.insert_or_assign(std::move(path), std::move(prefab));
}

Prefab Resources::Load(std::string_view path) {
    const auto& list = Engine::Get().state().resources;
    const auto it = list.find(path);
    if (it == list.end() || !it->second) {
        Log::Warning("Resources: nothing to load at '" + std::string(path) + "'");
        return {};
    }
    return it->second;
}

bool Resources::Has(std::string_view path) {
    const auto& list = Engine::Get().state().resources;
    const auto it = list.find(path);
    // A path registered with an empty prefab counts as absent, matching the test that makes Load
    // warn.
    return it != list.end() && it->second;
}

}  // namespace platform
