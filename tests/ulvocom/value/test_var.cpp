#include "ulvocom_var.h"

#include "ulvo_archivexml.h"
#include "ulvo_variant.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

using ulvocom::Var;

namespace
{

Var varU(std::uint64_t value, std::uint32_t type)
{
    return Var(value, type);
}

Var varI(std::int64_t value, std::uint32_t type)
{
    return Var::fromSigned(value, type);
}

Var varConverted(Var value, std::uint32_t type)
{
    value.convertTo(type);
    return value;
}

std::wstring varRadixText(const Var& value, int radix)
{
    ulvo::String text;
    value.toString(text, radix);
    return text.ToStdWstring();
}

std::wstring varTextOf(const Var& value)
{
    ulvo::String text;
    value.toText(text);
    return text.ToStdWstring();
}

void expectVar(const Var& actual, std::uint32_t type, std::uint64_t payload)
{
    EXPECT_EQ(actual.type(), type);
    EXPECT_EQ(actual.payload(), payload);
}

} // namespace

TEST(VarConvert, TargetsFollowTheirTables)
{
    struct Case
    {
        Var source;
        std::uint32_t target;
        std::uint64_t payload;
    };
    const double two64 = 18446744073709551616.0;
    const Case cases[] = {
        {Var::fromDouble(300.7), Var::kI8, 44},
        {Var::fromDouble(-1.0), Var::kI8, ~0ull},
        {Var::nan(), Var::kI8, 0},
        {varU(0x00800000, Var::kU32), Var::kI24, 8388608},
        {varI(-1, Var::kI32), Var::kI24, ~0ull},
        {Var::fromDouble(two64), Var::kU64, 1ull << 63},
        {Var::fromDouble(9.3e18), Var::kU64, 9300000000000000000ull},
        {Var::fromDouble(-2.5), Var::kU16, 0xFFFE},
        {varU(0x1FF, Var::kU16), Var::kI8, ~0ull},
        {varU(0x12345678AB, Var::kU64), Var::kU8, 0xAB},
        {varU(2, Var::kU8), Var::kBool, 1},
        {Var::fromDouble(-0.0), Var::kBool, 1},
        {Var::fromDouble(1e300), Var::kI32, 0xFFFFFFFF80000000ull},
        {Var::fromDouble(1e300), Var::kI64, 1ull << 63},
        {varI(-2, Var::kI16), Var::kDouble, std::bit_cast<std::uint64_t>(-2.0)},
        {varU(~0ull, Var::kU64), Var::kDouble, std::bit_cast<std::uint64_t>(two64)},
    };
    for (const Case& c : cases)
        expectVar(varConverted(c.source, c.target), c.target, c.payload);
}

TEST(VarConvert, ComCodeTargetsRepackTheValueReadInItsOwnSize)
{
    struct Case
    {
        Var source;
        std::uint32_t target;
        std::uint64_t payload;
    };
    const Case cases[] = {
        // 32-bit form: address 0x001234, size code 5 (8 bytes).
        {varU(0x05001234, Var::kU32), Var::kComCode16, 0x3234},
        {varU(0x05001234, Var::kU32), Var::kComCode24, 0x051234},
        {varU(0x05001234, Var::kU32), Var::kComCode32, 0x05001234},
        // Page 3, two bytes; the narrow forms drop the address bits that do not fit.
        {varU(0x62ABCDEF, Var::kU32), Var::kComCode24, 0x62CDEF},
        {varU(0x62ABCDEF, Var::kU32), Var::kComCode16, 0x2DEF},
        // 16-bit sources: a special code, two bytes, no bytes.
        {varU(0x7F42, Var::kU16), Var::kComCode32, 0x01000042},
        {varU(0x7F42, Var::kU16), Var::kComCode16, 0x7F42},
        {varU(0x2040, Var::kU16), Var::kComCode32, 0x02000040},
        {varU(0, Var::kU16), Var::kComCode32, 0},
        {varU(0x1040, Var::kComCode16), Var::kComCode24, 0x011040},
        // 24-bit source: page 7, size code 5.
        {varU(0xE51234, Var::kU24), Var::kComCode32, 0xE5001234},
        // Reals truncate; a size-1 source reads its low 32 bits in the 32-bit form.
        {Var::fromDouble(4096.9), Var::kComCode32, 0x1000},
        {Var::fromDouble(4096.9), Var::kComCode16, 0},
        {varI(-1, Var::kI8), Var::kComCode24, 0xE7FFFF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source.payload());
        expectVar(varConverted(c.source, c.target), c.target, c.payload);
    }
}

