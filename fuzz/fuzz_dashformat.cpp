// Dash value format strings: the first 8 bytes are the value (any bits, so also NaN and
// infinities), the rest the format text.
#include "setup_dashformat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    double value = 0;
    const std::size_t valueSize = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, valueSize);
    const std::string_view format(reinterpret_cast<const char*>(data) + valueSize, size - valueSize);
    const ryn::DashValueText text = ryn::formatDashValue(format, value);
    if (text.back() != '\0')
        std::abort();
    return 0;
}
