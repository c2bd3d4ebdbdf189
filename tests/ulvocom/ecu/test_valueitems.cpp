// Tables, maps, parameter tables, parameters, options, profiles, categories and the data
// stream: their cells in memory, dependencies and small members.
#include "ulvocom_category.h"
#include "ulvocom_datastream.h"
#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "ulvocom_parametertable.h"
#include "ulvocom_table.h"
#include "valueitem_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

using namespace ecutest;
using ulvocom::Map;
using ulvocom::Table;

Map& map(Definition& d, std::uint32_t x, std::uint32_t y, std::uint32_t type = 2,
         const wchar_t* name = L"map")
{
    Map& m = valueItem<Map>(d, type, 0x40, name);
    m.setXPointCount(x);
    m.setYPointCount(y);
    return m;
}

TEST(EcuCellItems, MapCellsLieRowByRow)
{
    Definition d;
    Map& m = map(d, 4, 3);
    EXPECT_EQ(0x40 + 10, m.elementDataRef({1, 2}).address);
    std::uint32_t indices[2] = {};
    m.offsetToIndices(5, indices, 2);
    EXPECT_EQ(1u, indices[0]);
    EXPECT_EQ(2u, indices[1]);
    EXPECT_EQ(12u, m.cellCount());
    // Outside the axes: no memory, no read, no write.
    for (const Dimensions& outside : {Dimensions{4, 0}, Dimensions{0, 3}})
    {
        EXPECT_EQ(EcuDataRef::kNoAddress, m.elementDataRef(outside).address);
        EXPECT_FALSE(m.writeValue(Var(1, Var::kU16), outside, 0));
    }
    d.image().fill(0xAB);
    EXPECT_EQ(0u, m.readValue({9, 9}, nullptr).type());
}

TEST(EcuCellItems, StaticLayoutKeepsRoomForTheMostPoints)
{
    Definition d;
    Map& m = map(d, 4, 3);
    m.setFlags(ulvocom::EcuObject::kFlagStaticLayout);
    m.xAxis().setMaxPointCount(5);
    m.yAxis().setMaxPointCount(4);
    EXPECT_EQ(0x40 + 2 * (1 * 4 + 2), m.elementDataRef({1, 2}).address);
    EXPECT_EQ(EcuDataRef::kNoAddress, m.elementDataRef({0, 3}).address);
    EXPECT_EQ(EcuDataRef::kNoAddress, m.elementDataRef({4, 0}).address);
}

TEST(EcuCellItems, TableCellsReadInEveryEndianMode)
{
    for (std::uint32_t mode : {1u, 2u})
    {
        Definition d;
        Table& t = valueItem<Table>(d, 130, 0x30, L"table");
        t.setPointCount(3);
        t.setEndianMode(mode);
        d.image().setBytes(0x30, {0x01, 0x02, 0xFF, 0xFE, 0x80, 0x00});
        const std::int64_t little[] = {0x0201, -257 /* 0xFEFF */, 0x0080};
        const std::int64_t big[] = {0x0102, -2 /* 0xFFFE */, -32768};
        for (std::uint32_t i = 0; i < 3; ++i)
            EXPECT_TRUE(sameVar(integer(mode == 1 ? little[i] : big[i], Var::kI16),
                                t.readValue(Dimensions::single(i), nullptr)))
                << mode << " cell " << i;
        ASSERT_TRUE(t.writeValue(integer(-3, Var::kI16), Dimensions::single(2), 0));
        EXPECT_TRUE(sameVar(integer(-3, Var::kI16), t.readValue(Dimensions::single(2), nullptr)));
        EXPECT_EQ(EcuDataRef::kNoAddress, t.elementDataRef(Dimensions::single(3)).address);
    }
}

TEST(EcuCellItems, MapMembersAndDependencies)
{
    Definition d;
    valueItem(d, 2, 0x20, L"speed");
    Map& m = map(d, 4, 3);
    m.xAxis().setSourceIndex(0);
    EXPECT_EQ(17u, m.dependencyCount());
    EXPECT_EQ(d.ort->itemAt(ulvocom::ItemKind::kParameter, 0), m.getDependency(3));
    EXPECT_EQ(nullptr, m.axis(2));
    EXPECT_FALSE(m.setMapByte(200));
    EXPECT_EQ(0, m.mapByte());
    EXPECT_TRUE(m.setMapByte(127));
    EXPECT_EQ(127, m.mapByte());
    m.setXUserScalarIndex(0x8001);
    EXPECT_EQ(-1, m.xAxis().userScalarIndex());
    m.setYUserScalarIndex(3);
    m.renumberUserScalar(3, 7);
    EXPECT_EQ(7, m.yAxis().userScalarIndex());
}