TEST(VarConvert, FloatKeepsHighBytesAndUnknownTargetsChangeNothing)
{
    const Var value = varConverted(varU(0xDEADBEEF00000003ull, Var::kU8), Var::kFloat);
    EXPECT_EQ(value.payload() >> 32, 0xDEADBEEFull);
    EXPECT_EQ(value.floatValue(),
              std::bit_cast<float>(std::uint32_t{0}) + static_cast<float>(0xDEADBEEF00000003ull));
    EXPECT_TRUE(value == varConverted(varU(0xDEADBEEF00000003ull, Var::kU8), Var::kFloat));
    EXPECT_TRUE(Var::fromFloat(1.5f) ==
                Var(0xFFFFFFFF00000000ull | std::bit_cast<std::uint32_t>(1.5f), Var::kFloat));
    expectVar(varConverted(varU(7, Var::kU32), 99), Var::kU32, 7);
}

TEST(VarConvert, NarrowToIntegerTakesTheFirstExactType)
{
    Var three = Var::fromDouble(3.0);
    EXPECT_TRUE(three.narrowToInteger());
    expectVar(three, Var::kI32, 3);
    Var big = Var::fromDouble(5e9);
    EXPECT_TRUE(big.narrowToInteger());
    expectVar(big, Var::kI64, 5000000000ull);
    Var half = Var::fromDouble(2.5);
    EXPECT_FALSE(half.narrowToInteger());
    EXPECT_EQ(half.type(), Var::kDouble);
}

TEST(VarCompare, AcrossTypes)
{
    EXPECT_TRUE(varU(5, Var::kU32) == Var::fromDouble(5.0));
    EXPECT_FALSE(varU(255, Var::kU8) == varI(-1, Var::kI8));
    EXPECT_FALSE(Var::nan() == Var::nan());
    EXPECT_FALSE(varU(1ull << 63, Var::kU64) < varI(-1, Var::kI64));
    EXPECT_TRUE(varU(1ull << 63, Var::kU64) > varI(-1, Var::kI64));
    EXPECT_TRUE(varI(-1, Var::kI64) < varU(1ull << 63, Var::kU64));
    EXPECT_TRUE(varI(-1, Var::kI8) < varU(0, Var::kU8));
    EXPECT_TRUE(varU(2, Var::kU16) < Var::fromDouble(2.5));
    EXPECT_TRUE(varU(3, Var::kU16) >= Var::fromDouble(3.0));
    EXPECT_TRUE(varU(3, Var::kU16) <= varU(4, Var::kU32));
}

TEST(VarArithmetic, ResultTypesFollowTheOperands)
{
    const Var sum = varU(200, Var::kU8) + varU(100, Var::kU8);
    expectVar(sum, Var::kU8, 300);
    EXPECT_EQ(varRadixText(sum, 10), L"300");
    EXPECT_EQ(varRadixText(sum, 16), L"0x2C");

    const Var mixed = varU(7, Var::kU32) + Var::fromFloat(0.5f);
    EXPECT_EQ(mixed.type(), Var::kFloat);
    EXPECT_EQ(mixed.floatValue(), 7.5f);
    const Var wide = Var::fromDouble(1.0) + Var::fromFloat(0.5f);
    EXPECT_EQ(wide.type(), Var::kDouble);
    EXPECT_EQ(wide.toDouble(), 1.5);
    const Var realLeft = Var::fromDouble(1.0) + varI(-3, Var::kI16);
    EXPECT_EQ(realLeft.toDouble(), -2.0);

    EXPECT_EQ((varI(-7, Var::kI32) / varI(2, Var::kI32)).signedPayload(), -3);
    EXPECT_EQ((varI(-8, Var::kI32) / varU(2, Var::kU32)).payload(), (0ull - 8) / 2);
    expectVar(varU(9, Var::kU32) / varU(0, Var::kU32), Var::kU32, 0);
    expectVar(varI(std::numeric_limits<std::int64_t>::min(), Var::kI64) / varI(-1, Var::kI64), Var::kI64,
              1ull << 63);
    expectVar(varU(0x1234, Var::kComCode16) + varU(1, Var::kU8), Var::kU16, 0x1235);
}

