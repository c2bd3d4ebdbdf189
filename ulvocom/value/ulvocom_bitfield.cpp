#include "ulvocom_bitfield.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <bit>

namespace ulvocom
{

std::uint8_t BitField::fieldMask() const
{
    const unsigned bits = std::min<unsigned>(width, 8);
    return static_cast<std::uint8_t>(mask & ((1u << bits) - 1));
}

unsigned BitField::count() const
{
    return static_cast<unsigned>(std::popcount(fieldMask()));
}

unsigned BitField::low() const
{
    const unsigned lowest = mask == 0 ? 8 : static_cast<unsigned>(std::countr_zero(mask));
    return std::min<unsigned>(lowest, width);
}

bool BitField::isContiguous() const
{
    const unsigned bits = fieldMask();
    if (bits == 0)
        return true;
    // A single run: shifted down to bit 0 it is all ones.
    const unsigned run = bits >> std::countr_zero(bits);
    return (run & (run + 1)) == 0;
}

ulvo::String BitField::label() const
{
    const unsigned n = count();
    if (n == 1)
    {
        if (low() == 0)
            return L"LSB";
        if (low() + 1 == width)
            return L"MSB";
        return ulvo::String(L"B%0").arg(low());
    }
    if (n > 0 && isContiguous())
        return ulvo::String(L"B%0-B%1").arg(low()).arg(low() + n - 1);
    ulvo::String text = L"B{";
    const std::uint8_t bits = fieldMask();
    for (unsigned bit = 0; bit < 8; ++bit)
        if (bits & (1u << bit))
        {
            if (text.size() > 2)
                text += L",";
            text += std::to_wstring(bit);
        }
    return text + L"}";
}

} // namespace ulvocom
