#include "platform/frontend/TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform {

namespace {

struct Piece {
    std::string text;
    DrawColor color;
    int size = 0;
    ScreenPoint extent;
};

struct Line {
    std::vector<Piece> pieces;
    float width = 0.0f;
    float height = 0.0f;
};

int PixelSize(float size) {
    return std::max(1, static_cast<int>(std::lround(size)));
}

uint8_t Channel(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}

}  // namespace

DrawColor ToDrawColor(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

namespace {

// Characters of a number as the game writes them: digits, signs, separators, and the arrow of
// "1 → 2".
bool IsNumber(const std::vector<TextRun>& runs) {
    bool digit = false;
    for (const auto& run : runs) {
        std::string_view t = run.text;
        while (!t.empty()) {
            if (t.starts_with("\u2192")) {
                t.remove_prefix(3);
                continue;
            }
            const char c = t.front();
            if (c >= '0' && c <= '9') {
                digit = true;
            } else if (std::string_view(" /:%.,+-x\n").find(c) == std::string_view::npos) {
                return false;
            }
            t.remove_prefix(1);
        }
    }
    return digit;
}

// The text without its last UTF-8 character.
void DropLastCharacter(std::string& text) {
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0u) != 0x80u) {
            return;
        }
    }
}

constexpr const char* kEllipsis = "\u2026";

class Layout {
public:
    Layout(DrawSurface& surface, const std::vector<TextRun>& runs, float fontSize, Color color, float scale)
        : surface_(&surface) {
        const int baseSize = PixelSize(fontSize * scale);
        lines.resize(1);
        lines.back().height = surface.MeasureText("", baseSize).y;
        for (const auto& run : runs) {
            Color c = run.color ? *run.color : color;
            if (run.color) {
                c.a *= color.a;
            }
            const DrawColor drawColor = ToDrawColor(c);
            const int size = run.size ? PixelSize(*run.size * scale) : baseSize;
            size_t start = 0;
            while (start <= run.text.size()) {
                const size_t newline = run.text.find('\n', start);
                const size_t end = newline == std::string::npos ? run.text.size() : newline;
                if (end > start) {
                    Piece piece{run.text.substr(start, end - start), drawColor, size, {}};
                    piece.extent = surface.MeasureText(piece.text, size);
                    lines.back().width += piece.extent.x;
                    lines.back().height = std::max(lines.back().height, piece.extent.y);
                    lines.back().pieces.push_back(std::move(piece));
                }
                if (newline == std::string::npos) {
                    break;
                }
                lines.emplace_back();
                lines.back().height = surface.MeasureText("", baseSize).y;
                start = newline + 1;
            }
        }
    }

    float Widest() const {
        float w = 0.0f;
        for (const auto& line : lines) {
            w = std::max(w, line.width);
        }
        return w;
    }

    // Cuts every line wider than `width` at its end until it fits with "…"; true when one was cut.
    bool Cut(float width) {
        bool cut = false;
        for (auto& line : lines) {
            if (line.width <= width) {
                continue;
            }
            cut = true;
            while (!line.pieces.empty() && line.width > width) {
                Piece& last = line.pieces.back();
                std::string text = last.text;
                if (text.ends_with(kEllipsis)) {
                    text.resize(text.size() - 3);
                }
                DropLastCharacter(text);
                line.width -= last.extent.x;
                if (text.empty()) {
                    line.pieces.pop_back();
                    if (!line.pieces.empty()) {
                        Piece& before = line.pieces.back();
                        line.width -= before.extent.x;
                        before.text += kEllipsis;
                        before.extent = surface_->MeasureText(before.text, before.size);
                        line.width += before.extent.x;
                    }
                    continue;
                }
                last.text = text + kEllipsis;
                last.extent = surface_->MeasureText(last.text, last.size);
                line.width += last.extent.x;
            }
        }
        return cut;
    }

    std::vector<Line> lines;

private:
    DrawSurface* surface_;
};

// Lays the runs out at the largest scale (at most 1) whose widest line fits the box, within the
// floor, then cuts what is still too wide.
Layout Fit(DrawSurface& surface, const std::vector<TextRun>& runs, const TextBox& box, float fontSize,
           Color color, float minSize, TextFit& fit) {
    Layout layout(surface, runs, fontSize, color, 1.0f);
    fit.width = layout.Widest();
    if (!(minSize > 0.0f) || !(box.width > 0.0f) || fit.width <= box.width) {
        return layout;
    }
    const bool number = IsNumber(runs);
    // A number is scaled as far as it must be; other text no further than the floor.
    const float floor = number ? 0.0f : std::min(1.0f, minSize / fontSize);
    float scale = 1.0f;
    // Font sizes are whole pixels and widths do not scale exactly with them: a few steps settle it.
    for (int step = 0; step < 4 && fit.width > box.width && scale > floor; ++step) {
        scale = std::max(floor, scale * box.width / fit.width * (step == 0 ? 1.0f : 0.97f));
        layout = Layout(surface, runs, fontSize, color, scale);
        fit.width = layout.Widest();
    }
    fit.scale = scale;
    if (fit.width > box.width && !number) {
        fit.cut = layout.Cut(box.width);
        fit.width = layout.Widest();
    }
    return layout;
}

}  // namespace

TextFit FitTextRuns(DrawSurface& surface, const std::vector<TextRun>& runs, const TextBox& box,
                    float fontSize, float minSize) {
    TextFit fit;
    if (runs.empty() || fontSize <= 0.0f) {
        return fit;
    }
    Fit(surface, runs, box, fontSize, Color::white(), minSize, fit);
    return fit;
}

TextFit DrawTextRuns(DrawSurface& surface, const std::vector<TextRun>& runs, const TextBox& box,
                     float fontSize, Color color, TextAlign align, TextVerticalAlign verticalAlign,
                     float minSize) {
    TextFit fit;
    if (runs.empty() || color.a <= 0.0f || fontSize <= 0.0f) {
        return fit;
    }
    const Layout layout = Fit(surface, runs, box, fontSize, color, minSize, fit);
    const auto& lines = layout.lines;
    float total = 0.0f;
    for (const auto& line : lines) {
        total += line.height;
    }
    float y = box.y;
    if (verticalAlign == TextVerticalAlign::Middle) {
        y += (box.height - total) * 0.5f;
    } else if (verticalAlign == TextVerticalAlign::Bottom) {
        y += box.height - total;
    }
    for (const auto& line : lines) {
        float x = box.x;
        if (align == TextAlign::Center) {
            x += (box.width - line.width) * 0.5f;
        } else if (align == TextAlign::Right) {
            x += box.width - line.width;
        }
        for (const auto& piece : line.pieces) {
            // Pieces of different sizes share the bottom of their line.
            surface.Text(piece.text, x, y + line.height - piece.extent.y, piece.size, piece.color);
            x += piece.extent.x;
        }
        y += line.height;
    }
    return fit;
}

TextFit DrawFittedLine(DrawSurface& surface, std::string_view text, const TextBox& box, float fontSize,
                       float minSize, DrawColor color) {
    const Color c{static_cast<float>(color.r) / 255.0f, static_cast<float>(color.g) / 255.0f,
                  static_cast<float>(color.b) / 255.0f, static_cast<float>(color.a) / 255.0f};
    return DrawTextRuns(surface, {TextRun{std::string(text), {}, {}}}, box, fontSize, c, TextAlign::Center,
                        TextVerticalAlign::Middle, minSize);
}

}  // namespace platform
