/*
 * Compares digit strings character by character, so the order in which slices arrived never
 * changes whether a piece fits.
 */
#include "game/board/StatusString.h"

namespace game::status_string {

std::string DigitsMissingFrom(std::string_view from, std::string_view other) {
    std::string out;
    for (char digit : from) {
        // From "0312" with other "13", "02" remains.
        if (other.find(digit) == std::string_view::npos) {
            out.push_back(digit);
        }
    }
    return out;
}

bool SharesNoDigit(std::string_view pieceId, std::string_view status) {
    for (char digit : pieceId) {
        if (status.find(digit) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> FittingIds(const std::vector<std::string>& ids, std::string_view status) {
    std::vector<std::string> out;
    for (const std::string& id : ids) {
        // With status "013", id "12" is dropped because of its 1, while "24" stays.
        if (SharesNoDigit(id, status)) {
            out.push_back(id);
        }
    }
    return out;
}

}  // namespace game::status_string
