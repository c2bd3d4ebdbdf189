/*
 * Checks how values are converted between units of one quantity, from the linear map y = m * x + c
 * up to whole unit systems. A unit carries a pair m, c measured from the quantity's root and a
 * pair relM, relC measured from the unit it names as its reference. Conversion walks a graph of
 * the relative pairs, while completing the factors turns such chains into direct ones, and the
 * last test requires both ways to agree. Malformed quantities must be reported with exact
 * messages, and conversions that are refused must leave the result alone.
 */
#include "ulvo_exception.h"
#include "ulvo_unitgraph.h"
#include "ulvo_unitsystem.h"

#include <gtest/gtest.h>

using ulvo::String;
using ulvo::units::LinearMap;
using ulvo::units::UnitDefinition;
using ulvo::units::UnitID;
using ulvo::units::UnitQuantity;
using ulvo::units::UnitsModel;
using ulvo::units::UnitSystem;

namespace
{

// A unit as a units document gives it: unknown scales are 0.
UnitDefinition conversionTestUnit(const String& name, double m, double c, const String& rel = String(),
                                  double relM = 0.0, double relC = 0.0)
{
    UnitDefinition unit;
    // The id gets no quantity here; the tests name it through the quantity the unit is added to.
    unit.id.unit = name;
    unit.longName = name;
    unit.displayUnit = name;
    unit.m = m;
    unit.c = c;
    unit.rel = rel;
    unit.relM = relM;
    unit.relC = relC;
    unit.userDefined = true;
    return unit;
}

LinearMap convertIn(const UnitsModel& model, const String& quantity, const String& from, const String& to)
{
    // Starts from values no test expects, so a conversion that never writes its result shows up in
    // the numbers too.
    LinearMap map{-1.0, -1.0};
    EXPECT_TRUE(model.convert(UnitID(from, quantity), UnitID(to, quantity), map)) << from << " -> " << to;
    return map;
}

// Turns the library's exception into its message, so that a test can compare it as a string. Other
// exception types pass through, and a call that does not throw yields a text that matches none of
// the expected messages.
std::string exceptionText(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const ulvo::Exception& error)
    {
        return error.message().ToStdString(wxConvUTF8);
    }
    return "no exception";
}

} // namespace

TEST(LinearMapTest, ComposesAndInvertsKeepingIdentitiesExact)
{
    LinearMap map;
    map.then(1.0, 0.0);
    EXPECT_TRUE(map.isIdentity());
    map.then(2.0, 3.0);
    map.then(1.0, 0.0);
    EXPECT_EQ(map.m, 2.0);
    EXPECT_EQ(map.c, 3.0);
    // Appends a step to the map: (2x + 3) * 10 + 1 = 20x + 31, which gives 51 for x = 1.
    map.then(10.0, 1.0);
    EXPECT_EQ(map.m, 20.0);
    EXPECT_EQ(map.c, 31.0);
    EXPECT_EQ(map(1.0), 51.0);
    // Solving y = 2x + 3 for x gives 0.5y - 1.5. These values are exact in binary, so they are
    // compared without a tolerance.
    const LinearMap inverse = LinearMap::inverseOf(2.0, 3.0);
    EXPECT_EQ(inverse.m, 0.5);
    EXPECT_EQ(inverse.c, -1.5);
    EXPECT_TRUE(LinearMap::inverseOf(1.0, 0.0).isIdentity());
    // An unknown scale counts as 1.
    EXPECT_EQ(LinearMap::inverseOf(0.0, 4.0).m, 1.0);
    EXPECT_EQ(LinearMap::inverseOf(0.0, 4.0).c, -4.0);
}

TEST(UnitConversionTest, ConvertsBetweenCatalogueUnits)
{
    const UnitSystem system;
    const UnitsModel& units = system.effective();
    const LinearMap kelvin = convertIn(units, L"temperature", L"F", L"K");
    EXPECT_DOUBLE_EQ(kelvin.m, 1.0 / 1.8);
    // The route runs through the root: Fahrenheit to Celsius is (x - 32) / 1.8, then 273.15 is
    // added, so 32 °F ends at 273.15 K.
    EXPECT_DOUBLE_EQ(kelvin.c, 273.15 - 32.0 / 1.8);
    EXPECT_DOUBLE_EQ(kelvin(32.0), 273.15);
    const LinearMap mph = convertIn(units, L"speed", L"km/h", L"mph");
    // One m/s is 3.6 km/h and 2.23693629 mph, so the factor is the quotient of the two.
    EXPECT_DOUBLE_EQ(mph.m, 2.23693629 / 3.6);
    EXPECT_EQ(mph.c, 0.0);
    // Aliases, display units and long names name units too.
    EXPECT_DOUBLE_EQ(convertIn(units, L"speed", L"KPH", L"Metres / Second").m, 1.0 / 3.6);
    for (const wchar_t* name : {L"F", L"min", L"G", L"ly"})
    {
        // With an empty quantity the unit is looked up by its name alone, and the id found
        // supplies the quantity for the conversion.
        const String quantity = units.lookupUnit(UnitID(name, L""))->id.quantity;
        const LinearMap same = convertIn(units, quantity, name, name);
        // Exact comparison on purpose: going to the root and back could leave a rounding error in
        // a unit converted to itself.
        EXPECT_EQ(same.m, 1.0);
        EXPECT_EQ(same.c, 0.0);
    }
    const LinearMap identities = convertIn(units, L"energy", L"J", L"W.s");
    EXPECT_EQ(identities.m, 1.0);
    EXPECT_EQ(identities.c, 0.0);
}

