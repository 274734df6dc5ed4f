// Helpers on single-precision floats.
#pragma once

namespace brindlow::FloatExtensions {

// ((value - from1) / (to1 - from1)) * (to2 - from2) + from2, in that order; no clamping.
float Remap(float value, float from1, float to1, float from2, float to2);

// `value` kept to five decimals: value * 100000 (single precision), rounded in double
// precision to the nearest whole number (halves to the even one), taken as a 32-bit
// integer, divided by 100000 (single precision). Meant for magnitudes below 21474.83647;
// beyond, the integer step saturates (and NaN gives 0).
float FixFloatingPoint(float value);

}  // namespace brindlow::FloatExtensions
