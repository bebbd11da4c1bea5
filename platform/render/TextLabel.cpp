/*
 * Turns the stored text and colours into what is drawn or read, going through the rich-text parser
 * only while markup is on.
 */
#include "platform/render/TextLabel.h"

namespace platform {

std::vector<TextRun> TextLabel::runs() const {
    if (richText_) {
        return ParseRichText(text_);
    }
    if (text_.empty()) {
        return {};
    }
    return {TextRun{text_, std::nullopt, std::nullopt}};
}

std::string TextLabel::plainText() const {
    return richText_ ? StripRichText(text_) : text_;
}

Color TextLabel::faceColor() const {
    if (!fontMaterial_ || !fontMaterial_->HasColor("_FaceColor")) {
        return color_;
    }
    const Color f = fontMaterial_->GetColor("_FaceColor");
    // Multiplied channel by channel, so a white label takes the material's colour unchanged.
    return {color_.r * f.r, color_.g * f.g, color_.b * f.b, color_.a * f.a};
}

}  // namespace platform
