#include "platform/log/Redaction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/storage/Settings.h"

namespace platform {
namespace {

using sdk::EventLog;

class RedactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        Log::AddSink(capture);
        EventLog::SetFilePath(std::string());
        EventLog::SetCaptureEnabled(true);
        EventLog::Clear();
    }
    void TearDown() override {
        Log::RemoveSink(capture);
        Log::SetStderrEnabled(true);
        Settings::ClearOverrides();
        EventLog::ClearSecrets();
        EventLog::Clear();
        EventLog::SetCaptureEnabled(false);
        EventLog::SetFilePath(std::nullopt);
    }
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
};

// The engine log keeps the secret settings out as the event log does, with the same texts; values only
// the event log is told of (an install id) stay in the engine log.
TEST_F(RedactionTest, TheEngineLogRedactsTheSecretSettingsAsTheEventLogDoes) {
    const std::string adDataKey = Settings::GetString(SettingKeys::kAdDataKey);
    const std::string prefsKey = "prefs-key-from-the-settings-file";
    const std::string unit = "custom-banner-unit";
    const std::string longer = "custom-banner-unit-2";  // holds the shorter one: replaced whole
    const std::string installId = "install-id-9f2c";
    Settings::SetOverride(SettingKeys::kSecurePrefsKey, prefsKey);
    Settings::RegisterDefault("test.redaction.unit", unit, SettingKind::Secret);
    Settings::RegisterDefault("test.redaction.longer", longer, SettingKind::Secret);
    Settings::RegisterDefault("test.redaction.plain", "plain-value");
    EventLog::RegisterSecret(installId);

    const std::vector<std::string> texts = {
        "Catched exception on trying destroy banner!!! -> exception = no banner was created for ad unit '" +
            unit + "'",
        "keys " + adDataKey + "/" + prefsKey + " and " + longer + unit,
        "plain-value stays",
    };
    const std::vector<std::string> expected = {
        "Catched exception on trying destroy banner!!! -> exception = no banner was created for ad unit "
        "'<redacted>'",
        "keys <redacted>/<redacted> and <redacted><redacted>",
        "plain-value stays",
    };
    for (const auto& text : texts) {
        Log::Warning(text, "tag " + unit);
        EventLog::Record("test", "Note", {{"text", text}});
    }
    const auto entries = capture->Entries();
    const auto events = EventLog::Events();
    ASSERT_EQ(entries.size(), texts.size());
    ASSERT_EQ(events.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].text, expected[i]);
        EXPECT_EQ(entries[i].tag, "tag <redacted>");
        EXPECT_EQ(events[i].args["text"], entries[i].text);
    }

    // The install id is the event log's secret only; a setting changed later is redacted from then on.
    Log::Message("CV_ID:" + installId);
    EventLog::Record("test", "Id", {{"id", installId}});
    EXPECT_EQ(capture->Texts().back(), "CV_ID:" + installId);
    EXPECT_EQ(EventLog::Events().back().args["id"], "<redacted>");
    Settings::SetOverride("test.redaction.unit", "another-unit");
    Log::Message("unit another-unit, was " + unit);
    EXPECT_EQ(capture->Texts().back(), "unit <redacted>, was " + unit);
}

}  // namespace
}  // namespace platform
