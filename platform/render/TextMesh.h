#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/render/InstanceList.h"
#include "platform/render/TextLabel.h"

namespace platform {

// A text label in the world (the "+N" score popups): drawn by the front end facing the screen, at
// the main camera's projection of the object's position, fontSize() screen pixels high, aligned
// around that point by alignment(), while the component is enabled on an active object.
class TextMesh : public TextLabel {
public:
    TextMesh() { InstanceList<TextMesh>::Add(this); }
    explicit TextMesh(std::string text) : TextLabel(std::move(text)) { InstanceList<TextMesh>::Add(this); }
    ~TextMesh() override { InstanceList<TextMesh>::Remove(this); }

    static const std::vector<TextMesh*>& All() { return InstanceList<TextMesh>::All(); }
};

}  // namespace platform
