// Byte-level text helpers of the settings-file dialect (internal).
#pragma once

#include <string_view>

namespace config::detail {

// White space of the dialect: blank, tab and the other C-locale spaces.
// Bytes 128..255 are never white space.
constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Kit strings are C strings: the text ends at the first zero byte.
constexpr std::string_view UpToZero(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Lookup comparison: letter case and surrounding white space ignored.
constexpr bool SameName(std::string_view a, std::string_view b) {
    a = Trimmed(a);
    b = Trimmed(b);
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace config::detail
