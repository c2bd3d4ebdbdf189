/*
 * Checks how byte swizzles are parsed, printed and applied, and what SampleUnpacker derives from a
 * SampleFormat. A swizzle holds one byte per result byte, lowest first: that byte numbers the
 * source byte to copy, and 0xFF marks a slot that yields zero. The unpacker turns size, byte
 * order, masks and shift into an effective swizzle, shift, mask and sign bit; unpack shifts before
 * it masks and extends the sign from the top bit of the mask.
 */
#include "ulvo_sampleformat.h"

#include "string_printer.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

using namespace ulvo;

namespace
{

using ByteOrder = SampleFormat::ByteOrder;
using Signedness = SampleFormat::Signedness;

// Fields not passed in keep SampleFormat's defaults, so a test sets swizzle, masks or shift on the
// returned copy.
SampleFormat format(std::uint8_t size, Signedness signedness = Signedness::Unsigned,
                    ByteOrder order = ByteOrder::Native)
{
    SampleFormat f;
    f.size = size;
    f.signedness = signedness;
    f.byteOrder = order;
    return f;
}

TEST(Swizzle, ParseTexts)
{
    // The last character fills the lowest byte: "10" puts 0 in byte 0 and 1 in byte 1, which gives
    // 0x0100. Slots the text does not reach stay 0xFF, as does a slot written as #.
    const struct
    {
        const char* text;
        std::uint64_t swizzle;
    } cases[] = {
        {"76543210", identitySwizzle},
        {"10", 0xFFFFFFFFFFFF0100},
        {"#1", 0xFFFFFFFFFFFFFF01},
        {"", noSwizzle},
        {"01234567", 0x0001020304050607},
        {"7#5", 0xFFFFFFFFFF07FF05},
        // Only the last eight characters count.
        {"0176543210", identitySwizzle},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(parseSwizzle(c.text), c.swizzle) << c.text;
    }
}

TEST(Swizzle, ParseRefusesOtherCharacters)
{
    for (const char* text : {"8", "x", "1 0", "-1"})
    {
        // Caught by hand so that the message can be compared; ADD_FAILURE is reached only when the
        // text was accepted.
        try
        {
            parseSwizzle(text);
            ADD_FAILURE() << text;
        }
        catch (const Exception& e)
        {
            EXPECT_EQ(e.message(), String("Invalid swizzle string"));
        }
    }
}

TEST(Swizzle, FormatSkipsLeadingUnusedSlots)
{
    EXPECT_EQ(formatSwizzle(identitySwizzle), "76543210");
    EXPECT_EQ(formatSwizzle(identitySwizzle, true), "7 6 5 4 3 2 1 0");
    EXPECT_EQ(formatSwizzle(0xFFFFFFFFFFFF0100), "10");
    EXPECT_EQ(formatSwizzle(0xFFFFFFFFFF07FF05), "7#5");
    EXPECT_EQ(formatSwizzle(0xFFFFFFFFFF07FF05, true), "7 # 5");
    // A zero byte in the leading slot is the same as no slot there.
    EXPECT_EQ(formatSwizzle(parseSwizzle("#1")), "1");
    EXPECT_EQ(formatSwizzle(noSwizzle), "");
    // Only the low three bits of a used slot are shown.
    EXPECT_EQ(formatSwizzle(0xFFFFFFFFFFFF0A09), "21");
    // These texts start with a digit and have at most eight characters, so they survive the round
    // trip; "#1" would come back as "1".
    for (const char* text : {"76543210", "10", "0#7", "01234567"})
    {
        EXPECT_EQ(formatSwizzle(parseSwizzle(text)), text);
    }
}

TEST(Swizzle, FromByteMask)
{
    // A set bit marks a result position, and sources are handed out from 0 upwards. 0x05 sets bits
    // 0 and 2, so byte 0 takes source 0, byte 2 takes source 1 and byte 1 stays unused.
    EXPECT_EQ(swizzleFromByteMask(0x0F), 0xFFFFFFFF03020100);
    EXPECT_EQ(swizzleFromByteMask(0xFF), identitySwizzle);
    EXPECT_EQ(swizzleFromByteMask(0x00), noSwizzle);
    EXPECT_EQ(swizzleFromByteMask(0x05), 0xFFFFFFFFFF01FF00);
    EXPECT_EQ(swizzleFromByteMask(0x80), 0x00FFFFFFFFFFFFFF);
}

TEST(SampleUnpacker, DefaultChangesNothing)
{
    const SampleUnpacker unpacker;
    EXPECT_EQ(unpacker.swizzle(), identitySwizzle);
    EXPECT_EQ(unpacker.mask(), ~std::uint64_t(0));
    EXPECT_EQ(unpacker.signBit(), 0u);
    EXPECT_EQ(unpacker.unpack(0x0123456789ABCDEF), 0x0123456789ABCDEFu);
}

TEST(SampleUnpacker, MaskAndSignBit)
{
    // A dbcBitLength other than 0 replaces the width given by the size, even when it is larger (3
    // bytes with length 64 gives all 64 bits). A bitMask other than 0 then narrows the result:
    // 0x0FF0 within 12 bits leaves 0xFF0, whose highest bit 0x800 becomes the sign bit. Unsigned
    // formats have sign bit 0.
    const struct
    {
        std::uint8_t size;
        std::uint64_t bitMask;
        std::uint8_t dbcBitLength;
        Signedness signedness;
        std::uint64_t mask;
        std::uint64_t signBit;
    } cases[] = {
        {2, 0, 0, Signedness::Signed, 0xFFFF, 0x8000},
        {2, 0, 12, Signedness::Signed, 0xFFF, 0x800},
        {2, 0, 12, Signedness::Unsigned, 0xFFF, 0},
        {2, 0x0FF0, 12, Signedness::Signed, 0xFF0, 0x800},
        {2, 0xF000, 12, Signedness::Signed, 0xFFFF, 0x8000}, // nothing left: all bits of the size
        {4, 0x00F0, 0, Signedness::Signed, 0xF0, 0x80},
        {0, 0, 0, Signedness::Signed, ~std::uint64_t(0), std::uint64_t(1) << 63},
        {8, 0, 0, Signedness::Unsigned, ~std::uint64_t(0), 0},
        {3, 0, 64, Signedness::Unsigned, ~std::uint64_t(0), 0},
        {12, 0, 0, Signedness::Unsigned, ~std::uint64_t(0), 0}, // out of range sizes count as 8
    };
    for (const auto& c : cases)
    {
        SampleFormat f = format(c.size, c.signedness);
        f.bitMask = c.bitMask;
        f.dbcBitLength = c.dbcBitLength;
        const SampleUnpacker unpacker(f);
        // Without the casts to int, the 8-bit fields would be streamed as characters.
        EXPECT_EQ(unpacker.mask(), c.mask) << int(c.size) << " " << c.bitMask << " " << int(c.dbcBitLength);
        EXPECT_EQ(unpacker.signBit(), c.signBit)
            << int(c.size) << " " << c.bitMask << " " << int(c.dbcBitLength);
    }
}

TEST(SampleUnpacker, SwappedByteOrder)
{
    // The reversal spans the larger of size and frameSize: 2 bytes in a frame of 8 take source 7
    // for byte 0, while a frame of 4 does not cut a size of 8. A given swizzle is itself reversed,
    // so 0x0203 becomes 0x0302.
    const struct
    {
        std::uint8_t size;
        std::uint64_t swizzle;
        unsigned frameSize;
        std::uint64_t effective;
    } cases[] = {
        {2, noSwizzle, 0, 0xFFFFFFFFFFFF0001},
        {2, noSwizzle, 8, 0x0001020304050607},
        {4, noSwizzle, 0, 0xFFFFFFFF00010203},
        {8, noSwizzle, 0, 0x0001020304050607},
        {8, noSwizzle, 4, 0x0001020304050607},
        {3, noSwizzle, 0, 0xFFFFFFFFFF000102},
        {1, noSwizzle, 0, 0xFFFFFFFFFFFFFF00},
        // A format without a size keeps its swizzle rather than losing every byte.
        {0, noSwizzle, 0, identitySwizzle},
        {2, 0xFFFFFFFFFFFF0203, 0, 0xFFFFFFFFFFFF0302},
    };
    for (const auto& c : cases)
    {
        SampleFormat f = format(c.size, Signedness::Unsigned, ByteOrder::Swapped);
        f.swizzle = c.swizzle;
        EXPECT_EQ(SampleUnpacker(f, c.frameSize).swizzle(), c.effective)
            << int(c.size) << " in " << c.frameSize;
    }
}

TEST(SampleUnpacker, Shifts)
{
    // The sign of bitShift picks the direction and the other count stays 0. 70 leaves 6 modulo 64,
    // and the magnitude 32768 is a multiple of 64, so it leaves 0.
    SampleFormat f = format(2);
    f.bitShift = -3;
    EXPECT_EQ(SampleUnpacker(f).rightShift(), 3u);
    EXPECT_EQ(SampleUnpacker(f).leftShift(), 0u);
    f.bitShift = 5;
    EXPECT_EQ(SampleUnpacker(f).leftShift(), 5u);
    EXPECT_EQ(SampleUnpacker(f).rightShift(), 0u);
    f.bitShift = 70; // counts are taken modulo 64
    EXPECT_EQ(SampleUnpacker(f).leftShift(), 6u);
    f.bitShift = -32768;
    EXPECT_EQ(SampleUnpacker(f).rightShift(), 0u);
}

TEST(SampleUnpacker, UnpacksRawWords)
{
    // Swapping comes before sign extension: 0x030280 in three bytes becomes 0x800203, whose bit 23
    // is set, so the upper bits fill with ones. Raw bits above the size are dropped.
    const struct
    {
        SampleFormat format;
        std::uint64_t raw;
        std::uint64_t value;
    } cases[] = {
        {format(2, Signedness::Signed), 0xFFFE, 0xFFFFFFFFFFFFFFFE},
        {format(2, Signedness::Signed, ByteOrder::Swapped), 0xFFFE, 0xFFFFFFFFFFFFFEFF},
        {format(2), 0xFFFE, 0xFFFE},
        {format(2, Signedness::Signed), 0x7FFE, 0x7FFE},
        {format(2), 0x123456789ABCFFFE, 0xFFFE},
        {format(4, Signedness::Unsigned, ByteOrder::Swapped), 0x78563412, 0x12345678},
        {format(8, Signedness::Unsigned, ByteOrder::Swapped), 0x0123456789ABCDEF, 0xEFCDAB8967452301},
        {format(3, Signedness::Signed, ByteOrder::Swapped), 0x030280, 0xFFFFFFFFFF800203},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(SampleUnpacker(c.format).unpack(c.raw), c.value) << std::hex << c.raw;
    }
}

TEST(SampleUnpacker, MaskAppliesAfterTheShift)
{
    // 0xAB shifted right by 4 is 0xA, which the mask keeps; masking first would leave 0xB and then
    // shift it away to 0.
    SampleFormat nibble = format(1);
    nibble.bitMask = 0x0F;
    nibble.bitShift = -4;
    EXPECT_EQ(SampleUnpacker(nibble).unpack(0xAB), 0xAu);

    SampleFormat field = format(2, Signedness::Signed);
    field.dbcBitLength = 4;
    field.bitShift = -4;
    EXPECT_EQ(SampleUnpacker(field).unpack(0x0080), 0xFFFFFFFFFFFFFFF8); // bits 4..7 = 8, sign set
    EXPECT_EQ(SampleUnpacker(field).unpack(0x0070), 0x7u);

    // 0xAB shifted left by 4 is 0xAB0, and the one-byte mask cuts it to 0xB0.
    SampleFormat left = format(1);
    left.bitShift = 4;
    EXPECT_EQ(SampleUnpacker(left).unpack(0xAB), 0xB0u);
}

TEST(SampleUnpacker, SwizzleShufflesAndZeroFills)
{
    SampleFormat f = format(4);
    f.swizzle = parseSwizzle("#21#");
    // Result bytes, most significant first: zero, source 2, source 1, zero.
    EXPECT_EQ(SampleUnpacker(f).unpack(0x44332211), 0x00332200u);
    f.swizzle = parseSwizzle("0000");
    EXPECT_EQ(SampleUnpacker(f).unpack(0x44332211), 0x11111111u);
    f.swizzle = 0xFFFFFFFFFFFF0A09; // source numbers are read from their low three bits
    EXPECT_EQ(SampleUnpacker(f).unpack(0x44332211), 0x3322u);
    // The last character is result byte 0, so "012" takes source 2 (0x33) there and source 0
    // (0x11) on top, which reverses the three bytes.
    f.swizzle = parseSwizzle("012");
    EXPECT_EQ(SampleUnpacker(f).unpack(0x44332211), 0x112233u);
}

} // namespace
