#include <gtest/gtest.h>

#include <string>

#include "game/ui/SO_SkeletalAnimationHandler.h"
#include "game/ui/TagItemOnAwake.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/render/SkeletalAnimation.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using platform::GameObject;

// The avatar's handler as the asset database has it: loaded before any scene, so the avatar is
// found at its first request.
class SkeletalAnimationHandlerTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        handler.TAG_skeletonObject = &tag;
        handler.animationEvent = &channel;
        handler.animations = {"idle", "happy", "lose"};
        handler.loopedAnimations = {"idle"};
        handler.OnLoad();
    }
    void TearDown() override {
        handler.OnUnload();
        EngineFixture::TearDown();
    }

    // An avatar tagged the way the scene tags it: by a TagItemOnAwake as it wakes.
    platform::SkeletalAnimation& MakeAvatar() {
        platform::BuildScope scope;  // wakes once its fields are set, as in a scene build
        GameObject& avatar = GameObject::Create("Avatar");
        auto& skeleton = avatar.AddComponent<platform::SkeletalAnimation>();
        skeleton.AddAnimation("idle", 1.0f);
        skeleton.AddAnimation("happy", 1.0f);
        skeleton.AddAnimation("lose", 1.5f);
        skeleton.AddAnimation("dance", 2.0f);
        avatar.AddComponent<TagItemOnAwake>().objectTag = &tag;
        return skeleton;
    }

    static std::string Playing(const platform::SkeletalAnimation& skeleton) {
        const auto* track = skeleton.GetCurrent(0);
        return track != nullptr ? track->animation + (track->loop ? " (loop)" : "") : "-";
    }

    platform::TextConstant tag{"Avatar"};
    platform::TextEventChannel channel{"SkeletalAnimation_Avatar", 0};
    SO_SkeletalAnimationHandler handler;
};

TEST_F(SkeletalAnimationHandlerTest, ListedNamesPlayOnTrackZeroLoopingOnlyWhenListedAsLooped) {
    platform::SkeletalAnimation& skeleton = MakeAvatar();
    struct Case {
        const char* raised;
        const char* playing;
    };
    const Case cases[] = {
        {"happy", "happy"},       {"idle", "idle (loop)"},
        {"dance", "idle (loop)"},  // the skeleton has it, but the handler does not list it
        {"lose", "lose"},         {"", "lose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raised);
        channel.Raise(c.raised);
        EXPECT_EQ(Playing(skeleton), c.playing);
    }
    // A play that does not loop stops at its end.
    Advance(1.6);
    EXPECT_TRUE(skeleton.GetCurrent(0)->complete);
}

TEST_F(SkeletalAnimationHandlerTest, RequestsWithoutAnAvatarAreIgnoredAndANewAvatarIsFound) {
    channel.Raise("happy");  // no avatar yet: nothing to do, nothing to fail
    platform::SkeletalAnimation& first = MakeAvatar();
    channel.Raise("happy");
    EXPECT_EQ(Playing(first), "happy");

    // The next load of the scene brings another avatar; the old handle is gone.
    GameObject::Destroy(first.gameObject());
    StepFrames(1);
    platform::SkeletalAnimation& second = MakeAvatar();
    channel.Raise("lose");
    EXPECT_EQ(Playing(second), "lose");
    EXPECT_EQ(log().Count(platform::LogSeverity::Error), 0u);
}

TEST_F(SkeletalAnimationHandlerTest, AnUnloadedHandlerNoLongerHearsItsChannel) {
    platform::SkeletalAnimation& skeleton = MakeAvatar();
    handler.OnUnload();
    channel.Raise("happy");
    EXPECT_EQ(Playing(skeleton), "-");
    EXPECT_EQ(channel.handlerCount(), 0u);
}

TEST_F(SkeletalAnimationHandlerTest, TagItemOnAwakeTagsItsTargetOrElseItsOwnObject) {
    GameObject& target = GameObject::Create("Target");
    GameObject& tagger = GameObject::Create("Tagger");
    GameObject& self = GameObject::Create("Self");
    {
        platform::BuildScope scope;
        auto& other = tagger.AddComponent<TagItemOnAwake>();
        other.targetGO = target.ref();
        other.objectTag = &tag;
        self.AddComponent<TagItemOnAwake>().objectTag = &tag;
        EXPECT_FALSE(platform::TagRegistry::HasTag(self, tag)) << "not before it wakes";
    }
    EXPECT_TRUE(platform::TagRegistry::HasTag(target, tag));
    EXPECT_FALSE(platform::TagRegistry::HasTag(tagger, tag));
    EXPECT_TRUE(platform::TagRegistry::HasTag(self, tag));
    EXPECT_EQ(platform::TagRegistry::FindFirst(tag), &target);
    EXPECT_EQ(self.GetComponent<platform::Tag>()->constant(), &tag);
}

}  // namespace
}  // namespace game
