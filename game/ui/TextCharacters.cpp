#include "game/ui/TextCharacters.h"

#include <cstddef>

#include "platform/log/AsciiText.h"

namespace game {
namespace {

// 0xC3 is 11000011 in binary, so it gives 2. A stray continuation byte falls through to 1, which
// keeps the caller's loop moving.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 1;
}

}  // namespace

std::vector<std::string> SplitCharacters(std::string_view text) {
    std::vector<std::string> characters;
    size_t i = 0;
    while (i < text.size()) {
        size_t length = SequenceLength(static_cast<unsigned char>(text[i]));
        // The text ends inside this sequence.
        if (i + length > text.size()) {
            length = 1;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                length = 1;
                break;
            }
        }
        characters.emplace_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

bool IsBlank(std::string_view character) {
    if (character.size() != 1) {
        // The no-break space (U+00A0) is the one blank beyond ASCII that titles use.
        return character == "\xC2\xA0";
    }
    return platform::ascii::IsSpace(character[0]);
}

}  // namespace game
