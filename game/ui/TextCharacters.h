#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

// A text cut into the characters a player sees one by one: whole UTF-8 sequences, so that a letter
// or a typed character is never half of an accented one. A byte that starts no well-formed sequence
// stands alone.
std::vector<std::string> SplitCharacters(std::string_view text);

// A blank character: it is laid out but never animated.
bool IsBlank(std::string_view character);

}  // namespace game
