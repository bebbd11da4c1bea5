/*
 * Repairs the thresholds in place: Validate passes each by reference to Check, which keeps values
 * of 1 or more and otherwise logs an error and writes the default.
 */
#include "services/CV_FairplaySettings.h"

#include <string>

#include "platform/log/Log.h"
#include "platform/storage/TextForms.h"

namespace cv {

namespace {

void Check(std::int32_t& value, std::int32_t fallback, const char* name) {
    if (value >= 1) {
        return;
    }
    // Logged before the overwrite so that the message shows the rejected value.
    platform::Log::Error(std::string("CV_FairplaySettings: ") + name + " = " +
                         platform::TextForms::Int(value) + " is below 1; using " +
                         platform::TextForms::Int(fallback));
    value = fallback;
}

}  // namespace

void CV_FairplaySettings::Validate() {
    Check(maxMissedInterstital, kDefaultMaxMissed, "maxMissedInterstital");
    Check(maxMissedInterstital_Unfair, kDefaultMaxMissedUnfair, "maxMissedInterstital_Unfair");
}

}  // namespace cv
