/*
 * Writes integers as text, building base 2 digit by digit and leaving the other bases to the
 * stream's manipulators.
 */
#include "ulvo_radix.h"

#include "ulvo_string.h"

#include <algorithm>

namespace ulvo
{

void binaryDigits(std::uint32_t value, String& text)
{
    text.clear();
    text.reserve(32);
    for (;;)
    {
        text += (value & 1) != 0 ? L'1' : L'0';
        // Tested after the digit is added, so 0 still gives "0"; 6 collects 0, 1, 1, which is
        // reversed to "110".
        if (value <= 1)
            break;
        value >>= 1;
    }
    std::reverse(text.begin(), text.end());
}

void writeNumberInRadix(std::wostream& stream, std::int32_t value, int radix)
{
    switch (radix)
    {
    case 2:
    {
        String digits;
        binaryDigits(static_cast<std::uint32_t>(value), digits);
        stream << digits.wc_str();
        return;
    }
    case 8:
        stream << std::oct;
        break;
    case 10:
        stream << std::dec;
        break;
    case 16:
        stream << std::hex;
        break;
    default:
        stream << L"???";
        break;
    }
    // Upper case and a base chosen above stay set on the caller's stream afterwards.
    stream << std::uppercase << value;
}

} // namespace ulvo
