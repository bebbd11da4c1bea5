#pragma once

#include <string>
#include <utility>

namespace platform {

// A shared asset holding one read-only text: a tag name, an address. Assets that compare
// tags by asset identity compare the addresses of these objects, not their texts.
class TextConstant {
public:
    explicit TextConstant(std::string value) : value_(std::move(value)) {}
    TextConstant(const TextConstant&) = delete;
    TextConstant& operator=(const TextConstant&) = delete;

    const std::string& Value() const { return value_; }

private:
    std::string value_;
};

}  // namespace platform
