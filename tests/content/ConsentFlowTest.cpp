#include "content/startup/ConsentFlow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/AssetDatabase.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/net/Network.h"
#include "platform/storage/Application.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Settings.h"
#include "services/CV_GoogleConsent.h"
#include "services/CV_TermsAndConditionPopupManager.h"
#include "tests/support/EngineFixture.h"

namespace content {
namespace {

using platform::LogSeverity;
using platform::Settings;
using platform::sdk::EventLog;
using platform::sdk::net::NetworkReachability;

class ConsentFlowContent : public platform::test::EngineFixture {
protected:
    void TearDown() override {
        EngineFixture::TearDown();
        db.reset();
    }
    platform::GameObject& Build() {
        db = std::make_unique<AssetDatabase>();
        loads = 0;
        vora::MainThreadDispatcher::Create();
        platform::GameObject& object = platform::GameObject::Create("CV_GoogleConsent");
        AddConsentFlow(*db, object, [this] { ++loads; });
        return object;
    }
    static std::vector<platform::sdk::SdkEvent> Events(const char* sdk, const char* call) {
        std::vector<platform::sdk::SdkEvent> out;
        for (const auto& e : EventLog::Events(sdk)) {
            if (e.call == call) {
                out.push_back(e);
            }
        }
        return out;
    }

    std::unique_ptr<AssetDatabase> db;
    int loads = 0;
};

TEST_F(ConsentFlowContent, TheStartUpObjectWaitsAsksWithTheSettingsAddressesAndLoadsOnce) {
    struct Case {
        bool online;
        const char* receiver;  // the object name the bridge answers to; nullptr: its default
    };
    for (const Case& c : {Case{true, nullptr}, Case{false, nullptr}, Case{true, "ConsentElsewhere"}}) {
        SCOPED_TRACE(std::string(c.online ? "online" : "offline") + " " + (c.receiver ? c.receiver : ""));
        TearDown();
        SetUp();
        Settings::SetOverride("links.privacyPolicy", "https://example.org/p");
        Settings::SetOverride("links.terms", "https://example.org/t");
        if (c.receiver != nullptr) {
            Settings::SetOverride("sdk.android", {{"terms", {{"receiver", c.receiver}}}});
        }
        if (!c.online) {
            platform::sdk::net::SetReachability(NetworkReachability::NotReachable);
        }
        platform::GameObject& object = Build();
        EXPECT_NE(object.GetComponent<cv::CV_GoogleConsent>(), nullptr);
        EXPECT_NE(object.GetComponent<cv::CV_TermsAndConditionPopupManager>(), nullptr);

        Advance(kDelayToShowConsentPopup - 0.1);
        EXPECT_TRUE(Events("ump", "Update").empty()) << "a first start waits before it asks";
        Advance(20.0);
        const auto answers = Events("ump", "OnConsentInfoUpdated");
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].error.empty(), c.online) << "offline, the consent update fails";
        EXPECT_EQ(vora::Status::TCF, !c.online);
        const auto popups = Events("android", "showPopup");
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].args.value("termsUrl", ""), "https://example.org/t");
        EXPECT_EQ(popups[0].args.value("privacyUrl", ""), "https://example.org/p");
        EXPECT_EQ(loads, 1);
        EXPECT_TRUE(platform::PlayerPrefs::HasKey(cv::CV_GoogleConsent::KEY_TERMSACCEPTED));
        // The program's console shows no debug lines.
        EXPECT_FALSE(log().Contains(LogSeverity::Message, "CV_GoogleConsent: "));
        EXPECT_EQ(log().Texts(LogSeverity::Error), std::vector<std::string>{});
    }
}

TEST_F(ConsentFlowContent, TheSettingsPanelsPrivacyButtonAsksTheConsentFlow) {
    Build();
    Advance(20.0);
    platform::Application::ClearOpenedURLs();
    db->meta.settingsManager.privacyOptions->ButtonPrivacyPressed();
    EXPECT_TRUE(log().Contains(LogSeverity::Message, "Showing privacy options form."));
    EXPECT_EQ(platform::Application::OpenedURLs(), std::vector<std::string>{db->meta.LINK_PRIVACY.Value()});
}

}  // namespace
}  // namespace content
