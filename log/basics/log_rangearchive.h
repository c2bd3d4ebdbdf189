#pragma once
// Archive forms of ranges: a time range as a child element, and the code of the older
// "lap_or_mode" key (a lap number, or a named mode).
#include "log_rangevariant.h"

#include <cstdint>

namespace ulvo
{
class Archive;
}

namespace ryn
{

// The child element `name` with "min" and "max" in the time-value form. False, the range
// untouched, when the child is absent on loading.
bool childTimeRange(ulvo::Archive& archive, const wchar_t* name, TRange<TimeValue>& range);

namespace lapormode
{
constexpr std::int32_t kAll = -1;
constexpr std::int32_t kTime = -2;
constexpr std::int32_t kSelection = -3;
constexpr std::int32_t kMainLayer = -4;
constexpr std::int32_t kView = -5;
constexpr std::int32_t kUndefined = -6;
} // namespace lapormode

// A lap number (0 or more) as digits, a mode code as its name ("All", "Time", "Selection",
// "MainLayer", "View", "Undefined"). Reading takes a number first, where a negative number other
// than -1, -2 and -3 becomes -6, and then a name; an unknown name reads as 0. Binary archives
// move the number. False, the code untouched, when the name is absent on loading.
bool lapOrModeArchive(ulvo::Archive& archive, const wchar_t* name, std::int32_t& code);

} // namespace ryn
