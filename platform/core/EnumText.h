#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

// One value of an enumeration and its text form.
template <typename E>
struct EnumTextEntry {
    E value;
    std::string_view text;
};

// A constant table between an enumeration's values and their text forms, written once next to
// the code that needs the texts:
//
//     constexpr auto kSeverityText = platform::MakeEnumText<LogSeverity>({
//         {LogSeverity::Message, "Message"},
//         {LogSeverity::Warning, "Warning"},
//     });
//     kSeverityText.ToText(LogSeverity::Warning);  // "Warning"
//     kSeverityText.FromText("Message");           // LogSeverity::Message
//
// A value may be left out of the table (it then has no text); a value or a text listed twice
// does not compile, since either direction would then depend on the order of the rows.
template <typename E, std::size_t N>
class EnumText {
public:
    constexpr explicit EnumText(const std::array<EnumTextEntry<E>, N>& entries) : entries_(entries) {}

    // The value's text, or `fallback` for a value the table leaves out.
    constexpr std::string_view ToText(E value, std::string_view fallback = {}) const {
        for (const auto& e : entries_) {
            if (e.value == value) {
                return e.text;
            }
        }
        return fallback;
    }

    // The value with exactly that text (case matters), or nullopt.
    constexpr std::optional<E> FromText(std::string_view text) const {
        for (const auto& e : entries_) {
            if (e.text == text) {
                return e.value;
            }
        }
        return std::nullopt;
    }

    // The rows in table order.
    constexpr const std::array<EnumTextEntry<E>, N>& entries() const { return entries_; }

private:
    std::array<EnumTextEntry<E>, N> entries_;
};

namespace detail {
// Not constexpr on purpose: reaching it while building a table stops the compilation.
inline void EnumTextListsTwice() {}
}  // namespace detail

template <typename E, std::size_t N>
consteval EnumText<E, N> MakeEnumText(const EnumTextEntry<E> (&rows)[N]) {
    std::array<EnumTextEntry<E>, N> entries{};
    for (std::size_t i = 0; i < N; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (rows[i].value == rows[j].value || rows[i].text == rows[j].text) {
                detail::EnumTextListsTwice();
            }
        }
        entries[i] = rows[i];
    }
    return EnumText<E, N>(entries);
}

}  // namespace platform
