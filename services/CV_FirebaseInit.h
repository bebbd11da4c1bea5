#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/SceneEvent.h"
#include "platform/assets/SharedVariable.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ResetRegistry.h"
#include "platform/sdk/firebase/FirebaseApp.h"
#include "platform/sdk/firebase/FirebaseRemoteConfig.h"
#include "platform/timing/Routine.h"

namespace cv {

// Starts Firebase at launch and tunes the game from remote configuration: Analytics on with the
// install id as user id, the listed shared variables' initial values as the remote defaults, a fetch
// without cache, activation, and the values written back into the same variables. Five keys also
// reach the mediation's ad data (the four SDK lists and the interstitial cool-down).
//
// OnCompleted fires once per run, on the main thread, whatever happens on the way: a failed
// dependency check, a failed fetch or activation, a value that does not convert (logged as a
// configuration error naming its key; the variable and the ad data keep what they had) or a failing
// Analytics call.
//
// One live copy per process (a later one destroys its own object); it keeps its object across scene
// loads. Main thread only, apart from the two flags.
class CV_FirebaseInit : public platform::Component {
public:
    static constexpr std::string_view kPrefix = "CV_FirebaseInit : ";
    static constexpr std::string_view kRemotePrefix = "CV_FirebaseInit : REMOTE : ";
    static constexpr std::string_view kNotSetError = "NOT SETTED ID OR INITIAL VALUE, FIX!!!";

    using DependencyStatus = platform::sdk::firebase::DependencyStatus;
    using DefaultValue = platform::sdk::firebase::DefaultValue;

    // Firebase Analytics has been switched on in this run. Set on the main thread, read from
    // anywhere, hence atomic; both flags stay true for the rest of the process once set.
    static inline std::atomic<bool> isFirebaseAnalyticsInitialized{false};
    // Remote values have been applied in this run.
    static inline std::atomic<bool> isFirebaseRemoteConfigInitialized{false};
    static inline platform::Ref<CV_FirebaseInit> Instance;

    // Seconds of real time before the remote step in an install's first run; later runs wait 1 s.
    float delayCheck = 3.0f;
    platform::SceneEvent<> OnCompleted;
    // Each variable's id is its remote key and its initial value the key's default. An id appears
    // once across the five lists: a later duplicate is reported and left out.
    std::vector<platform::IntVariable*> REMOTE_int_list;
    std::vector<platform::FloatVariable*> REMOTE_float_list;
    std::vector<platform::BoolVariable*> REMOTE_bool_list;
    std::vector<platform::StringVariable*> REMOTE_string_list;
    std::vector<platform::DoubleVariable*> REMOTE_double_list;
    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
    std::map<std::string, DefaultValue> defaults;
    platform::RoutineHandle getRemoteCorutine;

    // What other services own, wired by the scenes: the install id (the Analytics user id), whether
    // this is the install's first run, and whether the player came through the incentive link.
    // Unset: an empty id, a first run, not incentivised.
    std::function<std::string()> installId;
    std::function<bool()> firstSession;
    std::function<bool()> incentivised;

    void Start() override;

    // The remote keys of the ad data's fields, and the value an SDK key's text default and remote
    // text are judged by: the field's current text, or "null" for any other key or without ad data.
    static bool IsAdDataKey(std::string_view key);
    static std::string SdkKeyValue(std::string_view key);

private:
    void OnDependencies(DependencyStatus status);
    void SetUp();
    void BuildDefaults();
    platform::Routine RemoteStep();
    void SetDefaults();
    void Fetch();
    void Activate();
    void ApplyValues();
    void Complete();
    // Runs one step; a throw ends the flow with an error, so OnCompleted still comes.
    void Guarded(std::string_view step, const std::function<void()>& body);

    bool completed_ = false;

    static inline const bool resetRegistered_ = platform::ResetRegistry::Add("CV_FirebaseInit", [] {
        isFirebaseAnalyticsInitialized = false;
        isFirebaseRemoteConfigInitialized = false;
        Instance.Reset();
    });
};

}  // namespace cv
