#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/assets/EventChannel.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/singular/Singular.h"
#include "platform/storage/SecurePrefs.h"
#include "services/CV_CumulativePlaytime.h"
#include "services/CV_IDGenerator.h"
#include "services/CV_SingularEvents.h"
#include "services/CV_SingularMain.h"
#include "tests/support/EngineFixture.h"

namespace cv {
namespace {

using platform::GameObject;
using platform::LogSeverity;
using platform::SecurePrefs;
using platform::sdk::EventLog;
using platform::sdk::singular::SingularSDK;

class StoredValues : public platform::test::EngineFixture {};

// Binary mode keeps the bytes as saved. An empty file and one that cannot be opened both give an
// empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The services' tamper-resistant values, damaged by hand or cut short, read as their defaults: a new
// install ID, no play time, the level counter at 1, no achievement, no incentive mark.
TEST_F(StoredValues, DamagedValuesReadAsTheirDefaults) {
    const std::string oldId = "11111111-2222-4333-8444-555555555555";
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> damage;
        bool wholeFile;
    };
    const auto edit = [](const std::string& text) {
        nlohmann::json d = nlohmann::json::parse(text);
        d["CV_ID"]["value"] = "99999999-2222-4333-8444-555555555555";
        d["cumulative_Timer"]["value"] = "5000";
        d["CV_SNG_currentLevel"]["value"] = "90";
        d["KEY_ach_unlocked"]["value"] = "44";
        d["CV_incentUser"]["value"] = "False";
        return d.dump();
    };
    const Case cases[] = {
        {"entries edited", edit, false},
        {"file cut short", [](const std::string& text) { return text.substr(0, text.size() / 2); }, true},
        {"file emptied", [](const std::string&) { return std::string(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SecurePrefs::SetString("CV_ID", oldId);
        SecurePrefs::SetFloat("cumulative_Timer", 100.0f);
        SecurePrefs::SetInt("CV_SNG_currentLevel", 7);
        SecurePrefs::SetInt("KEY_ach_unlocked", 4);
        SecurePrefs::SetBool("CV_incentUser", true);
        // One entry left as it was: a file of which not one entry passes is taken for a wrong key, a
        // case of its own.
        SecurePrefs::SetInt("rvSequenceCount", 2);
        ASSERT_TRUE(SecurePrefs::Save());
        const std::string path = SecurePrefs::FilePath();
        const std::string damaged = c.damage(ReadAll(path));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
        SecurePrefs::Reload();

        platform::VoidEventChannel achievement, level;
        GameObject& object = GameObject::Create("Services");
        {
            platform::BuildScope scope;
            object.AddComponent<CV_IDGenerator>();
            object.AddComponent<CV_CumulativePlaytime>();
            object.AddComponent<Main>();
            auto& events = object.AddComponent<CV_SingularEvents>();
            events.SNG_ACH_Unlocked = &achievement;
            events.SNG_LVL_Completed = &level;
        }
        StepFrames(1);
        EXPECT_NE(CV_IDGenerator::CV_ID.get(), oldId);
        EXPECT_EQ(CV_IDGenerator::CV_ID.get().size(), 36u);
        EXPECT_TRUE(CV_IDGenerator::FirstSession);
        EXPECT_EQ(CV_CumulativePlaytime::cumulativeTime.get(), 0.0f);
        EXPECT_FALSE(Main::ISINCENT);
        EventLog::Clear();
        level.Raise();
        achievement.Raise();
        const auto sent = EventLog::Events(SingularSDK::kSdkName);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].args["attributes"][0][1], "1");  // sng_attr_level
        EXPECT_EQ(sent[1].args["attributes"][1][1], "1");  // sng_attr_achievement_id
        EXPECT_TRUE(log().Contains(LogSeverity::Warning, SecurePrefs::kFileName));

        // The storage layer keeps what it could not use: the edited entries are replaced as they are
        // set, a whole unusable file is set aside before it is written over.
        ASSERT_TRUE(SecurePrefs::Save());
        EXPECT_EQ(std::filesystem::exists(path + ".damaged"), c.wholeFile);
    }
}

}  // namespace
}  // namespace cv
