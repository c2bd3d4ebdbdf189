/*
 * Checks that RawFieldCodec moves bit fields between raw ECU words and typed values correctly in
 * both directions. A Python oracle judges each offset and width in words of one to eight bytes,
 * and further tests use values worked out by hand or definition items as the reference. In each, a
 * codec is set up first, then decode turns a word into a Var and encode turns a value back into an
 * EcuRaw, whose bytes wordOf packs into a word for comparison.
 */
#include "ulvocom_rawfieldcodec.h"

#include "../ecu/ecu_fixture.h"
#include "python_oracle.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using ulvocom::Var;
using ulvocom::comms::RawFieldCodec;

namespace
{
// Byte 0 becomes the lowest. All eight bytes are packed whatever the count says, so stray bytes
// beyond the field size show up as a mismatch.
std::uint64_t wordOf(const ulvocom::EcuRaw& raw)
{
    std::uint64_t word = 0;
    for (unsigned i = 0; i < 8; ++i)
        word |= std::uint64_t{raw.bytes[i]} << (8 * i);
    return word;
}

struct FieldCase
{
    int size;
    int endian;
    int offset;
    int width;
    bool isSigned;
    // Input for decode; value below is an unrelated input for encode, so the two directions are
    // tested apart and not as a round trip.
    std::uint64_t raw;
    std::uint64_t value;
};

RawFieldCodec codecFor(const FieldCase& c)
{
    RawFieldCodec codec;
    // Little and big endian orders are their own inverses.
    codec.decodeOrder = ulvocom::endianByteOrder(c.endian, c.size);
    codec.encodeOrder = codec.decodeOrder;
    // Width 64 is handled apart because shifting a 64-bit one by 64 is undefined. A width of 4
    // gives 15.
    codec.valueMask = c.width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << c.width) - 1;
    // Top bit of the field once it has been moved down to bit 0: for width 4 that is 8, whatever
    // the offset.
    codec.signMask = c.isSigned ? std::uint64_t{1} << (c.width - 1) : 0;
    codec.shiftB = static_cast<std::uint8_t>(c.offset);
    codec.type = static_cast<std::uint32_t>(c.size) | (c.isSigned ? Var::kSignedBit : 0);
    return codec;
}
} // namespace

TEST(RawFieldCodec, EveryOffsetAndWidthMatchesTheReference)
{
    std::mt19937_64 random(167);
    // Small enough to run in full: a one-byte word has 36 pairs of offset and width, and all sizes
    // with both byte orders make 13344 cases.
    std::vector<FieldCase> cases;
    for (int size = 1; size <= 8; ++size)
        for (int endian : {1, 2})
            for (int offset = 0; offset < 8 * size; ++offset)
                for (int width = 1; offset + width <= 8 * size; ++width)
                    cases.push_back(
                        {size, endian, offset, width, (offset + width) % 3 == 0, random(), random()});
    // All cases go to Python in one run, one per line, and come back in the same order. The line
    // count is therefore checked before the results are matched by index.
    std::ostringstream input;
    for (const FieldCase& c : cases)
        input << c.size << ' ' << c.endian << ' ' << c.offset << ' ' << c.width << ' ' << c.isSigned << ' '
              << c.raw << ' ' << c.value << '\n';
    const std::vector<std::string> lines =
        ryn::testing::runPythonOracle("rawfield_oracle.py", "", input.str());
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const FieldCase& c = cases[i];
        SCOPED_TRACE(testing::Message() << "size " << c.size << " endian " << c.endian << " offset "
                                        << c.offset << " width " << c.width << " signed " << c.isSigned);
        std::istringstream expected(lines[i]);
        std::uint64_t decoded = 0;
        std::uint64_t encoded = 0;
        expected >> decoded >> encoded;
        const RawFieldCodec codec = codecFor(c);
        const Var value = codec.decode(c.raw);
        ASSERT_EQ(value.payload(), decoded);
        ASSERT_EQ(value.type(), codec.type);
        const ulvocom::EcuRaw raw = codec.encode(c.value);
        ASSERT_EQ(wordOf(raw), encoded);
        ASSERT_EQ(raw.count, static_cast<std::uint32_t>(c.size));
    }
}

TEST(RawFieldCodec, ResetCodecPassesWordsThrough)
{
    RawFieldCodec codec;
    // Set to something other than the defaults, so that reset has work to do.
    codec.shiftA = 3;
    codec.type = 4;
    codec.reset();
    for (const std::uint64_t word : {std::uint64_t{0}, std::uint64_t{0x0123456789ABCDEF}, ~std::uint64_t{0}})
    {
        EXPECT_EQ(codec.decode(word).payload(), word);
        EXPECT_EQ(codec.decode(word).type(), 0u);
        EXPECT_EQ(wordOf(codec.encode(word)), word);
        // The count comes from the type, which is 0 after a reset, even though all eight bytes are
        // filled.
        EXPECT_EQ(codec.encode(word).count, 0u);
    }
}

