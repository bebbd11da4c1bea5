/*
 * Runs components through whole engine lives and compares what they emitted with expected lists.
 * The lifecycle tests build a component, step frames, toggle its enabled state and destroy it,
 * while listeners append event names to one vector, so both the set and the order of firings are
 * checked. Another test compares the tint queries with the switches, and the log test checks when
 * a component's severity filter starts to work. The debug-log switch and the minimum severity are
 * static, so the shared fixture restores them after each test.
 */
#include "services/CV_LifecycleEvents.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "services/CV_Logs.h"
#include "services/DisableLogs.h"
#include "tests/support/EngineFixture.h"

namespace cv {
namespace {

using platform::GameObject;
using platform::LogSeverity;

class ServicesEngineTest : public platform::test::EngineFixture {
protected:
    // Static values would carry over into the next test: a filter left at Warning would drop the
    // Message entries other tests expect. The severity is reset last, so nothing in the base
    // teardown can leave another level behind.
    void TearDown() override {
        CV_Logs::debugLogs = false;
        EngineFixture::TearDown();
        platform::Log::SetMinimumSeverity(LogSeverity::Message);
    }
};

// The brace lists in the cases fill these by position, so {false, true, false, false, false} turns
// on activated alone. Reordering the fields would silently change what each case tests.
struct Switches {
    bool created, activated, firstFrame, deactivated, destruction;
};

// Builds the component the way a scene does: switches set and events bound before it wakes.
template <typename T>
T& Build(GameObject& object, Switches s, std::vector<std::string>& fired, bool bind = true) {
    // Holds back creation until the function returns. Without it the component would wake inside
    // AddComponent, before its switches are set.
    platform::BuildScope scope;
    T& c = object.AddComponent<T>();
    c.showCreated = s.created;
    c.showActivated = s.activated;
    c.showFirstFrame = s.firstFrame;
    c.showDeactivated = s.deactivated;
    c.showDestruction = s.destruction;
    if (bind) {
        // The listeners refer to the caller's vector, so it must outlive the component's last
        // event.
        c.onCreated.AddListener([&fired] { fired.push_back("created"); });
        c.onActivated.AddListener([&fired] { fired.push_back("activated"); });
        c.onFirstFrame.AddListener([&fired] { fired.push_back("firstFrame"); });
        c.onDeactivated.AddListener([&fired] { fired.push_back("deactivated"); });
        c.onDestruction.AddListener([&fired] { fired.push_back("destruction"); });
    }
    return c;
}

class LifecycleEventsTest : public ServicesEngineTest {
protected:
    template <typename T>
    std::vector<std::string> RunLife(Switches s, bool bind = true) {
        std::vector<std::string> fired;
        T& c = Build<T>(GameObject::Create("life"), s, fired, bind);
        // The marker separates events fired while building from those that need a frame. Without
        // it, a firstFrame fired too early would look the same as a correct one.
        fired.push_back("|frame");
        StepFrames(2);
        c.SetEnabled(false);
        // Enabling again shows that activated repeats, and the frames after it would reveal a
        // firstFrame that wrongly repeats too.
        c.SetEnabled(true);
        StepFrames(2);
        GameObject::Destroy(c.gameObject());
        // Gives a deferred destruction a frame to finish, so that its events land in the vector
        // before it is returned.
        StepFrames(1);
        return fired;
    }
};

TEST_F(LifecycleEventsTest, EachSwitchFiresOnlyItsEventAtItsMoment) {
    struct Case {
        const char* what;
        Switches switches;
        std::vector<std::string> fired;
    };
    // The deactivated event is expected twice: once from SetEnabled(false), and once because
    // destroying an enabled component disables it first.
    const Case cases[] = {
        {"none", {false, false, false, false, false}, {"|frame"}},
        {"created", {true, false, false, false, false}, {"created", "|frame"}},
        {"activated", {false, true, false, false, false}, {"activated", "|frame", "activated"}},
        {"first frame", {false, false, true, false, false}, {"|frame", "firstFrame"}},
        {"deactivated", {false, false, false, true, false}, {"|frame", "deactivated", "deactivated"}},
        {"destruction", {false, false, false, false, true}, {"|frame", "destruction"}},
        {"all",
         {true, true, true, true, true},
         {"created", "activated", "|frame", "firstFrame", "deactivated", "activated", "deactivated",
          "destruction"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunLife<CV_LifecycleEvents>(c.switches), c.fired);
    }
    // Switched on with nothing bound: fires without effect.
    EXPECT_EQ(RunLife<CV_LifecycleEvents>({true, true, true, true, true}, false),
              std::vector<std::string>{"|frame"});
    // Covers every run above, including the one whose events have no listener.
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
}

// Replaces the enabling and disabling steps, as the ads bridge does.
class OwnEnableSteps : public CV_LifecycleEvents {
public:
    // Neither override calls the base step, so activated and deactivated stay out of the list
    // although both are switched on and bound.
    void OnEnable() override {}
    void OnDisable() override {}
};

TEST_F(LifecycleEventsTest, AnOverriddenStepReplacesTheBaseEvent) {
    EXPECT_EQ(RunLife<OwnEnableSteps>({true, true, true, true, true}),
              (std::vector<std::string>{"created", "|frame", "firstFrame", "destruction"}));
}

TEST_F(LifecycleEventsTest, TintFollowsEachSwitch) {
    auto& c = GameObject::Create("tint").AddComponent<CV_LifecycleEvents>();
    const platform::Color on{0.8f, 1.0f, 0.0f, 1.0f}, off{0.8f, 0.8f, 0.8f, 1.0f};
    struct Case {
        bool CV_LifecycleEvents::*flag;
        platform::Color (CV_LifecycleEvents::*query)() const;
    };
    const Case cases[] = {
        {&CV_LifecycleEvents::showCreated, &CV_LifecycleEvents::GetShowCreatedColor},
        {&CV_LifecycleEvents::showActivated, &CV_LifecycleEvents::GetShowActivatedColor},
        {&CV_LifecycleEvents::showFirstFrame, &CV_LifecycleEvents::GetShowFirstFrameColor},
        {&CV_LifecycleEvents::showDeactivated, &CV_LifecycleEvents::GetShowDeactivatedColor},
        {&CV_LifecycleEvents::showDestruction, &CV_LifecycleEvents::GetShowDestructionColor},
    };
    // Each pass begins and ends with all switches off, so the first check covers the default
    // values and also the reset done by the pass before.
    for (const auto& k : cases) {
        EXPECT_EQ((c.*k.query)(), off);
        c.*k.flag = true;
        EXPECT_EQ((c.*k.query)(), on);
        int others = 0;
        for (const auto& other : cases) {
            others += (c.*other.query)() == on ? 1 : 0;
        }
        EXPECT_EQ(others, 1);  // each query reads its own switch
        c.*k.flag = false;
    }
}

using DisableLogsTest = ServicesEngineTest;

TEST_F(DisableLogsTest, FilterSetAtCreationDropsLessSevereEntriesForEveryWriter) {
    CV_Logs::debugLogs = true;
    {
        platform::BuildScope scope;
        // The level is assigned while creation is still held back, because the filter is applied
        // when the component is created.
        GameObject::Create("logs").AddComponent<DisableLogs>().logLevel = LogSeverity::Warning;
        CV_Logs::Log("before", "P:", CV_Logs::LOG_COLOR::GREEN);  // not created yet: still written
    }
    // The debug switch is on, so only the severity filter can drop this entry. The plain engine
    // message below is dropped as well, which shows that the filter acts on the platform log and
    // not just on CV_Logs.
    CV_Logs::Log("after", "P:", CV_Logs::LOG_COLOR::GREEN);
    platform::Log::Message("engine message");
    platform::Log::Warning("warning");
    CV_Logs::Error("error", "P:");
    EXPECT_EQ(log().Texts(),
              (std::vector<std::string>{"<color=green>P:before</color>", "warning", "P:error"}));
}

}  // namespace
}  // namespace cv
