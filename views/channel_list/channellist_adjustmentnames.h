#pragma once
// Names and labels of the adjustment channels the channel list creates from a listed channel.
#include "ulvo_string.h"

#include "ulvocom_var.h"

#include <functional>

namespace ryn
{

// N + suffix, else N + suffix + "." + a counter of at least three digits (".001", ..., ".1000"):
// the first candidate `taken` rejects. The counter is never cut, so every candidate is new.
ulvo::String uniqueAdjustmentName(const ulvo::String& base, const ulvo::String& suffix,
                                  const std::function<bool(const ulvo::String&)>& taken);

// The offset that zeroes `valueAtCursor`, as the menu shows it: below 1 in magnitude rounded to
// three significant digits.
double zeroOffsetLabelValue(double valueAtCursor);
// Doubles, floats and half-precision values (as floats) to three significant digits; zero,
// values too large to scale and values of other types stay as they are.
void roundToSignificantInPlace(ulvocom::Var& value);

// "With Zero Offset (%0)" with that value in general notation.
ulvo::String zeroOffsetLabel(double valueAtCursor);

} // namespace ryn
