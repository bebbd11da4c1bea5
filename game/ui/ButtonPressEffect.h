#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class Button;
class Image;
class TextLabel;
}  // namespace platform

namespace game {

// Pushes a button's label and image down by yOffset while the pointer is down on it, and puts them
// back when it goes up. The label and image are found at the first press (the first of each on the
// button's object or below it) and their rest places remembered then, so a press never moves them
// further than yOffset from rest, however many downs come without an up.
class ButtonPressEffect : public platform::Component {
public:
    // Its own object's button when unset.
    platform::Ref<platform::Button> button;
    float yOffset = 5.0f;
    platform::Vector3 originalPosition;
    platform::Vector3 originalPositionImage;
    platform::Ref<platform::TextLabel> buttonText;
    platform::Ref<platform::Image> image;

    void Start() override;
    void OnDestroy() override;

    void OnPointerDown();
    void OnPointerUp();

private:
    void Unsubscribe();

    platform::Ref<platform::Button> subscribed_;
    std::uint64_t downId_ = 0;
    std::uint64_t upId_ = 0;
};

}  // namespace game
