#pragma once

#include <cstdint>
#include <string>

namespace cv {

// A number in decimal with leading zeros up to at least three digits ("007", "042", "1234"); a
// negative number keeps its minus sign in front of the padded digits ("-007"). Levels and skin
// indices are reported to analytics in this form.
inline std::string ThreeDigit(std::int32_t value) {
    // Through 64 bits so that the magnitude of the lowest 32-bit value does not overflow.
    const std::int64_t wide = value;
    std::string digits = std::to_string(wide < 0 ? -wide : wide);
    if (digits.size() < 3) {
        digits.insert(0, 3 - digits.size(), '0');
    }
    return wide < 0 ? "-" + digits : digits;
}

}  // namespace cv
