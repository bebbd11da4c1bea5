// Every picture that the game's content names has a file among the assets (a test of the
// platform checks that each of those files draws), and every skeleton draws all of its animations.

#ifdef SLICEFIT_HAS_WINDOW

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "game/ui/SkinItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/frontend/Pictures.h"
#include "platform/render/SkeletalAnimation.h"
#include "platform/storage/Files.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "tests/support/EngineFixture.h"

namespace content {
namespace {

class PictureNames : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        platform::RegisterPictureSettings();
        db = std::make_unique<AssetDatabase>();
        RegisterScenes(*db);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        db.reset();
    }

    // Where a sprite is named, for the failure message.
    void Note(const std::shared_ptr<const platform::Sprite>& sprite, const std::string& where) {
        if (sprite == nullptr) {
            return;
        }
        if (const auto picture = platform::PictureOf(*sprite)) {
            pictures.emplace(*picture, where);
        } else {
            ++patterns;
        }
    }

    // Every image below an object, shown or hidden, and the frames a gallery cell swaps in.
    void Walk(const platform::Transform& t, const std::string& path) {
        const platform::GameObject& object = t.gameObject();
        const std::string here = path + "/" + object.name();
        for (const auto* image : object.GetComponents<platform::Image>()) {
            Note(image->sprite(), here);
        }
        for (const auto* cell : object.GetComponents<game::SkinItem>()) {
            Note(cell->selectionON, here + " (worn)");
            Note(cell->selectionOFF, here + " (owned)");
        }
        for (const platform::Transform* child : t.children()) {
            Walk(*child, here);
        }
    }

    std::unique_ptr<AssetDatabase> db;
    std::multimap<std::string, std::string> pictures;  // picture -> where it is named
    int patterns = 0;
};

TEST_F(PictureNames, EverySpriteTheContentNamesHasADrawing) {
    LoadGameScene();
    StepFrames(2);  // the gallery makes its cells before its first frame
    for (const platform::Canvas* canvas : platform::Canvas::All()) {
        Walk(canvas->transform(), "");
    }
    // What the scene swaps in at run time: the switches' two states, the rating's stars, the
    // progress bar's goal dots, the skins' swatches.
    MetaAssets& meta = db->meta;
    for (const auto* list : {&meta.sprites_fx, &meta.sprites_music, &meta.sprites_vibration}) {
        ASSERT_EQ(list->Count(), 2u);
        Note((*list)[0].Sprite, "a switch, off");
        Note((*list)[1].Sprite, "a switch, on");
    }
    Note(meta.rate.starON, "a given star");
    Note(meta.rate.starOFF, "a star not given");
    Note(db->game.dotGoalPlay, "the bar's goal");
    Note(db->game.dotGoalReached, "the bar's goal, reached");
    Note(meta.defaultSkinImage, "the default skin");
    for (int i = 0; i < static_cast<int>(meta.skinsToUse.Count()); ++i) {
        Note(meta.skinManager.GetSprite(i), "skin " + std::to_string(i));
    }

    EXPECT_GE(pictures.size(), 40u) << "the walk missed most of the screens";
    EXPECT_GE(patterns, 14) << "the skins and dots are drawn as patterns";
    const std::string folder = platform::AssetsFolder();
    std::set<std::string> named;
    for (const auto& [picture, where] : pictures) {
        named.insert(picture);
        const auto file = platform::PictureFile(folder, picture);
        EXPECT_TRUE(file && platform::Files::Exists(*file))
            << "'" << picture << "' of " << where << " has no file";
    }
    // The pictures that the screens show on and off.
    for (const char* expected :
         {"settings",  "gallery",    "close",        "fx_on",         "fx_off",
          "music_on",  "music_off",  "vibration_on", "vibration_off", "privacy",
          "terms",     "moregames",  "video",        "coupon",        "plus",
          "star_full", "star_empty", "lock",         "selection_on",  "selection_off",
          "step",      "Undo",       "Trash",        "Hammer",        "progress_wheel"}) {
        EXPECT_TRUE(named.count(expected)) << "no screen names '" << expected << "'";
    }
}

TEST_F(PictureNames, EverySkeletonDrawsEachOfItsAnimationsFromPictures) {
    LoadGameScene();
    StepFrames(1);
    const std::string folder = platform::AssetsFolder();
    std::set<std::string> animations;
    for (const platform::SkeletalAnimation* skeleton : platform::SkeletalAnimation::All()) {
        SCOPED_TRACE(skeleton->gameObject().name());
        const auto& rig = skeleton->rig();
        ASSERT_NE(rig, nullptr) << "no parts to draw";
        for (const std::string& animation : skeleton->AnimationNames()) {
            animations.insert(animation);
            EXPECT_TRUE(rig->HasAnimation(animation)) << "'" << animation << "' moves no part";
        }
        ASSERT_FALSE(rig->parts().empty());
        for (const platform::SkeletonPart& part : rig->parts()) {
            const auto file = platform::PictureFile(folder, part.picture);
            EXPECT_TRUE(file && platform::Files::Exists(*file)) << "part " << part.name << " has no picture";
        }
    }
    EXPECT_EQ(animations, (std::set<std::string>{"completed_05", "happy", "idle", "lose", "tap"}));
}

}  // namespace
}  // namespace content

#endif
