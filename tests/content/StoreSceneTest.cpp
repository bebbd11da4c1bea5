#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "content/meta/StoreBuilder.h"
#include "content/services/Purchases.h"
#include "game/pieces/SO_PieceManager.h"
#include "mediation/MainThreadDispatcher.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/store/Store.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/storage/Settings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Hierarchy.h"

namespace content {
namespace {

using platform::test::Below;

using platform::GameObject;
using platform::LogSeverity;
using platform::sdk::EventLog;
using platform::sdk::store::Store;

// The game scene with the purchase service, played by taps.
class StoreScene : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        for (const char* key : {"tutorialShowed", "tutorialTrash", "tutorialHammer"}) {
            platform::PlayerPrefs::SetInt(key, 1);
        }
        vora::MainThreadDispatcher::Create();
        db = std::make_unique<AssetDatabase>();
        RegisterScenes(*db);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        db.reset();
    }
    void Start(bool withPurchases = true) {
        if (withPurchases) {
            MakePurchases(*db);
        }
        LoadGameScene();
        for (int i = 0; i < 300 && db->game.gameplayMachine.CurrentState() != "WAIT_TOUCH"; ++i) {
            StepFrames(1);
        }
        ASSERT_EQ(db->game.gameplayMachine.CurrentState(), "WAIT_TOUCH");
        // The store's catalogue arrives within a second of its start.
        Advance(1.0);
        screen = GameObject::Find(kStoreScreenName);
        // Found only while active: the screen starts closed.
        ASSERT_EQ(screen, nullptr);
        storeButton = GameObject::Find(kStoreButtonName);
        ASSERT_NE(storeButton, nullptr);
    }
    void Tap(const GameObject& object) {
        const auto* rect = object.GetComponent<platform::RectTransform>();
        ASSERT_NE(rect, nullptr);
        platform::Input::QueueTap(rect->screenRect().center(), platform::PointerSource::Touch);
        StepFrames(1);
    }
    void OpenStore() {
        Tap(*storeButton);
        screen = GameObject::Find(kStoreScreenName);
        ASSERT_NE(screen, nullptr);
    }
    GameObject& Part(const std::string& name) {
        GameObject* found = Below(*screen, name);
        if (found == nullptr) {
            throw std::logic_error("no " + name + " in the store screen");
        }
        return *found;
    }
    std::string Price(const std::string& id) {
        return Part(kStoreBuyPrefix + id).GetComponentInChildren<platform::Text>()->text();
    }
    std::string CounterText() {
        GameObject* count = GameObject::Find("CouponsCount");
        return count ? count->GetComponent<platform::Text>()->text() : "";
    }
    static size_t Count(std::string_view sdk, std::string_view call) {
        size_t n = 0;
        for (const auto& e : EventLog::Events(sdk)) {
            n += e.call == call ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<AssetDatabase> db;
    // Not owned: both objects belong to the scene. The pointer to the screen stays null until
    // OpenStore.
    GameObject* screen = nullptr;
    GameObject* storeButton = nullptr;
};

TEST_F(StoreScene, TheCounterOpensTheStoreWithItsPacksPricedAndItsBackdropTakesTheTaps) {
    Start();
    OpenStore();
    EXPECT_TRUE(screen->activeInHierarchy());
    // The rows and the amounts below run in parallel: index 1 pairs cou_S at $1.99 with 25
    // coupons.
    const std::vector<std::pair<std::string, std::string>> rows = {{"cou_XS", "$0.99"},
                                                                   {"cou_S", "$1.99"},
                                                                   {"cou_M", "$3.99"},
                                                                   {"cou_L", "$7.99"},
                                                                   {"cou_XL", "$17.99"}};
    const char* amounts[] = {"10 coupons", "25 coupons", "50 coupons", "120 coupons", "300 coupons"};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].first);
        EXPECT_EQ(Price(rows[i].first), rows[i].second);
        EXPECT_FALSE(
            Part(kStoreBuyPrefix + rows[i].first).GetComponentInChildren<platform::Text>()->richText());
        EXPECT_EQ(Part("Pack_" + rows[i].first)
                      .transform()
                      .Find("Amount")
                      ->gameObject()
                      .GetComponent<platform::Text>()
                      ->text(),
                  amounts[i]);
    }
    EXPECT_EQ(Part("Title").GetComponent<platform::Text>()->text(), "Coupons");
    EXPECT_EQ(Part("Subtitle").GetComponent<platform::Text>()->text(), "Every pack also removes ads");

    // A tap on a piece slot, through the open store, selects nothing.
    const platform::Vector3 slot = platform::Camera::main()->WorldToScreenPoint(db->game.PositionsPieces[0]);
    platform::Input::QueueTap(platform::Vector2(slot.x, slot.y), platform::PointerSource::Touch);
    StepFrames(1);
    // -1 stands for no piece selected; a selected slot 0 gives 0, as the last check shows.
    EXPECT_EQ(game::SO_PieceManager::IndexPiecePlaced, -1);

    Tap(Part(kStoreCloseName));
    EXPECT_FALSE(screen->activeInHierarchy());
    // Closed, the same tap selects the piece.
    platform::Input::QueueTap(platform::Vector2(slot.x, slot.y), platform::PointerSource::Touch);
    StepFrames(1);
    EXPECT_EQ(game::SO_PieceManager::IndexPiecePlaced, 0);
}

