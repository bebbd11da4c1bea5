/*
 * Starts the GameAnalytics SDK from the component's Start step.
 */
#include "services/CV_GameAnalyticsInitializer.h"

#include "platform/sdk/gameanalytics/GameAnalytics.h"

namespace cv {

void CV_GameAnalyticsInitializer::Start() {
    platform::sdk::gameanalytics::GameAnalytics::Initialize();
}

}  // namespace cv
