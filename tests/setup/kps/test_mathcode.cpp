/*
 * Checks the byte encodings that maths programs are made of: literals, variable-length integers,
 * datastore reads and the stored offset table. The emit functions append to a CodeBytes buffer,
 * which bytesOf hands over empty so that a case can compare the complete output. The encoders pick
 * a short form that still keeps the value, so many cases sit on either side of a width limit. A
 * fixture adds a logger tree for the functions that take their layout from items.
 */
#include "kps_test_tree.h"

#include "setup_mathcode.h"
#include "setup_setupfile.h"

#include "ulvo_exception.h"
#include "ulvo_narrowcast.h"

#include <gtest/gtest.h>

#include <limits>

namespace ryn::testing
{
namespace
{

using kps::CodeBytes;
using kps::Item;

template<class Emit>
CodeBytes bytesOf(Emit emit)
{
    CodeBytes code;
    emit(code);
    return code;
}

TEST(MathCode, LiteralForms)
{
    struct Case
    {
        const char* what;
        CodeBytes got;
        CodeBytes expected;
    };
    // Signed literals take 1, 2 or 4 bytes: 127 fits one, 128 needs two because a signed byte ends
    // at 127, and -40000 lies below -32768 and needs four. Beyond 32 bits, form 22 carries eight
    // raw bytes, as it does for doubles. A real goes out as a float followed by 72 if the float
    // holds it exactly, like 0.5; 0.1 would change and stays a double.
    const Case cases[] = {
        {"127", bytesOf([](CodeBytes& c) { kps::emitSignedLiteral(c, 127); }), {16, 0x7F}},
        {"128 int", bytesOf([](CodeBytes& c) { kps::emitSignedLiteral(c, 128); }), {17, 0x80, 0x00}},
        {"-1", bytesOf([](CodeBytes& c) { kps::emitSignedLiteral(c, -1); }), {16, 0xFF}},
        {"-40000",
         bytesOf([](CodeBytes& c) { kps::emitSignedLiteral(c, -40000); }),
         {18, 0xC0, 0x63, 0xFF, 0xFF}},
        {"2^40 int",
         bytesOf([](CodeBytes& c) { kps::emitSignedLiteral(c, std::int64_t(1) << 40); }),
         {22, 0, 0, 0, 0, 0, 1, 0, 0}},
        {"255 uint", bytesOf([](CodeBytes& c) { kps::emitUnsignedLiteral(c, 255); }), {19, 0xFF}},
        {"256 uint", bytesOf([](CodeBytes& c) { kps::emitUnsignedLiteral(c, 256); }), {20, 0x00, 0x01}},
        {"2^32 uint",
         bytesOf([](CodeBytes& c) { kps::emitUnsignedLiteral(c, std::uint64_t(1) << 32); }),
         {22, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"0.5",
         bytesOf([](CodeBytes& c) { kps::emitRealLiteral(c, 0.5); }),
         {21, 0x00, 0x00, 0x00, 0x3F, 72}},
        {"0.1",
         bytesOf([](CodeBytes& c) { kps::emitRealLiteral(c, 0.1); }),
         {22, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}},
        // Beyond the float's range: the double form.
        {"1e300",
         bytesOf([](CodeBytes& c) { kps::emitRealLiteral(c, 1e300); }),
         {22, 0x9C, 0x75, 0x00, 0x88, 0x3C, 0xE4, 0x37, 0x7E}},
        // An infinity widens back unchanged: the float form.
        {"-inf",
         bytesOf([](CodeBytes& c) { kps::emitRealLiteral(c, -std::numeric_limits<double>::infinity()); }),
         {21, 0x00, 0x00, 0x80, 0xFF, 72}},
        {"end real",
         bytesOf([](CodeBytes& c) { kps::emitProgramEnd(c, kps::MathValueType::Real); }),
         {3, 11}},
        {"end int", bytesOf([](CodeBytes& c) { kps::emitProgramEnd(c, kps::MathValueType::Int); }), {3, 7}},
        {"end none", bytesOf([](CodeBytes& c) { kps::emitProgramEnd(c, kps::MathValueType::None); }), {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

// The low two bits of the first byte count the bytes that follow, and the value sits above them.
// 31 is 31 * 4 = 0x7C; 32 exceeds the six signed bits of one byte and becomes 32 * 4 + 1 = 0x81,
// 0x00. Unsigned values use the full six bits, so 32 takes one byte and 64 takes two.
TEST(MathCode, VarintForms)
{
    EXPECT_EQ(kps::signedVarint(31), (CodeBytes{0x7C}));
    EXPECT_EQ(kps::signedVarint(32), (CodeBytes{0x81, 0x00}));
    EXPECT_EQ(kps::signedVarint(-32), (CodeBytes{0x80}));
    EXPECT_EQ(kps::signedVarint(-33), (CodeBytes{0x7D, 0xFF}));
    EXPECT_EQ(bytesOf([](CodeBytes& c) { kps::emitVarUInt(c, 32); }), (CodeBytes{0x80}));
    EXPECT_EQ(bytesOf([](CodeBytes& c) { kps::emitVarUInt(c, 64); }), (CodeBytes{0x01, 0x01}));
    EXPECT_EQ(bytesOf([](CodeBytes& c) { kps::emitVarUInt(c, (1u << 30) - 1); }),
              (CodeBytes{0xFF, 0xFF, 0xFF, 0xFF}));
    CodeBytes code{9, 1, 0xAA};
    // The one-byte slot at position 1 grows to the two bytes of 40, 40 * 4 + 1 = 0xA1 and 0x00,
    // and the bytes behind it move up. An offset measured across such a slot has to allow for
    // that.
    EXPECT_EQ(kps::patchSignedVarint(code, 1, 40), 1);
    EXPECT_EQ(code, (CodeBytes{9, 0xA1, 0x00, 0xAA}));
}

// Two of the 32 bits hold the length, which leaves 30: unsigned up to 2^30 - 1, signed from -2^29
// to 2^29 - 1. A refused value leaves the buffer untouched.
TEST(MathCode, VarintValuesBeyondThirtyBitsAreRefused)
{
    CodeBytes code;
    EXPECT_THROW(kps::emitVarUInt(code, 1u << 30), ulvo::narrow_cast_error);
    EXPECT_THROW(kps::signedVarint(std::int64_t(1) << 29), ulvo::narrow_cast_error);
    EXPECT_THROW(kps::signedVarint(-(std::int64_t(1) << 29) - 1), ulvo::narrow_cast_error);
    EXPECT_NO_THROW(kps::signedVarint(-(std::int64_t(1) << 29)));
    EXPECT_TRUE(code.empty());
}

TEST(MathCode, BigEndianLastBits)
{
    // Without the big-endian flag the last bit is start + length - 1, here 4 + 12 - 1.
    EXPECT_EQ(kps::dbcLastBit(4, 12, false), 15u);
    // Start at bit 7 of byte 0, 16 bits: ends at bit 8 of byte 1.
    EXPECT_EQ(kps::dbcLastBit(7, 16, true), 8u);
    // Big-endian fields run down to bit 0 of a byte and go on at the top bit of the next. From bit
    // 3, four bits end at 0, a fifth is bit 15 and twelve end at bit 8.
    EXPECT_EQ(kps::dbcLastBit(3, 4, true), 0u);
    EXPECT_EQ(kps::dbcLastBit(3, 12, true), 8u);
    EXPECT_EQ(kps::dbcLastBit(3, 5, true), 15u);
}

class MathCodeItems : public ::testing::Test
{
protected:
    MathCodeItems() : m_logger(m_setup.createLoggerItem()) {}

    CodeBytes readOf(const Node& channel, std::uint16_t storeSize, kps::MathValueType type) const
    {
        CodeBytes code;
        // The index has two different bytes, so the expected code shows that the low one comes
        // first.
        kps::emitDatastoreRead(code, Item(channel.item()), 0x0102, storeSize, type);
        return code;
    }

    kps::SetupFile m_setup;
    Node m_logger;
};

TEST_F(MathCodeItems, DatastoreReadSequences)
{
    const Node twelve = m_logger.add(246).u8(6055, 1).u16(8054, 4).u8(6074, 12);
    EXPECT_EQ(readOf(twelve, 8, kps::MathValueType::UInt),
              (CodeBytes{0x18, 0x02, 0x01, 2, 0, 0x59, 4, 0x14, 0xFF, 0x0F, 0x93}));
    // The signed read has its own load and shift opcodes and ends with 0x5D, 0x0B, a sign
    // extension from bit 11, the top one of the 12.
    EXPECT_EQ(readOf(twelve, 8, kps::MathValueType::Int),
              (CodeBytes{0x17, 0x02, 0x01, 2, 0, 0x58, 4, 0x14, 0xFF, 0x0F, 0x93, 0x5D, 0x0B}));
    const Node single = m_logger.add(246).u16(6075, 2).u8(6074, 32);
    EXPECT_EQ(kps::sampleValueType(Item(single.item())), kps::MathValueType::Real);
    EXPECT_EQ(readOf(single, 8, kps::MathValueType::Real), (CodeBytes{0x18, 0x02, 0x01, 4, 0, 0x48}));
    // No bit length is given, so both bytes of the store are read. 0x57, 3 shifts left by the
    // item's 8034 value.
    const Node whole = m_logger.add(246).u8(6055, 0).i16(8034, 3);
    EXPECT_EQ(readOf(whole, 2, kps::MathValueType::UInt),
              (CodeBytes{0x18, 0x02, 0x01, 2, 0, 0x55, 2, 0x57, 3}));
    const Node half = m_logger.add(246).u8(6074, 16);
    // A 16-bit field cannot be read as a real, and asking for it throws.
    EXPECT_THROW(readOf(half, 8, kps::MathValueType::Real), ulvo::Exception);
}

TEST_F(MathCodeItems, OffsetTableWidthFollowsTheLargestStart)
{
    struct Case
    {
        std::vector<std::uint32_t> starts;
        std::uint16_t format;
        std::size_t bytes;
    };
    // One start beyond 65535 widens the whole table: two offsets take 2 * 2 bytes in the first
    // case and 2 * 4 in the second. The second pass writes to the same logger, so a count of one
    // shows that the old table was replaced.
    for (const Case& c : {Case{{0, 65535}, 8206, 4}, Case{{0, 65536}, 10043, 8}})
    {
        kps::writeMathsCode(Item(m_logger.item()), CodeBytes{1, 2, 3}, c.starts);
        const Item codeItem = Item(m_logger.item()).child(294, 0);
        ASSERT_EQ(codeItem.childCount(293), 1);
        const Item table = codeItem.child(293, 0);
        EXPECT_EQ(table.valueOr<std::uint16_t>(8061, 0), c.format);
        EXPECT_EQ(Brindle5::Item(table.handle()).dataBytes().size(), c.bytes);
        EXPECT_EQ(Brindle5::Item(codeItem.handle()).dataBytes(), (std::vector<std::uint8_t>{1, 2, 3}));
    }
    // Empty input keeps the code item but removes its table and bytes, so nothing of an earlier
    // compile stays behind.
    kps::writeMathsCode(Item(m_logger.item()), {}, {});
    const Item codeItem = Item(m_logger.item()).child(294, 0);
    EXPECT_EQ(Item(m_logger.item()).childCount(294), 1);
    EXPECT_EQ(codeItem.childCount(293), 0);
    EXPECT_TRUE(Brindle5::Item(codeItem.handle()).dataBytes().empty());
}

} // namespace
} // namespace ryn::testing
