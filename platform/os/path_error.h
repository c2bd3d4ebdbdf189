#pragma once
// Win32 error numbers for failures on a path: Windows tells a missing file (2) from a missing
// folder on the way to it (3), where errno says ENOENT for both.
#include <cstdint>
#include <string>

namespace platform
{

// The Win32 number for `err` raised by an operation on `path`: ENOENT becomes 3 when the folder
// that should hold `path` is missing, else the errno table decides.
std::uint32_t pathError(int err, const std::string& path);

} // namespace platform
