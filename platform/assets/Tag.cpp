/*
 * Keeps a process-wide list of tag components and answers tag queries from it. Constructors append
 * to the list and the destructor removes, so it holds no pointer to a freed tag. FindFirst and
 * FindAll scan it in that order and skip tags that Listed turns down, while HasTag reads only one
 * object's own components.
 */
#include "platform/assets/Tag.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace platform {

namespace {

// Every tag component alive in the process, in creation order. Main thread only, like the
// objects it points at.
std::vector<Tag*>& Registered() {
    static std::vector<Tag*> tags;
    return tags;
}

bool Listed(const Tag& tag) {
    // A destroyed tag stays registered until its destructor runs, so alive() has to filter it out
    // before then.
    return tag.alive() && tag.gameObject().alive() && tag.gameObject().activeInHierarchy();
}

}  // namespace

Tag::Tag(std::string text) : text_(std::move(text)) {
    Registered().push_back(this);
}

Tag::Tag(const TextConstant& constant) : text_(constant.Value()), constant_(&constant) {
    Registered().push_back(this);
}

Tag::~Tag() {
    auto& tags = Registered();
    // std::remove keeps the remaining tags in creation order.
    tags.erase(std::remove(tags.begin(), tags.end(), this), tags.end());
}

GameObject* TagRegistry::FindFirst(std::string_view tag) {
    for (Tag* t : Registered()) {
        if (t->text() == tag && Listed(*t)) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

std::vector<GameObject*> TagRegistry::FindAll(std::string_view tag) {
    std::vector<GameObject*> found;
    for (Tag* t : Registered()) {
        if (t->text() != tag || !Listed(*t)) {
            continue;
        }
        GameObject* object = &t->gameObject();
        if (std::find(found.begin(), found.end(), object) == found.end()) {
            found.push_back(object);
        }
    }
    return found;
}

bool TagRegistry::HasTag(const GameObject& object, std::string_view tag) {
    for (Tag* t : object.GetComponents<Tag>()) {
        if (t->text() == tag) {
            return true;
        }
    }
    return false;
}

}  // namespace platform
