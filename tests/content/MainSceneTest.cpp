/*
 * Loads the game scene from a fresh asset database and checks that what was built agrees with the
 * data behind it: board layout, materials, piece slots, touch areas and shared managers. The
 * database holds the managers and state machines, while the scene objects are found by tag or name
 * and point back into it. The order of tagged objects matters, since layout entries and slot
 * positions are matched to them by index.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "content/game/BoardLayout.h"
#include "game/board/ContainerSlices.h"
#include "game/pieces/InputHandler.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "tests/support/EngineFixture.h"

namespace content {
namespace {

class MainScene : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        db = std::make_unique<AssetDatabase>();
        RegisterScenes(*db);
    }
    void TearDown() override {
        // Scene components hold plain pointers into the database, such as pieceManager, so it must
        // still exist while the base class tears down.
        EngineFixture::TearDown();
        db.reset();
    }
    std::unique_ptr<AssetDatabase> db;
};

TEST_F(MainScene, GameSceneHasBuildIndexTwo) {
    EXPECT_EQ(platform::SceneManager::sceneCountInBuildSettings(), 3);
    EXPECT_EQ(platform::SceneManager::BuildIndexOf(kGameSceneName), kGameSceneBuildIndex);
    LoadGameScene();
    EXPECT_EQ(platform::SceneManager::ActiveScene().name, "03_Main");
    EXPECT_EQ(platform::SceneManager::ActiveScene().buildIndex, 2);
    EXPECT_NE(platform::Camera::main(), nullptr);
}

TEST_F(MainScene, BoardMatchesItsLayout) {
    LoadGameScene();
    StepFrames(1);  // the containers take their materials before their first frame
    const auto objects = platform::TagRegistry::FindAll(db->game.TAG_SliceContainer);
    const auto& layout = BoardLayout();
    ASSERT_EQ(objects.size(), layout.size());
    ASSERT_GE(objects.size(), 5u);  // the first-level tutorial points at index 4
    bool left = false, right = false;
    // Shared across all containers: a second insert of the same pointer fails, whether the
    // material repeats within one container or turns up in another.
    std::set<const platform::Material*> materials;
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        auto* c = objects[i]->GetComponent<game::ContainerSlices>();
        ASSERT_NE(c, nullptr);
        const float x = objects[i]->transform().position().x;
        EXPECT_NE(x, 0.0f);
        (x < 0 ? left : right) = true;
        // Fatal on a mismatch, because the loop below uses n as an index into both lists.
        ASSERT_EQ(c->neighborsContainers.size(), layout[i].neighbours.size());
        for (size_t n = 0; n < c->neighborsContainers.size(); ++n) {
            const auto* other = c->neighborsContainers[n].get();
            // The layout names neighbours by index, so an entry of 3 means the object FindAll
            // returned fourth; this holds only while tag order equals layout order.
            EXPECT_EQ(&other->gameObject(), objects[static_cast<size_t>(layout[i].neighbours[n])]);
            // Neighbourhood is mutual.
            bool back = false;
            for (const auto& r : other->neighborsContainers) {
                back = back || r.get() == c;
            }
            EXPECT_TRUE(back);
        }
        // One bar per neighbour; every ring and bar material belongs to this container alone.
        EXPECT_EQ(c->indexesFillBarMat.size(), c->neighborsContainers.size());
        EXPECT_EQ(c->fillInverted.size(), c->neighborsContainers.size());
        EXPECT_TRUE(materials.insert(c->GetCircleMaterial().get()).second);
        for (const auto& bar : c->materialsFillBars) {
            ASSERT_NE(bar, nullptr);
            EXPECT_TRUE(materials.insert(bar.get()).second);
        }
    }
    EXPECT_TRUE(left && right);
}

// No scene is loaded here: the buffer sizes belong to the channels as the database builds them.
TEST_F(MainScene, OneShotChannelsKeepNoPayload) {
    for (platform::TextEventChannel* channel :
         {&db->game.FSM_dispatch, &db->game.SUBFSM_dispatch, &db->game.OnFX, &db->game.OnVibration,
          &db->game.SkeletalAnimation_Avatar}) {
        EXPECT_EQ(channel->bufferSize(), 0u) << channel->name();
    }
    for (platform::StateMachine* machine : {&db->game.gameMachine, &db->game.gameplayMachine}) {
        EXPECT_EQ(machine->StateChanged().bufferSize(), 0u);
        EXPECT_EQ(machine->StateChangedWithHistory().bufferSize(), 0u);
    }
}

TEST_F(MainScene, EachLoadStartsBothMachinesOver) {
    LoadGameScene();
    // Events sent between the two loads give the machines a chance to leave their first states,
    // which the second load must restore.
    db->game.gameplayMachine.Dispatch("start_game");
    db->game.gameMachine.Dispatch("generate_level");
    LoadGameScene();
    EXPECT_EQ(db->game.gameMachine.CurrentState(), "LOAD_DATA");
    EXPECT_EQ(db->game.gameplayMachine.CurrentState(), "NEW_GAME");
}

TEST_F(MainScene, SliceTemplateIsOffAndThePoolFitsAFullBoardAndHand) {
    // The pool size follows the layout: one more container raises the expected count by kCapacity,
    // and the 9 is a fixed extra on top.
    EXPECT_EQ(db->game.slicesManager.numberOfSlices, static_cast<int>(BoardLayout().size()) * kCapacity + 9);
    LoadGameScene();
    platform::GameObject& copy = platform::Instantiate(db->game.slicesManager.sliceTemplate);
    // The copy is checked rather than the template, so the off state has to carry over through
    // Instantiate.
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_NE(copy.GetComponent<game::Slice>(), nullptr);
}

TEST_F(MainScene, PieceSlotsAreDistinctOnScreenAndTheirTouchAreasGiveTheSlotBySiblingIndex) {
    LoadGameScene();
    const auto areas = platform::TagRegistry::FindAll(db->game.TAG_TriggerPiece);
    ASSERT_EQ(areas.size(), db->game.PositionsPieces.Count());
    ASSERT_EQ(areas.size(), 3u);
    const platform::Transform* parent = areas[0]->transform().parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->childCount(), 3);
    // Only x and z form the key, so two slots that differ just in height count as the same one.
    std::set<std::pair<float, float>> seen;
    for (size_t k = 0; k < areas.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(areas[k]->transform().parent(), parent);
        // The sibling index is what ties a touch area to its slot: area k, child k and
        // PositionsPieces[k] must be one place.
        EXPECT_EQ(areas[k]->transform().GetSiblingIndex(), static_cast<int>(k));
        const platform::Vector3 at = db->game.PositionsPieces[k];
        EXPECT_EQ(areas[k]->transform().position(), at);
        EXPECT_TRUE(seen.insert({at.x, at.z}).second) << "a slot is found by its position";
        // Projected through the main camera, each slot has to land strictly inside the screen, or
        // its centre could not be touched.
        const platform::Vector3 screen = platform::Camera::main()->WorldToScreenPoint(at);
        EXPECT_GT(screen.x, 0.0f);
        EXPECT_LT(screen.x, static_cast<float>(platform::Screen::width()));
        EXPECT_GT(screen.y, 0.0f);
        EXPECT_LT(screen.y, static_cast<float>(platform::Screen::height()));
    }
    // One arrival and one trash effect per slot.
    EXPECT_EQ(platform::TagRegistry::FindAll(db->game.TAG_ParticleArrive).size(), 3u);
    EXPECT_EQ(platform::TagRegistry::FindAll(db->game.TAG_ParticleTrash).size(), 3u);
}

TEST_F(MainScene, SharedListsAndVariablesAreTheSameObjectsEverywhere) {
    LoadGameScene();
    ASSERT_EQ(db->game.boardManager.pieces.size(), 3u);
    EXPECT_EQ(db->game.boardManager.pieces, db->game.pieceManager.pieces);
    // Addresses are compared, not values, because an equal copy would pass a value check yet miss
    // later changes.
    EXPECT_EQ(db->game.deckManager.capacityPiesVariable, &db->game.capacityPie);
    EXPECT_EQ(db->game.checkerStatusManager.progressbar, &db->game.progressBarManager);
    for (platform::GameObject* object : platform::TagRegistry::FindAll(db->game.TAG_SliceContainer)) {
        auto* c = object->GetComponent<game::ContainerSlices>();
        EXPECT_EQ(c->pieceManager, &db->game.pieceManager);
        EXPECT_EQ(c->capacityPie, &db->game.capacityPie);
        EXPECT_EQ(c->slicesPiece, db->game.pieceManager.slicesPiece);
    }
    platform::GameObject* input = platform::GameObject::Find("InputHandler");
    ASSERT_NE(input, nullptr);
    auto* handler = input->GetComponent<game::InputHandler>();
    EXPECT_EQ(handler->touchOn, &db->game.InputOn);
    EXPECT_EQ(handler->SUB_FSM, &db->game.gameplayMachine);
    EXPECT_NE(handler->touchAction, nullptr);
    EXPECT_NE(handler->mouseClickAction, nullptr);
    EXPECT_NE(handler->select.get(), nullptr) << "the marker is found when the input wakes";
    // The deck's data build: full size, and the same deck for every build.
    EXPECT_EQ(db->game.deck.Count(), 100u);
    // A second database builds its deck from scratch, so equal lists show that two builds give the
    // same order.
    AssetDatabase other;
    EXPECT_EQ(other.game.deck.list(), db->game.deck.list());
}

}  // namespace
}  // namespace content
