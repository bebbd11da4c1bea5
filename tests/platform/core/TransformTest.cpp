/*
 * Checks how transforms combine poses through a hierarchy and how reparenting and sibling order
 * change it. Poses are set on one transform and read back from another, or in the other space, and
 * compared with hand-computed values. The last test follows a reparenting through to the component
 * callbacks it sets off.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

class TransformTest : public test::EngineFixture {};

// Compares by distance with a fixed tolerance of 1e-4. Euler angles are compared as plain numbers,
// so 0 and 360 do not match.
MATCHER_P(Near, expected, "") {
    return Vector3::Distance(arg, expected) < 1e-4f;
}

TEST_F(TransformTest, WorldPoseComposesParentPositionRotationAndScale) {
    Transform& parent = GameObject::Create("parent").transform();
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = GameObject::Create("child", &parent).transform();
    child.SetLocalPosition({1, 0, 0});
    // Scale first, then rotation, then translation: (1,0,0) becomes (2,0,0), the turn about y
    // makes it (0,0,-2), and the parent's position gives (10,0,-2).
    EXPECT_THAT(child.position(), Near(Vector3{10, 0, -2}));
    EXPECT_THAT(child.lossyScale(), Near(Vector3{2, 2, 2}));
    EXPECT_THAT(child.eulerAngles(), Near(Vector3{0, 90, 0}));
    EXPECT_THAT(parent.InverseTransformPoint(child.position()), Near(Vector3{1, 0, 0}));

    child.SetPosition({10, 4, 0});
    // The world offset from the parent is (0,4,0); the turn about y leaves it alone and the
    // parent's scale halves it.
    EXPECT_THAT(child.localPosition(), Near(Vector3{0, 2, 0}));
}

TEST_F(TransformTest, EulerAnglesFollowTheZThenXThenYOrder) {
    const Quaternion q = Quaternion::Euler({30, 45, 60});
    EXPECT_THAT(q.eulerAngles(), Near(Vector3{30, 45, 60}));
    // z first: the x axis turned 90 about z points up; then 90 about y leaves it up.
    EXPECT_THAT(Quaternion::Euler({0, 90, 90}) * Vector3::right(), Near(Vector3::up()));
    // A negative angle is read back as its positive equivalent.
    EXPECT_THAT(Quaternion::Euler({0, -90, 0}).eulerAngles(), Near(Vector3{0, 270, 0}));
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseOrLocalPoseAsAsked) {
    Transform& a = GameObject::Create("a").transform();
    a.SetLocalPosition({5, 0, 0});
    Transform& b = GameObject::Create("b").transform();
    b.SetLocalPosition({1, 1, 1});
    b.SetLocalEulerAngles({0, 720, 0});  // whole turns are kept where no rotation is involved
    b.SetParent(&a);
    // The world position stays (1,1,1), so the local x becomes 1 - 5 = -4.
    EXPECT_THAT(b.localPosition(), Near(Vector3{-4, 1, 1}));
    EXPECT_THAT(b.localEulerAngles(), Near(Vector3{0, 720, 0}));
    b.SetParent(nullptr, false);
    // With false the local pose is kept instead, and at the root it is the world pose.
    EXPECT_THAT(b.position(), Near(Vector3{-4, 1, 1}));
    b.SetParent(&b);  // refused
    EXPECT_EQ(b.parent(), nullptr);
    EXPECT_EQ(log().Count(LogSeverity::Error), 1u);
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
    Transform& parent = GameObject::Create("parent").transform();
    Transform& x = GameObject::Create("x", &parent).transform();
    Transform& y = GameObject::Create("y", &parent).transform();
    Transform& z = GameObject::Create("z", &parent).transform();
    z.SetSiblingIndex(0);
    x.SetAsLastSibling();
    // x y z becomes z x y, then z y x.
    EXPECT_THAT(parent.children(), ElementsAre(&z, &y, &x));
    EXPECT_EQ(y.GetSiblingIndex(), 1);
    EXPECT_EQ(parent.Find("y"), &y);
    y.SetSiblingIndex(99);
    // An index past the end is clamped to the last place.
    EXPECT_EQ(y.GetSiblingIndex(), 2);
}

TEST_F(TransformTest, MovingUnderAnInactiveParentDisablesTheComponents) {
    struct Counter : Component {
        int enables = 0, disables = 0;
        void OnEnable() override { ++enables; }
        void OnDisable() override { ++disables; }
    };
    GameObject& hidden = GameObject::Create("hidden");
    hidden.SetActive(false);
    GameObject& o = GameObject::Create("o");
    Counter& c = o.AddComponent<Counter>();
    o.transform().SetParent(&hidden.transform());
    // The object itself was never deactivated; its parent's state alone disables the component.
    EXPECT_EQ(c.disables, 1);
    o.transform().SetParent(nullptr);
    // Once when it was added, once on leaving the hidden parent.
    EXPECT_EQ(c.enables, 2);
}

}  // namespace
}  // namespace platform
