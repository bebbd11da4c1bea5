#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/sdk/android/AndroidJava.h"
#include "platform/sdk/android/MessageReceivers.h"
#include "platform/sdk/review/Review.h"
#include "platform/sdk/store/PurchaseSheet.h"
#include "platform/sdk/ump/Ump.h"
#include "platform/storage/Application.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "tests/support/EngineFixture.h"

namespace platform::sdk {
namespace {

using android::AndroidBridge;
using android::AndroidJavaClass;
using android::AndroidJavaObject;
using review::ReviewErrorCode;
using review::ReviewManager;
using ump::ConsentForm;
using ump::ConsentInformation;
using ump::ConsentStatus;
using ump::FormError;
using ump::PrivacyOptionsRequirementStatus;

// A consent answer as the caller sees it, with the thread it came on.
struct Heard {
    // Guards both vectors. Each answer adds one entry to each of them, so answers[i] came on
    // threads[i].
    std::mutex mutex;
    std::vector<std::optional<FormError>> answers;
    std::vector<std::thread::id> threads;

    // The callback captures this, so the Heard must outlive the call it is given to. An empty
    // optional means success, a FormError means failure.
    ump::ConsentCallback Callback() {
        return [this](std::optional<FormError> e) {
            std::lock_guard lock(mutex);
            answers.push_back(std::move(e));
            threads.push_back(std::this_thread::get_id());
        };
    }
    std::size_t size() {
        std::lock_guard lock(mutex);
        return answers.size();
    }
};

class StartupSdksTest : public test::EngineFixture {
protected:
    // The overrides are static settings, not members of the fixture, so they are dropped here to
    // keep them out of the next test.
    void TearDown() override {
        Settings::ClearOverride("sdk.ump");
        Settings::ClearOverride("sdk.review");
        Settings::ClearOverride("sdk.android");
        test::EngineFixture::TearDown();
    }
    void SetGeography(const std::string& geography) {
        Settings::SetOverride("sdk.ump", {{"geography", geography}});
    }
    // A new launch on the same data folder: the SDK forgets its run, the file stays.
    void Relaunch() {
        // The prompts are reset along with the SDK, or a card left open by the previous run would
        // still be Current() in the next one.
        ConsentInformation::Reset();
        SdkPrompts::Reset();
    }
    // Update, then the form when required, as the start-up flow asks for them; `tap` answers the form
    // by hand when it shows.
    std::optional<FormError> UpdateAndForm(bool* formShown = nullptr) {
        // Runs the consent steps without a tap. An update error is returned before the form is
        // asked for, and formShown then keeps the value the caller gave it.
        Heard update, form;
        ConsentInformation::Update({}, update.Callback());
        Advance(2.0);
        EXPECT_EQ(update.size(), 1u);
        if (update.answers[0]) {
            return update.answers[0];
        }
        ConsentForm::LoadAndShowConsentFormIfRequired(form.Callback());
        Advance(1.0);
        // Read between the two advances on purpose: one second after the call the form is up, and
        // three seconds later it has answered itself and gone.
        if (formShown != nullptr) {
            *formShown = SdkPrompts::Current() != nullptr;
        }
        Advance(3.0);  // the form's own answer
        // One answer is due even where no form is required; the callback then reports success
        // without a prompt.
        EXPECT_EQ(form.size(), 1u);
        EXPECT_EQ(form.threads[0], ConsentInformation::simulation().workerThreadId());
        return form.answers[0];
    }
    std::string ConsentFile() const { return Files::Join(dataDir(), ConsentInformation::kFileName); }
};

// --- Consent ---------------------------------------------------------------------------------------

TEST_F(StartupSdksTest, GeographyDecidesTheFormAndThePrivacyOptionsOverTwoLaunches) {
    struct Case {
        const char* geography;
        bool formFirst;
        PrivacyOptionsRequirementStatus options;
        ConsentStatus firstStatus;
    };
    // "unknown" and "mars" differ: the first is a value the SDK accepts and leaves both results
    // Unknown, the second is one it does not know and gives the same results as "other".
    const Case cases[] = {
        {"other", false, PrivacyOptionsRequirementStatus::NotRequired, ConsentStatus::NotRequired},
        {"eea", true, PrivacyOptionsRequirementStatus::Required, ConsentStatus::Obtained},
        {"unknown", false, PrivacyOptionsRequirementStatus::Unknown, ConsentStatus::Unknown},
        {"mars", false, PrivacyOptionsRequirementStatus::NotRequired, ConsentStatus::NotRequired},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.geography);
        // The "eea" case leaves its answer on disk, and the cases after it expect to end without a
        // file.
        Files::Remove(ConsentFile());
        Relaunch();
        SetGeography(c.geography);
        // Until an update has run the requirement reads Unknown, whatever geography is set.
        EXPECT_EQ(ConsentInformation::PrivacyOptionsRequirementStatus(),
                  PrivacyOptionsRequirementStatus::Unknown);
        for (const int launch : {1, 2}) {
            SCOPED_TRACE(launch);
            if (launch == 2) {
                Relaunch();
            }
            bool shown = false;
            EXPECT_EQ(UpdateAndForm(&shown), std::nullopt);
            // For "eea" the first launch shows the form and the second does not, because the
            // stored answer is found; the other geographies expect false both times.
            EXPECT_EQ(shown, c.formFirst && launch == 1);
            EXPECT_EQ(ConsentInformation::PrivacyOptionsRequirementStatus(), c.options);
            EXPECT_EQ(ConsentInformation::ConsentStatus(), c.firstStatus);
            EXPECT_EQ(SdkPrompts::Current(), nullptr);
        }
        // The file is written by an answer to the form, so it exists only for the geography that
        // showed one.
        EXPECT_EQ(Files::Exists(ConsentFile()), c.formFirst);
    }
    // A geography the SDK does not know is warned about and read as the default.
    EXPECT_TRUE(log().Contains(LogSeverity::Warning, "sdk.ump"));
}

TEST_F(StartupSdksTest, FailuresOfTheUpdateAndTheForm) {
    SetGeography("eea");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool updateFails;
    };
    // The first three cases break the update, so the form is never asked for. The last lets the
    // update succeed and breaks the form, which is why updateFails decides the privacy options
    // status expected below.
    const Case cases[] = {
        {"offline", [] { ConsentInformation::SetOnlineCheck([] { return false; }); }, true},
        {"switched to fail", [] { ConsentInformation::failures().Fail(ump::UmpCall::Update, "broken"); },
         true},
        {"scripted update error",
         [] {
             ConsentInformation::simulation().ScriptNext("Update", Outcome{"no network", std::nullopt, {}});
         },
         true},
        {"scripted form error",
         [] {
             ConsentInformation::simulation().ScriptNext("LoadAndShowConsentFormIfRequired",
                                                         Outcome{"form failed", std::nullopt, {}});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to come before arrange: the offline check and the switched failure must be gone by
        // the last case, whose update is expected to succeed.
        Relaunch();
        c.arrange();
        bool shown = false;
        const auto error = UpdateAndForm(&shown);
        ASSERT_TRUE(error.has_value());
        EXPECT_FALSE(error->Message.empty());
        // After a failed update this is still the initial false; after a failed form it is what
        // UpdateAndForm saw, no prompt.
        EXPECT_FALSE(shown);
        // No choice was made in these cases, so nothing may be stored that would hide the form on
        // the next launch.
        EXPECT_FALSE(Files::Exists(ConsentFile()));
        // A failed update leaves the player's regime unknown; a failed form leaves it as the update found.
        EXPECT_EQ(ConsentInformation::PrivacyOptionsRequirementStatus(),
                  c.updateFails ? PrivacyOptionsRequirementStatus::Unknown
                                : PrivacyOptionsRequirementStatus::Required);
    }
    // The form before any update is an error too, not a form.
    Relaunch();
    // The update of the last case succeeded, so it is the relaunch just above that brings back the
    // state before any update.
    Heard form;
    ConsentForm::LoadAndShowConsentFormIfRequired(form.Callback());
    Advance(1.0);
    ASSERT_EQ(form.size(), 1u);
    EXPECT_TRUE(form.answers[0].has_value());
    EXPECT_EQ(SdkPrompts::Current(), nullptr);
}

TEST_F(StartupSdksTest, ATapOnTheFormComesBeforeItsOwnAnswerAndCountsOnce) {
    SetGeography("eea");
    Heard update, form;
    ConsentInformation::Update({}, update.Callback());
    Advance(1.0);
    ConsentForm::LoadAndShowConsentFormIfRequired(form.Callback());
    // Far enough for the form to show but short of its own answer, which leaves room for the tap
    // to come first.
    Advance(1.0);
    const auto prompt = SdkPrompts::Current();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->buttons(), (std::vector<std::string>{"Do not consent", "Consent"}));
    const SdkScreenLayout layout(540, 960);
    // The boxes follow the order of prompt->buttons(), so index 0 of two is "Do not consent", the
    // choice looked for in the event log below.
    const ScreenBox left = layout.buttons(2)[0];
    // The tap carries the same 540 by 960 size as the layout, so the centre of the box falls on
    // the button. True means that an SDK screen took the tap.
    EXPECT_TRUE(OfferTapToSdkScreens(left.centreX(), left.centreY(), 540, 960));
    EXPECT_EQ(SdkPrompts::Current(), nullptr);  // gone at once; the answer follows on the SDK's thread
    EXPECT_FALSE(prompt->Tap("Consent"));       // a second answer
    // Runs past the moment the form would have answered itself; a second answer would show as a
    // size of 2 here or as another FormDismissed event.
    Advance(5.0);
    ASSERT_EQ(form.size(), 1u);
    EXPECT_EQ(form.answers[0], std::nullopt);
    // Obtained means that the question was answered, not that the player agreed: the choice here
    // was to refuse.
    EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Obtained);
    const auto dismissed = EventLog::Events("ump");
    int answers = 0;
    for (const auto& e : dismissed) {
        if (e.call == "FormDismissed") {
            ++answers;
            EXPECT_EQ(e.args["choice"], "Do not consent");
        }
    }
    EXPECT_EQ(answers, 1);
}

