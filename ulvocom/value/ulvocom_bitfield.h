#pragma once
// The bits an item uses within a field of up to eight bits, and the label the item lists show
// for them.
#include "ulvo_string.h"

#include <cstdint>

namespace ulvocom
{

struct BitField
{
    std::uint8_t mask = 0;
    // 1 to 8.
    std::uint8_t width = 8;

    bool coversWidth() const { return count() == width; }
    bool isContiguous() const;
    // "LSB", "MSB", "B3", "B2-B5" or "B{0,2}"; a mask with no bit inside the field gives "B{}".
    ulvo::String label() const;

private:
    unsigned count() const;
    unsigned low() const;
    std::uint8_t fieldMask() const;
};

} // namespace ulvocom
