#include "table_mathlutmeta.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>

namespace
{

using ryn::MathLutMeta;
using ryn::MetaSite;
using ulvocom::Var;

struct LutFixture
{
    MathLutMeta meta;
    int changes = 0;
    int axisChanges = 0;

    explicit LutFixture(std::initializer_list<std::size_t> sizes)
    {
        meta.setAxisCount(sizes.size());
        std::size_t d = 0;
        for (const std::size_t size : sizes)
            meta.setAxisSize(d++, size);
        meta.changeSignal().connect([this] { ++changes; });
    }
};

double readAt(MathLutMeta& meta, std::initializer_list<std::size_t> indexes, int* state = nullptr)
{
    const std::vector<std::size_t> site(indexes);
    return meta.getValue(MetaSite{site.size(), site.data()}, state).toDouble();
}

bool writeAt(MathLutMeta& meta, std::initializer_list<std::size_t> indexes, double value)
{
    const std::vector<std::size_t> site(indexes);
    return meta.setValue(Var::fromDouble(value), MetaSite{site.size(), site.data()}, 2);
}

TEST(MathLutMeta, SitesAddressTheTableFlatWithXFastest)
{
    LutFixture curve({16});
    EXPECT_EQ(curve.meta.dimensionCount(), 1u);
    EXPECT_EQ(curve.meta.valueCount(), 16u);
    ASSERT_TRUE(writeAt(curve.meta, {3}, 7.5));
    EXPECT_EQ(curve.meta.table().cell(std::array<std::size_t, 1>{3}.data(), 1), 7.5);
    int state = -1;
    EXPECT_EQ(curve.meta.getValue(MetaSite{1, std::array<std::size_t, 1>{16}.data()}, &state).type(), 0u);
    EXPECT_EQ(state, ryn::kMetaStateInvalidSite);
    EXPECT_FALSE(writeAt(curve.meta, {16}, 1.0));
    // A site of two indexes on a one-axis table, first index in range.
    EXPECT_FALSE(writeAt(curve.meta, {3, 0}, 1.0));

    LutFixture map({4, 3});
    ASSERT_TRUE(writeAt(map.meta, {1, 2}, 42.0));
    std::array<std::size_t, 2> indexes{1, 2};
    EXPECT_EQ(map.meta.table().cellIndex(indexes.data(), 2), 9u);
    EXPECT_EQ(readAt(map.meta, {1, 2}, &state), 42.0);
    EXPECT_EQ(state, ryn::kMetaStateValid);
    // A null index pointer reads its indexes as 0.
    ASSERT_TRUE(writeAt(map.meta, {0, 0}, -1.0));
    EXPECT_EQ(map.meta.getValue(MetaSite{2, nullptr}, nullptr).toDouble(), -1.0);
}

TEST(MathLutMeta, TenWritesInOneBracketAnnounceOnce)
{
    LutFixture map({4, 3});
    map.meta.beginUpdate();
    for (std::size_t i = 0; i < 10; ++i)
        writeAt(map.meta, {i % 4, i / 4}, static_cast<double>(i));
    EXPECT_EQ(map.changes, 0);
    EXPECT_EQ(map.meta.endUpdate(), 0);
    EXPECT_EQ(map.changes, 1);
    // An unmatched close stays at 0 and says nothing.
    EXPECT_EQ(map.meta.endUpdate(), 0);
    EXPECT_EQ(map.changes, 1);
    writeAt(map.meta, {0, 0}, 5.0);
    EXPECT_EQ(map.changes, 2);
}

TEST(MathLutMeta, LimitsFollowTheValuesAndAxesTheirDirection)
{
    LutFixture map({2, 2});
    writeAt(map.meta, {1, 1}, 5.0);
    Var low;
    Var high;
    map.meta.realLimits(&low, &high, MetaSite{}, false);
    EXPECT_EQ(low.toDouble(), 0.0);
    EXPECT_EQ(high.toDouble(), 5.0);
    EXPECT_EQ(low.type(), Var::kDouble);

    LutFixture curve({3});
    ryn::MetaObject* axis = curve.meta.axis(0);
    ASSERT_NE(axis, nullptr);
    for (std::size_t i = 0; i < 3; ++i)
        axis->setValue(Var::fromDouble(30.0 - 10.0 * static_cast<double>(i)), MetaSite{1, &i}, 0);
    axis->realLimits(&low, &high, MetaSite{}, false);
    EXPECT_EQ(low.toDouble(), 10.0);
    EXPECT_EQ(high.toDouble(), 30.0);
    EXPECT_EQ(curve.meta.axis(1), nullptr);
}

TEST(MathLutMeta, ShapeChangesAnnounceOnlyRealChanges)
{
    LutFixture curve({4});
    ryn::MetaObject* x = curve.meta.axis(0);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->name(), ulvo::String(L"X Axis"));
    int xChanges = 0;
    x->changeSignal().connect([&xChanges] { ++xChanges; });
    curve.meta.setAxisCount(1);
    curve.meta.setAxisSize(0, 4);
    EXPECT_EQ(curve.changes, 0);
    EXPECT_EQ(xChanges, 0);
    curve.meta.setAxisCount(2);
    EXPECT_EQ(curve.changes, 1);
    EXPECT_EQ(xChanges, 1);
    EXPECT_EQ(curve.meta.axis(0), x);
    ASSERT_NE(curve.meta.axis(1), nullptr);
    EXPECT_EQ(curve.meta.axis(1)->name(), ulvo::String(L"Y Axis"));
    curve.meta.setAxisSize(1, 3);
    EXPECT_EQ(curve.meta.valueCount(), 12u);
    EXPECT_EQ(curve.meta.axis(1)->valueCount(), 3u);