TEST_F(StartupSdksTest, ADamagedConsentFileIsSetAsideWithOneWarningAndTheFormShowsAgain) {
    for (const std::string geography : {"eea", "other", "unknown"}) {
        for (const std::string text : {"", R"({"consent": "Obtai)", "\x01\xfe random", R"({"consent": 1})"}) {
            SCOPED_TRACE(geography + " " + text);
            Relaunch();
            SetGeography(geography);
            log().Clear();
            Files::Remove(ConsentFile() + ".damaged");
            ASSERT_TRUE(Files::WriteAtomic(ConsentFile(), text));
            bool shown = false;
            EXPECT_EQ(UpdateAndForm(&shown), std::nullopt);
            EXPECT_EQ(shown, geography == "eea");
            EXPECT_EQ(log().Count(LogSeverity::Warning), 1u);
            EXPECT_TRUE(log().Contains(LogSeverity::Warning, ConsentInformation::kFileName));
            EXPECT_EQ(Files::Read(ConsentFile() + ".damaged"), text);
            // The form's answer wrote a sound one.
            EXPECT_EQ(Files::Exists(ConsentFile()), geography == "eea");
        }
    }
}

TEST_F(StartupSdksTest, ThePrivacyOptionsFormShowsOnlyWhereItIsRequired) {
    for (const std::string geography : {"eea", "other", "unknown"}) {
        SCOPED_TRACE(geography);
        Relaunch();
        SetGeography(geography);
        Heard update, form;
        ConsentInformation::Update({}, update.Callback());
        Advance(1.0);
        ConsentForm::ShowPrivacyOptionsForm(form.Callback());
        Advance(1.0);
        const bool shows = geography == "eea";
        EXPECT_EQ(SdkPrompts::Current() != nullptr, shows);
        Advance(3.0);
        ASSERT_EQ(form.size(), 1u);
        // Where no form is required this call answers with an error, unlike
        // LoadAndShowConsentFormIfRequired, which reports success for "other" and "unknown"
        // without showing anything.
        EXPECT_EQ(form.answers[0].has_value(), !shows);
    }
}