TEST(RawFieldCodec, BigEndianSignedFieldsAndLimits)
{
    RawFieldCodec codec;
    // Swaps the two low bytes; 0x80 marks positions without a source byte. So 0x3412 decodes to
    // 0x1234.
    codec.decodeOrder = {1, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    codec.encodeOrder = codec.decodeOrder;
    codec.valueMask = 0xFFFF;
    codec.type = Var::kI16;
    EXPECT_EQ(codec.decode(0x3412).payload(), 0x1234u);
    codec.signMask = 0x8000;
    // The swap turns 0x0080 into 0x8000, whose sign bit is set, hence -32768. The next word
    // becomes 0x7FFF and stays positive.
    EXPECT_EQ(codec.decode(0x0080).signedPayload(), -32768);
    EXPECT_EQ(codec.decode(0xFF7F).payload(), 0x7FFFu);
    // Shifting every bit out gives 0, whichever way.
    codec.shiftA = 64;
    EXPECT_EQ(codec.decode(0xFFFF).payload(), 0u);
    EXPECT_EQ(wordOf(codec.encode(0xFFFF)), 0u);
    codec.shiftA = 0;
    codec.shiftB = 200;
    EXPECT_EQ(codec.decode(0xFFFF).payload(), 0u);
    // Size nine, one more than an EcuRaw can hold, so encode throws.
    codec.type = 0x09;
    try
    {
        codec.encode(1);
        ADD_FAILURE() << "a nine-byte value was encoded";
    }
    catch (const std::domain_error& e)
    {
        EXPECT_STREQ(e.what(), "Invalid size for ulvocom::EcuRaw");
    }
}

TEST(RawFieldCodec, CopiesOfDefinitionItemsReadAndWriteAsTheItemsDo)
{
    struct Case
    {
        std::uint32_t bytes;
        std::uint32_t endian;
        std::uint64_t mask;
        std::int16_t shift;
        bool isSigned;
    };
    const Case cases[] = {
        {1, 1, 0, 0, false},          {2, 2, 0, 0, false},
        {2, 2, 0x0FF0, -4, false},    {4, 3, 0, 0, true},
        {4, 4, 0x00FFFF00, -8, true}, {3, 2, 0x3FF, 2, false},
        {8, 2, 0, 0, true},           {8, 4, 0xFFFF0000, -16, false},
    };
    ecutest::Definition d;
    std::mt19937_64 random(54);
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(n);
        auto& item =
            d.add<ecutest::TestItem>(std::to_wstring(n++).c_str(), ulvocom::EcuDataRef{0x10, c.bytes, 0});
        item.setEndianMode(c.endian);
        item.setSigned(c.isSigned);
        // A mask of 0 in the table means that the item keeps the mask it was created with.
        if (c.mask != 0)
            item.setBitMask(c.mask);
        item.setBitShift(c.shift);
        const ulvocom::comms::LogFieldCodec codec = RawFieldCodec::fromItem(item);
        EXPECT_EQ(codec.type, item.valueType());
        EXPECT_EQ(codec.ref, (ulvocom::EcuDataRef{0x10, c.bytes, 0}));
        for (int i = 0; i < 50; ++i)
        {
            // Keeps the word within the bytes of the item, 0xFFFFFF for three. Eight bytes are
            // handled apart, as a shift by 64 is undefined.
            const std::uint64_t word = random() & (c.bytes == 8 ? ~0ull : (1ull << (8 * c.bytes)) - 1);
            ulvocom::EcuRaw raw(c.bytes);
            for (unsigned b = 0; b < 8; ++b)
                raw.bytes[b] = std::uint8_t(word >> (8 * b));
            const Var value = item.valueFromRaw(raw);
            ASSERT_EQ(codec.decode(word).payload(), value.payload()) << std::hex << word;
            ASSERT_EQ(codec.encode(value.payload()), item.extractRaw(value)) << std::hex << word;
        }
    }
    // The item itself has a value type, but without an address there is nothing to read, and the
    // copied codec reports type 0.
    auto& nowhere =
        d.add<ecutest::TestItem>(L"nowhere", ulvocom::EcuDataRef{ulvocom::EcuDataRef::kNoAddress, 2, 0});
    ASSERT_NE(nowhere.valueType(), 0u);
    EXPECT_EQ(RawFieldCodec::fromItem(nowhere).type, 0u);
}
