#include "services/CV_SingularMain.h"

#include <exception>
#include <string>

#include "platform/core/Object.h"
#include "platform/log/Log.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/storage/TextForms.h"

namespace cv {
namespace {

using platform::sdk::gameanalytics::GameAnalytics;

// Turns the SDK's exception into false, so the first try and the retries can branch on a plain
// result.
bool SetDimension() {
    try {
        GameAnalytics::SetCustomDimension01(Main::kIncentDimension);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void Main::Start() {
    ISINCENT = platform::SecurePrefs::GetBool(kIncentKey, false);
    if (ISINCENT) {
        return;
    }
    Debug("register class as listener!!!");
    // The SDK keeps the handler for the process; the handle makes it a no-op once this is gone.
    platform::sdk::singular::SingularSDK::SetLinkHandler(
        [self = platform::Ref<Main>(this)](const platform::sdk::singular::SingularLinkParams& params) {
            if (Main* main = self.get()) {
                main->OnSingularLinkResolved(params);
            }
        });
}

void Main::OnSingularLinkResolved(const platform::sdk::singular::SingularLinkParams& params) {
    Debug("link resolved");
    Debug("deep link = " + params.Deeplink);
    Debug("passthrough = " + params.Passthrough);
    Debug("isDeferred = " + platform::TextForms::Bool(params.IsDeferred));
    if (params.Deeplink != kIncentLink) {
        return;
    }
    Debug("set user as Incent");
    ISINCENT = true;
    platform::SecurePrefs::SetBool(kIncentKey, true);
    // The mark is for good and the link comes once: it is handed to the writer now, not at the next pause.
    platform::SecurePrefs::SaveLater();
    if (SetDimension()) {
        Debug("GA: add custom dimension: success!!!");
        return;
    }
    Debug("GA: add custom dimension: failed!!!");
    StopRoutine(Corutine_SetGADimension);
    Corutine_SetGADimension = StartRoutine(RetrySetGADimension());
}

platform::Routine Main::RetrySetGADimension() {
    co_await platform::WaitRealSeconds{1.0f};
    // Counted down before the test: from 3, retries go ahead with 2, 1 and 0 left, and the next
    // wake reaches -1 and stops without calling the SDK.
    --numOfTryGADimension;
    if (numOfTryGADimension < 0) {
        Debug("GA:Retry add custom Dimension:stops because too many tries!!!");
        co_return;
    }
    if (SetDimension()) {
        Debug("GA: add custom dimension: success!!! After RETRY");
        co_return;
    }
    Debug("GA: add custom Dimension: failed!!! After RETRY");
    StopRoutine(Corutine_SetGADimension);
    Corutine_SetGADimension = StartRoutine(RetrySetGADimension());
}

void Main::Debug(std::string_view text) const {
    if (debugOn) {
        platform::Log::Message("CV_SigularDeepLink:" + std::string(text));
    }
}

}  // namespace cv
