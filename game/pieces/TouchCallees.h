#pragma once

namespace game {

class ContainerSlices;

// What the touch input asks of the first-level tutorial: its current step (-1 none, 0 to 3 the
// first level's steps, 5 hammer, 6 trash), the "select a piece first" advice, and the cue to
// move on. The tutorial implements it.
class TouchTutorial {
public:
    virtual ~TouchTutorial() = default;
    virtual int TutorialStep() const = 0;
    virtual void Alert() = 0;
    virtual void CheckIfATutorialToShow() = 0;
};

// What the touch input hands the hammer perk: the container the player chose to strike.
class HammerTarget {
public:
    virtual ~HammerTarget() = default;
    virtual void ClickedAContainer(ContainerSlices& container) = 0;
};

}  // namespace game
