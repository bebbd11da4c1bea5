#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/game/GameAssets.h"
#include "game/board/ContainerSlices.h"
#include "tests/support/AdsStandIn.h"
#include "tests/support/EngineFixture.h"

namespace content {
class AssetDatabase;
class MetaAssets;
}  // namespace content

namespace game::test {

// A level of the real game scene, played by taps at screen points as a player would: a fresh
// asset database and engine per test, the scene loaded and run until it waits for the first tap.
// Every gameplay state entered and every gameplay command raised is recorded with its time.
class LevelFixture : public platform::test::EngineFixture {
public:
    // The slot ids of a full container, in order.
    static constexpr const char* kAllSlots = "012345";
    // All slot ids except those in `without`, in ascending order.
    static std::string SlotsExcept(const std::string& without);

protected:
    // Shared variables the test wants different from their defaults, set before the scene loads.
    virtual void Configure(content::GameAssets&) {}
    // A player who has seen the first-level and perk tutorials, so taps go straight to play;
    // the tutorial's own tests start as a new player.
    virtual bool TutorialsDone() const { return true; }
    // A player who has answered the rating prompt for good, so it never covers the board; the
    // prompt's own tests start without an answer.
    virtual bool RatePromptAnswered() const { return true; }
    // The level the scene starts at: the player's saved progress, which the load phase reads
    // into the Current level. For Configure.
    static void StoreLevel(int level);

    LevelFixture();
    ~LevelFixture() override;
    void SetUp() override;
    void TearDown() override;

    // The game wing of the fixture's asset database, and the whole of it.
    content::GameAssets& db();
    // Its meta wing.
    content::MetaAssets& meta();
    content::AssetDatabase& assets() { return *db_; }
    // The ad mediation does not run in these scenes: the stand-in answers the game's ad requests.
    platform::test::AdsStandIn standIn;

    // A tap at the screen point where the main camera sees this world point; one frame runs.
    void TapAt(platform::Vector3 world);
    void TapSlot(int slot);
    void TapContainer(int index);
    // Steps small frames until the gameplay machine is in `state`; false after maxSeconds.
    bool RunUntilState(const std::string& state, double maxSeconds = 3.0);
    bool StepUntil(const std::function<bool()>& done, double maxSeconds);
    // Selects the slot, taps the container, and plays the move out until the game waits for a
    // touch again or the level is over.
    void Place(int slot, int container);
    // The first container that takes slot's piece, or -1.
    int FittingContainer(int slot) const;
    // Plays the first slot that has a fitting container; false when none has.
    bool PlayAnyFittingMove();

    // For a level past the ones whose pieces are made to fit, with a target out of reach: every
    // container is left missing one slot that neither remaining piece is (a container missing one
    // slot takes only that slot's single piece); container 0 takes slot 0's piece first and is then
    // in the same case. The tap that places it loses the level, which this asserts.
    void LoseByTheLastFittingMove();

    ContainerSlices& Container(int index);
    // Puts slices into a container, through its undo, so its status is `status`.
    void SetStatus(int index, const std::string& status);
    std::string SlotId(int slot) const;
    int Score() const;
    int Target() const;
    const std::string& State() const;
    static double Now();

    struct Stamp {
        std::string what;
        double at;
    };
    std::vector<Stamp> states;    // gameplay states entered
    std::vector<Stamp> commands;  // commands raised on the gameplay channel
    std::vector<std::string> fx;  // sound labels
    double TimeOf(const std::vector<Stamp>& list, const std::string& what, size_t nth = 0) const;

private:
    std::unique_ptr<content::AssetDatabase> db_;
    std::vector<platform::Subscription> recorders_;
    bool debugLogs_ = false;
};

}  // namespace game::test
