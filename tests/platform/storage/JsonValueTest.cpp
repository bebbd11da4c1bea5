#include "platform/storage/JsonValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace platform {
namespace {

// The writer's bytes are what the ad data file holds, so they are pinned exactly: members in the order
// added (not sorted), no spaces, the shortest double form, and U+FFFD for bytes that are not UTF-8.
TEST(JsonObjectWriter, WritesMembersInOrderCompactlyWithBadBytesReplaced) {
    JsonObjectWriter w;
    w.AddText("zeta", "max\xFF,level\"play\"\n");
    w.AddInteger("alpha", -2147483648LL);
    w.AddNumber("mid", 0.1);
    w.AddNumber("whole", 30.0);
    w.AddText("utf8", "\xC3\xA9\xE2\x82\xAC");
    w.AddInteger("alpha", 7);  // a name added again keeps its first place
    EXPECT_EQ(w.Text(),
              "{\"zeta\":\"max\xEF\xBF\xBD,level\\\"play\\\"\\n\",\"alpha\":7,\"mid\":0.1,"
              "\"whole\":30.0,\"utf8\":\"\xC3\xA9\xE2\x82\xAC\"}");
    EXPECT_EQ(JsonObjectWriter().Text(), "{}");
}

TEST(JsonValue, ReadsMembersAndElementsByKind) {
    const auto doc = JsonValue::Parse(R"({"u":4,"n":-3,"f":2.5,"s":"x","a":["p",1,"q"],"o":{}})");
    ASSERT_TRUE(doc.has_value());
    ASSERT_TRUE(doc->IsObject());
    struct Case {
        const char* name;
        bool isUnsigned, isInteger, isNumber, isString, isArray, isObject;
    };
    const Case cases[] = {
        {"u", true, true, true, false, false, false},   {"n", false, true, true, false, false, false},
        {"f", false, false, true, false, false, false}, {"s", false, false, false, true, false, false},
        {"a", false, false, false, false, true, false}, {"o", false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        const auto m = doc->Member(c.name);
        ASSERT_TRUE(m.has_value()) << c.name;
        EXPECT_EQ(m->IsUnsigned(), c.isUnsigned) << c.name;
        EXPECT_EQ(m->IsInteger(), c.isInteger) << c.name;
        EXPECT_EQ(m->IsNumber(), c.isNumber) << c.name;
        EXPECT_EQ(m->IsString(), c.isString) << c.name;
        EXPECT_EQ(m->IsArray(), c.isArray) << c.name;
        EXPECT_EQ(m->IsObject(), c.isObject) << c.name;
    }
    EXPECT_EQ(doc->Member("u")->AsUint64(), 4u);
    EXPECT_EQ(doc->Member("n")->AsInt64(), -3);
    EXPECT_EQ(doc->Member("f")->AsDouble(), 2.5);
    EXPECT_EQ(doc->Member("s")->AsString(), "x");
    const auto elements = doc->Member("a")->Elements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].AsString(), "p");
    EXPECT_TRUE(elements[1].IsInteger());
    EXPECT_EQ(elements[2].AsString(), "q");

    EXPECT_FALSE(doc->Member("missing").has_value());
    EXPECT_FALSE(doc->Member("s")->Member("x").has_value());  // no object
    EXPECT_TRUE(doc->Member("o")->Elements().empty());        // no array
    EXPECT_TRUE(JsonValue::EmptyArray().IsArray());
    EXPECT_TRUE(JsonValue::EmptyArray().Elements().empty());
}

TEST(JsonValue, ATextThatIsNotUsableJsonIsAnErrorWithTheParsersReason) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "is empty"},
        {"{\"a\":", "is not valid JSON (stops at byte 6)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(JsonValue::Parse(c.text, &error).has_value()) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string deep(200, '[');
    EXPECT_FALSE(JsonValue::Parse(deep).has_value());
}

}  // namespace
}  // namespace platform