// --- Java bridge -----------------------------------------------------------------------------------

TEST_F(StartupSdksTest, TheBridgeKnowsThePlayerAndTheTermsClassesAndThrowsForTheRest) {
    const std::string terms = Application::identifier() + ".TermsAndConditionPopUp";
    EXPECT_THROW(AndroidJavaClass("com.example.Missing"), std::runtime_error);
    EXPECT_THROW(AndroidJavaClass(Application::identifier() + ".Other"), std::runtime_error);
    {
        AndroidJavaClass player{std::string(android::kPlayerClass)};
        const AndroidJavaObject activity = player.GetStaticObject("currentActivity");
        EXPECT_TRUE(activity.valid());
        EXPECT_THROW((void)player.GetStaticObject("currentApplication"), std::runtime_error);
        AndroidJavaClass popup(terms);
        // Counts player and popup. The two constructions that threw above left no handle behind,
        // and the activity is an object, not a class handle.
        EXPECT_EQ(AndroidBridge::openClassHandles(), 2);
        // Each of the next four calls has one thing wrong: the method name, the number of
        // arguments, a string in place of the activity object, and the class it is called on.
        EXPECT_THROW(popup.CallStatic("hidePopup", activity), std::runtime_error);
        EXPECT_THROW(popup.CallStatic("showPopup", activity, "slicefit", "t"), std::runtime_error);
        EXPECT_THROW(popup.CallStatic("showPopup", "activity", "slicefit", "t", "p"), std::runtime_error);
        EXPECT_THROW(player.CallStatic("showPopup", activity, "slicefit", "t", "p"), std::runtime_error);
        // Gives the handle back before the scope ends. The destructor must not give it back again,
        // or the count after the scope would not be 0.
        popup.Dispose();
        EXPECT_EQ(AndroidBridge::openClassHandles(), 1);
        EXPECT_THROW(popup.CallStatic("showPopup", activity, "slicefit", "t", "p"), std::runtime_error);
    }
    EXPECT_EQ(AndroidBridge::openClassHandles(), 0);
    // Whatever the platform setting says: the bridge is there on a desktop too.
    Application::SetPlatform(RuntimePlatform::Linux);
    EXPECT_NO_THROW(AndroidJavaClass{terms});
    // Gives a card time to appear, in case one of the refused calls had started it after all.
    Advance(1.0);
    EXPECT_EQ(SdkPrompts::Current(), nullptr);  // nothing was shown by the refused calls
}

