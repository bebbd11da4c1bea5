#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The one way the program reads a JSON text it did not write itself in this run (settings, preferences,
// SDK data files). Any text at all may come in: every way it can fail comes back as an error, never as an
// exception, and nesting is bounded, so that a file of a few kilobytes of brackets cannot run the stack
// out in whatever walks the document afterwards.
class BoundedJson {
public:
    static constexpr std::size_t kMaxDepth = 64;

    // The document, or nullopt with 'error' set to a phrase that completes "the file ...": "is empty",
    // "is not valid JSON (stops at byte 12)", "nests deeper than 64 levels (at byte 70)", "holds a number
    // too large to use". The phrase never quotes the text, which may hold secrets.
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string* error = nullptr,
                                               std::size_t maxDepth = kMaxDepth);
};

}  // namespace platform
