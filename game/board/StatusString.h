#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

// A container's status string is the slot digits of its slices in the order they arrived
// ("" for an empty container). These helpers answer the questions the container and the
// undo ask of such strings, without touching any slice object.
namespace status_string {

// The digits of `from`, in its order, that `other` does not contain.
std::string DigitsMissingFrom(std::string_view from, std::string_view other);

// True when no character of `pieceId` occurs in `status`.
bool SharesNoDigit(std::string_view pieceId, std::string_view status);

// The ids of `ids` that fit a container showing `status`: none of their digits occurs in it.
// An empty status takes every id.
std::vector<std::string> FittingIds(const std::vector<std::string>& ids, std::string_view status);

}  // namespace status_string
}  // namespace game