TEST_F(StartupSdksTest, TheTermsPopupSendsOnDialogClosedFromTheBridgesThreadOnceAccepted) {
    std::mutex mutex;
    std::vector<std::string> heard;
    std::vector<std::thread::id> threads;
    // The handler runs on the bridge's worker thread, so it takes the mutex before touching the
    // vectors of the test.
    MessageReceiver receiver("CV_GoogleConsent", "OnDialogClosed", [&](const std::string& result) {
        std::lock_guard lock(mutex);
        heard.push_back(result);
        threads.push_back(std::this_thread::get_id());
    });
    // The popup first answers itself, then is answered by a tap; both ways have to send the same
    // single "Accept".
    for (const bool byTap : {false, true}) {
        SCOPED_TRACE(byTap);
        heard.clear();
        Application::ClearOpenedURLs();
        {
            // The inner scope ends before the popup is answered, so its answer must not depend on
            // the class handles still being open.
            AndroidJavaClass player{std::string(android::kPlayerClass)};
            AndroidJavaClass popup(Application::identifier() + ".TermsAndConditionPopUp");
            popup.CallStatic("showPopup", player.GetStaticObject("currentActivity"), "slicefit",
                             "https://example.org/terms", "https://example.org/privacy");
        }
        Advance(0.5);
        const auto prompt = SdkPrompts::Current();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->title(), "slicefit");
        ASSERT_EQ(prompt->links().size(), 2u);
        EXPECT_EQ(prompt->links()[0].url, "https://example.org/terms");
        EXPECT_EQ(prompt->links()[1].url, "https://example.org/privacy");
        EXPECT_EQ(prompt->buttons(), std::vector<std::string>{"Accept"});
        const SdkScreenLayout layout(540, 960);
        if (byTap) {
            // A link opens its address and leaves the popup up; the other taps on the card go nowhere.
            const ScreenBox privacy = layout.buttons(2, 1)[1];
            // The second argument of buttons picks the row above the buttons, where the links lie;
            // index 1 of two is the privacy link. One tap opens exactly one address.
            EXPECT_TRUE(OfferTapToSdkScreens(privacy.centreX(), privacy.centreY(), 540, 960));
            // A point in the corner, away from the buttons and links. It still returns true, so an
            // open prompt keeps such taps from whatever lies below it.
            EXPECT_TRUE(OfferTapToSdkScreens(5.0f, 5.0f, 540, 960));
            EXPECT_EQ(Application::OpenedURLs(), std::vector<std::string>{"https://example.org/privacy"});
            EXPECT_EQ(SdkPrompts::Current(), prompt);
            const ScreenBox accept = layout.buttons(1)[0];
            EXPECT_TRUE(OfferTapToSdkScreens(accept.centreX(), accept.centreY(), 540, 960));
            EXPECT_TRUE(heard.empty());  // not on the tapping thread
        }
        Advance(3.0);
        // Taken only after Advance: the handler needs the same mutex on the bridge's thread, and
        // holding it earlier would keep the answer from arriving.
        std::lock_guard lock(mutex);
        ASSERT_EQ(heard, std::vector<std::string>{"Accept"});
        // Unlike heard, threads is not cleared between the rounds, so the last entry is the one
        // that belongs to this round.
        EXPECT_EQ(threads.back(), AndroidBridge::simulation().workerThreadId());
        EXPECT_EQ(SdkPrompts::Current(), nullptr);
    }
}

