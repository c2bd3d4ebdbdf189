#pragma once

namespace platform::detail
{

// Unicode code points of the bytes 0x80-0xFF. The five bytes that Windows-1252 leaves
// undefined map to the C1 control of the same number, as Windows does.
extern const char16_t kCp1252Upper[128];
extern const char16_t kCp437Upper[128];
extern const char16_t kCp850Upper[128];

} // namespace platform::detail