    ulvo::String sample;
    curve.meta.sampleText(sample);
    EXPECT_EQ(sample, ulvo::String(L"-9999999.99"));
    EXPECT_EQ(curve.meta.decimalPlaces(), 2);
}

TEST(MathLutMeta, AssignedAndCopiedTablesKeepEveryValue)
{
    ryn::MathLookupTable source;
    source.setAxisCount(2);
    source.setAxisLength(0, 3);
    source.setAxisLength(1, 2);
    for (std::size_t i = 0; i < 3; ++i)
        source.setAxisValue(0, i, 10.0 * static_cast<double>(i));
    for (std::size_t x = 0; x < 3; ++x)
        for (std::size_t y = 0; y < 2; ++y)
        {
            const std::array<std::size_t, 2> at{x, y};
            source.setCell(at.data(), 2, static_cast<double>(x * 10 + y));
        }
    LutFixture target({1});
    target.meta.assignTable(source);
    EXPECT_EQ(target.changes, 1);
    EXPECT_EQ(target.meta.dimensionCount(), 2u);
    EXPECT_EQ(readAt(target.meta, {2, 1}), 21.0);
    EXPECT_EQ(
        target.meta.axis(0)->getValue(MetaSite{1, std::array<std::size_t, 1>{2}.data()}, nullptr).toDouble(),
        20.0);
    const ulvo::RCPtr<ryn::MathLookupTable> copy = target.meta.copyTable();
    EXPECT_EQ(copy->maximum(), 21.0);
    EXPECT_EQ(copy->cellCount(), 6u);
}

struct ParseCase
{
    const wchar_t* text;
    std::uint32_t type;
    double value;
};

TEST(MathLutMeta, ParsesTypedBinaryHexAndDecimalTexts)
{
    const ParseCase cases[] = {
        {L"0x1F", Var::kU32, 31},
        {L"b101", Var::kU32, 5},
        {L"1Fh", Var::kU32, 31},
        {L"-3.5", Var::kDouble, -3.5},
        {L"  2.25xyz", Var::kDouble, 2.25},
        {L"@2u:300", Var::kU16, 300},
        {L"@1i:-5", Var::kI8, -5},
        {L"@4f:1.5", Var::kFloat, 1.5},
        {L"@8f:0.25", Var::kDouble, 0.25},
        {L"281474976710656", Var::kU64, 281474976710656.0},
        {L"281474976710655", Var::kDouble, 281474976710655.0},
        {L"-281474976710656", Var::kI64, -281474976710656.0},
        {L"0x100000000", Var::kU64, 4294967296.0},
        {L"@2u", 0, 0},
        {L"@2u-300", 0, 0},
        {L"@3f:1", 0, 0},
        {L"@2x:1", 0, 0},
        {L"abc", 0, 0},
        {L"", 0, 0},
        {L"0xZZ", 0, 0},
    };
    MathLutMeta meta;
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "text \"" << ulvo::toUtf8(c.text) << "\"");
        bool ok = false;
        const Var value = meta.parseReal(c.text, MetaSite{}, &ok);
        EXPECT_EQ(value.type(), c.type);
        EXPECT_EQ(ok, c.type != 0);
        if (c.type != 0)
        {
            EXPECT_EQ(value.toDouble(), c.value);
        }
    }
    EXPECT_EQ(meta.parseReal(L"281474976710657", MetaSite{}, nullptr).payload(), 281474976710657ull);
}

TEST(MathLutMeta, NumberDigitsSplitsOnlyWhenAskedToDetect)
{
    int base = -1;
    EXPECT_EQ(ryn::numberDigits(L"0x1F", base), ulvo::String(L"1F"));
    EXPECT_EQ(base, 16);
    base = 10;
    EXPECT_EQ(ryn::numberDigits(L"0x1F", base), ulvo::String(L"0x1F"));
    EXPECT_EQ(base, 10);
}

} // namespace
