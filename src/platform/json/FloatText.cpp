/*
 * Turns a float or double into text by letting std::to_chars find the shortest digits, then
 * splitting its scientific form into sign, digits and exponent and laying these out again. Both
 * public functions share the template, so the digits are the shortest for the type each one takes.
 */
#include "platform/json/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

// Plain decimal only while the decimal exponent stays within this range.
constexpr int kLowestPlainExponent = -4;
constexpr int kHighestPlainExponent = 14;

template <class T>
std::string ShortestText(T value) {
    // Handled first, since these values have no digits and exponent to split below.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

    // Scientific form gives the shortest round-trip digits and the exponent in one go:
    // "-d.ddde+XX".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);

    std::string text;
    std::size_t pos = 0;
    if (scientific[pos] == '-') {
        text += '-';
        ++pos;
    }
    std::string digits;
    for (; pos < scientific.size() && scientific[pos] != 'e'; ++pos)
        if (scientific[pos] != '.') digits += scientific[pos];
    // pos stands on the 'e', and atoi reads the sign after it: "e-05" gives -5.
    const int exponent = std::atoi(scientific.c_str() + pos + 1);

    if (exponent < kLowestPlainExponent || exponent > kHighestPlainExponent) {
        text += digits[0];
        if (digits.size() > 1) {
            text += '.';
            text.append(digits, 1, std::string::npos);
        }
        text += exponent < 0 ? "E-" : "E+";
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) text += '0';
        text += std::to_string(magnitude);
        return text;
    }

    if (exponent < 0) {
        text += "0.";
        // 0.00123 has digits "123" and exponent -3, so two zeros follow the point.
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
        return text;
    }
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    // 1500 has digits "15" and exponent 3: two zeros fill up the four integer digits, giving
    // "1500.0".
    if (digits.size() <= integerDigits) {
        text += digits;
        text.append(integerDigits - digits.size(), '0');
        text += ".0";
    } else {
        // 12.5 has digits "125" and exponent 1, so the point goes after two digits.
        text.append(digits, 0, integerDigits);
        text += '.';
        text.append(digits, integerDigits, std::string::npos);
    }
    return text;
}

}  // namespace

std::string FloatText(float value) { return ShortestText(value); }

std::string DoubleText(double value) { return ShortestText(value); }

}  // namespace engine
