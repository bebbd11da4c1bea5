#include "platform/storage/BoundedJson.h"

namespace platform {
namespace {

void SetError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}

// The first byte at which brackets outside strings open more than maxDepth levels, if any. Only counts:
// whether the text is valid is the parser's business. Where this scan and the parser could disagree on
// what is inside a string, the parser has already stopped at a syntax error, so it never nests deeper
// than this scan saw.
std::optional<std::size_t> TooDeepAt(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > maxDepth) {
                    return i;
                }
                break;
            case ']':
            case '}':
                if (depth > 0) {
                    --depth;
                }
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<nlohmann::json> BoundedJson::Parse(std::string_view text, std::string* error,
                                                 std::size_t maxDepth) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        SetError(error, "is empty");
        return std::nullopt;
    }
    if (auto at = TooDeepAt(text, maxDepth)) {
        SetError(error, "nests deeper than " + std::to_string(maxDepth) + " levels (at byte " +
                            std::to_string(*at + 1) + ")");
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Not the parser's message: it quotes the text where it stopped.
        SetError(error, "is not valid JSON (stops at byte " + std::to_string(e.byte) + ")");
    } catch (const nlohmann::json::out_of_range&) {
        SetError(error, "holds a number too large to use");
    } catch (const nlohmann::json::exception&) {
        SetError(error, "is not valid JSON");
    }
    return std::nullopt;
}

}  // namespace platform
