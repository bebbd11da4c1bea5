#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

namespace protected_detail {
// A fresh random 64-bit mask (never 0).
std::uint64_t NextMask();
// The byte of the mask stream at position i (the mask, stirred, repeated per 8 bytes).
std::uint8_t StreamByte(std::uint64_t mask, std::size_t i);
}  // namespace protected_detail

// A tamper-resistant value in memory: the value is never held as it is, but XOR-ed with a random mask of
// its own, so a memory scanner looking for the shown score or coupon count does not find it. Holds int,
// float, bool (and other small numbers).
template <typename T>
class Protected {
    static_assert(std::is_arithmetic_v<T> && sizeof(T) <= sizeof(std::uint64_t),
                  "Protected<T>: a small number");

public:
    Protected() : Protected(T{}) {}
    Protected(T value) : mask_(protected_detail::NextMask()) { set(value); }  // NOLINT: reads like a T
    Protected(const Protected& other) : Protected(other.get()) {}
    Protected& operator=(const Protected& other) {
        set(other.get());
        return *this;
    }
    Protected& operator=(T value) {
        set(value);
        return *this;
    }

    T get() const {
        std::uint64_t bits = stored_ ^ mask_;
        T value;
        std::memcpy(&value, &bits, sizeof(T));
        return value;
    }
    void set(T value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(T));
        stored_ = bits ^ mask_;
    }
    operator T() const { return get(); }  // NOLINT: reads like a T

private:
    std::uint64_t mask_;
    std::uint64_t stored_ = 0;
};

template <>
class Protected<std::string> {
public:
    Protected() : mask_(protected_detail::NextMask()) {}
    Protected(std::string_view value) : Protected() { set(value); }       // NOLINT: reads like a text
    Protected(const char* value) : Protected(std::string_view(value)) {}  // NOLINT
    Protected(const Protected& other) : Protected(std::string_view(other.get())) {}
    Protected& operator=(const Protected& other) {
        set(other.get());
        return *this;
    }
    Protected& operator=(std::string_view value) {
        set(value);
        return *this;
    }
    Protected& operator=(const char* value) { return *this = std::string_view(value); }
    Protected& operator=(const std::string& value) { return *this = std::string_view(value); }

    std::string get() const {
        std::string out(stored_);
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = static_cast<char>(out[i] ^ Byte(i));
        }
        return out;
    }
    void set(std::string_view value) {
        stored_.assign(value);
        for (std::size_t i = 0; i < stored_.size(); ++i) {
            stored_[i] = static_cast<char>(stored_[i] ^ Byte(i));
        }
    }
    operator std::string() const { return get(); }  // NOLINT: reads like a text

private:
    char Byte(std::size_t i) const { return static_cast<char>(protected_detail::StreamByte(mask_, i)); }
    std::uint64_t mask_;
    std::string stored_;
};

template <typename T>
bool operator==(const Protected<T>& a, const Protected<T>& b) {
    return a.get() == b.get();
}

}  // namespace platform
