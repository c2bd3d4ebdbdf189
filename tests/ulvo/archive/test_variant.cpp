/*
 * Pins how Variant picks its kind, converts to other types, and compares. The conversion tests
 * walk tables of cases; where they check the ok flag, it starts at the opposite of the expected
 * result, so a conversion that forgets to write it fails. The ordering tests pair each number with
 * its exact long double value and hold compare and lessThan to the answer of expectedOrder, first
 * pair by pair and then through a sort.
 */
#include "string_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "ulvo_variant.h"

using namespace ulvo;
using Kind = Variant::Kind;

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Takes the bytes one by one so that a value can hold a zero in the middle, which the text
// conversions treat as the end.
Variant bytesOf(std::initializer_list<unsigned char> bytes)
{
    return Variant(ByteVector(bytes));
}

TEST(Variant, DefaultIsEmptyAndNeitherEqualsNorOrders)
{
    const Variant empty;
    EXPECT_EQ(Kind::Empty, empty.kind());
    bool ok = true;
    EXPECT_EQ(String(), empty.toString(&ok));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(empty.equals(Variant()));
    // An Empty value is merely unequal under equals, but compare throws, even for two Empty
    // values. A sort over a list holding several Empty values would therefore throw.
    EXPECT_THROW(empty.compare(Variant()), ComparisonException);
    EXPECT_THROW(empty.compare(Variant(1)), ComparisonException);
    Variant null;
    null.setNull();
    // Null is the exception: it ranks below Empty too, so this pair has an order.
    EXPECT_EQ(1, empty.compare(null));
}

TEST(Variant, NullEqualsNullAndSortsFirst)
{
    Variant null;
    null.setNull();
    Variant other;
    other.setNull();
    EXPECT_TRUE(null.equals(other));
    EXPECT_EQ(0, null.compare(other));
    // Empty throws against other kinds and NaN equals nothing, so having both here shows that the
    // null rule is applied before the rules of the other operand's kind.
    const Variant values[] = {Variant(),     Variant(-5),
                              Variant(kNaN), Variant::fromString(""),
                              bytesOf({}),   Variant(gui::wx::Icon())};
    for (const Variant& value : values)
    {
        EXPECT_EQ(-1, null.compare(value));
        EXPECT_EQ(1, value.compare(null));
        EXPECT_FALSE(null.equals(value));
    }
}

TEST(Variant, ExceptionMessages)
{
    EXPECT_EQ(String("Invalid types for comparison"), ComparisonException().message());
    EXPECT_EQ(String("Invalid variant type"), VariantTypeException().message());
}

TEST(Variant, ConstructorsChooseKinds)
{
    int object = 0;
    const struct
    {
        Variant value;
        Kind kind;
    } cases[] = {
        {Variant(true), Kind::Bool},
        {Variant(static_cast<short>(-3)), Kind::Int32},
        {Variant(std::int32_t(-3)), Kind::Int32},
        {Variant(std::uint32_t(3)), Kind::UInt32},
        {Variant(std::int64_t(-3)), Kind::Int64},
        {Variant(-3LL), Kind::Int64},
        {Variant(std::uint64_t(3)), Kind::UInt64},
        {Variant(1.5), Kind::Double},
        {Variant(1.5f), Kind::Float},
        {Variant(static_cast<void*>(&object)), Kind::Pointer},
        {Variant(Variant::Handle{7}), Kind::Handle},
        {Variant(Variant::Address{7}), Kind::Address},
        {Variant("text"), Kind::String},
        {Variant(L"text"), Kind::String},
        {Variant::fromUtf8("text"), Kind::Utf8String},
        {Variant(ColourRgba<unsigned char>{}), Kind::Colour},
        {Variant(gui::wx::Icon()), Kind::Icon},
        {bytesOf({1}), Kind::Bytes},
        {Variant(VariantMap()), Kind::Map},
        {Variant(VariantList()), Kind::List},
        {Variant::hexInteger(1), Kind::HexInteger},
    };
    // The casts make a failure print two plain numbers, and the streamed text tells which row it
    // was.
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(c.kind), static_cast<int>(c.value.kind())) << c.value.toString();
    // Index 9 is the Pointer row. A row added above it shifts the index, and this check must
    // follow.
    EXPECT_EQ(&object, cases[9].value.toPointer());
}

