/*
 * Checks the conversion between stored item values and ulvo::Variant in both directions. Values go
 * in through setItemValue or the raw BL5_setValue and come back through itemValue, always on the
 * root item of a session. GoogleTest builds a new fixture, and so a new session, for each test,
 * while steps within one test build on the value left by the step before.
 */
#include "ulvo_brindlesession.h"
#include "ulvo_itemvalue.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

using Kind = ulvo::Variant::Kind;

class ItemValueTest : public ::testing::Test
{
protected:
    BL5_Item root() const { return BL5_getRoot(m_session.handle()); }
    Brindle5::Session m_session;
};

TEST_F(ItemValueTest, EightBitValuesReadSignedOrUnsigned)
{
    // The same byte gives 255 when zero-extended and -1 when sign-extended from 8 bits.
    const uint8_t all = 0xFF;
    BL5_setValue(root(), 6000, &all, 1);
    EXPECT_EQ(Brindle5::itemValue(root(), 6000).toInt(), 255);
    EXPECT_EQ(Brindle5::itemValue(root(), 6000, Brindle5::Signedness::Signed).toInt(), -1);
    // Just the sign bit of the 16-bit value is set, so the signed reading is the lowest value,
    // -32768.
    const uint16_t word = 0x8000;
    BL5_setValue(root(), 8000, &word, 2);
    EXPECT_EQ(Brindle5::itemValue(root(), 8000, Brindle5::Signedness::Signed).toInt(), -32768);
}

TEST_F(ItemValueTest, EachTypeRoundTripsThroughItsVariantKind)
{
    struct Case
    {
        uint16_t vid;
        ulvo::Variant written;
        Kind kind;
    };
    const Case cases[] = {
        {1113, ulvo::Variant(true), Kind::Bool},
        {6001, ulvo::Variant(17), Kind::Int32},
        {8001, ulvo::Variant(40000), Kind::Int32},
        {10000, ulvo::Variant(std::uint32_t{4000000000u}), Kind::UInt32},
        {12000, ulvo::Variant(2.5), Kind::Double},
        {1000, ulvo::Variant(-7.25), Kind::Double},
        {2000, ulvo::Variant(ulvo::String("narrow é")), Kind::String},
        {4000, ulvo::Variant(ulvo::String("wide ✓")), Kind::String},
        {1028, ulvo::Variant(ulvo::String("abc")), Kind::String},
        {1063, ulvo::Variant(ulvo::ByteVector{0, 1, 2, 255}), Kind::Bytes},
        {13500, ulvo::Variant(std::uint64_t{0xFEDCBA9876543210ull}), Kind::UInt64},
    };
    for (const Case& c : cases)
    {
        Brindle5::setItemValue(root(), c.vid, c.written);
        const ulvo::Variant read = Brindle5::itemValue(root(), c.vid);
        EXPECT_EQ(read.kind(), c.kind) << c.vid;
        // Comparing as text lets one table serve kinds with different C++ types.
        EXPECT_EQ(read.toString(), c.written.toString()) << c.vid;
    }
    // No case writes 1066. The 4 matches the four bytes stored under 1063.
    EXPECT_EQ(BL5_getValueSize(root(), 1066), 4u);
}

TEST_F(ItemValueTest, DoublesAreMadeFromOtherKinds)
{
    Brindle5::setItemValue(root(), 12000, ulvo::Variant(ulvo::String("12.5")));
    EXPECT_EQ(Brindle5::itemValue(root(), 12000).toDouble(), 12.5);
    Brindle5::setItemValue(root(), 12000, ulvo::Variant(true));
    EXPECT_EQ(Brindle5::itemValue(root(), 12000).toDouble(), 1.0);
    // 2^63 is exact in a double, and a detour through a signed 64-bit integer would turn it
    // negative.
    Brindle5::setItemValue(root(), 12000, ulvo::Variant(std::uint64_t{0x8000000000000000ull}));
    EXPECT_EQ(Brindle5::itemValue(root(), 12000).toDouble(), 9223372036854775808.0);
    Brindle5::setItemValue(root(), 12000, ulvo::Variant(ulvo::ByteVector{'4', '2'}));
    EXPECT_EQ(Brindle5::itemValue(root(), 12000).toDouble(), 42.0);
    // The item still holds 42 here, so reading 0.0 proves that unparsable text overwrites the old
    // number.
    Brindle5::setItemValue(root(), 12000, ulvo::Variant(ulvo::String("no number")));
    EXPECT_EQ(Brindle5::itemValue(root(), 12000).toDouble(), 0.0);
}

TEST_F(ItemValueTest, EmptyVariantsDeleteAndOtherKindsLeaveDataAlone)
{
    Brindle5::setItemValue(root(), 10000, ulvo::Variant(5));
    Brindle5::setItemValue(root(), 10000, ulvo::Variant());
    EXPECT_EQ(Brindle5::itemValue(root(), 10000).kind(), Kind::Empty);
    // A null handle shows that the value is gone, not stored with zero length.
    EXPECT_EQ(BL5_valueHandle(root(), 10000), nullptr);

    Brindle5::setItemValue(root(), 1063, ulvo::Variant(ulvo::ByteVector{9, 9}));
    // Text is not accepted for this byte value, and the refused write must keep the old bytes.
    Brindle5::setItemValue(root(), 1063, ulvo::Variant(ulvo::String("text")));
    EXPECT_EQ(Brindle5::itemValue(root(), 1063).toBytes(), (ulvo::ByteVector{9, 9}));

    EXPECT_EQ(Brindle5::itemValue(root(), 14000).kind(), Kind::Empty);
    // Written raw so that the exception can come only from the read.
    BL5_setValue(root(), 1003, "1.2.3", 5);
    EXPECT_THROW(Brindle5::itemValue(root(), 1003), std::domain_error);
}

} // namespace