TEST_F(StoreScene, BuyingAPackAddsItsCouponsOnTheCounterAndReportsItOnce) {
    Start();
    OpenStore();
    EventLog::Clear();
    Tap(Part("Buy_cou_S"));
    // The sheet answers "Buy" by itself; then the store's answer and the dispatcher's pass.
    Advance(4.0);
    // The balance began at 0, so one grant of cou_S makes 25; a second grant would show as 50.
    EXPECT_EQ(platform::SecurePrefs::GetInt("key_COUP_st", 0), 25);
    EXPECT_EQ(CounterText(), "25");
    EXPECT_EQ(Count("store", "PurchaseCompleted"), 1u);
    EXPECT_EQ(Count("singular", "InAppPurchase"), 1u);
    EXPECT_EQ(Count("gameanalytics", "NewBusinessEvent"), 1u);
    // The store stays open for another pack.
    EXPECT_TRUE(screen->activeInHierarchy());
    // On disk at once.
    platform::SecurePrefs::Reload();
    EXPECT_EQ(platform::SecurePrefs::GetInt("key_COUP_st", 0), 25);

    // Nothing replays the grant to a listener that comes later.
    int replayed = 0;
    auto late = db->meta.OnCouponAdded.Register(std::function<void(const int&)>([&](int) { ++replayed; }));
    EXPECT_EQ(replayed, 0);
}

// The earlier run was paid but stopped before its grant: the store kept it, and the wired handler grants
// it at this start and lets the store forget it.
TEST_F(StoreScene, APurchaseKeptFromAnEarlierRunIsGrantedOnceAtStart) {
    const std::string path = platform::Files::Join(dataDir(), Store::kFileName);
    // Written before Start, because the store is made in there and has to find the pending
    // purchase on disk.
    ASSERT_TRUE(platform::Files::WriteAtomic(path, R"({"pending":["cou_M"]})"));
    Start();
    EXPECT_EQ(platform::SecurePrefs::GetInt("key_COUP_st", 0), 50);
    EXPECT_EQ(CounterText(), "50");
    EXPECT_EQ(Count("store", "PurchaseCompleted"), 1u);
    EXPECT_EQ(platform::Files::Read(path), R"({"pending":[]})");

    // Bought in the scene: nothing stays pending either.
    OpenStore();
    Tap(Part("Buy_cou_XS"));
    Advance(4.0);
    // 50 from the kept purchase plus 10 for cou_XS; 110 would mean that cou_M was granted again.
    EXPECT_EQ(platform::SecurePrefs::GetInt("key_COUP_st", 0), 60);
    EXPECT_EQ(platform::Files::Read(path), R"({"pending":[]})");
}

TEST_F(StoreScene, ACancelledPurchaseIsAWarningAndTheStoreStaysOpen) {
    // Set before Start so that the choice is in place when the store is made; the sheet then
    // answers Cancel by itself.
    platform::Settings::SetOverride("sdk.store", {{"sheet", {{"autoChoice", "Cancel"}}}});
    Start();
    OpenStore();
    Tap(Part("Buy_cou_L"));
    Advance(4.0);
    EXPECT_EQ(platform::SecurePrefs::GetInt("key_COUP_st", 0), 0);
    EXPECT_EQ(CounterText(), "0");
    EXPECT_TRUE(log().Contains(LogSeverity::Warning, "purchase of cou_L not completed: UserCancelled"));
    EXPECT_TRUE(screen->activeInHierarchy());
}

TEST_F(StoreScene, PricesShowAnEllipsisUntilTheStoreHasFetchedThem) {
    Start(false);
    OpenStore();
    EXPECT_EQ(Price("cou_M"), kPriceNotFetched);
    // Fetched while the store is on screen.
    MakePurchases(*db);
    // The open screen must pick up the price by itself: it is neither closed nor opened again.
    Advance(1.0);
    EXPECT_EQ(Price("cou_M"), "$3.99");
}

TEST_F(StoreScene, TheTutorialAndTheInputKnowTheStoreScreen) {
    Start();
    // The tutorial's own reference is used, because Find could not return a closed screen.
    GameObject* store = db->meta.perks.tutorialManager.storeGO.get();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->name(), kStoreScreenName);
    EXPECT_FALSE(store->activeSelf());
}

}  // namespace
}  // namespace content
