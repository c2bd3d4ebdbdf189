#include "setup_canbits.h"

#include <gtest/gtest.h>

namespace ryn::testing
{
namespace
{

// The least significant bit of a big-endian signal found the way a DBC reader walks it: down
// the byte from its most significant bit, on to bit 7 of the next byte. -1 past byte 7.
int motorolaLsb(int msb, int length)
{
    int bit = msb;
    for (int i = 1; i < length; ++i)
    {
        bit = bit % 8 == 0 ? bit + 15 : bit - 1;
        if (bit > 63)
            return -1;
    }
    return bit;
}

TEST(ByteWiseStartBit, BigEndianItemsStartAtTheirMostSignificantBitForEveryFieldWithinEightBytes)
{
    int checked = 0;
    for (int msb = 0; msb < 64; ++msb)
        for (int length = 1; length <= 64; ++length)
        {
            const int lsb = motorolaLsb(msb, length);
            if (lsb < 0)
                continue;
            ASSERT_EQ(kps::byteWiseStartBit(lsb, length, true), msb) << "lsb " << lsb << " length " << length;
            ++checked;
        }
    EXPECT_EQ(checked, 2080);
}

TEST(ByteWiseStartBit, LittleEndianItemsStartWhereTheyAreStored)
{
    for (const int lsb : {0, 7, 8, 35, 63})
        EXPECT_EQ(kps::byteWiseStartBit(lsb, 12, false), lsb);
}

TEST(ByteWiseStartBit, KnownBigEndianFields)
{
    // msb 7 of byte 0 over two bytes ends at bit 8; a nibble at bits 3..0 of byte 1.
    struct Case
    {
        int lsb, length, start;
    };
    for (const Case& c : {Case{8, 16, 7}, Case{8, 4, 11}, Case{0, 1, 0}, Case{56, 64, 7}, Case{23, 1, 23}})
        EXPECT_EQ(kps::byteWiseStartBit(c.lsb, c.length, true), c.start) << c.lsb << "/" << c.length;
}

} // namespace
} // namespace ryn::testing