TEST(UnitConversionTest, RefusesUnitsOfOtherOrUnknownQuantities)
{
    const UnitsModel& units = ulvo::units::predefinedUnits();
    // In turn: two different quantities, no quantity at all, an unknown unit in a known quantity,
    // and an unknown quantity, which is refused even though both ids are equal.
    const UnitID failures[][2] = {
        {UnitID(L"m", L"distance"), UnitID(L"s", L"time")},
        {UnitID(L"m", L""), UnitID(L"km", L"")},
        {UnitID(L"m", L"distance"), UnitID(L"furlong", L"distance")},
        {UnitID(L"a", L"nosuch"), UnitID(L"a", L"nosuch")},
    };
    for (const auto& pair : failures)
    {
        // Recognisable values, because a refused conversion must not touch the caller's map.
        LinearMap map{5.0, 6.0};
        EXPECT_FALSE(units.convert(pair[0], pair[1], map)) << pair[0].toString() << " " << pair[1].toString();
        EXPECT_EQ(map.m, 5.0);
        EXPECT_EQ(map.c, 6.0);
    }
}

TEST(UnitConversionTest, WalksChainsOfRelativeUnitsBothWays)
{
    UnitsModel model;
    UnitQuantity& quantity = model.addQuantity(L"q", L"Q");
    quantity.addUnit(conversionTestUnit(L"root", 1.0, 0.0, String(), 1.0));
    quantity.addUnit(conversionTestUnit(L"c", 2.0, 1.0, String(), 2.0, 1.0));
    // A scale of 0 means unknown, so b and a can be reached only through their relative pairs,
    // step by step from c.
    quantity.addUnit(conversionTestUnit(L"b", 0.0, 0.0, L"c", 3.0, 0.0));
    quantity.addUnit(conversionTestUnit(L"a", 0.0, 0.0, L"b", 5.0, 2.0));
    quantity.addUnit(conversionTestUnit(L"side", 10.0, 0.0, String(), 10.0));

    // root -> c -> b -> a: ((x*2+1)*3)*5+2.
    const LinearMap down = convertIn(model, L"q", L"root", L"a");
    EXPECT_DOUBLE_EQ(down.m, 30.0);
    EXPECT_DOUBLE_EQ(down.c, 17.0);
    const LinearMap up = convertIn(model, L"q", L"a", L"root");
    // 4 goes down to 137 and must come back as 4.
    EXPECT_DOUBLE_EQ(up(down(4.0)), 4.0);
    // To the unit's own reference: the inverse of its relative pair.
    const LinearMap toReference = convertIn(model, L"q", L"a", L"b");
    EXPECT_DOUBLE_EQ(toReference.m, 1.0 / 5.0);
    EXPECT_DOUBLE_EQ(toReference.c, -2.0 / 5.0);
    // Across branches: a -> b -> c -> root -> side.
    const LinearMap across = convertIn(model, L"q", L"a", L"side");
    // down(1) is 47, which leads back to 1 at the root and from there to 10 in side.
    EXPECT_DOUBLE_EQ(across(down(1.0)), 10.0);
    const LinearMap self = convertIn(model, L"q", L"a", L"a");
    EXPECT_TRUE(self.isIdentity());
}

TEST(UnitConversionTest, ReportsMalformedQuantitiesFromTheGraph)
{
    // Holds no unit with identity scale. The reference b is missing as well, but the missing root
    // is what gets reported.
    UnitQuantity noRoot(L"q", L"");
    noRoot.addUnit(conversionTestUnit(L"a", 2.0, 0.0, L"b", 2.0));
    EXPECT_EQ(exceptionText([&] { ulvo::units::UnitGraph graph(noRoot); }),
              "UnitGraph: Root (identity scaled) unit not defined for quantity 'q' (\"q\")");

    UnitsModel model;
    UnitQuantity& missing = model.addQuantity(L"q", L"Q name");
    missing.addUnit(conversionTestUnit(L"root", 1.0, 0.0));
    missing.addUnit(conversionTestUnit(L"a", 2.0, 0.0, L"nothing", 2.0));
    LinearMap map;
    EXPECT_EQ(exceptionText([&] { model.convert(UnitID(L"a", L"q"), UnitID(L"root", L"q"), map); }),
              "UnitGraph: Relative unit 'q:nothing' not found for quantity 'q' (\"Q name\")");

    // Two units defined by each other hang below neither the root nor anything that reaches it.
    UnitsModel loop;
    UnitQuantity& cycle = loop.addQuantity(L"q", L"Q");
    // With a root present and both references found, building the graph succeeds; the loop is
    // noticed only while walking the path.
    cycle.addUnit(conversionTestUnit(L"root", 1.0, 0.0));
    cycle.addUnit(conversionTestUnit(L"a", 2.0, 0.0, L"b", 2.0));
    cycle.addUnit(conversionTestUnit(L"b", 2.0, 0.0, L"a", 2.0));
    EXPECT_EQ(exceptionText([&] { loop.convert(UnitID(L"a", L"q"), UnitID(L"root", L"q"), map); }),
              "UnitGraph::pathConversion: Infinite loop detected converting q:a to q:root");
}

