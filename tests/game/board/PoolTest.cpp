#include <gtest/gtest.h>

#include <vector>

#include "content/Game.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "tests/game/board/GameSceneFixture.h"

namespace game::test {
namespace {

class Pool : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        StartLevel();
        // The first deal has taken slices from the pool; these tests start from a free pool.
        db().slicesManager.DisableAllSlices();
        pool = platform::GameObject::Find("Pooling_Slices");
        ASSERT_NE(pool, nullptr);
    }
    platform::GameObject& Child(int i) { return pool->transform().GetChild(i).gameObject(); }

    platform::GameObject* pool = nullptr;
};

TEST_F(Pool, HandsOutTheFirstFreeSliceInChildOrder) {
    ASSERT_EQ(pool->transform().childCount(), 45);
    for (int i = 0; i < 45; ++i) {
        ASSERT_FALSE(Child(i).activeSelf()) << i;  // the template is off
    }
    EXPECT_EQ(db().slicesList.Count(), 45u);

    platform::GameObject* first = db().slicesManager.GetASlice();
    EXPECT_EQ(first, &Child(0));
    first->SetActive(true);
    EXPECT_EQ(db().slicesManager.GetASlice(), &Child(1));
    Child(1).SetActive(true);
    Child(2).SetActive(true);
    // Freed again: the earliest free child wins, though later ones are free too.
    first->SetActive(false);
    EXPECT_EQ(db().slicesManager.GetASlice(), &Child(0));
}

TEST_F(Pool, GrowsByOneSwitchedOffCopyWhenEverySliceIsInUse) {
    for (int i = 0; i < 45; ++i) {
        Child(i).SetActive(true);
    }
    // Also when the template itself is switched on: the copy is still handed out off.
    const platform::Prefab original = db().slicesManager.sliceTemplate;
    db().slicesManager.sliceTemplate = [original](platform::GameObject& root) {
        original(root);
        root.SetActive(true);
        root.transform().SetPosition(platform::Vector3{9.0f, 9.0f, 9.0f});
    };
    platform::GameObject* grown = db().slicesManager.GetASlice();
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(pool->transform().childCount(), 46);
    EXPECT_EQ(grown, &Child(45));
    EXPECT_EQ(db().slicesList.Count(), 46u);
    EXPECT_FALSE(grown->activeSelf());

    // The taker's switch-on runs the slice's enable step, as for any pooled slice.
    Slice* slice = grown->GetComponent<Slice>();
    slice->startPosition = platform::Vector3{1.0f, 0.22f, -3.0f};
    grown->SetActive(true);
    EXPECT_EQ(grown->transform().position(), slice->startPosition);
    EXPECT_FLOAT_EQ(grown->transform().localScale().x, slice->scaledDimension);
    EXPECT_FALSE(slice->modelGO->activeSelf());

    db().slicesManager.DisableAllSlices();
    for (int i = 0; i < 46; ++i) {
        EXPECT_FALSE(Child(i).activeSelf()) << i;
    }
    EXPECT_EQ(db().slicesManager.GetASlice(), &Child(0));  // reused, no further growth
    EXPECT_EQ(pool->transform().childCount(), 46);
}

TEST_F(Pool, EachLoadMakesANewPoolForTheNewScene) {
    content::LoadGameScene();
    StepUntil([this] { return db().gameMachine.CurrentState() == "GENERATE_LEVEL"; }, 1.0);
    platform::GameObject* again = platform::GameObject::Find("Pooling_Slices");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->transform().childCount(), 45);
    EXPECT_EQ(db().slicesList.Count(), 45u);
    EXPECT_EQ(db().boardManager.containerList.size(), 6u);
    EXPECT_TRUE(db().boardManager.particleComplete);
}

}  // namespace
}  // namespace game::test
