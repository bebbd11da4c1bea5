#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A JSON value for the code above the platform layer, which does not see the JSON library: read-only,
// cheap to copy (copies share one document). Read by the rules of BoundedJson.
class JsonValue {
public:
    // The document of a text, or nullopt with 'error' set as BoundedJson::Parse sets it.
    static std::optional<JsonValue> Parse(std::string_view text, std::string* error = nullptr);
    static JsonValue EmptyArray();

    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool IsNumber() const;
    // Integers written without a fraction or exponent; IsUnsigned those that are not negative.
    bool IsInteger() const;
    bool IsUnsigned() const;

    // An object's member, or nullopt when this is no object or has no such member.
    std::optional<JsonValue> Member(std::string_view name) const;
    // An array's elements in order; none for anything else.
    std::vector<JsonValue> Elements() const;

    // The value as that type; only after the matching Is... check.
    std::string AsString() const;
    std::int64_t AsInt64() const;
    std::uint64_t AsUint64() const;
    double AsDouble() const;

    // For the platform layer's own users (the settings) and the tests, which keep the library's
    // documents; implicit, so that a test hands one over as it is.
    JsonValue(nlohmann::json value);  // NOLINT(google-explicit-constructor)
    const nlohmann::json& Native() const;

private:
    std::shared_ptr<const nlohmann::json> value_;
};

// Writes one JSON object, member by member in the order added, compact (no spaces). A text that is not
// UTF-8 is written with U+FFFD in place of its bad bytes, so that the result always reads back.
class JsonObjectWriter {
public:
    JsonObjectWriter();
    ~JsonObjectWriter();
    JsonObjectWriter(const JsonObjectWriter&) = delete;
    JsonObjectWriter& operator=(const JsonObjectWriter&) = delete;

    void AddInteger(std::string_view name, std::int64_t value);
    // Printed in the shortest form that reads back to the same double.
    void AddNumber(std::string_view name, double value);
    void AddText(std::string_view name, std::string_view value);

    std::string Text() const;

private:
    struct Document;
    std::unique_ptr<Document> document_;
};

}  // namespace platform
