/*
 * Takes texts from two channels through Begin, which cuts them into words and starts Typing to
 * walk those words by currentWordIndex. Both channels share the words, the index and the one
 * routine, and isAdvice decides which finish channel is raised at the end.
 */
#include "game/ui/TypewriterEffectText.h"

#include <utility>

#include "game/ui/TextCharacters.h"
#include "platform/render/TextLabel.h"

namespace game {

void TypewriterEffectText::Awake() {
    SetLabel({});
}

void TypewriterEffectText::OnEnable() {
    if (OnTypeTutorialText != nullptr) {
        tutorialText_ = OnTypeTutorialText->Register([this](const std::string& text) { Type(text); });
    }
    if (OnTypeAdvice != nullptr) {
        adviceText_ = OnTypeAdvice->Register([this](const std::string& text) { TypeAdvice(text); });
    }
}

void TypewriterEffectText::OnDisable() {
    // Only the channels are let go here; the typing routine is not touched.
    tutorialText_.Unregister();
    adviceText_.Unregister();
}

void TypewriterEffectText::Type(const std::string& text) {
    Begin(text, false);
}

void TypewriterEffectText::TypeAdvice(const std::string& text) {
    Begin(text, true);
}

void TypewriterEffectText::SetLabel(std::string text) {
    if (platform::TextLabel* label = textComponent.get()) {
        label->SetText(std::move(text));
    }
}

void TypewriterEffectText::Begin(const std::string& text, bool advice) {
    // The old routine reads words and currentWordIndex each time it resumes, so it has to stop
    // before they change. A text stopped this way raises no finish event.
    StopRoutine(typingRoutine);
    typingRoutine.Reset();
    isAdvice = false;
    SetLabel({});
    // An empty text raises no finish event either.
    if (text.empty()) {
        return;
    }
    currentWordIndex = 0;
    words.clear();
    // Every space cuts, so two spaces in a row leave an empty word (typed as its space alone).
    size_t from = 0;
    for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', from)) {
        words.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    words.push_back(text.substr(from));
    isAdvice = advice;
    typingRoutine = StartRoutine(Typing());
}

platform::Routine TypewriterEffectText::Typing() {
    std::string typed;
    while (currentWordIndex >= 0 && static_cast<size_t>(currentWordIndex) < words.size()) {
        // A copy: a handler of the sound may start another text and replace the words.
        const std::vector<std::string> characters =
            SplitCharacters(words[static_cast<size_t>(currentWordIndex)] + " ");
        for (const std::string& character : characters) {
            // The size tag wraps only the newest character and never enters typed: after the
            // second letter of "hi" the label holds "h<size=40>i</size>" with the default size.
            const std::string before = typed;
            typed += character;
            if (platform::TextLabel* label = textComponent.get()) {
                label->SetFontSize(originalFontSize);
                label->SetText(before + "<size=" + std::to_string(scalesSize) + ">" + character + "</size>");
            }
            if (OnFx != nullptr) {
                OnFx->Raise("type");
            }
            // The wait comes after each character, not each word: "hi" and its closing space take
            // three waits, 1.5 seconds at the default 0.5.
            co_await platform::WaitSeconds{delayBetweenWords};
        }
        ++currentWordIndex;
    }
    // Reached after the wait that follows the last word's space.
    if (isAdvice) {
        if (OnAdviceTypeFinished != nullptr) {
            OnAdviceTypeFinished->Raise();
        }
    } else if (OnTutorialTypeFinished != nullptr) {
        OnTutorialTypeFinished->Raise();
    }
}

}  // namespace game
