#include "platform/storage/JsonValue.h"

#include <nlohmann/json.hpp>

#include "platform/storage/BoundedJson.h"

namespace platform {

std::optional<JsonValue> JsonValue::Parse(std::string_view text, std::string* error) {
    std::optional<nlohmann::json> doc = BoundedJson::Parse(text, error);
    if (!doc) {
        return std::nullopt;
    }
    return JsonValue(std::move(*doc));
}

JsonValue JsonValue::EmptyArray() {
    return JsonValue(nlohmann::json::array());
}

JsonValue::JsonValue(nlohmann::json value)
    : value_(std::make_shared<const nlohmann::json>(std::move(value))) {}

const nlohmann::json& JsonValue::Native() const {
    return *value_;
}

bool JsonValue::IsObject() const {
    return value_->is_object();
}

bool JsonValue::IsArray() const {
    return value_->is_array();
}

bool JsonValue::IsString() const {
    return value_->is_string();
}

bool JsonValue::IsNumber() const {
    return value_->is_number();
}

bool JsonValue::IsInteger() const {
    return value_->is_number_integer();
}

bool JsonValue::IsUnsigned() const {
    return value_->is_number_unsigned();
}

std::optional<JsonValue> JsonValue::Member(std::string_view name) const {
    if (!value_->is_object()) {
        return std::nullopt;
    }
    const auto it = value_->find(name);
    if (it == value_->end()) {
        return std::nullopt;
    }
    return JsonValue(*it);
}

std::vector<JsonValue> JsonValue::Elements() const {
    std::vector<JsonValue> elements;
    if (value_->is_array()) {
        for (const auto& e : *value_) {
            elements.emplace_back(e);
        }
    }
    return elements;
}

std::string JsonValue::AsString() const {
    return value_->get<std::string>();
}

std::int64_t JsonValue::AsInt64() const {
    return value_->get<std::int64_t>();
}

std::uint64_t JsonValue::AsUint64() const {
    return value_->get<std::uint64_t>();
}

double JsonValue::AsDouble() const {
    return value_->get<double>();
}

struct JsonObjectWriter::Document {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
};

JsonObjectWriter::JsonObjectWriter() : document_(std::make_unique<Document>()) {}

JsonObjectWriter::~JsonObjectWriter() = default;

void JsonObjectWriter::AddInteger(std::string_view name, std::int64_t value) {
    document_->object[std::string(name)] = value;
}

void JsonObjectWriter::AddNumber(std::string_view name, double value) {
    document_->object[std::string(name)] = value;
}

void JsonObjectWriter::AddText(std::string_view name, std::string_view value) {
    document_->object[std::string(name)] = std::string(value);
}

std::string JsonObjectWriter::Text() const {
    return document_->object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace platform