TEST(UnitQuantityFactorsTest, CompletesUnknownPairsFromTheirReference)
{
    UnitQuantity quantity(L"q", L"Q");
    // A quantity without units has nothing to complete and returns false.
    EXPECT_FALSE(quantity.resolveFactors());
    // The root and the plain unit come from a document: their relative scales are unknown.
    quantity.addUnit(conversionTestUnit(L"root", 1.0, 0.0));
    quantity.addUnit(conversionTestUnit(L"plain", 4.0, 2.0));
    // Listed before its reference, so it waits for it.
    quantity.addUnit(conversionTestUnit(L"late", 0.0, 0.0, L"relative", 10.0, 0.0));
    quantity.addUnit(conversionTestUnit(L"relative", 0.0, 0.0, L"plain", 3.0, 1.0));
    quantity.addUnit(conversionTestUnit(L"orphan", 0.0, 0.0, L"missing", 3.0, 1.0));
    quantity.addUnit(conversionTestUnit(L"unknown", 0.0, 5.0));
    // True does not mean that every unit is known now: orphan and unknown keep their scale of 0.
    EXPECT_TRUE(quantity.resolveFactors());

    const auto& units = quantity.units;
    EXPECT_EQ(units[0].relM, 1.0);
    EXPECT_EQ(units[0].relC, 0.0);
    // A unit without a reference is relative to the root, so its relative pair is a copy of m and
    // c.
    EXPECT_EQ(units[1].relM, 4.0);
    EXPECT_EQ(units[1].relC, 2.0);
    // relative = plain * 3 + 1 = root * 12 + 7; late = relative * 10.
    EXPECT_DOUBLE_EQ(units[3].m, 12.0);
    EXPECT_DOUBLE_EQ(units[3].c, 7.0);
    EXPECT_DOUBLE_EQ(units[2].m, 120.0);
    EXPECT_DOUBLE_EQ(units[2].c, 70.0);
    EXPECT_EQ(units[4].m, 0.0);
    EXPECT_EQ(units[5].m, 0.0);
    // With neither a scale nor a reference there is nothing to derive from, so 0 stays as the mark
    // for unknown.
    EXPECT_EQ(units[5].relM, 0.0);

    UnitQuantity adopter(L"q", L"");
    adopter.addUnit(conversionTestUnit(L"relative", 0.0, 0.0, L"plain", 3.0, 1.0));
    adopter.addUnit(conversionTestUnit(L"stranger", 0.0, 0.0));
    // The reference plain is not in this quantity, so the factors must come from the unit of the
    // same name in the other one. A name not found there keeps its 0.
    adopter.adoptFactors(quantity);
    EXPECT_DOUBLE_EQ(adopter.units[0].m, 12.0);
    EXPECT_EQ(adopter.units[1].m, 0.0);
}

TEST(UnitConversionTest, RelativeUnitsOfANewQuantityConvertLikeTheirCompletedFactors)
{
    UnitsModel user;
    UnitQuantity& flow = user.addQuantity(L"new_flow", L"New Flow");
    flow.addUnit(conversionTestUnit(L"a", 1.0, 0.0));
    flow.addUnit(conversionTestUnit(L"b", 2.0, 0.0));
    // c is three times b, and b is twice a, so the completed factor is 6.
    flow.addUnit(conversionTestUnit(L"c", 0.0, 0.0, L"b", 3.0, 0.0));
    UnitSystem system;
    system.setUserUnits(user);

    const UnitQuantity* merged = system.findQuantity(L"new_flow");
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->units[2].m, 6.0);
    EXPECT_EQ(merged->units[1].relM, 2.0);
    // The graph path through b must give what the completed factors give directly.
    const LinearMap graph = convertIn(system.effective(), L"new_flow", L"a", L"c");
    EXPECT_DOUBLE_EQ(graph.m, 6.0);
    // The user's own units, as the system returns them, carry the completed factors too, not just
    // the merged set.
    EXPECT_EQ(system.user().quantityAt(0).units[2].m, 6.0);
}
