#include "tests/game/level/LevelFixture.h"

#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "game/board/SO_BoardManager.h"
#include "game/pieces/SO_PieceManager.h"
#include "game/score/SO_ScoreManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/sdk/EventLog.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecurePrefs.h"
#include "services/CV_Logs.h"

namespace game::test {

namespace {
// Small steps, so that the recorded times are close to the times the game asked for.
constexpr double kStep = 0.005;
}  // namespace

// Constructor and destructor are defined here, where AssetDatabase is a complete type, as
// destroying db_ requires.
LevelFixture::LevelFixture() = default;
LevelFixture::~LevelFixture() = default;

// Valid only between SetUp and TearDown, while db_ holds a database.
content::GameAssets& LevelFixture::db() {
    return db_->game;
}

content::MetaAssets& LevelFixture::meta() {
    return db_->meta;
}

void LevelFixture::SetUp() {
    EngineFixture::SetUp();
    debugLogs_ = cv::CV_Logs::debugLogs.exchange(true);
    platform::sdk::EventLog::SetFilePath(std::string());
    platform::sdk::EventLog::Clear();
    SO_PieceManager::IndexPiecePlaced = -1;
    SO_BoardManager::touchedContainer = nullptr;

    db_ = std::make_unique<content::AssetDatabase>();
    // The deck's build seeded Random with its own seed; the session gets the test's seed back.
    platform::Random::Seed(kSeed);
    if (TutorialsDone()) {
        for (const char* key : {"tutorialShowed", "tutorialTrash", "tutorialHammer"}) {
            platform::PlayerPrefs::SetInt(key, 1);
        }
    }
    if (RatePromptAnswered()) {
        platform::PlayerPrefs::SetInt("showedRate", 1);
    }
    Configure(db_->game);
    recorders_.push_back(db_->game.gameplayMachine.StateChanged().Register(
        std::function<void(const std::string&)>([this](const std::string& s) {
            states.push_back({s, Now()});
        })));
    recorders_.push_back(db_->game.SUBFSM_dispatch.Register(
        std::function<void(const std::string&)>([this](const std::string& c) {
            commands.push_back({c, Now()});
        })));
    recorders_.push_back(db_->game.OnFX.Register(
        std::function<void(const std::string&)>([this](const std::string& l) { fx.push_back(l); })));

    content::PerksAssets& perks = db_->meta.perks;
    standIn.OnRequest_RV = &perks.OnRequest_RV;
    standIn.OnReward = &perks.OnReward;
    standIn.OnRewardedVideoDismiss = &perks.OnRewardedVideoDismiss;
    standIn.OnIncreaseVideoInSequenceCounter = &perks.OnIncreaseVideoInSequenceCounter;
    standIn.REQUEST_Interstitial = &db_->meta.REQUEST_Interstitial;
    standIn.OnLoad();

    content::RegisterScenes(*db_);
    content::LoadGameScene();
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH"));
}

void LevelFixture::TearDown() {
    standIn.OnUnload();
    recorders_.clear();
    // The engine first: the scene's components point into the asset database while torn down.
    EngineFixture::TearDown();
    db_.reset();
    cv::CV_Logs::debugLogs = debugLogs_;
}

// Takes a level counted from 1 and stores an index counted from 0: level 3 is saved as 2. Call it
// before the scene loads, for example from Configure.
void LevelFixture::StoreLevel(int level) {
    platform::SecurePrefs::SetInt("svdLVL", level - 1);
}

// Projects the world point through the main camera and queues a touch there. The tap is only
// handled in the frame stepped afterwards, so that step belongs to the tap.
void LevelFixture::TapAt(platform::Vector3 world) {
    const platform::Camera* camera = platform::Camera::main();
    ASSERT_NE(camera, nullptr);
    const platform::Vector3 screen = camera->WorldToScreenPoint(world);
    platform::Input::QueueTap(platform::Vector2(screen.x, screen.y), platform::PointerSource::Touch);
    StepFrames(1, kStep);
}

void LevelFixture::TapSlot(int slot) {
    TapAt(db().PositionsPieces[static_cast<size_t>(slot)]);
}

void LevelFixture::TapContainer(int index) {
    TapAt(Container(index).transform().position());
}

// Tests the condition before each step, so one that already holds costs no game time. False means
// the limit ran out, which can be overrun by one step.
bool LevelFixture::StepUntil(const std::function<bool()>& done, double maxSeconds) {
    const double start = Now();
    while (!done()) {
        if (Now() - start > maxSeconds) {
            return false;
        }
        StepFrames(1, kStep);
    }
    return true;
}

// Returns at once if the machine is already in that state. To wait for the next "WAIT_TOUCH", the
// game must have left the current one first.
bool LevelFixture::RunUntilState(const std::string& state, double maxSeconds) {
    return StepUntil([this, &state] { return State() == state; }, maxSeconds);
}

// A move is two taps: the first selects the slot, the second the container. The state must be
// "VALID_TOUCH" right after the second tap, and then the move gets 5 s to settle, ending either in
// the next turn or in the end of the level.
void LevelFixture::Place(int slot, int container) {
    TapSlot(slot);
    ASSERT_EQ(SO_PieceManager::IndexPiecePlaced, slot);
    TapContainer(container);
    ASSERT_EQ(State(), "VALID_TOUCH") << "slot " << slot << " into container " << container;
    ASSERT_TRUE(StepUntil([this] { return State() == "WAIT_TOUCH" || State() == "FINISH"; }, 5.0));
}

// Gives the first container in board order that takes the piece, or -1 when the slot is empty or
// nothing fits.
int LevelFixture::FittingContainer(int slot) const {
    if (SlotId(slot).empty()) {
        return -1;
    }
    const auto& list = db_->game.boardManager.containerList;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->CanRecivePiece(&db_->game.pieces[static_cast<size_t>(slot)])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Tries the slots from 0 to 2 and plays the first that fits somewhere. False means that no move is
// left.
bool LevelFixture::PlayAnyFittingMove() {
    for (int slot = 0; slot < 3; ++slot) {
        const int container = FittingContainer(slot);
        if (container >= 0) {
            Place(slot, container);
            return true;
        }
    }
    return false;
}

// at() checks the range, and a negative index becomes a huge unsigned one that it rejects as well.
ContainerSlices& LevelFixture::Container(int index) {
    return *db().boardManager.containerList.at(static_cast<size_t>(index)).get();
}

std::string LevelFixture::SlotsExcept(const std::string& without) {
    std::string out;
    for (const char* c = kAllSlots; *c != '\0'; ++c) {
        if (without.find(*c) == std::string::npos) {
            out += *c;
        }
    }
    return out;
}

void LevelFixture::LoseByTheLastFittingMove() {
    const std::string piece0 = SlotId(0);
    const auto freeSlot = [&](const std::string& alsoAvoid) {
        for (const char* c = kAllSlots; *c != '\0'; ++c) {
            const std::string single(1, *c);
            if (single != SlotId(1) && single != SlotId(2) && alsoAvoid.find(*c) == std::string::npos) {
                return *c;
            }
        }
        return '\0';
    };
    const char left0 = freeSlot(piece0);
    ASSERT_NE(left0, '\0');
    SetStatus(0, SlotsExcept(piece0 + left0));
    for (int i = 1; i < 6; ++i) {
        SetStatus(i, SlotsExcept(std::string(1, freeSlot(""))));
    }
    Place(0, 0);
    ASSERT_EQ(State(), "FINISH");
    ASSERT_FALSE(db().won.Value());
}

void LevelFixture::SetStatus(int index, const std::string& status) {
    ContainerSlices& c = Container(index);
    // Undo sets the slices directly, without a move or a score. It leaves a container alone when
    // only the order differs, so asking for "10" on one that holds "01" fails the assertion below.
    c.Undo(status);
    ASSERT_EQ(c.Status(), status);
}

// Gives an empty id for a slot beyond the list, the same answer as for a piece already placed.
std::string LevelFixture::SlotId(int slot) const {
    const auto& ids = db_->game.consecutivePieces.list();
    return static_cast<size_t>(slot) < ids.size() ? ids[static_cast<size_t>(slot)] : std::string();
}

int LevelFixture::Score() const {
    return static_cast<std::int32_t>(SO_ScoreManager::protectedScore);
}

int LevelFixture::Target() const {
    return static_cast<std::int32_t>(SO_ScoreManager::protectedScoreToReach);
}

// Reads the nested gameplay machine, not the outer game machine, which stays in "INGAME" during
// play.
const std::string& LevelFixture::State() const {
    return db_->game.gameplayMachine.CurrentState();
}

double LevelFixture::Now() {
    return platform::Time::unscaledTimeAsDouble();
}

double LevelFixture::TimeOf(const std::vector<Stamp>& list, const std::string& what, size_t nth) const {
    for (const Stamp& s : list) {
        // nth counts from 0 and drops only on a match, because && skips the decrement otherwise.
        // With "reset" at 1.0 and 2.0, nth 1 gives 2.0 and nth 2 gives -1.0.
        if (s.what == what && nth-- == 0) {
            return s.at;
        }
    }
    return -1.0;
}

}  // namespace game::test
