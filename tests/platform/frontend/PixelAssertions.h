#pragma once

// A pixel compared with a colour of the model, with a message that shows both when they differ.

#include <gtest/gtest.h>

#include "platform/frontend/TextDrawing.h"
#include "tests/platform/frontend/PngReader.h"

namespace pngtest {

inline ::testing::AssertionResult IsColor(Pixel p, platform::Color c, int tolerance = 6) {
    const auto d = platform::ToDrawColor(c);
    if (Near(p, d.r, d.g, d.b, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel (" << int{p.r} << ", " << int{p.g} << ", " << int{p.b} << ") is not (" << int{d.r}
           << ", " << int{d.g} << ", " << int{d.b} << ")";
}

}  // namespace pngtest
