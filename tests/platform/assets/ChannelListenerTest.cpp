/*
 * Checks how a raised channel reaches a listener's response: the listener must be enabled, its
 * conditions are asked in the order they were added, and only if all pass does the response event
 * run. Listeners are built inside a BuildScope so that their fields are set before they subscribe.
 * The last test uses the response's event type alone, for its calling order and for targets that
 * are destroyed.
 */
#include "platform/assets/ChannelListener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/StateMachine.h"
#include "platform/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Passes while a machine, read through its nested machines, is in one state; the payload is
// not looked at (the way the game tests its current phase).
class InState : public Condition<std::string> {
public:
    // Holds the machine by reference, so the machine must outlive the condition. The state is read
    // anew on each call.
    InState(const StateMachine& m, std::string state) : machine_(m), state_(std::move(state)) {}
    bool Call(const std::string&) override {
        ++calls;
        return machine_.Value() == state_;
    }
    int calls = 0;

private:
    const StateMachine& machine_;
    std::string state_;
};

// Counts its calls so a test can tell a condition that refused from one that was never asked.
class Flag : public Condition<> {
public:
    bool Call() override {
        ++calls;
        return on;
    }
    bool on = true;
    int calls = 0;
};

class PayloadIsNot : public Condition<std::string> {
public:
    explicit PayloadIsNot(std::string refused) : refused_(std::move(refused)) {}
    bool Call(const std::string& payload) override { return payload != refused_; }

private:
    std::string refused_;
};

class ChannelListenerTest : public test::EngineFixture {
protected:
    void SetUp() override {
        test::EngineFixture::SetUp();
        // The two machines work as one: "ingame" takes the outer one to INGAME, and from there
        // "start_game", also dispatched to the outer one, moves the nested one to WAIT_TOUCH.
        game.AddTransition("LOAD_DATA", "ingame", "INGAME");
        game.SetNestedMachine("INGAME", &gameplay);
        gameplay.AddTransition("NEW_GAME", "start_game", "WAIT_TOUCH");
    }

    StateMachine game{"game", "LOAD_DATA"};
    StateMachine gameplay{"gameplay", "NEW_GAME"};
};

