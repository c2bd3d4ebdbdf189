#pragma once
// Rounding of measured values before they are shown or compared.

namespace ulvo
{

// Rounds to `decimals` places (negative: to tens, hundreds, ...); halves go away from zero.
double roundTo(double value, int decimals);

// Rounds to three significant digits; 0 and non-finite values are returned unchanged.
double roundToSignificant(double value);

} // namespace ulvo
