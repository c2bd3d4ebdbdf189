#pragma once
// Texts of log values shared by lists, dialogs, reports and archive readers: raw data-type names,
// hexadecimal raw values, scaled values with units, log times, and 8-bit archive numbers.
#include "log_timevalue.h"

#include "ulvo_string.h"

#include <cstdint>

namespace ulvo
{
class Archive;
}

namespace ryn
{

// Through the text hook: "u8" ... "f64", "u8[N]" for a byte array of variable length.
ulvo::String dataTypeName(std::uint16_t code);
// "0x" and whole bytes of upper-case digits; empty for 0.
ulvo::String hexText(std::uint64_t value);
// "invalid" for NaN.
ulvo::String realText(double value);

struct LinearScale
{
    double gain = 1.0;
    double offset = 0.0;
    ulvo::String units;

    double apply(double x) const { return x * gain + offset; }
    // Six significant digits, then " [units]".
    ulvo::String valueText(double x) const;
};

// Clock form; decimals < 0 shows 3 to 9 significant fraction digits, otherwise at most 6.
ulvo::String formatLogTime(TimeValue time, int decimals);
// With "+" in front of a time above 0.
ulvo::String formatLogTimeSigned(TimeValue time, int decimals);
// Compact form such as 1h02m03s; the fraction is dropped.
ulvo::String formatLogDuration(TimeValue time);
// Nanoseconds of a clock text; ok tells whether it was read completely.
std::int64_t parseLogTime(const ulvo::String& text, bool* ok = nullptr);

// An unsigned 8-bit number in an archive: a byte in binary form, the typed slot in typed form,
// decimal text otherwise. Text is read in base 2, 8, 10 or 16 and keeps its low 8 bits (a
// Warning is logged when bits are lost); ulvo::BadStringConversion for text that is no number.
void serializeByteNumber(ulvo::Archive& archive, std::uint8_t& value);
// The same under a name; false, the value untouched, when the name is absent on reading.
bool serializeNamedByteNumber(ulvo::Archive& archive, const wchar_t* name, std::uint8_t& value);

// A layer's time and distance offset: "t" in the time text form, then "d" as a real number.
void serializeTimeDistanceOffset(ulvo::Archive& archive, TimeValue& time, double& distance);

} // namespace ryn
