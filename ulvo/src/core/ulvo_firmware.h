#pragma once
// Firmware version texts of loggers and ECUs: a major number, one separator character and a
// minor number, such as "02x16" (major 2, separator x, minor 16) or "V1.23".
#include <cstdint>
#include <string>
#include <string_view>

namespace ulvo
{

class FirmwareVersion
{
public:
    FirmwareVersion() = default;
    // Characters before the first digit are skipped. Anything but digits, one separator and
    // digits after it, or a number beyond 32 bits, gives an invalid version (text emptied,
    // numbers -1); never throws.
    explicit FirmwareVersion(std::string_view text);

    bool isValid() const { return major >= 0; }

    // Invalid versions are below every valid one; valid ones order by major, minor, then
    // separator as a signed character.
    bool operator<(const FirmwareVersion& other) const;

    std::string text;
    std::int32_t major = -1;
    std::int32_t minor = -1;
    char separator = 0;
};

} // namespace ulvo
