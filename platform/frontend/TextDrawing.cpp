/*
 * Lays out and draws styled text in two passes. The first cuts the runs at newlines into measured
 * pieces and adds up each line's width and height; the second places the lines in the box and
 * draws their pieces from left to right. Measuring has to finish first, because alignment needs a
 * line's full width and the height of the whole block.
 */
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

void DrawTextRuns(DrawSurface& surface, const std::vector<TextRun>& runs, const TextBox& box, float fontSize,
                  Color color, TextAlign align, TextVerticalAlign verticalAlign) {
    // A run's own alpha is multiplied by color.a, so at zero even coloured runs would be
    // invisible.
    if (runs.empty() || color.a <= 0.0f || fontSize <= 0.0f) {
        return;
    }
    const int baseSize = PixelSize(fontSize);
    std::vector<Line> lines(1);
    // The height of an empty text gives a line without pieces, as in "a\n\nb", a full row, and is
    // the minimum for lines of smaller text.
    lines.back().height = surface.MeasureText("", baseSize).y;
    for (const auto& run : runs) {
        Color c = run.color ? *run.color : color;
        if (run.color) {
            c.a *= color.a;
        }
        const DrawColor drawColor = ToDrawColor(c);
        const int size = run.size ? PixelSize(*run.size) : baseSize;
        size_t start = 0;
        // The end of a run leaves its line open: runs "a" and "b\nc" give the lines "ab" and "c".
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
    float total = 0.0f;
    for (const auto& line : lines) {
        total += line.height;
    }
    // Text taller than its box gets a negative offset: 60 in a box of 40 starts 10 above it for
    // Middle and 20 above for Bottom.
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
}

}  // namespace platform