TEST_F(ChannelListenerTest, ResponsePassesOnlyWhenEveryConditionHoldsTestedInOrder) {
    TextEventChannel sounds("OnFX", 0);
    InState waiting(game, "WAIT_TOUCH");
    Flag switchedOn;
    PayloadIsNot notAlert("alert");

    std::vector<std::string> played;
    {
        // OnEnable waits for the end of this scope; otherwise the listener would be enabled before
        // it has a channel.
        BuildScope scope;
        auto& listener = GameObject::Create("listener").AddComponent<ChannelListener<std::string>>();
        listener.channel = &sounds;
        // The order of these calls matters: the flag comes second, so its call count shows whether
        // the state test let the payload through.
        listener.AddCondition(waiting);
        listener.AddCondition(switchedOn);
        listener.AddCondition(notAlert);
        listener.response.AddListener([&](std::string label) { played.push_back(label); });
    }

    // The rows build on each other, since the machines keep their state: the last three run in
    // WAIT_TOUCH because of the "start_game" row.
    struct Case {
        const char* command;  // dispatched to the game machine first, or nullptr
        bool switchOn;
        const char* payload;
        bool plays;
        int flagCalls;  // the flag is not asked once an earlier condition failed
    };
    const Case cases[] = {
        {nullptr, true, "touch", false, 0},      // game machine in LOAD_DATA
        {"ingame", true, "touch", false, 0},     // in INGAME, gameplay in NEW_GAME
        {"start_game", true, "touch", true, 1},  // gameplay in WAIT_TOUCH, read through the game machine
        {nullptr, false, "touch", false, 1},     // switched off
        {nullptr, true, "alert", false, 1},      // the payload is refused
        {nullptr, true, "select", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        if (c.command) {
            game.Dispatch(c.command);
        }
        switchedOn.on = c.switchOn;
        // Counter and list start afresh in each row, so the expected numbers are per raise and not
        // running totals.
        switchedOn.calls = 0;
        played.clear();
        // The response runs inside Raise, so the checks follow without stepping a frame.
        sounds.Raise(c.payload);
        EXPECT_EQ(played.size(), c.plays ? 1u : 0u);
        EXPECT_EQ(switchedOn.calls, c.flagCalls);
    }
}

TEST_F(ChannelListenerTest, ListensOnlyWhileEnabledAndIsHandedTheKeptPayloadOnEnable) {
    IntEventChannel coupons("coupons", 1);
    GameObject& object = GameObject::Create("listener");
    std::vector<int> heard;
    ChannelListener<int>* listener = nullptr;
    {
        BuildScope scope;  // as a scene builder: fields first, then OnEnable
        listener = &object.AddComponent<ChannelListener<int>>();
        listener->channel = &coupons;
        listener->response.AddListener([&](int n) { heard.push_back(n); });
    }
    coupons.Raise(10);
    listener->SetEnabled(false);
    // Two payloads are missed while the listener is disabled. The channel keeps the latest, so
    // enabling hands over 50 and 25 is lost.
    coupons.Raise(25);
    coupons.Raise(50);
    EXPECT_THAT(heard, ElementsAre(10));

    listener->SetEnabled(true);
    EXPECT_THAT(heard, ElementsAre(10, 50)) << "the kept payload, handed on enable";

    // Deactivating the object has the same effect as disabling the component: 120 is held back and
    // handed over on activation.
    object.SetActive(false);
    coupons.Raise(120);
    EXPECT_THAT(heard, ElementsAre(10, 50));
    object.SetActive(true);
    EXPECT_THAT(heard, ElementsAre(10, 50, 120));

    heard.clear();
    GameObject::Destroy(object);
    // Destruction takes effect with the frame. The listener must then have left the channel by
    // itself, which the handler count of 0 confirms.
    StepFrames(1);
    coupons.Raise(300);
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_EQ(coupons.handlerCount(), 0u);
}

TEST_F(ChannelListenerTest, ChannelWithoutPayloadGatedByConditions) {
    VoidEventChannel toggle("ToggleInternetMissingScreen");
    Flag online;
    GameObject& object = GameObject::Create("listener");
    ChannelListener<>* listener = nullptr;
    int shown = 0;
    {
        BuildScope scope;
        listener = &object.AddComponent<ChannelListener<>>();
        listener->channel = &toggle;
        listener->AddCondition(online);
        listener->response.AddListener([&] { ++shown; });
    }
    toggle.Raise();
    // The listener asks this very object and not a copy, so the change counts from the next raise:
    // the first raise shows the screen, the second does not.
    online.on = false;
    toggle.Raise();
    EXPECT_EQ(shown, 1);
}

// A component, so it dies with its game object and lets the test see what becomes of a binding to
// a destroyed target.
class Receiver : public Component {
public:
    void Take(const std::string& s) { got.push_back(s); }
    std::vector<std::string> got;
};

// A data asset: not an engine object, it lives for the process.
struct Manager {
    void Load(const std::string& s) { loads.push_back(s); }
    void Reset() { ++resets; }
    std::vector<std::string> loads;
    int resets = 0;
};

TEST_F(ChannelListenerTest, SceneEventRunsInBindingOrderAndSkipsDestroyedTargets) {
    SceneEvent<std::string> event;
    Manager manager;
    std::vector<std::string> order;
    GameObject& target = GameObject::Create("target");
    auto& receiver = target.AddComponent<Receiver>();

    event.AddListener([&](std::string s) { order.push_back("first " + s); });
    event.AddListener(receiver, &Receiver::Take);
    event.AddListener(manager, &Manager::Load);
    event.AddListener(manager, &Manager::Reset);  // takes no argument: called without the text
    // The lambda never touches the receiver; the Ref alone ties the binding to its lifetime, so
    // "bound" is missing from the second invoke.
    event.AddListener(Ref<Receiver>(receiver), [&](std::string s) { order.push_back("bound " + s); });
    // Adding a listener during an invoke must not disturb the running pass. The one added during
    // "a" first runs in "b", and the one added during "b" does not run at all, so "added" appears
    // once.
    event.AddListener([&](std::string s) {
        order.push_back("last " + s);
        event.AddListener([&](std::string) { order.push_back("added"); });  // waits for the next invoke
    });

    event.Invoke("a");
    EXPECT_THAT(order, ElementsAre("first a", "bound a", "last a"));
    EXPECT_THAT(receiver.got, ElementsAre("a"));

    // After this frame the receiver reference is dangling and must not be read again.
    GameObject::Destroy(target);
    StepFrames(1);
    order.clear();
    event.Invoke("b");
    EXPECT_THAT(order, ElementsAre("first b", "last b", "added"));
    // The manager is a plain object without tracked lifetime, so its bindings keep running after
    // the target is gone, and it has to outlive the invokes.
    EXPECT_THAT(manager.loads, ElementsAre("a", "b"));
    EXPECT_EQ(manager.resets, 2);
}

}  // namespace
}  // namespace platform