TEST(Variant, SettersReplaceThePayload)
{
    // Each setter meets a value that already holds something else, beginning with a map nested in
    // a list, so the old payload has to go along with the old kind.
    Variant value(VariantList{Variant("a"), Variant(VariantMap{{"k", Variant(1)}})});
    value.setInt32(-7);
    EXPECT_EQ(Kind::Int32, value.kind());
    EXPECT_EQ(-7, value.toInt());
    value.setString(std::wstring(L"w"));
    EXPECT_EQ(String("w"), value.toString());
    value.setUInt64(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(std::numeric_limits<std::uint64_t>::max(), value.toUInt64());
    value.setMap({{"b", Variant(2)}});
    EXPECT_EQ(Kind::Map, value.kind());
    value.setNull();
    EXPECT_EQ(Kind::Null, value.kind());
    value.setEmpty();
    EXPECT_EQ(Kind::Empty, value.kind());
    // Without a payload set first, clear would start from an Empty value and the next check would
    // prove nothing.
    value.setBool(true);
    value.clear();
    EXPECT_EQ(Kind::Empty, value.kind());
}

TEST(Variant, CopiesAreDeep)
{
    const Variant original(VariantList{Variant(VariantMap{{"a", Variant(1)}})});
    Variant copy = original;
    // The list and the map are edited as local copies and put back with setList. If the copy
    // shared its nested map with the original, the original would now show 2 instead of 1.
    VariantList list = copy.toList();
    VariantMap map = list[0].toMap();
    map["a"] = Variant(2);
    list[0] = Variant(map);
    copy.setList(list);
    EXPECT_EQ(1, original.toList()[0].toMap()["a"].toInt());
    EXPECT_EQ(2, copy.toList()[0].toMap()["a"].toInt());

    Variant self("text");
    // Assigning through a reference gives a true self-assignment without the spelling that
    // compilers warn about. An assignment that dropped the old text before reading the source
    // would lose it.
    const Variant& alias = self;
    self = alias;
    EXPECT_EQ(String("text"), self.toString());

    Variant moved(std::move(copy));
    // A moved-from Variant is exactly Empty, not just in some valid state, so the check on the
    // source is meaningful.
    EXPECT_EQ(Kind::Empty, copy.kind());
    EXPECT_EQ(Kind::List, moved.kind());
}

TEST(Variant, ToStringByKind)
{
    // Whole doubles within the signed 64-bit range print as integers: 3.0 gives "3", -0.0 gives
    // "0" and -2^63 prints all its digits. 2^63 is one past that range, so it falls back to six
    // significant digits, "9.22337e+18", as do fractions such as 1/3. An address is upper-case hex
    // without a prefix, while a hex integer carries "0x". Bytes are read as UTF-8 up to the first
    // zero, so the 'c' after it is dropped.
    const struct
    {
        Variant value;
        const char* text;
    } cases[] = {
        {Variant(true), "1"},
        {Variant(false), "0"},
        {Variant(-5), "-5"},
        {Variant(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Variant(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {Variant(3.0), "3"},
        {Variant(-0.0), "0"},
        {Variant(0.5), "0.5"},
        {Variant(1e20), "1e+20"},
        {Variant(-9.2233720368547758e18), "-9223372036854775808"},
        {Variant(9.2233720368547758e18), "9.22337e+18"},
        {Variant(1.0 / 3), "0.333333"},
        {Variant(0.1f), "0.1"},
        {Variant(4.0f), "4"},
        {Variant(Variant::Handle{0}), "0"},
        {Variant(Variant::Address{0xABCDEF0123ull}), "ABCDEF0123"},
        {Variant(ColourRgba<unsigned char>{0x10, 0x20, 0x30, 0x0F}), "#0F102030"},
        {Variant::fromUtf8("\xC3\xA9\xF0\x9F\x98\x80"), "\xC3\xA9\xF0\x9F\x98\x80"},
        {bytesOf({'a', 0xC3, 0xA9, 0, 'c'}), "a\xC3\xA9"},
        {Variant::hexInteger(0x1F), "0x1F"},
        {Variant::hexInteger(0), "0x0"},
    };
    for (const auto& c : cases)
    {
        bool ok = false;
        // The expected text is decoded from UTF-8 because some rows spell accented letters and an
        // emoji as raw bytes.
        EXPECT_EQ(fromUtf8(c.text), c.value.toString(&ok));
        EXPECT_TRUE(ok);
    }
}

TEST(Variant, ColoursAndTheirText)
{
    using Colour = ColourRgba<unsigned char>;
    const Colour colour{0x10, 0x20, 0x30, 0xFF};
    const Variant value(colour);
    EXPECT_EQ(String("#FF102030"), value.toString());
    // The alpha is the first pair of an eight-digit text, so "#FF102030" reads back as alpha FF,
    // red 10, green 20, blue 30.
    EXPECT_TRUE(Variant(value.toString()).toColour() == colour);
    EXPECT_TRUE(Variant::fromUtf8("#FF102030").toColour() == colour);
    EXPECT_TRUE(value.toColour() == colour);
    // Six digits leave the alpha 0; text after the digits is ignored; no "#" gives 0.
    EXPECT_TRUE(Variant("#102030").toColour() == (Colour{0x10, 0x20, 0x30, 0}));
    EXPECT_TRUE(Variant("#102030zz").toColour() == (Colour{0x10, 0x20, 0x30, 0}));
    EXPECT_TRUE(Variant("102030").toColour() == (Colour{0, 0, 0, 0}));
    // An integer splits in the same order, from the top byte down: 0x80FF0000 is alpha 80, red FF,
    // green 0, blue 0.
    EXPECT_TRUE(Variant(0x80FF0000u).toColour() == (Colour{0xFF, 0, 0, 0x80}));
}

TEST(Variant, ToStringFailsForKindsWithoutText)
{
    for (const Variant& value : {Variant(), Variant(gui::wx::Icon())})
    {
        bool ok = true;
        EXPECT_EQ(String(), value.toString(&ok));
        EXPECT_FALSE(ok);
    }
}

TEST(Variant, ToBool)
{
    // Any number other than zero is true, and NaN counts as nonzero. Text is matched without
    // regard to case or surrounding blanks, and numeric text such as "2" works too. Bytes stop at
    // their first zero, so {'t', 0, 'x'} reads as "t". Where ok is false the result is false as
    // well, so only the flag tells "maybe" from "n".
    const struct
    {
        Variant value;
        bool result;
        bool ok;
    } cases[] = {
        {Variant(true), true, true},
        {Variant(0), false, true},
        {Variant(std::uint64_t(1) << 40), true, true},
        {Variant::hexInteger(2), true, true},
        {Variant(0.0), false, true},
        {Variant(-0.0), false, true},
        {Variant(kNaN), true, true},
        {Variant(" YES "), true, true},
        {Variant("n"), false, true},
        {Variant("2"), true, true},
        {Variant("maybe"), false, false},
        {Variant::fromUtf8("true"), true, true},
        {bytesOf({'t', 0, 'x'}), true, true},
        {Variant(ColourRgba<unsigned char>{}), false, false},
        {Variant(), false, false},
    };
    for (const auto& c : cases)
    {
        bool ok = !c.ok;
        EXPECT_EQ(c.result, c.value.toBool(&ok)) << c.value.toString();
        EXPECT_EQ(c.ok, ok) << c.value.toString();
    }
}

TEST(Variant, ToIntAndToUInt)
{
    // Integers keep their low 32 bits and still report success: 2^32 + 5 gives 5, and 0xFFFFFFFF
    // gives -1 as signed. Text is strict instead: "4294967295" fits only the unsigned side and
    // "-12" only the signed one, and the side that fails gives 0 with ok false. Fractions are cut
    // toward zero, so -2.7 becomes -2. A colour counts as alpha, red, green, blue from the top
    // byte: {1, 2, 3, 0xFF} is 0xFF010203, which is -16711165 when signed.
    const struct
    {
        Variant value;
        std::int32_t asInt;
        bool intOk;
        std::uint32_t asUInt;
        bool uintOk;
    } cases[] = {
        {Variant(true), 1, true, 1, true},
        {Variant(-1), -1, true, 0xFFFFFFFF, true},
        {Variant(0xFFFFFFFFu), -1, true, 0xFFFFFFFF, true},
        {Variant((std::uint64_t(1) << 32) + 5), 5, true, 5, true},
        {Variant(std::int64_t(-2)), -2, true, 0xFFFFFFFE, true},
        {Variant(-2.7), -2, true, 0xFFFFFFFE, true},
        {Variant(2.7f), 2, true, 2, true},
        // Beyond the target range: the smallest value, as the processor's truncation gives.
        {Variant(3e9), std::numeric_limits<std::int32_t>::min(), true, 3000000000u, true},
        {Variant(1e30), std::numeric_limits<std::int32_t>::min(), true, 0, true},
        {Variant(kNaN), std::numeric_limits<std::int32_t>::min(), true, 0, true},
        {Variant(ColourRgba<unsigned char>{1, 2, 3, 0xFF}), -16711165, true, 0xFF010203, true},
        {Variant::hexInteger(31), 31, true, 31, true},
        {Variant("0x1F"), 31, true, 31, true},
        {Variant("-12"), -12, true, 0, false},
        {Variant("4294967295"), 0, false, 0xFFFFFFFF, true},
        {Variant("4294967296"), 0, false, 0, false},
        {Variant("abc"), 0, false, 0, false},
        {Variant(""), 0, false, 0, false},
        {Variant::fromUtf8("42"), 42, true, 42, true},
        {bytesOf({'7', 0, '9'}), 7, true, 7, true},
        {Variant(VariantList{Variant(1)}), 0, false, 0, false},
        {Variant(Variant::Handle{5}), 0, false, 0, false},
        {Variant(), 0, false, 0, false},
    };
    for (const auto& c : cases)
    {
        bool intOk = !c.intOk;
        bool uintOk = !c.uintOk;
        EXPECT_EQ(c.asInt, c.value.toInt(&intOk)) << c.value.toString();
        EXPECT_EQ(c.intOk, intOk) << c.value.toString();
        EXPECT_EQ(c.asUInt, c.value.toUInt(&uintOk)) << c.value.toString();
        EXPECT_EQ(c.uintOk, uintOk) << c.value.toString();
    }
}

TEST(Variant, ToInt64AndToUInt64)
{
    // The smallest value stands in for NaN, the infinities and doubles outside the signed range.
    // 1.8e19 lies between 2^63 and 2^64, so only the unsigned side can hold it; 1e20 is beyond
    // both and gives 0 there. Negative numbers wrap, -2.5 becoming 2^64 - 2, but negative text
    // such as "-16" gives 0 as unsigned.
    constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
    const struct
    {
        Variant value;
        std::int64_t signed64;
        std::uint64_t unsigned64;
    } cases[] = {
        {Variant(-1), -1, std::numeric_limits<std::uint64_t>::max()},
        {Variant(0xFFFFFFFFu), 0xFFFFFFFF, 0xFFFFFFFF},
        {Variant(std::numeric_limits<std::uint64_t>::max()), -1, std::numeric_limits<std::uint64_t>::max()},
        {Variant(-2.5), -2, std::uint64_t(-2)},
        {Variant(1.8e19), int64Min, 18000000000000000000u},
        {Variant(1e20), int64Min, 0},
        {Variant(-1e20), int64Min, 0},
        {Variant(-kInfinity), int64Min, 0},
        {Variant(kNaN), int64Min, 0},
        {Variant("-16"), -16, 0},
        {Variant("0x10"), 16, 16},
        {Variant("18446744073709551615"), 0, std::numeric_limits<std::uint64_t>::max()},
        {Variant("x"), 0, 0},
        {Variant(VariantMap()), 0, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.signed64, c.value.toInt64()) << c.value.toString();
        EXPECT_EQ(c.unsigned64, c.value.toUInt64()) << c.value.toString();
    }
}

TEST(Variant, ToDoubleAndToFloat)
{
    // Comparisons are exact. The 0.1f row expects the float's own value widened to double, which
    // differs from the double 0.1. A double too large for float becomes an infinity of the same
    // sign, so 1e300 converts successfully in both columns.
    const struct
    {
        Variant value;
        double real;
        bool ok;
        float real32;
    } cases[] = {
        {Variant(true), 1, true, 1},
        {Variant(-3), -3, true, -3},
        {Variant(0xFFFFFFFFu), 4294967295.0, true, 4294967295.0f},
        {Variant(std::numeric_limits<std::uint64_t>::max()), 18446744073709551615.0, true,
         18446744073709551615.0f},
        {Variant(ColourRgba<unsigned char>{0, 0, 1, 0}), 1, true, 1},
        {Variant(0.1f), static_cast<double>(0.1f), true, 0.1f},
        {Variant(1e300), 1e300, true, std::numeric_limits<float>::infinity()},
        {Variant(-1e300), -1e300, true, -std::numeric_limits<float>::infinity()},
        {Variant("2.5"), 2.5, true, 2.5f},
        {Variant("abc"), 0, false, 0},
        {Variant(VariantList()), 0, false, 0},
    };
    for (const auto& c : cases)
    {
        bool ok = !c.ok;
        EXPECT_EQ(c.real, c.value.toDouble(&ok)) << c.value.toString();
        EXPECT_EQ(c.ok, ok) << c.value.toString();
        EXPECT_EQ(c.real32, c.value.toFloat()) << c.value.toString();
    }
}

TEST(Variant, NumbersEqualByValueAcrossKinds)
{
    EXPECT_TRUE(Variant(true).equals(Variant(1)));
    EXPECT_TRUE(Variant(1).equals(Variant(1.0f)));
    EXPECT_TRUE(Variant(std::uint64_t(5)).equals(Variant(std::int64_t(5))));
    // -1 is not the largest unsigned number, whatever its bits.
    EXPECT_FALSE(Variant(-1).equals(Variant(std::numeric_limits<std::uint64_t>::max())));
    // 2^53 + 1 has no double of its own; the exact comparison still tells them apart.
    EXPECT_FALSE(Variant((std::uint64_t(1) << 53) + 1).equals(Variant(9007199254740992.0)));
    // equals and compare part ways here: NaN never equals NaN, yet compare returns 0 for the two,
    // as the pairwise test below expects.
    EXPECT_FALSE(Variant(kNaN).equals(Variant(kNaN)));
    EXPECT_TRUE(Variant(0.0).equals(Variant(-0.0)));
    EXPECT_TRUE(Variant(5).equalsSameKind(Variant(5)));
    // equalsSameKind wants the kinds to match first, so a signed 5 and an unsigned 5 differ
    // although their values agree.
    EXPECT_FALSE(Variant(5).equalsSameKind(Variant(5u)));
    EXPECT_TRUE(Variant(2) == Variant(2.0));
}

// Every numeric kind, negatives, NaN and unsigned values beyond the signed range, each with the
// value it stands for (long double holds every one of them exactly).
struct Numeric
{
    Variant value;
    long double exact;
};

// The values sit where a shortcut through double or a signed type would go wrong: 2^53 beside 2^53
// + 1, 2^63 as unsigned, and 2^64 - 1 beside the double 2^64. Several are equal across kinds, such
// as true and 1, to exercise ties.
std::vector<Numeric> numericMix()
{
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const std::uint64_t uMax = std::numeric_limits<std::uint64_t>::max();
    const std::int64_t iMin = std::numeric_limits<std::int64_t>::min();
    return {
        {Variant(false), 0},
        {Variant(true), 1},
        {Variant(-1), -1},
        {Variant(1), 1},
        {Variant(std::numeric_limits<std::int32_t>::min()), -2147483648.0L},
        {Variant(0xFFFFFFFFu), 4294967295.0L},
        {Variant(std::int64_t(-1)), -1},
        {Variant(iMin), static_cast<long double>(iMin)},
        {Variant(std::int64_t(9007199254740993)), 9007199254740993.0L},
        {Variant(uMax), static_cast<long double>(uMax)},
        {Variant(std::uint64_t(1) << 63), 9223372036854775808.0L},
        {Variant(uMax - 1), static_cast<long double>(uMax - 1)},
        {Variant(-0.5), -0.5L},
        {Variant(-1.5f), -1.5L},
        {Variant(0.25f), 0.25L},
        {Variant(-0.0), 0},
        {Variant(9007199254740992.0), 9007199254740992.0L},
        {Variant(18446744073709551616.0), 18446744073709551616.0L},
        {Variant(-9223372036854775808.0), -9223372036854775808.0L},
        {Variant(-1e300), -1e300L},
        {Variant(kInfinity), std::numeric_limits<long double>::infinity()},
        {Variant(-kInfinity), -std::numeric_limits<long double>::infinity()},
        {Variant(kNaN), nan},
        {Variant(std::numeric_limits<float>::quiet_NaN()), nan},
    };
}

// NaN ranks above every number and level with another NaN: (NaN, 3) gives 1 - 0 = 1 and (NaN, NaN)
// gives 1 - 1 = 0. Plain < would make NaN look tied with everything, which is no consistent order
// for std::sort.
int expectedOrder(long double left, long double right)
{
    if (std::isnan(left) || std::isnan(right))
        return (std::isnan(left) ? 1 : 0) - (std::isnan(right) ? 1 : 0);
    return left < right ? -1 : (right < left ? 1 : 0);
}

TEST(VariantOrder, NumbersCompareMathematically)
{
    const std::vector<Numeric> mix = numericMix();
    // Every value meets every other in both directions, and itself, so a compare that is not
    // antisymmetric shows up.
    for (const Numeric& left : mix)
    {
        for (const Numeric& right : mix)
        {
            EXPECT_EQ(expectedOrder(left.exact, right.exact), left.value.compare(right.value))
                << left.value.toString() << " against " << right.value.toString();
        }
    }
}

TEST(VariantOrder, SortingAShuffledMixGivesTheMathematicalOrder)
{
    std::vector<Numeric> mix = numericMix();
    const std::vector<Numeric> once = mix;
    // Doubling the list gives each value at least one equal partner.
    mix.insert(mix.end(), once.begin(), once.end());
    // The fixed seed repeats the same shuffles on each run, so a failure can be reproduced.
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round)
    {
        std::shuffle(mix.begin(), mix.end(), random);
        std::sort(mix.begin(), mix.end(),
                  [](const Numeric& l, const Numeric& r) { return l.value.lessThan(r.value); });
        // Only neighbours are checked, not one exact sequence, because equal values such as true
        // and 1 may land in either order.
        for (size_t i = 1; i < mix.size(); ++i)
            EXPECT_LE(expectedOrder(mix[i - 1].exact, mix[i].exact), 0) << i;
    }
    // NaN must end up beyond even positive infinity.
    EXPECT_TRUE(std::isnan(mix.back().exact));
    EXPECT_EQ(-std::numeric_limits<long double>::infinity(), mix.front().exact);
}

TEST(VariantOrder, TextsCompareByUtf16CodeUnits)
{
    // U+1F600 is D83D DE00 in UTF-16, so it sorts before U+E000 and after U+D7FF.
    const Variant smiley(String(L"\U0001F600"));
    EXPECT_EQ(-1, smiley.compare(Variant(String(L"\uE000"))));
    EXPECT_EQ(1, smiley.compare(Variant(String(L"\uD7FF"))));
    EXPECT_EQ(-1, Variant("ab").compare(Variant("abc")));
    // One side is a String and the other a Utf8String, so the tie shows that the text counts and
    // not how it is stored.
    EXPECT_EQ(0, Variant("\xC3\xA9").compare(Variant::fromUtf8("\xC3\xA9")));
    EXPECT_TRUE(Variant(L"\u00E9").equals(Variant::fromUtf8("\xC3\xA9")));
}

TEST(VariantOrder, MixedKindsFallBackToText)
{
    // A number against text is compared as its text: "abc" follows "5" because 'a' is 0x61 and '5'
    // is 0x35.
    EXPECT_TRUE(Variant("5").equals(Variant(5)));
    EXPECT_EQ(1, Variant("abc").compare(Variant(5)));
    EXPECT_EQ(-1, Variant(5).compare(Variant("abc")));
    // The hex integer's text is "0x1F", not "31", so the two differ although both stand for 31.
    EXPECT_FALSE(Variant::hexInteger(31).equals(Variant(31)));
    // Two hex integers compare as numbers. As text, "0x2" would sort after "0x10".
    EXPECT_EQ(-1, Variant::hexInteger(2).compare(Variant::hexInteger(0x10)));
}

TEST(VariantOrder, ColoursOrderByBlueGreenRedWithoutAlpha)
{
    using Colour = ColourRgba<unsigned char>;
    // Blue weighs most, so a blue of 1 outranks a red of 255.
    EXPECT_EQ(-1, Variant(Colour{0xFF, 0, 0, 0xFF}).compare(Variant(Colour{0, 0, 1, 0})));
    // compare skips the alpha but equals does not, so a result of 0 does not mean that two colours
    // are equal.
    EXPECT_EQ(0, Variant(Colour{1, 2, 3, 0}).compare(Variant(Colour{1, 2, 3, 0xFF})));
    EXPECT_FALSE(Variant(Colour{1, 2, 3, 0}).equals(Variant(Colour{1, 2, 3, 0xFF})));
    EXPECT_TRUE(Variant(Colour{1, 2, 3, 4}).equals(Variant(Colour{1, 2, 3, 4})));
}

TEST(VariantOrder, BytesOrderAmongThemselvesOnly)
{
    // A value that is a prefix of the other comes first.
    EXPECT_EQ(-1, bytesOf({1, 2}).compare(bytesOf({1, 2, 0})));
    // Bytes compare unsigned, 0x80 being 128 against 127, and the first difference decides before
    // the length does.
    EXPECT_EQ(1, bytesOf({0x80}).compare(bytesOf({0x7F, 0xFF})));
    EXPECT_TRUE(bytesOf({1, 2}).equals(bytesOf({1, 2})));
    // Bytes never match text, even with the same letter inside: equals says false and compare
    // throws.
    EXPECT_FALSE(bytesOf({'a'}).equals(Variant("a")));
    EXPECT_THROW(bytesOf({'a'}).compare(Variant("a")), ComparisonException);
}

TEST(VariantOrder, MapsAndListsCompareMemberByMember)
{
    const Variant ab(VariantMap{{"a", Variant(1)}, {"b", Variant(2)}});
    // Members are compared by value, so 2.0 matches 2 and true matches 1, and the order in which
    // the map was written does not count.
    EXPECT_EQ(0, ab.compare(Variant(VariantMap{{"b", Variant(2.0)}, {"a", Variant(true)}})));
    EXPECT_TRUE(ab.equals(Variant(VariantMap{{"b", Variant(2.0)}, {"a", Variant(true)}})));
    EXPECT_EQ(-1, Variant(VariantMap{{"a", Variant(1)}}).compare(ab));
    EXPECT_EQ(1, ab.compare(Variant(VariantMap{{"a", Variant(1)}, {"b", Variant(-3)}})));
    // The key "a" comes before "c", which settles it before the values or the number of members
    // are looked at.
    EXPECT_EQ(-1, ab.compare(Variant(VariantMap{{"c", Variant(0)}})));
    EXPECT_EQ(-1, Variant(VariantList{Variant(-1)}).compare(Variant(VariantList{Variant(0u), Variant(0)})));
    // The first element decides, 2 against 1, although the other list is longer.
    EXPECT_EQ(1, Variant(VariantList{Variant(2)}).compare(Variant(VariantList{Variant(1), Variant(5)})));
    EXPECT_FALSE(Variant(VariantList{Variant(1)}).equals(Variant(VariantList{Variant(1), Variant(1)})));
}

TEST(VariantOrder, MapKeysFollowUtf16Order)
{
    const VariantMap map{
        {String(L"\uE000"), Variant(1)}, {String(L"\U0001F600"), Variant(2)}, {"z", Variant(3)}};
    std::vector<String> keys;
    for (const auto& [key, value] : map)
        keys.push_back(key);
    // The emoji's first code unit is D83D, below E000, so it comes earlier even though its code
    // point is the larger one.
    EXPECT_EQ((std::vector<String>{"z", String(L"\U0001F600"), String(L"\uE000")}), keys);
}

} // namespace
