#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/TextConstant.h"
#include "platform/core/Component.h"

namespace platform {

class GameObject;

// A tag component: marks its object with one tag text so that the tag registry can find it.
// An object may carry several. The tag is fixed at construction; a tag made from a text
// constant remembers it, for callers that tell tags apart by asset identity.
class Tag : public Component {
public:
    explicit Tag(std::string text);
    explicit Tag(const TextConstant& constant);
    ~Tag() override;

    const std::string& text() const { return text_; }
    // The constant the tag was made from, or nullptr.
    const TextConstant* constant() const { return constant_; }

private:
    std::string text_;
    const TextConstant* constant_ = nullptr;
};

// The process-wide registry of tagged objects.
//
// It lists objects in the order their tags were created, which for a scene's objects is the
// order the scene builder tagged them; that order does not change while the objects live, so
// lists indexed by position (the board's containers) stay aligned for the scene's life. Only
// objects active in the hierarchy are listed; objects whose destruction is pending at the end
// of the frame still are, like any other engine search.
struct TagRegistry {
    static GameObject* FindFirst(std::string_view tag);
    static GameObject* FindFirst(const TextConstant& tag) { return FindFirst(tag.Value()); }
    // Each object once, even when it carries the tag twice.
    static std::vector<GameObject*> FindAll(std::string_view tag);
    static std::vector<GameObject*> FindAll(const TextConstant& tag) { return FindAll(tag.Value()); }

    // Whether the object carries a tag component with that text (active or not).
    static bool HasTag(const GameObject& object, std::string_view tag);
    static bool HasTag(const GameObject& object, const TextConstant& tag) {
        return HasTag(object, tag.Value());
    }
};

}  // namespace platform
