#include "platform/sdk/SdkBehaviour.h"

#include <gtest/gtest.h>

#include "platform/storage/Settings.h"
#include "tests/support/EngineFixture.h"

namespace platform::sdk {
namespace {

class SdkBehaviourTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The latency has a lower and an upper bound in seconds. The fill rate defaults to 0.8 and
        // accepts values from 0 to 1; the out-of-range case relies on that.
        behaviour.Latency(0.05, 0.25)
            .FailureRate("Load")
            .Number("answers.fillRate", 0.8, 0.0, 1.0)
            .Flag("answers.testMode", true)
            .Text("answers.network", "TestNetwork");
        behaviour.RegisterDefault();
    }
    void TearDown() override {
        // The override outlives the behaviour object, so it has to be removed here or it would
        // reach the next test.
        Settings::ClearOverride(behaviour.settingKey());
        EngineFixture::TearDown();
    }
    SdkBehaviour behaviour{"knobs"};
};

TEST_F(SdkBehaviourTest, TheDefaultsAreARegisteredSettingNestedByPath) {
    EXPECT_TRUE(Settings::Has("sdk.knobs"));
    // Dotted paths become nested objects, so "answers.fillRate" ends up as fillRate inside
    // answers. The keys come out sorted, not in the order of declaration.
    EXPECT_EQ(Settings::Get("sdk.knobs")->dump(),
              R"({"answers":{"fillRate":0.8,"network":"TestNetwork","testMode":true},)"
              R"("failures":{"Load":0.0},"latency":{"max":0.25,"min":0.05}})");
    EXPECT_EQ(behaviour.GetFailureRate("Load"), 0.0);
    // An undeclared failure rate reads as 0, so a call without one simply never fails by chance.
    // Asking for an unknown number, or for a text as a number, is a coding error and throws.
    EXPECT_EQ(behaviour.GetFailureRate("Undeclared"), 0.0);
    EXPECT_THROW(behaviour.GetNumber("answers.unknown"), std::logic_error);
    EXPECT_THROW(behaviour.GetNumber("answers.network"), std::logic_error);
}

TEST_F(SdkBehaviourTest, BadKnobsWarnOnceNamingTheKeyAndKeepTheirDefault) {
    struct Case {
        const char* what;
        nlohmann::json value;
        double fillRate;
        std::string network;
        std::pair<double, double> latency;
        const char* warnedKey;  // nullptr: no warning
    };
    const Case cases[] = {
        {"good values",
         {{"answers", {{"fillRate", 0.3}, {"network", "Other"}}}, {"latency", {{"max", 2}}}},
         0.3,
         "Other",
         {0.05, 2.0},
         nullptr},
        {"out of range",
         {{"answers", {{"fillRate", 1.5}}}},
         0.8,
         "TestNetwork",
         {0.05, 0.25},
         "'sdk.knobs.answers.fillRate'"},
        {"negative latency",
         {{"latency", {{"min", -1}}}},
         0.8,
         "TestNetwork",
         {0.05, 0.25},
         "'sdk.knobs.latency.min'"},
        {"wrong type",
         {{"answers", {{"fillRate", "high"}}}},
         0.8,
         "TestNetwork",
         {0.05, 0.25},
         "'sdk.knobs.answers.fillRate'"},
        {"number for a text",
         {{"answers", {{"network", 7}}}},
         0.8,
         "TestNetwork",
         {0.05, 0.25},
         "'sdk.knobs.answers.network'"},
        {"misspelt knob",
         {{"answers", {{"fillrate", 0.3}}}},
         0.8,
         "TestNetwork",
         {0.05, 0.25},
         "'sdk.knobs.answers.fillrate'"},
        {"knob name with control bytes",
         {{"answers", {{"fill\x1b[2J\x07", 0.3}}}},
         0.8,
         "TestNetwork",
         {0.05, 0.25},
         R"('sdk.knobs.answers.fill\x1b[2J\x07')"},
        {"group that is no object",
         {{"latency", 5}},
         0.8,
         "TestNetwork",
         {0.05, 0.25},
         "'sdk.knobs.latency'"},
        {"backwards range",
         {{"latency", {{"min", 0.5}, {"max", 0.1}}}},
         0.8,
         "TestNetwork",
         {0.1, 0.5},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log().Clear();
        Settings::SetOverride("sdk.knobs", c.value);
        for (int read = 0; read < 3; ++read) {
            EXPECT_EQ(behaviour.GetNumber("answers.fillRate"), c.fillRate);
            EXPECT_EQ(behaviour.GetText("answers.network"), c.network);
            EXPECT_EQ(behaviour.GetLatency(), c.latency);
            EXPECT_TRUE(behaviour.GetFlag("answers.testMode"));
        }
        const auto warnings = log().Texts(LogSeverity::Warning);
        if (c.warnedKey == nullptr) {
            EXPECT_TRUE(warnings.empty());
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(c.warnedKey), std::string::npos) << warnings[0];
        }
    }
    // Back to no override: the defaults, and nothing more to warn about.
    log().Clear();
    Settings::ClearOverride("sdk.knobs");
    EXPECT_EQ(behaviour.GetNumber("answers.fillRate"), 0.8);
    EXPECT_EQ(log().Count(LogSeverity::Warning), 0u);
}

}  // namespace
}  // namespace platform::sdk
