#include "services/CV_IDGenerator.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guid.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/sdk/singular/Singular.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/timing/Tween.h"
#include "services/CV_Logs.h"

namespace cv {
namespace {

constexpr std::string_view kPrefix = "CV_IDGenerator: ";

// Each SDK hears the ID on its own: one that refuses it must not keep it from the other, nor keep
// the object from surviving the next scene load.
template <typename Send>
void Tell(std::string_view sdk, Send send) {
    try {
        send();
    } catch (const std::exception& e) {
        CV_Logs::Error(std::string("cannot give the install ID to ") + std::string(sdk) + ": " + e.what(),
                       kPrefix);
    }
}

}  // namespace

void CV_IDGenerator::Awake() {
    if (instance.get() != nullptr) {
        platform::GameObject::Destroy(gameObject());
        return;
    }
    platform::Engine& engine = platform::Engine::Get();
    engine.SetTargetFrameRate(kTargetFrameRate);
    engine.SetVSync(kVSyncCount);
    platform::SetTweenCapacity(kTweenCapacity, kSequenceCapacity);
    instance = this;

    GenerateID();
    const std::string id = CV_ID.get();
    // The install ID names the player: the SDK event log keeps it out, which also makes two runs of
    // one seed and one tap script log the same bytes.
    platform::sdk::EventLog::RegisterSecret(id);
    Tell("Singular", [&] { platform::sdk::singular::SingularSDK::SetCustomUserId(id); });
    Tell("GameAnalytics", [&] { platform::sdk::gameanalytics::GameAnalytics::SetCustomId(id); });
    platform::GameObject::DontDestroyOnLoad(gameObject());
}

void CV_IDGenerator::GenerateID() {
    const std::string key = KEY_user.get();
    // A stored ID that fails its check counts as none (the storage layer's rule): the install gets a
    // new one, which replaces the rejected entry.
    if (platform::SecurePrefs::HasKey(key)) {
        CV_ID = platform::SecurePrefs::GetString(key);
        FirstSession = false;
    } else {
        CV_ID = platform::NewGuid();
        platform::SecurePrefs::SetString(key, CV_ID.get());
    }
    if (debugOn) {
        platform::Log::Message("CV_ID:" + CV_ID.get());
    }
}

}  // namespace cv
