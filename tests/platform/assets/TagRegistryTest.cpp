/*
 * Checks the lookup of game objects by tag text. Tests attach Tag components to objects and then
 * ask the registry, which is reached through static calls, for all matches or the first. The
 * results depend on the order of tagging, on whether an object and its parents are active, and on
 * the lifetime of objects and engine. Tags match by their text, while each component still
 * remembers which TextConstant it was given.
 */
#include "platform/assets/Tag.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Turns the pointers into names in the same order, so a failed comparison prints something
// readable. The pointers must not be null.
std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> names;
    for (GameObject* o : objects) {
        names.push_back(o->name());
    }
    return names;
}

class TagRegistryTest : public test::EngineFixture {
protected:
    GameObject& Tagged(const std::string& name, const TextConstant& tag, Transform* parent = nullptr) {
        GameObject& o = GameObject::Create(name, parent);
        o.AddComponent<Tag>(tag);
        return o;
    }

    // A Tag hands back the address of the constant it was made with, so these live in the fixture
    // and not in a helper's scope.
    TextConstant containerTag{"SliceContainer"};
    TextConstant pieceTag{"TriggerPiece"};
};

TEST_F(TagRegistryTest, ListsActiveTaggedObjectsInTaggingOrderKeepingItThroughDeactivation) {
    GameObject& board = GameObject::Create("board");
    GameObject& c0 = Tagged("c0", containerTag, &board.transform());
    Tagged("piece", pieceTag);
    GameObject& c1 = Tagged("c1", containerTag, &board.transform());
    GameObject& c2 = Tagged("c2", containerTag);
    c1.transform().SetSiblingIndex(0);  // hierarchy order does not matter

    EXPECT_THAT(Names(TagRegistry::FindAll(containerTag)), ElementsAre("c0", "c1", "c2"));
    EXPECT_EQ(TagRegistry::FindFirst(containerTag), &c0);

    c0.SetActive(false);
    EXPECT_THAT(Names(TagRegistry::FindAll(containerTag)), ElementsAre("c1", "c2"));
    // c0 was tagged first but is inactive, so the first match is the oldest one that is still
    // active.
    EXPECT_EQ(TagRegistry::FindFirst(containerTag), &c1);
    board.SetActive(false);  // an inactive parent hides its children too
    EXPECT_THAT(Names(TagRegistry::FindAll(containerTag)), ElementsAre("c2"));

    board.SetActive(true);
    // Switching the parent back on is not enough for c0, which was also switched off itself.
    c0.SetActive(true);
    EXPECT_THAT(Names(TagRegistry::FindAll(containerTag)), ElementsAre("c0", "c1", "c2"))
        << "reactivated objects keep their place";

    GameObject::Destroy(c2);
    // The registry is read again only after a frame has run, when the destroyed object is gone
    // from it.
    StepFrames(1);
    EXPECT_THAT(Names(TagRegistry::FindAll(containerTag)), ElementsAre("c0", "c1"));
    EXPECT_THAT(TagRegistry::FindAll("unknown"), IsEmpty());
    EXPECT_EQ(TagRegistry::FindFirst("unknown"), nullptr);
}

TEST_F(TagRegistryTest, AnObjectMayCarrySeveralTagsAndIsListedOncePerTag) {
    TextConstant sameText{"SliceContainer"};
    GameObject& o = Tagged("both", containerTag);
    o.AddComponent<Tag>(pieceTag);
    o.AddComponent<Tag>(sameText);  // another asset with the same text: the same tag
    GameObject& plain = GameObject::Create("untagged");

    // Two of the three components carry this text, yet the object appears once.
    EXPECT_THAT(Names(TagRegistry::FindAll(containerTag)), ElementsAre("both"));
    EXPECT_EQ(TagRegistry::FindFirst(pieceTag), &o);
    EXPECT_TRUE(TagRegistry::HasTag(o, "TriggerPiece"));
    EXPECT_FALSE(TagRegistry::HasTag(plain, containerTag));
    EXPECT_EQ(plain.GetComponent<Tag>(), nullptr);

    std::vector<const TextConstant*> constants;
    for (Tag* t : o.GetComponents<Tag>()) {
        constants.push_back(t->constant());
    }
    EXPECT_THAT(constants, ElementsAre(&containerTag, &pieceTag, &sameText)) << "asset identity is kept";
}

// Needs no fixture because it makes its own engines. The first one ends with the inner block,
// before the second starts, and the constant outlives both.
TEST(TagRegistry, ObjectsOfAFinishedEngineLeaveTheRegistry) {
    TextConstant tag{"SliceContainer"};
    {
        Engine engine;
        GameObject::Create("c0").AddComponent<Tag>(tag);
        ASSERT_EQ(TagRegistry::FindAll(tag).size(), 1u);
    }
    Engine next;
    EXPECT_THAT(TagRegistry::FindAll(tag), IsEmpty());
}

}  // namespace
}  // namespace platform
