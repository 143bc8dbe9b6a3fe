#pragma once
// A number as "%f" writes it in the C locale: six decimals and a point,
// whatever locale the host has set (std::to_chars never reads the locale).

#include <charconv>
#include <string>

namespace TavixSDK {

inline std::string fixedText(double value)
{
    char buffer[400];  // the widest double in fixed notation needs 317
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, r.ptr);
}

}  // namespace TavixSDK
