#include "ulvocom_bitfield.h"

#include <gtest/gtest.h>

using ulvocom::BitField;

TEST(BitField, LabelsContiguityAndCoverage)
{
    struct Case
    {
        std::uint8_t mask;
        std::uint8_t width;
        const wchar_t* label;
        bool contiguous;
        bool covers;
    };
    const Case cases[] = {
        {0x01, 8, L"LSB", true, false},
        {0x80, 8, L"MSB", true, false},
        {0x08, 4, L"MSB", true, false},
        {0x04, 8, L"B2", true, false},
        {0x3C, 8, L"B2-B5", true, false},
        {0xFF, 8, L"B0-B7", true, true},
        {0x0F, 4, L"B0-B3", true, true},
        {0x01, 1, L"LSB", true, true},
        {0x05, 8, L"B{0,2}", false, false},
        {0x89, 8, L"B{0,3,7}", false, false},
        // Bits above the field do not count: 0x1A within 4 bits is bits 1 and 3.
        {0x1A, 4, L"B{1,3}", false, false},
        {0x36, 4, L"B1-B2", true, false},
        // No selected bit inside the field.
        {0x30, 4, L"B{}", true, false},
        {0x00, 8, L"B{}", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.mask) << " width " << int(c.width));
        const BitField field{c.mask, c.width};
        EXPECT_EQ(field.label(), c.label);
        EXPECT_EQ(field.isContiguous(), c.contiguous);
        EXPECT_EQ(field.coversWidth(), c.covers);
    }
}
