/*
 * Checks how a title is split into one object per character, laid out in a row and animated in.
 * Switching the placer's object on starts the layout and the tweens, and switching it off hides
 * the letters and the background; a direct UpdateText call redoes the layout while the title is
 * showing. The letters hang below the canvas and not below the placer, so the tests follow their
 * life separately: reuse, rebuilding, and destruction from outside. Frames run at 30 per second
 * and the ease is linear, which makes the expected values plain fractions of time.
 */
#include "game/ui/LetterPlacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using platform::GameObject;

// A title on a root canvas (540 wide), from a letter template 80 wide, linear so that progress is
// readable from a letter's scale or alpha. The placer starts switched off, as a screen's title is
// until its screen opens.
class LetterPlacerTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject& root = GameObject::Create("Canvas");
        canvas = &root.AddComponent<platform::Canvas>();
        background = &GameObject::Create("Background", &root.transform());
        background->SetActive(false);
        GameObject& holder = GameObject::Create("Title", &root.transform());
        // Switched off before the placer is added, so that nothing is laid out until the fields
        // below are filled in and Show switches the object on.
        holder.SetActive(false);
        placer = &holder.AddComponent<LetterPlacer>();
        placer->canvas = platform::Ref<platform::Canvas>(*canvas);
        placer->backGround = background->ref();
        // Builds one letter in the empty object it is handed. The width of 80 set here is what the
        // layout adds the spacing to, and the text sits on a child, which is why LabelOf searches
        // the children.
        placer->letterContainerTemplate = [](GameObject& letter) {
            letter.SetName("Letter");
            letter.AddComponent<platform::RectTransform>().SetSizeDelta(platform::Vector2{80.0f, 100.0f});
            GameObject& label = GameObject::Create("Label", &letter.transform());
            label.AddComponent<platform::RectTransform>();
            label.AddComponent<platform::Text>();
        };
        placer->spacing = 10.0f;
        placer->yPosition = 120.0f;
        // An alpha of 0.8 instead of 1 lets the fade test tell the colour's own alpha from plain
        // full opacity.
        placer->colorText = platform::Color{1.0f, 0.5f, 0.0f, 0.8f};
        placer->easeAnimation = platform::Ease::Linear;
        placer->delayAnim = 0.1f;
        placer->durationAnimationAppear = 1.0f;
    }

    // The text, like any other setting, has to be in place before the object is switched on,
    // because that is the moment the letters are made.
    void Show(const std::string& text) {
        placer->textToSplit = text;
        placer->gameObject().SetActive(true);
    }
    GameObject& Letter(size_t i) const { return *placer->letters.at(i); }
    float ScaleOf(size_t i) const { return Letter(i).transform().localScale().x; }
    platform::Text& LabelOf(size_t i) const {
        return *Letter(i).GetComponentInChildren<platform::Text>(true);
    }

    platform::Canvas* canvas = nullptr;
    GameObject* background = nullptr;
    LetterPlacer* placer = nullptr;
};

TEST_F(LetterPlacerTest, LettersAreLaidOutByAlignment) {
    struct Case {
        LetterPlacer::AlignmentOptions alignment;
        std::vector<float> x;
    };
    // w = 80 + 10 = 90; Center: 45 - (270 - 10) / 2; Left: 50 - 270 + 45; Right: 270 - 260 - 50 + 45.
    const Case cases[] = {
        {LetterPlacer::AlignmentOptions::Center, {-85.0f, 5.0f, 95.0f}},
        {LetterPlacer::AlignmentOptions::Left, {-175.0f, -85.0f, 5.0f}},
        {LetterPlacer::AlignmentOptions::Right, {5.0f, 95.0f, 185.0f}},
    };
    // From its first x each row advances by the pitch of 90; Center, for example, gives 45 - 130 =
    // -85, then 5 and 95.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        placer->alignment = c.alignment;
        Show("ABC");
        ASSERT_EQ(placer->letters.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(Letter(i).transform().localPosition().x, c.x[i]);
            EXPECT_FLOAT_EQ(Letter(i).transform().localPosition().y, 120.0f);
            // Since the parent is the canvas, switching off the placer's object does not hide the
            // letters by itself; the placer has to do that.
            EXPECT_EQ(Letter(i).transform().parent(), &canvas->transform());
            EXPECT_TRUE(Letter(i).activeSelf());
            EXPECT_EQ(LabelOf(i).text(), std::string(1, static_cast<char>('A' + i)));
        }
        // Switched off so that the next Show is a real switch-on and lays the letters out with the
        // new alignment.
        placer->gameObject().SetActive(false);
    }
}

TEST_F(LetterPlacerTest, LettersScaleInStaggeredAndBlanksAreNotAnimated) {
    // "AB C": A waits 0 and lasts 1 s; B waits 0.1 s and lasts 0.925 s; the blank is placed at
    // once; C waits 0.2 x 3 = 0.6 s and lasts 0.85 s.
    Show("AB C");
    // The blank keeps its place in the list, so C is letter 3 and not letter 2.
    ASSERT_EQ(placer->letters.size(), 4u);
    EXPECT_FLOAT_EQ(ScaleOf(0), 0.0f);
    EXPECT_FLOAT_EQ(ScaleOf(2), 1.0f);
    struct Sample {
        // Counted from the start and not from the previous sample; the loop steps just the
        // difference. At frame 27, 0.9 s in, B has run 0.8 of its 0.925 s and C 0.3 of its 0.85 s.
        // C ends at 1.45 s, which is frame 43.5, so 44 is the first whole frame with everything
        // done.
        int frames;  // from the start, at 30 per second
        float a, b, c;
    };
    const Sample samples[] = {
        {3, 0.1f, 0.0f, 0.0f},
        {15, 0.5f, 0.4f / 0.925f, 0.0f},
        {27, 0.9f, 0.8f / 0.925f, 0.3f / 0.85f},
        {30, 1.0f, 0.9f / 0.925f, 0.4f / 0.85f},
        {42, 1.0f, 1.0f, 0.8f / 0.85f},
        {44, 1.0f, 1.0f, 1.0f},
    };
    int frame = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.frames);
        StepFrames(s.frames - frame);
        frame = s.frames;
        EXPECT_NEAR(ScaleOf(0), s.a, 1e-4f);
        EXPECT_NEAR(ScaleOf(1), s.b, 1e-4f);
        EXPECT_NEAR(ScaleOf(3), s.c, 1e-4f);
        EXPECT_FLOAT_EQ(ScaleOf(2), 1.0f);
    }
}

