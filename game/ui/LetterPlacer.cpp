/*
 * Lays a text out as one object per character and animates the characters in. Enabling shows the
 * background and places the letters; UpdateText hides and places them again for changed text;
 * disabling hides everything. PlaceLetters reuses the existing objects when their number fits and
 * otherwise destroys and rebuilds them. Reused letters keep their old state, so running tweens
 * must be killed before they are placed again, and placing resets scale, position, colour and
 * text.
 */
#include "game/ui/LetterPlacer.h"

#include <exception>
#include <string>

#include "game/ui/TextCharacters.h"
#include "platform/core/Transform.h"
#include "platform/render/TextLabel.h"
#include "platform/timing/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "services/CV_Logs.h"

namespace game {
namespace {

platform::TextLabel* LabelOf(platform::GameObject& letter) {
    // The letter may be switched off while it is laid out.
    return letter.GetComponentInChildren<platform::TextLabel>(true);
}

// Tweens are found by their target, so the transform (scaling), the object itself and the label
// (fading) are each cleared.
void KillLetterTweens(platform::GameObject& letter) {
    platform::KillTweensOf(&letter.transform());
    platform::KillTweensOf(&letter);
    if (platform::TextLabel* label = LabelOf(letter)) {
        platform::KillTweensOf(label);
    }
}

platform::Tween FadeLabelIn(platform::TextLabel& label, float alpha, float duration) {
    // The raw pointer is safe: the tween is dropped, unrun, once its owner (the label) is destroyed.
    platform::TextLabel* target = &label;
    platform::Tween t = platform::Tween::To([target] { return target->color().a; },
                                            [target](float a) {
                                                platform::Color c = target->color();
                                                c.a = a;
                                                target->SetColor(c);
                                            },
                                            alpha, duration);
    // The target is what lets KillLetterTweens find this fade through the label; the owner ends it
    // with the label.
    t.SetTarget(target).SetOwner(target);
    return t;
}

}  // namespace

void LetterPlacer::OnEnable() {
    // Old letters go dark first; PlaceLetters then switches on those it fills with text.
    for (const platform::Ref<platform::GameObject>& letter : letters) {
        if (platform::GameObject* object = letter.get()) {
            object->SetActive(false);
        }
    }
    if (platform::GameObject* background = backGround.get()) {
        background->SetActive(true);
    }
    PlaceLetters();
}

void LetterPlacer::OnDisable() {
    // A failure while hiding is logged here and goes no further, so it does not escape into the
    // caller that disables the component.
    try {
        if (platform::GameObject* background = backGround.get()) {
            background->SetActive(false);
        }
        HideLetters();
    } catch (const std::exception& e) {
        cv::CV_Logs::Error(std::string("Exception Catched -> ") + e.what(), "");
    }
}

void LetterPlacer::UpdateText() {
    // Without this, an appear tween from the old text would go on changing the scale or alpha of a
    // reused letter.
    HideLetters();
    PlaceLetters();
}

void LetterPlacer::HideLetters() {
    for (const platform::Ref<platform::GameObject>& letter : letters) {
        if (platform::GameObject* object = letter.get()) {
            KillLetterTweens(*object);
            object->SetActive(false);
        }
    }
}

bool LetterPlacer::LettersReusable(size_t count) const {
    // The count must match exactly; a longer list is not trimmed, nor a shorter one extended.
    if (letters.size() != count) {
        return false;
    }
    for (const platform::Ref<platform::GameObject>& letter : letters) {
        const platform::GameObject* object = letter.get();
        // A letter already marked for destruction can still be reached through its handle but is
        // about to vanish, so it counts as lost.
        if (object == nullptr || object->destroyPending()) {
            return false;
        }
    }
    return true;
}

void LetterPlacer::PlaceLetters() {
    const std::vector<std::string> characters = SplitCharacters(textToSplit);
    const size_t n = characters.size();
    platform::Canvas* parent = canvas.get();

    // New text of the same length keeps the objects and only rewrites them, which avoids
    // destroying and instantiating.
    if (!LettersReusable(n)) {
        for (size_t i = letters.size(); i-- > 0;) {
            if (platform::GameObject* object = letters[i].get()) {
                platform::GameObject::Destroy(*object);
            }
        }
        letters.clear();
        // The list is already empty here, so a call made once the canvas and template are set
        // builds it afresh.
        if (parent == nullptr || !letterContainerTemplate) {
            return;
        }
        for (size_t i = 0; i < n; ++i) {
            letters.push_back(platform::Instantiate(letterContainerTemplate, &parent->transform()).ref());
        }
    }
    // An empty text has no first letter to measure below.
    if (n == 0) {
        return;
    }

    // Every copy of the template has the template's rectangle.
    const platform::RectTransform* letterRect = letters.front()->GetComponent<platform::RectTransform>();
    // The pitch from one letter to the next: the letter's width plus the spacing.
    const float w = (letterRect != nullptr ? letterRect->rect().width : 0.0f) + spacing;
    const float count = static_cast<float>(n);
    const float W = parent != nullptr ? parent->rectTransform().rect().width : 0.0f;
    float x0 = 0.0f;
    // x0 is the first letter's position, measured from the middle of the canvas; the others follow
    // at steps of w. With W 400, w 50 and leftMargin 20, Left gives 20 - 200 + 25 = -155, then
    // -105, -55 and so on.
    switch (alignment) {
        case AlignmentOptions::Center:
            x0 = w / 2.0f - (w * count - spacing) / 2.0f;
            break;
        case AlignmentOptions::Left:
            x0 = leftMargin - W / 2.0f + w / 2.0f;
            break;
        case AlignmentOptions::Right:
            // Here x0 depends on the number of letters, as the line grows leftwards: W 400, w 50,
            // spacing 10, rightMargin 30 and three letters give 200 - 140 - 30 + 25 = 55.
            x0 = W / 2.0f - (w * count - spacing) - rightMargin + w / 2.0f;
            break;
    }

    // The stagger step grows with each letter that is animated, so later letters wait longer and
    // play shorter, and the title still settles at about durationAnimationAppear.
    float step = -delayAnim;
    for (size_t i = 0; i < n; ++i) {
        platform::GameObject& letter = *letters[i];
        const float index = static_cast<float>(i);
        platform::Transform& t = letter.transform();
        // A scaling killed midway leaves a reused letter at a partial size, and the fade branch
        // does not set the scale itself.
        t.SetLocalScale(platform::Vector3::one());
        t.SetLocalPosition(platform::Vector3{x0 + w * index, yPosition, 0.0f});
        platform::TextLabel* label = LabelOf(letter);
        if (label != nullptr) {
            // Also restores the alpha that an interrupted fade left behind. A letter without a
            // label is not switched on.
            label->SetColor(colorText);
            label->SetText(characters[i]);
            letter.SetActive(true);
        }
        // A blank keeps its place in the line but is not animated and does not raise the step.
        if (IsBlank(characters[i])) {
            continue;
        }
        step += delayAnim;
        // The step is multiplied by the index, so the waits spread out: with delayAnim 0.1 the
        // letters of "abc" wait 0, 0.1 and 0.4 s. In "a b" the blank leaves the step alone, so b
        // has step 0.1 and index 2 and waits 0.2 s.
        const float wait = step * index;
        // For that b, with durationAnimationAppear 1, the duration is 1 - 0.1 * 2 / 3, about 0.93
        // s.
        const float duration = durationAnimationAppear - step * (count - 1.0f) / count;
        switch (animationOnAppear) {
            case AnimationType::FADE:
                if (label != nullptr) {
                    platform::Color hidden = colorText;
                    hidden.a = 0.0f;
                    // Hidden at once, because the fade begins only after its wait and the letter
                    // would be visible until then.
                    label->SetColor(hidden);
                    // Ends at the alpha of colorText rather than at 1, so a translucent text
                    // colour stays translucent.
                    FadeLabelIn(*label, colorText.a, duration).SetDelay(wait).SetEase(easeAnimation);
                }
                break;
            case AnimationType::SCALE:
                // Shrunk to nothing at once for the same reason: the scaling starts only after the
                // wait.
                t.SetLocalScale(platform::Vector3::zero());
                platform::ScaleTo(t, scaleToValue, duration).SetDelay(wait).SetEase(easeAnimation);
                break;
        }
    }
}

}  // namespace game