TEST(EcuCellItems, ParameterTablesForwardToTheirParameters)
{
    Definition d;
    Parameter& a = valueItem(d, 1, 0x20, L"a");
    valueItem(d, 1, 0x21, L"b");
    a.setMultiplier(real(2.0));
    auto& table = d.add<ulvocom::ParameterTable>(L"list");
    const std::int16_t indices[] = {0, -1, 9};
    table.setParameters(3, indices);
    EXPECT_EQ(5u, table.dependencyCount());
    EXPECT_EQ(3u, table.cellCount());
    EXPECT_EQ(&a, table.getDependency(2));
    EXPECT_EQ(nullptr, table.getDependency(3));
    d.image().setBytes(0x20, {21});
    ulvo::String text;
    table.readText(text, Dimensions::single(0));
    EXPECT_EQ(ulvo::String(L"42"), text);
    for (std::uint32_t missing : {1u, 2u})
    {
        table.toText(text, Var(5, Var::kU8), Dimensions::single(missing), -1);
        EXPECT_TRUE(text.empty());
        bool ok = true;
        EXPECT_EQ(0u, table.fromText(L"3", Dimensions::single(missing), &ok).type());
        EXPECT_FALSE(ok);
    }
}

TEST(EcuCellItems, ParametersLinkAMapAndObserveValues)
{
    Definition d;
    Parameter& p = valueItem(d, 2, 0x20, L"p");
    map(d, 1, 1, 2, L"m1");
    Map& second = map(d, 1, 1, 2, L"m2");
    EXPECT_EQ(nullptr, p.getDependency(3));
    p.setMapNumber(2);
    EXPECT_EQ(&second, p.getDependency(3));
    EXPECT_THROW(p.getDependency(4), std::out_of_range);
    EXPECT_EQ(1, p.renumberMap(1, 4));
    EXPECT_EQ(5, p.mapNumber());
    for (double v : {5.0, 3.0, 9.0})
        p.recordObserved(real(v));
    EXPECT_EQ(3.0, p.observedMinimum().toDouble());
    EXPECT_EQ(9.0, p.observedMaximum().toDouble());
    const auto copy = p.clone();
    const auto& copied = static_cast<const Parameter&>(*copy);
    EXPECT_EQ(3.0, copied.observedMinimum().toDouble());
    EXPECT_EQ(9.0, copied.observedMaximum().toDouble());
}

TEST(EcuCellItems, GroupingsAndTheDataStream)
{
    Definition d;
    auto& profile = d.add<ulvocom::Profile>(L"p");
    auto& category = d.add<ulvocom::Category>(L"c");
    category.setParentIndex(5);
    EXPECT_EQ(nullptr, category.getDependency(1));
    category.setParentIndex(0);
    EXPECT_EQ(&category, category.getDependency(1));
    try
    {
        category.getDependency(2);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ("Category::getDependency", e.what());
    }
    EXPECT_EQ(nullptr, profile.getDependency(2));
    ulvocom::DataStream stream(d.ort.get());
    stream.setStreamWord(513);
    EXPECT_EQ(ulvo::String(L"Data Stream"), stream.name());
    EXPECT_EQ(1u, stream.dimensionCount());
    EXPECT_EQ(&stream.streamAxis(), stream.axis(0));
    EXPECT_EQ(nullptr, stream.axis(1));
    EXPECT_EQ(23, stream.kind());
    auto copy = stream.clone();
    EXPECT_EQ(513, static_cast<ulvocom::DataStream&>(*copy).streamWord());
}

TEST(EcuCellItems, InverseLookupFollowsItsAttributeOrItsUse)
{
    Definition d;
    Table& t = valueItem<Table>(d, 1, 0x30, L"t");
    EXPECT_FALSE(t.isInverseLookup());
    Map& m = map(d, 2, 2);
    m.xAxis().setFlags(ulvocom::Axis::kLegacyTable);
    m.xAxis().setSourceIndex(0);
    t.attributesChanged();
    EXPECT_TRUE(t.isInverseLookup());
    t.setAttribute(L"invert_lookup", L"no");
    EXPECT_FALSE(t.isInverseLookup());
    t.setAttribute(L"invert_lookup", L"maybe");
    EXPECT_TRUE(t.isInverseLookup());
    t.setAttribute(L"axis_x_param_cc", L"nothing");
    t.resolveLinks();
    EXPECT_EQ(-1, t.axisLinkOption());
}

} // namespace
