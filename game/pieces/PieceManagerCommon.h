#pragma once

#include <string>

#include "services/CV_Logs.h"

// What the piece manager's files share: its log prefix and its timings. Only those files include
// this.
namespace game::piece_manager {

inline constexpr const char* kPrefix = "Piece Manager : ";
inline constexpr int kRefillTogether = 3;
// Appearing and vanishing pieces of the trash.
inline constexpr float kTrashDuration = 0.5f;
// The jump of an undone piece back to its slot.
inline constexpr float kUndoJumpDuration = 0.5f;
// Slot k of a group deal falls k times this after slot 0.
inline constexpr float kSlotStagger = 0.2f;

inline void Log(const std::string& text, cv::CV_Logs::LOG_COLOR color) {
    cv::CV_Logs::Log(text, kPrefix, color);
}

inline void Error(const std::string& text) {
    cv::CV_Logs::Error(text, kPrefix);
}

}  // namespace game::piece_manager
