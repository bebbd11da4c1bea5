/*
 * Checks a component that types a text into a label one character at a time, with the newest
 * character enlarged by a size tag. Text arrives through a tutorial or an advice channel, or by a
 * direct call; the first character appears at once and each one is followed by a half-second wait.
 * The fixture records every sound and finish event, and Watch records the label's changes while it
 * steps frames. A finish is raised after the last character's wait, on the channel that matches
 * the kind of text.
 */
#include "game/ui/TypewriterEffectText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using platform::GameObject;

class TypewriterEffectTextTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        platform::BuildScope scope;  // wakes once its fields are set, as in a scene build
        GameObject& object = GameObject::Create("Balloon");
        // The label starts with text and a font size of 12, so the tests can tell that waking
        // empties it and that typing sets the size to 30.
        label = &object.AddComponent<platform::Text>("Lorem ipsum");
        label->SetFontSize(12.0f);
        typewriter = &object.AddComponent<TypewriterEffectText>();
        typewriter->textComponent = platform::Ref<platform::TextLabel>(*label);
        typewriter->scalesSize = 40;
        typewriter->originalFontSize = 30.0f;
        typewriter->delayBetweenWords = 0.5f;
        typewriter->OnTypeTutorialText = &tutorialText;
        typewriter->OnTypeAdvice = &adviceText;
        typewriter->OnTutorialTypeFinished = &tutorialFinished;
        typewriter->OnAdviceTypeFinished = &adviceFinished;
        typewriter->OnFx = &fx;
        subscriptions.push_back(fx.Register([this](const std::string& s) { sounds.push_back(s); }));
        subscriptions.push_back(tutorialFinished.Register([this] { finished.push_back("tutorial"); }));
        subscriptions.push_back(adviceFinished.Register([this] { finished.push_back("advice"); }));
    }

    // Steps frame by frame, recording each new label text, until `seconds` have passed.
    std::vector<std::string> Watch(double seconds) {
        std::vector<std::string> seen;
        // The first character is typed inside the call that starts the text, before any frame, so
        // the text already present is recorded first.
        if (!label->text().empty()) {
            seen.push_back(label->text());
        }
        const double end = platform::Time::timeAsDouble() + seconds;
        // The small slack keeps rounding in the summed frame times from adding one frame too many.
        while (platform::Time::timeAsDouble() < end - 1e-9) {
            const std::string before = label->text();
            StepFrames(1);
            if (label->text() != before) {
                seen.push_back(label->text());
            }
        }
        return seen;
    }

    platform::TextEventChannel tutorialText{"OnTypeTutorialText", 0};
    platform::TextEventChannel adviceText{"OnTypeAdvice", 0};
    platform::VoidEventChannel tutorialFinished{"OnTutorialTypeFinished"};
    platform::VoidEventChannel adviceFinished{"OnAdviceTypeFinished"};
    platform::TextEventChannel fx{"OnFX", 0};
    // Declared after the channels, so the subscriptions are destroyed before them: members go in
    // reverse order of declaration.
    std::vector<platform::Subscription> subscriptions;
    std::vector<std::string> sounds;
    std::vector<std::string> finished;
    platform::Text* label = nullptr;
    TypewriterEffectText* typewriter = nullptr;
};

TEST_F(TypewriterEffectTextTest, TheLabelIsEmptiedBeforeAnythingIsTyped) {
    EXPECT_EQ(label->text(), "");
}