TEST_F(StartupSdksTest, AFailingPopupCallThrowsAndAnAnswerWithoutReceiverIsAWarning) {
    AndroidJavaClass player{std::string(android::kPlayerClass)};
    AndroidJavaClass popup(Application::identifier() + ".TermsAndConditionPopUp");
    const auto activity = player.GetStaticObject("currentActivity");
    // A scripted outcome is used up by one call: the showPopup further down goes through without a
    // reset. The switched failure of FindClass is taken back explicitly.
    AndroidBridge::simulation().ScriptNext("showPopup", Outcome{"activity is finishing", std::nullopt, {}});
    EXPECT_THROW(popup.CallStatic("showPopup", activity, "slicefit", "t", "p"), std::runtime_error);
    AndroidBridge::failures().Fail(android::BridgeCall::FindClass, "no JVM");
    EXPECT_THROW(AndroidJavaClass{std::string(android::kPlayerClass)}, std::runtime_error);
    AndroidBridge::failures().Reset();

    Settings::SetOverride("sdk.android", {{"terms", {{"receiver", "Nobody"}}}});
    popup.CallStatic("showPopup", activity, "slicefit", "t", "p");
    // Covers both the showing of the popup and its own answer. The popup closes even though its
    // message finds no receiver.
    Advance(4.0);
    EXPECT_EQ(SdkPrompts::Current(), nullptr);
    EXPECT_TRUE(log().Contains(LogSeverity::Warning, "Nobody"));
}

TEST_F(StartupSdksTest, MessageReceiversReachEveryHandlerOfTheNameUntilItsRegistrationEnds) {
    std::vector<std::string> heard;
    // Held by pointer so that this registration can end in the middle of the test while the other
    // two stay.
    auto first =
        std::make_unique<MessageReceiver>("A", "M", [&](const std::string& m) { heard.push_back("1" + m); });
    MessageReceiver other("A", "N", [&](const std::string& m) { heard.push_back("n" + m); });
    MessageReceiver second("A", "M", [&](const std::string& m) { heard.push_back("2" + m); });
    // The handlers have run by the time Send returns, in the order they were registered, giving
    // "1x" then "2x". The receiver for "N" shares the object name but not the method, so no "nx"
    // appears.
    EXPECT_TRUE(MessageReceivers::Send("A", "M", "x"));
    first.reset();
    EXPECT_TRUE(MessageReceivers::Send("A", "M", "y"));
    EXPECT_FALSE(MessageReceivers::Send("B", "M", "z"));
    EXPECT_EQ(heard, (std::vector<std::string>{"1x", "2x", "2y"}));
}

