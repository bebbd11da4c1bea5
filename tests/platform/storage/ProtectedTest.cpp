/*
 * Stores values in Protected, reads them back and compares them exactly, then looks at the
 * object's raw bytes to see that the plain int and float do not appear there. One test takes int,
 * float, bool and string through construction and assignment, and the other changes one copy and
 * checks that its source keeps its value.
 */
#include "platform/storage/Protected.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace platform {
namespace {

// Compares at every byte offset, so an unaligned value is found too. The bound keeps the last
// compare inside the object, and an object smaller than T gives false.
template <typename T>
bool BytesContain(const void* object, std::size_t size, const T& value) {
    const auto* bytes = static_cast<const unsigned char*>(object);
    for (std::size_t i = 0; i + sizeof(T) <= size; ++i) {
        if (std::memcmp(bytes + i, &value, sizeof(T)) == 0) {
            return true;
        }
    }
    return false;
}

TEST(Protected, HoldsEachTypeWithoutKeepingItInTheClear) {
    Protected<int> score = 123456789;
    EXPECT_EQ(score.get(), 123456789);
    EXPECT_FALSE(BytesContain(&score, sizeof(score), 123456789));
    score.set(std::numeric_limits<int>::min());
    EXPECT_EQ(static_cast<int>(score), std::numeric_limits<int>::min());

    Protected<float> time = 105.25f;
    EXPECT_EQ(time.get(), 105.25f);
    EXPECT_FALSE(BytesContain(&time, sizeof(time), 105.25f));
    // Minus zero equals zero under ==, so the sign bit is checked instead.
    time = -0.0f;
    EXPECT_TRUE(std::signbit(time.get()));

    Protected<bool> flag;
    EXPECT_FALSE(flag.get());
    flag = true;
    EXPECT_TRUE(flag);

    Protected<std::string> id = "CV_ID";
    EXPECT_EQ(id.get(), "CV_ID");
    // The explicit length 5 keeps the leading NUL, which would otherwise end the literal at once.
    const std::string longText = std::string(1000, 'x') + std::string("\0tail", 5);
    id = longText;
    EXPECT_EQ(id.get(), longText);
    id = "";
    EXPECT_EQ(id.get(), "");
}

TEST(Protected, CopiesAreIndependentAndMaskedApart) {
    Protected<int> a = 42;
    Protected<int> b = a;
    EXPECT_EQ(b.get(), 42);
    EXPECT_NE(std::memcmp(&a, &b, sizeof(a)), 0);  // same value, own masks
    b = 7;
    EXPECT_EQ(a.get(), 42);
    EXPECT_TRUE(a == Protected<int>(42));

    Protected<std::string> s = "win_";
    Protected<std::string> t = s;
    t = "gallery_skin_";
    EXPECT_EQ(s.get(), "win_");
    EXPECT_TRUE(s == Protected<std::string>("win_"));
}

}  // namespace
}  // namespace platform
