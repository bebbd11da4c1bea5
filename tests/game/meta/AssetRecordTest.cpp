/*
 * Checks that the three asset records compare and hash by the identity of the asset they hold, not
 * by its name. Each typed test runs once per record type and gets its assets from MakeAsset, whose
 * calls must each return a new object under the same name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>

#include "game/meta/CV_Mesh.h"
#include "game/meta/CV_Sprite.h"
#include "game/meta/CV_Texture.h"

namespace game {
namespace {

// Two assets of the record's kind with the same name, so that only identity tells them apart.
template <typename R>
std::shared_ptr<const typename R::Asset> MakeAsset();
// The general template has no body, so a record type added to the list without its own
// specialisation fails to link.
template <>
std::shared_ptr<const platform::Mesh> MakeAsset<CV_Mesh>() {
    return platform::Mesh::Create("slice_0");
}
template <>
std::shared_ptr<const platform::Sprite> MakeAsset<CV_Sprite>() {
    return platform::Sprite::Named("icon_on");
}
template <>
std::shared_ptr<const platform::Texture> MakeAsset<CV_Texture>() {
    return platform::Texture::Create("skin_0", 4, 4);
}

template <typename R>
class AssetRecordTest : public ::testing::Test {};
using Records = ::testing::Types<CV_Mesh, CV_Sprite, CV_Texture>;
TYPED_TEST_SUITE(AssetRecordTest, Records);

TYPED_TEST(AssetRecordTest, EqualByAssetIdentityAndHashAlike) {
    const auto asset = MakeAsset<TypeParam>();
    const auto twin = MakeAsset<TypeParam>();  // same name, another asset
    const TypeParam a{asset}, sameAsset{asset}, other{twin}, none{}, alsoNone{};
    const std::hash<TypeParam> hash;

    EXPECT_TRUE(a == sameAsset);
    // Only equal records must hash alike; unequal ones may collide, so their hashes are not
    // compared.
    EXPECT_EQ(hash(a), hash(sameAsset));
    EXPECT_FALSE(a == other);
    EXPECT_TRUE(a != other);
    EXPECT_FALSE(a == none);
    EXPECT_TRUE(none == alsoNone);
    EXPECT_EQ(hash(none), hash(alsoNone));
}

TYPED_TEST(AssetRecordTest, ValueListFindsARecordByItsAsset) {
    const auto first = MakeAsset<TypeParam>();
    const auto second = MakeAsset<TypeParam>();
    platform::ValueList<TypeParam> list{{TypeParam{first}, TypeParam{second}}};
    EXPECT_EQ(list.IndexOf(TypeParam{second}), 1);
    // A third asset with the same name is not found.
    EXPECT_FALSE(list.Contains(TypeParam{MakeAsset<TypeParam>()}));
    EXPECT_TRUE(list.Remove(TypeParam{first}));
    // Removing the first record moves the second from index 1 to 0.
    EXPECT_EQ(list.IndexOf(TypeParam{second}), 0);
}

// Records of different kinds share the rule but not the comparison.
static_assert(!std::equality_comparable_with<CV_Mesh, CV_Sprite>);
static_assert(!std::equality_comparable_with<CV_Sprite, CV_Texture>);

}  // namespace
}  // namespace game
