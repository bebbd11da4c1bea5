/*
 * Moves a button's label and image down on pointer down and back on pointer up. Start attaches
 * both handlers to the button, the first press finds the two parts and records their rest
 * positions, and later presses and releases work from those records. OnDestroy detaches the
 * handlers again.
 */
#include "game/ui/ButtonPressEffect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace game {
namespace {

platform::Vector3 Lowered(platform::Vector3 rest, float offset) {
    // The argument is a copy, so the remembered rest position stays as it was.
    rest.y -= offset;
    return rest;
}

}  // namespace

void ButtonPressEffect::Start() {
    if (!button) {
        button = platform::Ref<platform::Button>(gameObject().GetComponent<platform::Button>());
    }
    platform::Button* b = button.get();
    if (b == nullptr) {
        return;
    }
    // Kept apart from the public button field, so that the listeners are removed from the button
    // they were added to even if that field is changed later.
    subscribed_ = button;
    const platform::Ref<ButtonPressEffect> self(*this);
    downId_ = b->onPointerDown.AddListener(self, &ButtonPressEffect::OnPointerDown);
    upId_ = b->onPointerUp.AddListener(self, &ButtonPressEffect::OnPointerUp);
}

void ButtonPressEffect::OnDestroy() {
    Unsubscribe();
}

void ButtonPressEffect::Unsubscribe() {
    // The button may live on another object that outlives this one.
    if (platform::Button* b = subscribed_.get()) {
        b->onPointerDown.RemoveListener(downId_);
        b->onPointerUp.RemoveListener(upId_);
    }
    // An empty handle makes a second call do nothing.
    subscribed_.Reset();
}

void ButtonPressEffect::OnPointerDown() {
    platform::Button* b = button.get();
    if (b == nullptr || !isActiveAndEnabled()) {
        return;
    }
    // Once a label is held, the rest positions are not read again; reading them during a press
    // would record the lowered place as rest.
    if (!buttonText) {
        platform::GameObject& root = b->gameObject();
        buttonText = platform::Ref<platform::TextLabel>(root.GetComponentInChildren<platform::TextLabel>());
        if (platform::TextLabel* label = buttonText.get()) {
            originalPosition = label->transform().localPosition();
        }
        image = platform::Ref<platform::Image>(root.GetComponentInChildren<platform::Image>());
        if (platform::Image* picture = image.get()) {
            originalPositionImage = picture->transform().localPosition();
        }
    }
    if (platform::TextLabel* label = buttonText.get()) {
        // Set from rest, not from the current place: with rest y 20 and offset 5, a first and a
        // second down both give 15.
        label->transform().SetLocalPosition(Lowered(originalPosition, yOffset));
    }
    if (platform::Image* picture = image.get()) {
        picture->transform().SetLocalPosition(Lowered(originalPositionImage, yOffset));
    }
}

void ButtonPressEffect::OnPointerUp() {
    // Heard even while disabled: a component switched off between down and up must not leave its
    // label pushed down.
    if (platform::TextLabel* label = buttonText.get()) {
        // Before the first press both handles are empty, so an early up moves nothing.
        label->transform().SetLocalPosition(originalPosition);
    }
    if (platform::Image* picture = image.get()) {
        picture->transform().SetLocalPosition(originalPositionImage);
    }
}

}  // namespace game
