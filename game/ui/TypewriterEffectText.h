#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/EventChannel.h"
#include "platform/core/Component.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Object.h"
#include "platform/timing/Routine.h"

namespace platform {
class TextLabel;
}

namespace game {

// Types the tutorial's and the advice's texts into a label one character at a time, the newest
// character drawn at scalesSize, with a "type" sound and a wait of scaled time after each one,
// the space that ends each word included. One text at a time: a new one stops the old one, and an
// empty one only clears the label.
class TypewriterEffectText : public platform::Component {
public:
    platform::Ref<platform::TextLabel> textComponent;
    float delayBetweenWords = 0.5f;
    std::int32_t scalesSize = 40;
    std::vector<std::string> words;
    std::int32_t currentWordIndex = 0;
    float originalFontSize = 32.0f;
    platform::RoutineHandle typingRoutine;
    platform::TextEventChannel* OnTypeTutorialText = nullptr;
    platform::TextEventChannel* OnTypeAdvice = nullptr;
    platform::VoidEventChannel* OnTutorialTypeFinished = nullptr;
    platform::VoidEventChannel* OnAdviceTypeFinished = nullptr;
    platform::TextEventChannel* OnFx = nullptr;
    bool isAdvice = false;

    // Empties the label before anything is typed (and before the channels are heard, so that a
    // text raised at once is not wiped).
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Type(const std::string& text);
    void TypeAdvice(const std::string& text);

private:
    void Begin(const std::string& text, bool advice);
    platform::Routine Typing();
    void SetLabel(std::string text);

    platform::Subscription tutorialText_;
    platform::Subscription adviceText_;
};

}  // namespace game
