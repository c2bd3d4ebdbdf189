#pragma once
// Numbers of SVG text, read the same under every locale. Infinite and NaN values are refused:
// they would reach the rasteriser's integer arithmetic.
#include <cstddef>

namespace agg::svg
{

// Reads the number at `text` (an optional sign, digits, fraction and exponent) and sets `end` past
// it; false, with `end` at `text`, when none starts there. Throws agg::svg::exception for a number
// that is not finite.
bool read_number(const char* text, const char* end, double& value, const char*& stop);

// The C library's atof over a NUL-terminated value: leading blanks skipped, anything after the
// number ignored, 0 when no number starts the text.
double read_leading_number(const char* text);

} // namespace agg::svg
