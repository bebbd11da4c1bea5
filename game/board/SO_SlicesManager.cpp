#include "game/board/SO_SlicesManager.h"

#include "platform/core/Transform.h"
#include "services/CV_Logs.h"

namespace game {
namespace {
using Color = cv::CV_Logs::LOG_COLOR;
constexpr const char* kPrefix = "Slices Manager: ";
}  // namespace

platform::GameObject& SO_SlicesManager::AddCopy(platform::Transform& parent) {
    platform::GameObject& copy = platform::Instantiate(sliceTemplate, &parent);
    if (slicesList != nullptr) {
        slicesList->Add(platform::Ref<Slice>(copy.GetComponent<Slice>()));
    }
    return copy;
}

void SO_SlicesManager::LoadSlicesPooling() {
    if (slicesList != nullptr) {
        slicesList->Clear();
    }
    platform::GameObject& root = platform::GameObject::Create("Pooling_Slices");
    pooling = root.ref();
    for (int i = 0; i < numberOfSlices; ++i) {
        AddCopy(root.transform());
    }
    cv::CV_Logs::Log("Created slices list for pooling system", kPrefix, Color::WHITE);
}

platform::GameObject* SO_SlicesManager::GetASlice() {
    platform::GameObject* root = pooling.get();
    if (root == nullptr) {
        cv::CV_Logs::Error("SHOULD NOT HAPPEN: no slice pool in this scene; LoadSlicesPooling has not run",
                           kPrefix);
        return nullptr;
    }
    for (platform::Transform* child : root->transform().children()) {
        platform::GameObject& slice = child->gameObject();
        if (!slice.activeSelf()) {
            cv::CV_Logs::Log("GET a Slice from list", kPrefix, Color::YELLOW);
            return &slice;
        }
    }
    platform::GameObject& copy = AddCopy(root->transform());
    // Handed out switched off like every other pooled slice, so the caller's activation runs the
    // slice's enable step (rest position, slot size, model hidden) instead of showing the copy at
    // the template's pose.
    copy.SetActive(false);
    cv::CV_Logs::Log("GET a slice just added to the list", kPrefix, Color::MAGENTA);
    return &copy;
}

void SO_SlicesManager::DisableAllSlices() {
    if (platform::GameObject* root = pooling.get()) {
        // A copy of the child list: switching a slice off must not disturb the walk.
        const auto children = root->transform().children();
        for (platform::Transform* child : children) {
            child->gameObject().SetActive(false);
        }
    }
    cv::CV_Logs::Log("Deactivate all slices", kPrefix, Color::RED);
}

}  // namespace game