TEST_F(TypewriterEffectTextTest, TwoWordsTypeSevenCharactersHalfASecondApartThenFinishOnce) {
    tutorialText.Raise("ab cde");
    EXPECT_FLOAT_EQ(label->fontSize(), 30.0f);
    // Each word is typed with a space after it, so "ab cde" takes 2 + 1 + 3 + 1 = 7 characters.
    // The seventh appears at 3.0 s and its wait ends at 3.5 s; stopping at 3.4 s catches the
    // moment in between.
    const std::vector<std::string> seen = Watch(3.4);
    const std::vector<std::string> expected = {
        "<size=40>a</size>",     "a<size=40>b</size>",     "ab<size=40> </size>",     "ab <size=40>c</size>",
        "ab c<size=40>d</size>", "ab cd<size=40>e</size>", "ab cde<size=40> </size>",
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(sounds, std::vector<std::string>(7, "type"));
    EXPECT_TRUE(finished.empty()) << "the last character's wait is still running";
    Watch(0.2);
    EXPECT_EQ(finished, std::vector<std::string>{"tutorial"});
    // The index ends at the number of words, one past the last.
    EXPECT_EQ(typewriter->currentWordIndex, 2);
    Watch(3.0);
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_EQ(sounds.size(), 7u);
}

TEST_F(TypewriterEffectTextTest, EachCharacterWaitsOnScaledTime) {
    platform::Time::SetTimeScale(0.5f);
    tutorialText.Raise("ab");
    StepFrames(20);  // 0.67 s of real time, 0.33 s of game time
    EXPECT_EQ(label->text(), "<size=40>a</size>");
    // At half speed a 0.5 s wait takes 1 s of real time, or 30 frames. After 20 frames the second
    // character is not due; after 32 it is.
    StepFrames(12);
    EXPECT_EQ(label->text(), "a<size=40>b</size>");
}

TEST_F(TypewriterEffectTextTest, WordsSplitAtEverySpaceAndCharactersStayWhole) {
    struct Case {
        const char* text;
        size_t words;
        size_t characters;
    };
    const Case cases[] = {
        {"a  b", 3, 5},             // an empty word between two spaces, typed as its space
        {" a", 2, 3},               // a leading space too
        {"caff\xC3\xA8", 1, 6},     // "caffè": the accented letter is one character
        {"\xE2\x9C\x93 ok", 2, 5},  // a three-byte sign
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sounds.clear();
        finished.clear();
        // The direct call splits the text at once, so words can be checked before a frame is
        // stepped.
        typewriter->TypeAdvice(c.text);
        EXPECT_EQ(typewriter->words.size(), c.words);
        // For "a  b" the words are "a", an empty one and "b", giving 2 + 1 + 2 = 5 characters and
        // 2.5 s of typing; the extra 0.2 s lets the finish arrive.
        Watch(0.5 * static_cast<double>(c.characters) + 0.2);
        EXPECT_EQ(sounds.size(), c.characters);
        EXPECT_EQ(finished, std::vector<std::string>{"advice"});
        EXPECT_EQ(label->text(), std::string(c.text) + "<size=40> </size>");
    }
}

TEST_F(TypewriterEffectTextTest, AnEmptyTextClearsTheLabelStopsTheTypingAndRaisesNothing) {
    typewriter->TypeAdvice("hello world");
    Watch(1.0);
    ASSERT_TRUE(typewriter->isAdvice);
    // Counted in the middle of the typing, which would take 6 s for these twelve characters, so
    // any character typed later would raise the number.
    const size_t typed = sounds.size();
    adviceText.Raise("");
    EXPECT_EQ(label->text(), "");
    EXPECT_FALSE(typewriter->isAdvice);
    Watch(10.0);
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(sounds.size(), typed);
    EXPECT_TRUE(finished.empty());
}

TEST_F(TypewriterEffectTextTest, ANewTextReplacesTheRunningOneAndOnlyItFinishes) {
    adviceText.Raise("long advice text");
    Watch(1.0);
    tutorialText.Raise("go");
    EXPECT_EQ(label->text(), "<size=40>g</size>");
    EXPECT_FALSE(typewriter->isAdvice);
    // The replaced text has 17 characters and would have ended after 8.5 s. Ten seconds leaves it
    // time to finish too, so a single tutorial entry shows that it was stopped.
    Watch(10.0);
    EXPECT_EQ(label->text(), "go<size=40> </size>");
    EXPECT_EQ(finished, std::vector<std::string>{"tutorial"});
}

// The checks need no frames, because a channel that is heard types its first character during
// Raise itself.
TEST_F(TypewriterEffectTextTest, TheChannelsAreHeardOnlyWhileEnabled) {
    typewriter->SetEnabled(false);
    tutorialText.Raise("ab");
    adviceText.Raise("ab");
    EXPECT_EQ(label->text(), "");
    EXPECT_TRUE(sounds.empty());
    typewriter->SetEnabled(true);
    tutorialText.Raise("ab");
    EXPECT_EQ(label->text(), "<size=40>a</size>");
}

}  // namespace
}  // namespace game