TEST(VarArithmetic, NegateAbsAndShifts)
{
    expectVar(varU(5, Var::kU8).negate(), Var::kI8, 0 - 5ull);
    expectVar(varU(1, Var::kBool).negate(), 145, ~0ull);
    EXPECT_EQ(Var::fromDouble(2.0).negate().toDouble(), -2.0);
    EXPECT_EQ(Var::fromFloat(-2.0f).abs().floatValue(), 2.0f);
    expectVar(varI(-9, Var::kI32).abs(), Var::kI32, 9);
    expectVar(varI(std::numeric_limits<std::int64_t>::min(), Var::kI64).abs(), Var::kI64, 1ull << 63);
    expectVar(varI(-8, Var::kI32) >> 1, Var::kI32, 0 - 4ull);
    expectVar(varU(0x80, Var::kU8) >> 65, Var::kU8, 0x40);
    expectVar(varU(1, Var::kU8) << 64, Var::kU8, 1);
}

TEST(VarArithmetic, AbsDifference)
{
    expectVar(Var::absDifference(varI(-5, Var::kI16), varI(7, Var::kI32)), Var::kI64, 12);
    expectVar(Var::absDifference(varI(-5, Var::kI32), varU(7, Var::kU64)), Var::kU64, 12);
    expectVar(Var::absDifference(varI(5, Var::kI32), varU(7, Var::kU64)), Var::kU64, 2);
    expectVar(Var::absDifference(varU(3, Var::kU16), varI(-4, Var::kI8)), Var::kU16, 7);
    expectVar(Var::absDifference(varU(3, Var::kU16), varU(10, Var::kU16)), Var::kU16, 7);
    EXPECT_EQ(Var::absDifference(varU(3, Var::kU16), Var::fromDouble(0.5)).toDouble(), 2.5);
}

