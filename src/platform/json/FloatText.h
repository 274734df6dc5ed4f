// The one text form of floating-point numbers in saved records, payloads and the kit's texts:
// the shortest digits that read back to the same value, in plain decimal for decimal
// exponents -4 to 14 and in exponent form otherwise ("1E-05", "1.5E+15"); ".0" is appended
// when the text has neither a point nor an exponent, so 0 is "0.0" and -0 is "-0.0".
#pragma once

#include <string>

namespace engine {

// Shortest single-precision digits: 1/3f is "0.33333334".
std::string FloatText(float value);
// Shortest double-precision digits.
std::string DoubleText(double value);

// Non-finite values have no JSON number form; they come out as "NaN", "Infinity" and
// "-Infinity", which JSON writers put in quotes.

}  // namespace engine
