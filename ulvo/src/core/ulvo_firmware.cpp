#include "ulvo_firmware.h"

#include <limits>

namespace ulvo
{
namespace
{

// Appends a decimal digit to a number that is -1 while unset; false when it leaves 32 bits.
bool appendDigit(std::int32_t& number, char digit)
{
    const std::int64_t value = std::int64_t{number < 0 ? 0 : number} * 10 + (digit - '0');
    if (value > std::numeric_limits<std::int32_t>::max())
        return false;
    number = static_cast<std::int32_t>(value);
    return true;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

FirmwareVersion::FirmwareVersion(std::string_view source)
{
    enum class State
    {
        Before,
        Major,
        Minor
    };
    State state = State::Before;
    bool fits = true;
    for (const char c : source)
    {
        switch (state)
        {
        case State::Before:
            if (isDigit(c))
            {
                major = c - '0';
                state = State::Major;
            }
            break;
        case State::Major:
            if (isDigit(c))
                fits = appendDigit(major, c) && fits;
            else
            {
                separator = c;
                state = State::Minor;
            }
            break;
        case State::Minor:
            if (isDigit(c))
                fits = appendDigit(minor, c) && fits;
            else
                major = -1;
            break;
        }
    }
    if (fits && state == State::Minor && major >= 0 && minor >= 0)
        text = source;
    else
        major = minor = -1;
}

bool FirmwareVersion::operator<(const FirmwareVersion& other) const
{
    if (isValid() != other.isValid())
        return !isValid();
    if (!isValid())
        return text < other.text;
    if (major != other.major)
        return major < other.major;
    if (minor != other.minor)
        return minor < other.minor;
    return static_cast<signed char>(separator) < static_cast<signed char>(other.separator);
}

} // namespace ulvo