TEST(VarArithmetic, AdjustByStaysInRange)
{
    expectVar(varU(253, Var::kU8).adjustBy(5), Var::kU8, 255);
    expectVar(varI(-127, Var::kI8).adjustBy(-3), Var::kI8, 0 - 128ull);
    expectVar(varU(2, Var::kU8).adjustBy(-3), Var::kU8, 0);
    expectVar(varI(std::numeric_limits<std::int64_t>::max() - 1, Var::kI64)
                  .adjustBy(std::numeric_limits<std::int64_t>::max()),
              Var::kI64, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    expectVar(varU(~0ull - 1, Var::kU64).adjustBy(std::numeric_limits<std::int64_t>::min()), Var::kU64,
              ~0ull - 1 - (1ull << 63));
    EXPECT_EQ(Var::fromDouble(50.0).adjustBy(10).toDouble(), 55.0);
    expectVar(varU(0x1234, Var::kComCode16).adjustBy(3), Var::kComCode16, 0x1234);
}

TEST(VarArithmetic, LimitsOfTypes)
{
    expectVar(Var::maxOf(Var::kU24), Var::kU24, 16777215);
    expectVar(Var::minOf(Var::kI24), Var::kI24, 0 - 8388608ull);
    expectVar(Var::maxOf(Var::kI64), Var::kI64, ~0ull >> 1);
    expectVar(Var::maxOf(Var::kFloat), Var::kFloat, 0x7F7FFFFF);
    expectVar(Var::minOf(Var::kDouble), Var::kDouble, 0xFFEFFFFFFFFFFFFFull);
    expectVar(Var::maxOf(5), 5, 0);
}

TEST(VarInterpolate, IntegerAndRealPaths)
{
    expectVar(Var::interpolate(varU(100, Var::kU64), varU(0, Var::kU64), 0.25), Var::kU64, 75);
    expectVar(Var::interpolate(varI(-100, Var::kI64), varI(100, Var::kI64), 0.75), Var::kI64, 50);
    const Var real = Var::interpolate(varU(0, Var::kU8), varU(10, Var::kU8), 0.5);
    EXPECT_EQ(real.type(), Var::kDouble);
    EXPECT_EQ(real.toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(Var::interpolate(Var::fromDouble(0), Var::fromDouble(3e24), 0.5).toDouble(), 1.5e24);
}

TEST(VarInterpolate, FractionInvertsInterpolate)
{
    EXPECT_EQ(Var::fraction(varU(75, Var::kU64), varU(100, Var::kU64), varU(0, Var::kU64)), 0.25);
    EXPECT_EQ(Var::fraction(varU(5, Var::kU64), varU(5, Var::kU64), varU(5, Var::kU64)), 0.0);
    // Below the low end of an unsigned range the fraction is negative, not wrapped.
    EXPECT_EQ(Var::fraction(varU(0, Var::kU64), varU(10, Var::kU64), varU(20, Var::kU64)), -1.0);
    const Var low = varI(std::numeric_limits<std::int64_t>::min(), Var::kI64);
    const Var high = varI(std::numeric_limits<std::int64_t>::max(), Var::kI64);
    EXPECT_NEAR(Var::fraction(varI(0, Var::kI64), low, high), 0.5, 1e-12);
    for (const double t : {0.0, 0.125, 0.5, 0.9})
    {
        const Var ends[] = {varU(1000, Var::kU64), varU(1u << 20, Var::kU64)};
        const Var x = Var::interpolate(ends[0], ends[1], t);
        EXPECT_NEAR(Var::fraction(x, ends[0], ends[1]), t, 1e-6);
    }
    EXPECT_EQ(Var::fraction(Var::fromDouble(2.0), Var::fromDouble(1.0), Var::fromDouble(1.0)), 0.0);
}

TEST(VarText, RadixForms)
{
    EXPECT_EQ(varRadixText(varI(-2, Var::kI16), 16), L"0xFFFE");
    EXPECT_EQ(varRadixText(varU(10, Var::kU32), 16), L"0x0000000A");
    EXPECT_EQ(varRadixText(varU(5, Var::kU8), 2), L"0b00000101");
    EXPECT_EQ(varRadixText(Var(), 16), L"0x");
    EXPECT_EQ(varRadixText(varI(-2, Var::kI16), 10), L"-2");
    EXPECT_EQ(varRadixText(Var::fromDouble(1.0), 16), L"0x3FF0000000000000");
    EXPECT_EQ(varRadixText(varU(5, Var::kU8), 8), L"");
    EXPECT_EQ(varTextOf(Var::fromDouble(1.5)), L"1.5");
    EXPECT_EQ(varTextOf(Var::fromDouble(2.0)), L"2");
    EXPECT_EQ(Var(10, Var::kU32).toTypedText(), L"@4u:10");
    EXPECT_EQ(Var::fromDouble(1.5).toTypedText(), L"@8f:1.5");
    EXPECT_EQ(Var().toTypedText(), L"@0u:undefined");
    ulvo::String digits;
    varU(0xAB, Var::kU16).toHexDigits(digits);
    EXPECT_EQ(digits, L"00AB");
}

TEST(VarText, FromText)
{
    expectVar(Var::fromText(L"0x10"), Var::kU32, 16);
    expectVar(Var::fromText(L"0x1FFFFFFFF"), Var::kU64, 0x1FFFFFFFFull);
    expectVar(Var::fromText(L"12"), Var::kDouble, std::bit_cast<std::uint64_t>(12.0));
    expectVar(Var::fromText(L"-3.5"), Var::kDouble, std::bit_cast<std::uint64_t>(-3.5));
    expectVar(Var::fromText(L"281474976710656"), Var::kU64, 281474976710656ull);
    expectVar(Var::fromText(L"-281474976710656"), Var::kI64, 0 - 281474976710656ull);
    expectVar(Var::fromText(L"-281474976710655"), Var::kDouble,
              std::bit_cast<std::uint64_t>(-281474976710655.0));
    expectVar(Var::fromText(L"@2i:-5"), Var::kI16, 0 - 5ull);
    expectVar(Var::fromText(L"@5i:1"), Var::kUndefined, 0);
    expectVar(Var::fromText(L"@"), Var::kUndefined, 0);
    expectVar(Var::fromText(L"@4x:7"), Var::kUndefined, 7);
    expectVar(Var::fromText(L""), Var::kUndefined, 0);
    expectVar(Var::fromText(L"hello"), Var::kUndefined, 0);
    bool ok = true;
    expectVar(Var::fromTextAs(L"zz", Var::kI32, &ok), Var::kI32, 0);
    EXPECT_FALSE(ok);
    expectVar(Var::fromTextAs(L"0b101", Var::kDouble, &ok), Var::kDouble, 5);
    EXPECT_TRUE(ok);
}

TEST(VarText, TypedTextRoundTrips)
{
    const Var values[] = {varU(255, Var::kU8),
                          varU(65535, Var::kU16),
                          varU(0xABCDEF, Var::kU24),
                          varU(~0u, Var::kU32),
                          varU(~0ull, Var::kU64),
                          varI(-128, Var::kI8),
                          varI(-3, Var::kI16),
                          varI(-8388608, Var::kI24),
                          varI(-7, Var::kI32),
                          varI(std::numeric_limits<std::int64_t>::min(), Var::kI64),
                          Var::fromDouble(-1234.0000000001),
                          Var::fromFloat(0.25f)};
    for (const Var& value : values)
    {
        const Var back = Var::fromText(value.toTypedText());
        EXPECT_EQ(back.type(), value.type()) << value.toTypedText();
        EXPECT_TRUE(back == value) << value.toTypedText();
    }
}

TEST(VarVariant, MapsBothWays)
{
    EXPECT_EQ(varI(-1, Var::kI16).toVariant().kind(), ulvo::Variant::Kind::Int32);
    EXPECT_EQ(varI(-1, Var::kI16).toVariant().toInt(), -1);
    EXPECT_EQ(varU(1ull << 40, Var::kU64).toVariant().toUInt64(), 1ull << 40);
    EXPECT_EQ(varU(1, Var::kBool).toVariant().kind(), ulvo::Variant::Kind::Bool);
    EXPECT_EQ(Var().toVariant().kind(), ulvo::Variant::Kind::Empty);
    expectVar(Var::fromVariant(ulvo::Variant(std::int32_t{-1})), Var::kU32, 0xFFFFFFFF);
    expectVar(Var::fromVariant(ulvo::Variant(std::int64_t{-1})), Var::kU64, ~0ull);
    expectVar(Var::fromVariant(ulvo::Variant(true)), Var::kBool, 1);
    EXPECT_EQ(Var::fromVariant(ulvo::Variant(2.5f)).floatValue(), 2.5f);
    expectVar(Var::fromVariant(ulvo::Variant(ulvo::String(L"x"))), Var::kUndefined, 0);
}

TEST(VarCodes, KindCodesAndByteOrder)
{
    EXPECT_EQ(ulvocom::mapKindCode(Var::kDouble, true), 33);
    EXPECT_EQ(ulvocom::mapKindCode(Var::kI8, true), 10);
    EXPECT_EQ(ulvocom::mapKindCode(66), 255);
    bool flag = false;
    EXPECT_EQ(ulvocom::typeCodeOfKind(2, &flag), Var::kU32);
    EXPECT_TRUE(flag);
    EXPECT_EQ(ulvocom::typeCodeOfKind(35, &flag), Var::kBool);
    EXPECT_FALSE(flag);
    EXPECT_EQ(ulvocom::typeCodeOfKind(200, &flag), Var::kUndefined);
    for (const std::uint32_t type :
         {1u, 2u, 3u, 4u, 8u, 129u, 130u, 131u, 132u, 136u, 17u, 34u, 35u, 36u, 68u, 72u})
        for (const bool set : {false, true})
            EXPECT_EQ(ulvocom::typeCodeOfKind(ulvocom::mapKindCode(type, set)), type);

    using Table = std::array<std::uint8_t, 8>;
    EXPECT_EQ(ulvocom::endianByteOrder(2, 8), (Table{7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(ulvocom::endianByteOrder(1, 2), (Table{0, 1, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(ulvocom::endianByteOrder(2, 4), (Table{3, 2, 1, 0, 255, 255, 255, 255}));
    EXPECT_EQ(ulvocom::endianByteOrder(3, 4), (Table{1, 0, 3, 2, 255, 255, 255, 255}));
    EXPECT_EQ(ulvocom::endianByteOrder(4, 4), (Table{2, 3, 0, 1, 255, 255, 255, 255}));
    EXPECT_EQ(ulvocom::endianByteOrder(9, 3), (Table{0, 1, 2, 255, 255, 255, 255, 255}));
}
