#pragma once

#include "platform/core/Component.h"

namespace cv {

// Starts GameAnalytics before its first frame. The install ID is given to it at the ID generator's
// creation, which comes first.
class CV_GameAnalyticsInitializer : public platform::Component {
public:
    void Start() override;
};

}  // namespace cv
