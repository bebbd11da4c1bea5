#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/timing/Ease.h"

namespace platform {
class Canvas;
}

namespace game {

// Lays a title out as one object per character, side by side under a canvas, and brings the
// letters in one after another, each by scale or by fade. Blank characters keep their place but are
// not animated and do not count in the stagger.
//
// The letters are rebuilt each time the component is enabled and on UpdateText; the same objects
// are reused while the text keeps its length.
class LetterPlacer : public platform::Component {
public:
    enum class AnimationType { SCALE = 0, FADE = 1 };
    enum class AlignmentOptions { Center = 0, Left = 1, Right = 2 };

    AnimationType animationOnAppear = AnimationType::SCALE;
    float durationAnimationAppear = 1.0f;
    float delayAnim = 0.1f;
    platform::Ease easeAnimation = platform::Ease::OutBack;
    float scaleToValue = 1.0f;
    platform::Ref<platform::GameObject> backGround;
    platform::Color colorText = platform::Color::white();
    std::vector<platform::Ref<platform::GameObject>> letters;
    // Parent of the letters; its width is the width they are aligned in.
    platform::Ref<platform::Canvas> canvas;
    // One letter: a rectangle with a text label inside. Its width sets the letters' pitch.
    platform::Prefab letterContainerTemplate;
    std::string textToSplit;
    AlignmentOptions alignment = AlignmentOptions::Center;
    float leftMargin = 50.0f;
    float rightMargin = 50.0f;
    float yPosition = 0.0f;
    float spacing = 10.0f;

    void OnEnable() override;
    void OnDisable() override;

    void UpdateText();
    void PlaceLetters();

private:
    // Kills a letter's tweens and its label's, and switches it off. Letters already destroyed (a
    // scene being unloaded takes them with it) are passed over.
    void HideLetters();
    bool LettersReusable(size_t count) const;
};

}  // namespace game
