#pragma once
// The value text a dash shows for a gauge: its format text (UTF-8) applied to the gauge's value,
// as the dash page editor previews it. Format texts come from setup files, so any text is safe.
#include <array>
#include <string_view>

namespace ryn
{

// At most 63 characters and always a terminator; the rest zero.
using DashValueText = std::array<char, 64>;

// Formatting ends at a NUL, at the end of the format or at an invalid directive. A value that is
// not finite shows "ERR" for every directive that shows it.
DashValueText formatDashValue(std::string_view format, double value);

} // namespace ryn