// --- Review ----------------------------------------------------------------------------------------

TEST_F(StartupSdksTest, AReviewRequestedAndLaunchedShowsTheCardAndCompletesOnItsThread) {
    const auto request = ReviewManager::RequestReviewFlow();
    EXPECT_FALSE(request->IsDone());
    Advance(1.0);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), ReviewErrorCode::NoError);
    ASSERT_TRUE(request->GetResult().has_value());
    const auto launch = ReviewManager::LaunchReviewFlow(*request->GetResult());
    Advance(1.0);
    const auto card = SdkPrompts::Current();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->buttons(), (std::vector<std::string>{"Not now", "Submit"}));
    EXPECT_FALSE(launch->IsDone());  // waits for the card
    Advance(3.0);
    ASSERT_TRUE(launch->IsDone());
    EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError);
    EXPECT_EQ(SdkPrompts::Current(), nullptr);
    // The same info again is refused.
    const auto again = ReviewManager::LaunchReviewFlow(*request->GetResult());
    Advance(1.0);
    // An info is good for one launch, so showing the card again takes a new request. The refusal
    // arrives as the error of the operation, not as an exception.
    EXPECT_EQ(again->Error(), ReviewErrorCode::ErrorLaunchingFlow);
    EXPECT_EQ(SdkPrompts::Current(), nullptr);
}

TEST_F(StartupSdksTest, ReviewErrorCodes) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        ReviewErrorCode request;
        // Read only when the request succeeds; the NoError in the first two cases is just a
        // filler.
        ReviewErrorCode launch;
    };
    const Case cases[] = {
        {"store missing",
         [] {
             Settings::SetOverride("sdk.review", {{"playStoreInstalled", false}});
         },
         ReviewErrorCode::PlayStoreNotFound, ReviewErrorCode::NoError},
        {"request fails", [] { ReviewManager::failures().Fail(review::ReviewCall::RequestReviewFlow); },
         ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::NoError},
        {"launch fails",
         [] {
             ReviewManager::simulation().ScriptNext("LaunchReviewFlow",
                                                    Outcome{"launch broke", std::nullopt, {}});
         },
         ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchingFlow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the case before: a missing store or a switched request failure that stayed on
        // would stop the last case before it reached its launch.
        ReviewManager::Reset();
        Settings::ClearOverride("sdk.review");
        c.arrange();
        const auto request = ReviewManager::RequestReviewFlow();
        Advance(1.0);
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Error(), c.request);
        if (c.request != ReviewErrorCode::NoError) {
            // A failed request carries no info, and reading the empty optional for a launch would
            // be undefined, so the case ends here.
            EXPECT_FALSE(request->GetResult().has_value());
            continue;
        }
        const auto launch = ReviewManager::LaunchReviewFlow(*request->GetResult());
        Advance(5.0);
        ASSERT_TRUE(launch->IsDone());
        EXPECT_EQ(launch->Error(), c.launch);
        EXPECT_EQ(SdkPrompts::Current(), nullptr);
    }
    // A review info no request gave.
    const auto stray = ReviewManager::LaunchReviewFlow(review::PlayReviewInfo{999});
    Advance(1.0);
    // An info that was never given out gets the same code as one already used.
    EXPECT_EQ(stray->Error(), ReviewErrorCode::ErrorLaunchingFlow);
}

// --- The SDK layer ---------------------------------------------------------------------------------