TEST_F(LetterPlacerTest, FadeModeBringsEachLabelToTheTextColoursAlpha) {
    placer->animationOnAppear = LetterPlacer::AnimationType::FADE;
    Show("Go");
    EXPECT_FLOAT_EQ(LabelOf(0).color().a, 0.0f);
    EXPECT_FLOAT_EQ(ScaleOf(0), 1.0f) << "fading letters keep their scale";
    StepFrames(15);
    // Half of the 1 s fade towards 0.8 is 0.4. Thirty frames later, at 1.5 s, the second letter is
    // done as well, since it ends at 0.1 + 0.925 = 1.025 s.
    EXPECT_NEAR(LabelOf(0).color().a, 0.4f, 1e-4f);
    StepFrames(30);
    EXPECT_FLOAT_EQ(LabelOf(0).color().a, 0.8f);
    EXPECT_FLOAT_EQ(LabelOf(1).color().a, 0.8f);
    EXPECT_FLOAT_EQ(LabelOf(1).color().g, 0.5f);
}

TEST_F(LetterPlacerTest, LettersAreReusedWhileTheLengthStaysAndRebuiltWhenItChanges) {
    Show("ABC");
    const std::vector<platform::Ref<GameObject>> first = placer->letters;
    placer->textToSplit = "XYZ";
    placer->UpdateText();
    // Compares references, so the same three objects must have been kept, not just the same number
    // of them.
    EXPECT_EQ(placer->letters, first);
    EXPECT_EQ(LabelOf(2).text(), "Z");
    EXPECT_FLOAT_EQ(ScaleOf(2), 0.0f) << "laid out and animated again";

    placer->textToSplit = "HELLO";
    placer->UpdateText();
    ASSERT_EQ(placer->letters.size(), 5u);
    // The old letters are checked after a frame has passed, which gives their destruction time to
    // take effect.
    StepFrames(1);
    for (const auto& old : first) {
        EXPECT_TRUE(old.destroyed());
    }
    // Five letters take 5 x 90 = 450, so the first stands at 45 - 220 = -175.
    EXPECT_FLOAT_EQ(Letter(0).transform().localPosition().x, 45.0f - (450.0f - 10.0f) / 2.0f);
}

TEST_F(LetterPlacerTest, AnAccentedTitleGetsOneLetterPerCharacter) {
    Show("\xC3\x89T\xC3\x89");  // "ÉTÉ"
    // The string is five bytes long, as each accented letter takes two in UTF-8. Splitting by byte
    // would give five letters and broken text.
    ASSERT_EQ(placer->letters.size(), 3u);
    EXPECT_EQ(LabelOf(0).text(), "\xC3\x89");
    EXPECT_EQ(LabelOf(1).text(), "T");
}

TEST_F(LetterPlacerTest, DisablingHidesTheBackgroundAndStopsTheLettersWhereTheyAre) {
    Show("AB");
    EXPECT_TRUE(background->activeSelf());
    StepFrames(15);
    placer->gameObject().SetActive(false);
    EXPECT_FALSE(background->activeSelf());
    EXPECT_FALSE(Letter(0).activeSelf());
    EXPECT_FALSE(Letter(1).activeSelf());
    const float held = ScaleOf(0);
    // By then 1.5 s would have passed, enough for a live tween to reach full scale, so an
    // unchanged value proves that it stopped.
    StepFrames(30);
    EXPECT_FLOAT_EQ(ScaleOf(0), held) << "its tween was killed";

    // Shown again, the same letters start over.
    placer->gameObject().SetActive(true);
    EXPECT_TRUE(Letter(0).activeSelf());
    EXPECT_FLOAT_EQ(ScaleOf(0), 0.0f);
    StepFrames(40);
    EXPECT_FLOAT_EQ(ScaleOf(0), 1.0f);
}

TEST_F(LetterPlacerTest, LettersAndBackgroundGoneBeforeTheHideAreNoError) {
    Show("ABC");
    // Destroyed behind the placer's back: its list and its background field still hold references
    // to objects that are gone, and hiding has to pass over them.
    GameObject::Destroy(Letter(1));
    GameObject::Destroy(*background);
    StepFrames(1);
    placer->gameObject().SetActive(false);
    EXPECT_EQ(log().Count(platform::LogSeverity::Error), 0u);
    EXPECT_FALSE(Letter(0).activeSelf());
    EXPECT_FALSE(Letter(2).activeSelf());

    // The layout does not reuse a list with a gap in it.
    placer->gameObject().SetActive(true);
    ASSERT_EQ(placer->letters.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(placer->letters[i]);
    }

    // A whole unload takes letters, canvas and placer in one frame.
    GameObject::Destroy(canvas->gameObject());
    StepFrames(1);
    EXPECT_EQ(log().Count(platform::LogSeverity::Error), 0u);
}

}  // namespace
}  // namespace game
