#pragma once

#include <string>
#include <utility>

#include "platform/render/TextLabel.h"

namespace platform {

// A text label on the UI, drawn inside its element's rectangle (aligned horizontally by
// alignment(), centred vertically), with rich-text markup (TextLabel.h).
class Text : public TextLabel {
public:
    Text() = default;
    explicit Text(std::string text) : TextLabel(std::move(text)) {}

    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

private:
    bool raycastTarget_ = true;
};

}  // namespace platform
