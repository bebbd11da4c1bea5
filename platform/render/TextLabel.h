#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/RichText.h"

namespace platform {

enum class TextAlignment { Left, Center, Right };

// What every text label has, in the world (TextMesh) or on the UI (Text): the text with its rich-text
// markup (RichText.h), a colour, a font size in pixels, a horizontal alignment and an optional font
// material. Code that wants "the first text label below an object" asks for a TextLabel.
//
// The front end draws runs() (the parsed markup, or the whole text as one run with richText off),
// each in its run colour or else color() times the font material's "_FaceColor" when the material
// has one.
class TextLabel : public Component {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size; }
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool richText() const { return richText_; }
    void SetRichText(bool on) { richText_ = on; }
    const std::shared_ptr<Material>& fontSharedMaterial() const { return fontMaterial_; }
    void SetFontSharedMaterial(std::shared_ptr<Material> material) { fontMaterial_ = std::move(material); }

    std::vector<TextRun> runs() const;
    // The text as shown, without markup.
    std::string plainText() const;
    // color() with the font material's face colour applied.
    Color faceColor() const;

protected:
    TextLabel() = default;
    explicit TextLabel(std::string text) : text_(std::move(text)) {}

private:
    std::string text_;
    Color color_ = Color::white();
    float fontSize_ = 36.0f;
    TextAlignment alignment_ = TextAlignment::Center;
    bool richText_ = true;
    std::shared_ptr<Material> fontMaterial_;
};

}  // namespace platform
