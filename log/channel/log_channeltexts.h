#pragma once
// Short texts built from channel definitions: bit-string format names, logging conditions and
// plain value texts.
#include "ulvocom_var.h"

#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

class LogChannelInfo;

// Formats of a logger bit string, by the low byte of the code; other codes in decimal.
ulvo::String bitStringName(std::uint32_t code);
// "%0 %1 %2" of the operand, comparator and threshold; empty without a channel.
ulvo::String conditionText(const LogChannelInfo* channel, std::int32_t comparator, double threshold,
                           std::uint64_t mask);
// What lists, reports and gauges show for a channel that has no value, so that it never reads
// as a measured zero.
ulvo::String noValueText();
// "invalid", "-∞", "∞" or fixed notation; a negative count gives up to ten trimmed decimals.
ulvo::String valueText(const ulvocom::Var& value, int decimals);
// Fixed notation with the decimals into [first, last), without a terminator; a value rounded to
// zero has no sign. The end of the digits, or null when they do not fit.
char* fixedDigits(char* first, char* last, double value, int decimals);
// As valueText with an explicit plus sign.
ulvo::String signedValueText(const ulvocom::Var& value, int decimals);

} // namespace ryn
