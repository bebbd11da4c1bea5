#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputAction.h"
#include "platform/render/PointerRouting.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

class InputTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        actions_ = InputActionAsset::CreateDefault();
        touch_ = actions_->FindAction("TouchInput");
        mouse_ = actions_->FindAction("MouseClick");
        touch_->Enable();
        mouse_->Enable();
        // These listeners are added before a test's own, so heard_ records a tap even when a later
        // handler throws or disables an action.
        touch_->started.AddListener([this](const InputAction::CallbackContext& c) { Note("touch", c); });
        mouse_->started.AddListener([this](const InputAction::CallbackContext& c) { Note("mouse", c); });
    }

    // Writes one tap as a short string, for example "touch@10,20:started". Coordinates are cut to
    // whole numbers, and a phase other than Started shows as "?".
    void Note(const char* what, const InputAction::CallbackContext& c) {
        heard_.push_back(std::string(what) + "@" + std::to_string(static_cast<int>(c.ReadValue().x)) + "," +
                         std::to_string(static_cast<int>(c.ReadValue().y)) + ":" +
                         (c.phase == InputActionPhase::Started ? "started" : "?"));
    }

    std::shared_ptr<InputActionAsset> actions_;
    // Raw pointers to actions found in the asset; actions_ is kept as a member alongside them for
    // the whole test.
    InputAction* touch_ = nullptr;
    InputAction* mouse_ = nullptr;
    std::vector<std::string> heard_;
};

// Records, in its Update, what the input stage of the same frame delivered before it.
class FrameProbe : public Component {
public:
    explicit FrameProbe(std::vector<std::string>* heard) : heard_(heard) {}
    // Stores the count instead of checking it, so the test can compare after the frame: 2 means
    // both taps arrived before this update.
    void Update() override { seenAtUpdate = heard_->size(); }
    size_t seenAtUpdate = 0;

private:
    std::vector<std::string>* heard_;
};

TEST_F(InputTest, EachTapReachesTheActionOfItsSourceOnceInTheNextInputStage) {
    auto& probe = GameObject::Create("Probe").AddComponent<FrameProbe>(&heard_);
    Input::QueueTap({10, 20}, PointerSource::Touch);
    Input::QueueTap({30, 40}, PointerSource::Mouse);
    EXPECT_TRUE(heard_.empty());  // nothing before the frame
    EXPECT_EQ(Input::pendingTapCount(), 2u);

    StepFrames(1);
    // The order of queueing is kept across the two sources.
    EXPECT_EQ(heard_, (std::vector<std::string>{"touch@10,20:started", "mouse@30,40:started"}));
    EXPECT_EQ(probe.seenAtUpdate, 2u);  // delivered before the frame's updates
    EXPECT_EQ(Input::mousePosition(), (Vector2{30, 40}));
    EXPECT_EQ(touch_->phase(), InputActionPhase::Waiting);

    StepFrames(3);
    EXPECT_EQ(heard_.size(), 2u);  // never again
    EXPECT_EQ(Input::pendingTapCount(), 0u);
}

TEST_F(InputTest, AStopCheckEndsTheStageBetweenTwoTapsAndKeepsTheRestQueued) {
    bool stop = false;
    mouse_->started.AddListener([&](const InputAction::CallbackContext& c) {
        if (c.ReadValue().x == 2) {
            stop = true;  // as an interrupt arriving while this tap is handled
            Input::QueueTap({9, 9}, PointerSource::Mouse);
        }
    });
    Input::SetStopCheck([&] { return stop; });
    for (int i = 1; i <= 4; ++i) {
        Input::QueueTap({static_cast<float>(i), 0}, PointerSource::Mouse);
    }
    StepFrames(1);
    EXPECT_EQ(heard_, (std::vector<std::string>{"mouse@1,0:started", "mouse@2,0:started"}));
    EXPECT_EQ(Input::pendingTapCount(), 3u);

    stop = false;
    StepFrames(1);
    Input::SetStopCheck(nullptr);
    EXPECT_EQ(heard_, (std::vector<std::string>{"mouse@1,0:started", "mouse@2,0:started", "mouse@3,0:started",
                                                "mouse@4,0:started", "mouse@9,9:started"}));
    EXPECT_EQ(Input::pendingTapCount(), 0u);
}

TEST_F(InputTest, DisabledActionsHearNothing) {
    touch_->Disable();
    Input::QueueTap({1, 1}, PointerSource::Touch);
    Input::QueueTap({2, 2}, PointerSource::Mouse);
    StepFrames(1);
    // The touch tap is dropped, but the mouse tap queued behind it still arrives.
    EXPECT_EQ(heard_, (std::vector<std::string>{"mouse@2,2:started"}));
}

using ListenerId = ListenerList<const InputAction::CallbackContext&>::ListenerId;

