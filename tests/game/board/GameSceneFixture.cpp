/*
 * Runs board tests against the real game scene on a fresh asset database. SetUp builds engine,
 * database and dealer in that order; StartLevel, EnterPlay and RunMoveCheck then walk the state
 * machines forward, each relying on the state the one before it reached. SetStatus and MakePiece
 * fill containers and pieces with slices that PoolDealer draws from the scene's pool, so they need
 * a started level. StepUntil repeats StepFrames until its condition holds or the time limit
 * passes.
 */
#include "tests/game/board/GameSceneFixture.h"

#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "services/CV_Logs.h"

namespace game::test {

Slice* PoolDealer::CreateUndoPieceInContainer(const std::string& id, platform::Vector3 position) {
    platform::GameObject* object = db_.slicesManager.GetASlice();
    if (object == nullptr) {
        return nullptr;
    }
    Slice* slice = object->GetComponent<Slice>();
    const int digit = std::stoi(id);
    // Set before switching on, since enabling the slice moves it to startPosition and hides its
    // model; ShowUndoPiece therefore has to come after.
    slice->startPosition = position;
    object->SetActive(true);
    slice->ShowUndoPiece(db_.meshes[static_cast<size_t>(digit)].Mesh, digit);
    return slice;
}

GameSceneFixture::GameSceneFixture() = default;
// Defined here because destroying the unique_ptr to AssetDatabase needs the full type, which the
// header only declares.
GameSceneFixture::~GameSceneFixture() = default;

content::GameAssets& GameSceneFixture::db() {
    return db_->game;
}

void GameSceneFixture::SetUp() {
    EngineFixture::SetUp();
    db_ = std::make_unique<content::AssetDatabase>();
    dealer_ = std::make_unique<PoolDealer>(db_->game);
    content::RegisterScenes(*db_);
}

void GameSceneFixture::TearDown() {
    // The engine first: the scene's components still point into the asset database while they
    // are torn down.
    EngineFixture::TearDown();
    // The dealer holds a reference into the database, so it goes first.
    dealer_.reset();
    db_.reset();
}

void GameSceneFixture::StartLevel() {
    content::LoadGameScene();
    ASSERT_TRUE(StepUntil([this] { return db().gameMachine.CurrentState() == "GENERATE_LEVEL"; }, 1.0));
}

void GameSceneFixture::EnterPlay() {
    db().FSM_dispatch.Raise("ingame");
    ASSERT_TRUE(StepUntil([this] { return db().gameplayMachine.CurrentState() == "WAIT_TOUCH"; }, 1.0));
}

void GameSceneFixture::RunMoveCheck() {
    // Straight from waiting to the check: going through "VALID_TOUCH" without a touched container
    // would (rightly) make the dealer complain.
    db().gameplayMachine.AddTransition("WAIT_TOUCH", "test_check", "CHECK_STATUS");
    db().SUBFSM_dispatch.Raise("test_check");
    ASSERT_EQ(db().gameplayMachine.CurrentState(), "CHECK_STATUS");
}

ContainerSlices& GameSceneFixture::Container(int index) {
    return *db().boardManager.containerList.at(static_cast<size_t>(index)).get();
}

void GameSceneFixture::SetStatus(int index, const std::string& status) {
    ContainerSlices& c = Container(index);
    // Undo gets its slices from pieceManager; the pool dealer stays in place there after the call.
    c.pieceManager = dealer_.get();
    c.Undo(status);
    ASSERT_EQ(c.Status(), status);
}

GameManager& GameSceneFixture::gameManager() {
    return *platform::GameObject::Find("GameFlow")->GetComponent<GameManager>();
}

GamePlayManager& GameSceneFixture::gamePlayManager() {
    return *platform::GameObject::Find("GameFlow")->GetComponent<GamePlayManager>();
}

bool GameSceneFixture::StepUntil(const std::function<bool()>& done, double maxSeconds, double dt) {
    const double start = now();
    while (!done()) {
        // The limit is tested before each step, so the last frame may overrun it.
        if (now() - start > maxSeconds) {
            return false;
        }
        StepFrames(1, dt);
    }
    return true;
}

double GameSceneFixture::now() {
    return platform::Time::unscaledTimeAsDouble();
}

void GameSceneFixture::MakePiece(SliceValueList& list, const std::string& id) {
    list.Clear();
    for (char digit : id) {
        Slice* s =
            dealer_->CreateUndoPieceInContainer(std::string(1, digit), platform::Vector3{0.0f, 0.22f, -4.0f});
        list.Add(platform::Ref<Slice>(s));
    }
}

// exchange returns the setting it replaces, so nested scopes each restore what they found.
DebugLogsOn::DebugLogsOn() : previous_(cv::CV_Logs::debugLogs.exchange(true)) {}
DebugLogsOn::~DebugLogsOn() {
    cv::CV_Logs::debugLogs = previous_;
}

}  // namespace game::test