TEST_F(StartupSdksTest, APromptLiesAboveTheSheetAndItsLinksAboveItsButtonsInsideThePanel) {
    std::vector<std::string> heard;
    // The sheet's callback writes to the same list as the prompt's, so a tap that fell through to
    // the sheet would show up in heard.
    store::PurchaseSheets::Show(std::make_shared<store::PurchaseSheet>(
        1, "cou_S", "$1.99", SdkClock::Now(), -1.0,
        [&](store::PurchaseSheet::Choice) { heard.push_back("sheet"); }));
    auto prompt = std::make_shared<SdkPrompt>("android", "slicefit", std::vector<std::string>{},
                                              std::vector<SdkPrompt::Link>{{"T", "t"}, {"P", "p"}},
                                              std::vector<std::string>{"Accept"},
                                              [&](const std::string& b) { heard.push_back(b); });
    SdkPrompts::Show(prompt);
    // The window is 540 by 960, then 1080 by 1920; the order of links, buttons and panel has to
    // hold at both sizes.
    for (const int factor : {1, 2}) {
        SCOPED_TRACE(factor);
        const SdkScreenLayout layout(540 * factor, 960 * factor);
        const ScreenBox panel = layout.panel();
        const ScreenBox accept = layout.buttons(1)[0];
        for (const ScreenBox& link : layout.buttons(2, 1)) {
            EXPECT_GE(link.y, panel.y);
            EXPECT_LE(link.y + link.height, accept.y);  // no shared point with the button row
            EXPECT_GE(link.x, panel.x);
            EXPECT_LE(link.x + link.width, panel.x + panel.width);
        }
        // Where the sheet's "Buy" button is, the prompt's button takes the tap.
        const SdkTapHit hit = HitTestSdkScreens(SdkScreensNow::Take(), layout, layout.buyButton().centreX(),
                                                layout.buyButton().centreY());
        // The hit test only reports what lies at the point and answers nothing, so the prompt is
        // still open for the second size and for the taps below.
        EXPECT_EQ(hit.target, SdkTapHit::Target::PromptButton);
        EXPECT_EQ(hit.prompt, prompt);
    }
    // Tap calls the prompt's handler before it returns, and only for the first answer, so heard
    // holds one "Accept" with no Advance in between.
    EXPECT_TRUE(prompt->Tap("Accept"));
    EXPECT_FALSE(prompt->Tap("Accept"));
    EXPECT_FALSE(SdkPrompts::Current());
    EXPECT_EQ(heard, std::vector<std::string>{"Accept"});
    // With the prompt gone the sheet is on top again.
    const SdkScreenLayout layout(540, 960);
    // Takes a new snapshot of the screens, since an earlier one would still hold the prompt.
    EXPECT_EQ(HitTestSdkScreens(SdkScreensNow::Take(), layout, layout.buyButton().centreX(),
                                layout.buyButton().centreY())
                  .target,
              SdkTapHit::Target::SheetBuy);
}

TEST_F(StartupSdksTest, WithSelfAnswerOffThePromptsWaitForATap) {
    SdkPrompts::SetAutoAnswer(false);
    SetGeography("eea");
    Heard update, form;
    ConsentInformation::Update({}, update.Callback());
    Advance(1.0);
    ConsentForm::LoadAndShowConsentFormIfRequired(form.Callback());
    const auto request = ReviewManager::RequestReviewFlow();
    Advance(1.0);
    const auto launch = ReviewManager::LaunchReviewFlow(*request->GetResult());
    // Far beyond the few seconds after which these prompts answer themselves in the other tests.
    Advance(60.0);
    EXPECT_EQ(form.size(), 0u);
    EXPECT_FALSE(launch->IsDone());
    ASSERT_EQ(SdkPrompts::All().size(), 2u);
    EXPECT_EQ(SdkPrompts::Current()->sdk(), "review");  // shown last, on top
    // The tap removes the review card at once, so Current() on the next line is already the
    // consent form and "Consent" is one of its buttons.
    EXPECT_TRUE(SdkPrompts::Current()->Tap("Not now"));
    EXPECT_TRUE(SdkPrompts::Current()->Tap("Consent"));
    // The taps close the cards, but the answers follow on the SDKs' own threads and need time to
    // pass.
    Advance(1.0);
    EXPECT_EQ(form.size(), 1u);
    EXPECT_TRUE(launch->IsDone());
    // "Not now" also completes without an error, so the result of a launch does not tell whether a
    // review was given.
    EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError);
}

}  // namespace
}  // namespace platform::sdk
