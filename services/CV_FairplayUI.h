#pragma once

#include <string>
#include <vector>

#include "platform/assets/EventChannel.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/timing/Routine.h"

namespace cv {

class CV_Fairplay;

// The fair-play screen: its retry loads an interstitial and looks again after a few seconds.
class CV_FairplayUI : public platform::Component {
public:
    static constexpr float kRetrySeconds = 5.0f;

    std::vector<platform::Ref<platform::GameObject>> activeObjectsOnEnable;
    std::vector<platform::Ref<platform::GameObject>> notActiveObjectsOnEnable;
    platform::EventChannel<std::string>* CV_ReloadAD = nullptr;
    bool isRequestingInterstitial = false;

    void OnEnable() override;
    void OnDisable() override;

    void CheckIfAdIsAvailable();

private:
    platform::Routine RetryRoutine();
    CV_Fairplay* Gate() const;
};

}  // namespace cv
