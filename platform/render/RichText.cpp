#include "platform/render/RichText.h"

#include <cctype>
#include <charconv>
#include <utility>

#include "platform/log/AsciiText.h"
#include "platform/log/Hex.h"

namespace platform {

namespace {

struct NamedColor {
    std::string_view name;
    Color color;
};

// Names must be lower case here, since the lookup compares them with a lowered value.
constexpr NamedColor kNamedColors[] = {
    {"white", Color(1.0f, 1.0f, 1.0f)},    {"black", Color(0.0f, 0.0f, 0.0f)},
    {"red", Color(1.0f, 0.0f, 0.0f)},      {"green", Color(0.0f, 0.5f, 0.0f)},
    {"blue", Color(0.0f, 0.0f, 1.0f)},     {"yellow", Color(1.0f, 1.0f, 0.0f)},
    {"cyan", Color(0.0f, 1.0f, 1.0f)},     {"magenta", Color(1.0f, 0.0f, 1.0f)},
    {"gray", Color(0.5f, 0.5f, 0.5f)},     {"grey", Color(0.5f, 0.5f, 0.5f)},
    {"orange", Color(1.0f, 0.647f, 0.0f)}, {"purple", Color(0.5f, 0.0f, 0.5f)},
};

// Removes one pair of matching quotes, single or double. The length test keeps a lone quote
// character from counting as both ends.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

std::optional<float> ParseSize(std::string_view v) {
    v = Unquote(v);
    float value = 0.0f;
    const auto* end = v.data() + v.size();
    const auto [ptr, ec] = std::from_chars(v.data(), end, value);
    // The whole value must be consumed, so "12px" is refused although 12 parses. An empty value
    // fails through ec.
    if (ec != std::errc() || ptr != end || value < 0.0f) {
        return std::nullopt;
    }
    return value;
}

enum class TagKind { None, ColorOpen, ColorClose, SizeOpen, SizeClose };

struct Tag {
    TagKind kind = TagKind::None;
    Color color;
    float size = 0.0f;
};

// The tag between '<' and '>' (both excluded), if it is one of ours.
Tag ReadTag(std::string_view body) {
    const std::string lower = ascii::Lower(body);
    if (lower == "/color") {
        return {TagKind::ColorClose, {}, 0.0f};
    }
    if (lower == "/size") {
        return {TagKind::SizeClose, {}, 0.0f};
    }
    if (lower.rfind("color=", 0) == 0) {
        if (auto c = ParseRichTextColor(body.substr(6))) {
            return {TagKind::ColorOpen, *c, 0.0f};
        }
    } else if (lower.rfind("size=", 0) == 0) {
        if (auto s = ParseSize(body.substr(5))) {
            return {TagKind::SizeOpen, {}, *s};
        }
    }
    return {};
}

}  // namespace

std::optional<Color> ParseRichTextColor(std::string_view value) {
    value = Unquote(value);
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) {
            return std::nullopt;
        }
        float comps[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (size_t i = 0; i < hex.size(); i += 2) {
            const int hi = HexDigitValue(hex[i]);
            const int lo = HexDigitValue(hex[i + 1]);
            if (hi < 0 || lo < 0) {
                return std::nullopt;
            }
            comps[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color(comps[0], comps[1], comps[2], comps[3]);
    }
    const std::string lower = ascii::Lower(value);
    for (const auto& named : kNamedColors) {
        if (named.name == lower) {
            return named.color;
        }
    }
    return std::nullopt;
}

// For example, "a<color=red>b<size=20>c</size></color>" gives "a" unstyled, "b" in red and "c" in
// red at size 20.
std::vector<TextRun> ParseRichText(std::string_view text) {
    std::vector<TextRun> runs;
    std::vector<Color> colors;
    std::vector<float> sizes;
    std::string current;

    // Reads the style from the tops of the stacks, so it must run before a tag pushes or pops;
    // otherwise the buffered text would take the wrong style.
    auto flush = [&] {
        if (current.empty()) {
            return;
        }
        TextRun run{std::move(current), std::nullopt, std::nullopt};
        if (!colors.empty()) {
            run.color = colors.back();
        }
        if (!sizes.empty()) {
            run.size = sizes.back();
        }
        // Neighbouring runs in the same style are one run.
        if (!runs.empty() && runs.back().color == run.color && runs.back().size == run.size) {
            runs.back().text += run.text;
        } else {
            runs.push_back(std::move(run));
        }
        // A moved-from string has an unspecified value, so it is emptied explicitly before reuse.
        current.clear();
    };

    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                const Tag tag = ReadTag(text.substr(i + 1, close - i - 1));
                bool taken = true;
                switch (tag.kind) {
                    case TagKind::ColorOpen:
                        flush();
                        colors.push_back(tag.color);
                        break;
                    case TagKind::SizeOpen:
                        flush();
                        sizes.push_back(tag.size);
                        break;
                    case TagKind::ColorClose:
                        // With nothing open the tag is not taken and stays as text. Colours and
                        // sizes close independently, so their tags may overlap without nesting.
                        taken = !colors.empty();
                        if (taken) {
                            flush();
                            colors.pop_back();
                        }
                        break;
                    case TagKind::SizeClose:
                        taken = !sizes.empty();
                        if (taken) {
                            flush();
                            sizes.pop_back();
                        }
                        break;
                    case TagKind::None:
                        taken = false;
                        break;
                }
                if (taken) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Copies a single character even when a bracket was refused, so the scan resumes right
        // behind the '<'. In "a < b <color=red>c" the first '<' pairs with the '>' of the tag and
        // fails, yet the real tag is still found afterwards.
        current += text[i];
        ++i;
    }
    // Text after the last tag is still in the buffer.
    flush();
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (const auto& run : ParseRichText(text)) {
        out += run.text;
    }
    return out;
}

}  // namespace platform
