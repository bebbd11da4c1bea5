#include "content/Services.h"

#include <functional>
#include <string>
#include <utility>

#include "content/AssetDatabase.h"
#include "content/mediation/MediationBuilder.h"
#include "content/services/AdsBridge.h"
#include "content/services/Connectivity.h"
#include "content/services/FairPlay.h"
#include "content/services/Purchases.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/VORA_Manager.h"
#include "platform/core/GameObject.h"
#include "services/CV_CumulativePlaytime.h"
#include "services/CV_GameAnalyticsInitializer.h"
#include "services/CV_IDGenerator.h"
#include "services/CV_SingularEvents.h"
#include "services/CV_SingularKeepInScenes.h"
#include "services/CV_SingularMain.h"

namespace content {
namespace {

using platform::GameObject;

// The services sit in the first scene and outlive it. Their objects are made persistent here, at
// once: some components only keep themselves at their first frame, and the game scene may replace
// the first one before that. The fields are set inside a build scope, before the components wake.
GameObject& MakePersistent(std::string name, const std::function<void(GameObject&)>& build) {
    GameObject& object = GameObject::Create(std::move(name));
    GameObject::DontDestroyOnLoad(object);
    platform::BuildScope scope;
    build(object);
    return object;
}

}  // namespace

void MakeServices(AssetDatabase& db) {
    if (db.startup.servicesMade) {
        return;
    }
    db.startup.servicesMade = true;
    // The session made the dispatcher before any SDK started; this makes one only when none lives.
    vora::MainThreadDispatcher::Create();

    // The install ID reaches attribution and analytics at its creation, before GameAnalytics starts at
    // its first frame.
    // The services' debug lines are off in the program: its console shows warnings and errors, and the
    // install ID has no place there.
    MakePersistent("CV_IDGenerator",
                   [](GameObject& o) { o.AddComponent<cv::CV_IDGenerator>().debugOn = false; });
    MakePersistent("CV_CumulativePlaytime",
                   [](GameObject& o) { o.AddComponent<cv::CV_CumulativePlaytime>(); });
    MakePersistent("GameAnalytics", [](GameObject& o) { o.AddComponent<cv::CV_GameAnalyticsInitializer>(); });

    // Attribution: the client's object with its level, achievement and purchase events and the deep
    // link. The player data raises the two channels.
    MakePersistent("SingularSDKObject", [&db](GameObject& o) {
        o.AddComponent<cv::CV_SingularKeepInScenes>();
        auto& events = o.AddComponent<cv::CV_SingularEvents>();
        events.SNG_ACH_Unlocked = &db.meta.SNG_ACH_Unlocked;
        events.SNG_LVL_Completed = &db.meta.SNG_LVL_Completed;
        events.DebugOn = false;
        o.AddComponent<cv::Main>().debugOn = false;
    });

    // The mediation manager's persistent object, with the ads bridge (AdsHandler, CanvasADS_Handler).
    MakePersistent("VORA_Manager", [&db](GameObject& o) {
        vora::VORA_Manager& manager = BuildMediationManager(o, db.meta.dataManager);
        AddAdsBridge(db, o, manager);
    });
    // The no-internet popup and the fair-play gate's template, both over every scene's screens.
    MakeConnectivity(db);
    RegisterFairPlay(db);

    // Purchases: the handler, then the store's catalogue fetch.
    MakePurchases(db);
}

}  // namespace content