TEST_F(InputTest, HandlersMayUnsubscribeAndSubscribeDuringDispatch) {
    std::vector<std::string> order;
    // Both ids are captured by reference, because the first handler is registered before either
    // has its final value. They are set by the time a tap is delivered.
    ListenerId self = 0;
    ListenerId victim = 0;
    self = touch_->started.AddListener([&](const auto&) {
        order.push_back("self");
        touch_->started.RemoveListener(self);    // itself: not called at the next tap
        touch_->started.RemoveListener(victim);  // a later one: not called even now
        touch_->started.AddListener([&](const auto&) { order.push_back("added"); });  // from the next tap
    });
    victim = touch_->started.AddListener([&](const auto&) { order.push_back("victim"); });
    // An exception in one handler must not stop those after it: "last" still runs, and the fault
    // shows up in the log.
    touch_->started.AddListener([&](const auto&) { throw std::runtime_error("handler fault"); });
    touch_->started.AddListener([&](const auto&) { order.push_back("last"); });

    Input::QueueTap({5, 5}, PointerSource::Touch);
    StepFrames(1);
    // "victim" is missing because it was removed before its turn, and "added" because listeners
    // added during a dispatch wait for the next one.
    EXPECT_EQ(order, (std::vector<std::string>{"self", "last"}));
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "handler fault"));

    order.clear();
    Input::QueueTap({5, 5}, PointerSource::Touch);
    StepFrames(1);
    // "self" has removed itself, and "added" comes after "last" because new listeners go to the
    // end.
    EXPECT_EQ(order, (std::vector<std::string>{"last", "added"}));
    // The fixture's own touch listener heard both taps, untouched by the changes around it.
    EXPECT_EQ(heard_.size(), 2u);
}

TEST_F(InputTest, ActionDisabledOrTapQueuedByAHandlerWaits) {
    mouse_->started.AddListener([&](const auto&) {
        Input::QueueTap({7, 7}, PointerSource::Touch);  // during delivery: next frame
    });
    // Runs in the second frame, when the tap queued by the mouse handler arrives.
    touch_->started.AddListener([&](const auto&) { mouse_->Disable(); });
    Input::QueueTap({1, 1}, PointerSource::Mouse);
    StepFrames(1);
    EXPECT_EQ(heard_, (std::vector<std::string>{"mouse@1,1:started"}));
    StepFrames(1);
    EXPECT_EQ(heard_.back(), "touch@7,7:started");
    Input::QueueTap({2, 2}, PointerSource::Mouse);
    StepFrames(1);
    // The mouse action is now disabled, so the third tap adds nothing to the two already heard.
    EXPECT_EQ(heard_.size(), 2u);
}

TEST_F(InputTest, TapTakenByTheUiReachesNoAction) {
    // Stands in for the UI layer: a button covers the bottom half of the screen.
    std::vector<Vector2> offered;
    PointerRouting::SetUiTapHandler([&](Vector2 p) {
        offered.push_back(p);
        // Returning true takes the tap. Those at y = 100 are taken, and the one at y = 900 goes on
        // to its action.
        return p.y < 480.0f;
    });
    Input::QueueTap({100, 100}, PointerSource::Touch);
    Input::QueueTap({100, 100}, PointerSource::Mouse);
    Input::QueueTap({100, 900}, PointerSource::Touch);
    StepFrames(1);
    // The handler refers to the local list above, so it is removed before that list goes out of
    // scope.
    PointerRouting::SetUiTapHandler(nullptr);
    // The UI is offered all three taps, including the one it declines.
    EXPECT_EQ(offered.size(), 3u);
    EXPECT_EQ(heard_, (std::vector<std::string>{"touch@100,900:started"}));
    // The mouse moved even though the UI took its tap.
    EXPECT_EQ(Input::mousePosition(), (Vector2{100, 100}));
}

// Uses no fixture, because the test creates and ends engines itself. The actions are made outside
// both engines, so one counter covers the two.
TEST(InputEngines, TapsBelongToTheEngineThatWasCurrent) {
    Log::SetStderrEnabled(false);
    auto actions = InputActionAsset::CreateDefault();
    InputAction& touch = *actions->FindAction(InputActionAsset::kTouchAction);
    touch.Enable();
    int heard = 0;
    touch.started.AddListener([&](const auto&) { ++heard; });
    {
        // The inner scope ends this engine while a tap is still queued.
        Engine first;
        Input::QueueTap({1, 1}, PointerSource::Touch);
        first.Frame(0.1);
        Input::QueueTap({1, 1}, PointerSource::Touch);  // never delivered: its engine ends
    }
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(Input::pendingTapCount(), 0u);
    Engine second;
    second.Frame(0.1);
    // The second engine's first frame must not deliver the tap left over from the first engine.
    EXPECT_EQ(heard, 1);
    Input::QueueTap({1, 1}, PointerSource::Touch);
    second.Frame(0.1);
    // A further frame shows that the tap is delivered once: the count goes from 1 to 2, not 3.
    second.Frame(0.1);
    EXPECT_EQ(heard, 2);
    // The setting outlives the engines, so it is turned back on for later tests.
    Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace platform
