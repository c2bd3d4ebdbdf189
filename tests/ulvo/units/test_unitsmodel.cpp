/*
 * Exercises the predefined unit catalogue, single quantities and the model that lists them.
 * Lookups depend on order: the first match in quantity and unit order wins, so the catalogue's
 * sequence is part of its behaviour. Quantities and models are also list models that announce row
 * changes first and a general change afterwards. Copies own their data and do not inherit
 * listeners, which several tests prove by changing one side and watching the other.
 */
#include "ulvo_narrowcast.h"
#include "ulvo_unitsmodel.h"

#include <gtest/gtest.h>

#include <set>

using ulvo::String;
using ulvo::units::predefinedUnits;
using ulvo::units::UnitDefinition;
using ulvo::units::UnitID;
using ulvo::units::UnitQuantity;
using ulvo::units::UnitsModel;

namespace
{

// Sets the absolute and relative pairs alike, as the catalogue does for units without a reference.
// The quantity stays empty for addUnit to fill in.
UnitDefinition unitsModelTestUnit(const String& name, double m = 1.0, double c = 0.0)
{
    UnitDefinition unit;
    unit.id.unit = name;
    unit.longName = name + L" long";
    unit.displayUnit = name;
    unit.m = unit.relM = m;
    unit.c = unit.relC = c;
    return unit;
}

// The unit's identifier in text form, or "null".
String foundId(const UnitDefinition* unit)
{
    // Turning the result into text lets the lookup table compare hits and misses alike, and a
    // failure then shows which unit was found.
    return unit ? unit->id.toString() : String(L"null");
}

} // namespace

TEST(UnitCatalogueTest, HoldsEveryQuantityAndUnitInOrder)
{
    const UnitsModel& catalogue = predefinedUnits();
    ASSERT_EQ(catalogue.quantityCount(), 35);
    int units = 0;
    // Collecting the ids in a set exposes duplicates: the size equals the quantity count only if
    // no id occurs twice.
    std::set<std::wstring> ids;
    for (int row = 0; row < catalogue.quantityCount(); ++row)
    {
        const UnitQuantity& quantity = catalogue.quantityAt(row);
        units += quantity.unitCount();
        ids.insert(quantity.id.ToStdWstring());
        ASSERT_GT(quantity.unitCount(), 0);
        // The first unit is the root: an identity without reference.
        EXPECT_EQ(quantity.rootUnit(), &quantity.units.front()) << quantity.id;
        for (const UnitDefinition& unit : quantity.units)
        {
            EXPECT_EQ(unit.m, unit.relM);
            EXPECT_EQ(unit.c, unit.relC);
            EXPECT_FALSE(unit.userDefined);
            EXPECT_TRUE(unit.rel.empty());
            // The unitless quantity is left out because its first unit prints as an empty text,
            // not as "unitless:" plus a name.
            if (quantity.id != L"unitless")
            {
                EXPECT_EQ(unit.id.toString(), quantity.id + L":" + unit.id.unit);
            }
        }
    }
    EXPECT_EQ(units, 221);
    EXPECT_EQ(ids.size(), 35u);
    EXPECT_EQ(catalogue.quantityAt(0).id, String(L"unitless"));
    EXPECT_EQ(catalogue.quantityAt(0).name, String(L"-"));
    EXPECT_EQ(catalogue.quantityAt(0).units.front().id.toString(), String());
    EXPECT_EQ(catalogue.quantityAt(34).id, String(L"volume_flow"));

    const UnitDefinition* gng = catalogue.findUnit(UnitID(L"AFR GNG", L"afr"));
    ASSERT_TRUE(gng);
    EXPECT_EQ(gng->longName, String(L"AFR CNG"));
    EXPECT_EQ(gng->m, 17.2);
    const UnitDefinition* acceleration = catalogue.findUnit(UnitID(L"m/s/s", L"acceleration"));
    ASSERT_TRUE(acceleration);
    EXPECT_EQ(acceleration->displayUnit, String(L"m/s²"));
    const UnitDefinition* mph = catalogue.findUnit(UnitID(L"mph", L"speed"));
    ASSERT_TRUE(mph);
    EXPECT_EQ(mph->displayUnit, String(L"mph"));
    EXPECT_EQ(mph->aliases, std::vector<String>{L"MPH"});
    // The offset is added after scaling, in the unit's own terms: 0 °C gives 0 * m + 32 = 32 °F.
    EXPECT_EQ(catalogue.findUnit(UnitID(L"F", L"temperature"))->c, 32.0);
    EXPECT_EQ(catalogue.findUnit(UnitID(L"USgal/min", L"volume_flow"))->m, 264.172052 * 60);
    // The shift needs the 64-bit literal, since moving a plain 32-bit int by 40 places is
    // undefined.
    EXPECT_EQ(catalogue.findUnit(UnitID(L"TiB", L"data_size"))->m, 1.0 / (1ull << 40));
    // Repeated calls return the same object, so pointers into the catalogue can be compared across
    // calls.
    EXPECT_EQ(&predefinedUnits(), &catalogue);
}

TEST(UnitCatalogueTest, LooksUnitsUpInCatalogueOrder)
{
    const UnitsModel& catalogue = predefinedUnits();
    struct Case
    {
        // The identifier is given in text form, and the two other columns hold the printed result
        // of each lookup, with "null" for a miss. Matching is exact about case: "mph" and the
        // alias "MPH" are found, "Mph" is not. A named quantity confines the search, so "nosuch:m"
        // does not fall back to another quantity's metre.
        const wchar_t* id;
        const wchar_t* findUnit;
        const wchar_t* lookupUnit;
    };
    const Case cases[] = {
        // The first quantity with the name wins unless the identifier names one.
        {L"Hz", L"angular_speed:Hz", L"angular_speed:Hz"},
        {L"frequency:Hz", L"frequency:Hz", L"frequency:Hz"},
        // Aliases and display units are symbols: lookupUnit only, and first without a quantity.
        {L"RPM", L"null", L"angular_speed:rpm"},
        {L"speed:KPH", L"null", L"speed:km/h"},
        {L"kph", L"null", L"speed:km/h"},
        {L"%", L"fraction:%", L"fraction:%"},
        {L"rel_humidity:%", L"rel_humidity:%", L"rel_humidity:%"},
        // Long names come last, quantities in order.
        {L"Celsius", L"temperature:C", L"temperature:C"},
        {L"°C", L"null", L"temperature:C"},
        {L"rpm", L"angular_speed:rpm", L"angular_speed:rpm"},
        {L"nosuch:m", L"null", L"null"},
        {L"distance:Metre", L"null", L"null"},
        {L"MPH", L"null", L"speed:mph"},
        {L"mph", L"speed:mph", L"speed:mph"},
        {L"Mph", L"null", L"null"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(String(c.id).ToStdString(wxConvUTF8));
        const UnitID id(String(c.id));
        EXPECT_EQ(foundId(catalogue.findUnit(id)), String(c.findUnit));
        EXPECT_EQ(foundId(catalogue.lookupUnit(id)), String(c.lookupUnit));
    }
}

TEST(UnitCatalogueTest, CanonicalizesAndNamesQuantities)
{
    const UnitsModel& catalogue = predefinedUnits();
    UnitID rpm(L"RPM", L"");
    rpm.qualifier = L"kept";
    EXPECT_TRUE(catalogue.canonicalize(rpm));
    // The unit and the quantity are replaced by the canonical ones, while the qualifier is carried
    // over unchanged.
    EXPECT_EQ(rpm.toString(), String(L"angular_speed:rpm:kept"));
    UnitID unknown(L"furlong", L"");
    EXPECT_FALSE(catalogue.canonicalize(unknown));
    // A failed call leaves the identifier as it was, so callers may go on using it. canonicalId
    // likewise returns an unknown identifier unaltered.
    EXPECT_EQ(unknown, UnitID(L"furlong", L""));
    EXPECT_EQ(catalogue.canonicalId(UnitID(L"knots", L"")).toString(), String(L"speed:kt"));
    EXPECT_EQ(catalogue.canonicalId(unknown), unknown);

    EXPECT_EQ(catalogue.displayUnit(UnitID(L"C", L"temperature")), String(L"°C"));
    // With no matching unit, the unit's own name serves as the display text.
    EXPECT_EQ(catalogue.displayUnit(UnitID(L"furlong", L"distance")), String(L"furlong"));

    // The old entry shows that the output list is replaced and not appended to. "Hz" then yields
    // four quantities, in catalogue order.
    std::vector<String> quantities{L"stale"};
    catalogue.quantitiesFor(UnitID(L"Hz", L""), quantities);
    EXPECT_EQ(quantities,
              (std::vector<String>{L"angular_speed", L"frequency", L"heart_rate", L"respiratory_rate"}));
    // An identifier that names a quantity gets that name back as the sole entry, even though the
    // catalogue has no such quantity.
    catalogue.quantitiesFor(UnitID(L"x", L"no_such_quantity"), quantities);
    EXPECT_EQ(quantities, std::vector<String>{L"no_such_quantity"});
    catalogue.quantitiesFor(UnitID(L"furlong", L""), quantities);
    EXPECT_TRUE(quantities.empty());
}

TEST(UnitQuantityTest, AddsFindsAndRemovesUnits)
{
    UnitQuantity quantity(L"speed", L"Speed");
    UnitDefinition anonymous;
    // A unit without a name stays without a quantity, hence the empty text at row 0 below, whereas
    // "a" becomes "speed:a".
    quantity.addUnit(anonymous);
    quantity.addUnit(unitsModelTestUnit(L"a"));
    UnitDefinition symbol = unitsModelTestUnit(L"b");
    symbol.displayUnit = L"a";
    symbol.aliases = {L"x", L"y"};
    quantity.addUnit(symbol);
    UnitDefinition alias = unitsModelTestUnit(L"c");
    alias.aliases = {L"y"};
    quantity.addUnit(alias);

    EXPECT_EQ(quantity.units[0].id.toString(), String());
    EXPECT_EQ(quantity.units[1].id.toString(), String(L"speed:a"));
    // Two units answer to "a": row 1 by its name and row 2 by its display unit. The earlier row
    // wins, as it does for the alias "y" shared by rows 2 and 3.
    EXPECT_EQ(quantity.unitBySymbol(UnitID(L"a", L"")), &quantity.units[1]);
    EXPECT_EQ(quantity.unitBySymbol(UnitID(L"y", L"")), &quantity.units[2]);
    // The long name lookup works within this quantity and pays no attention to the other quantity
    // named in the identifier.
    EXPECT_EQ(quantity.unitByLongName(UnitID(L"c long", L"other")), &quantity.units[3]);
    EXPECT_EQ(quantity.findUnit(UnitID(L"x", L"")), &quantity.units[2]);
    EXPECT_EQ(quantity.findUnit(UnitID(L"C LONG", L"")), nullptr);

    // With four units, -1 and 4 lie just outside the valid rows 0 to 3, and both calls are
    // ignored.
    quantity.removeUnitAt(-1);
    quantity.removeUnitAt(4);
    EXPECT_EQ(quantity.unitCount(), 4);
    // The probe has another display unit and no aliases, and its identifier lacks the quantity,
    // yet the stored "b" is removed. The second call returns false because nothing matches any
    // more.
    EXPECT_TRUE(quantity.removeUnit(unitsModelTestUnit(L"b")));
    EXPECT_FALSE(quantity.removeUnit(unitsModelTestUnit(L"b")));
    EXPECT_EQ(quantity.units[2].id.unit, String(L"c"));
}

TEST(UnitQuantityTest, PrefersAPredefinedRootUnit)
{
    UnitQuantity quantity(L"q", L"");
    EXPECT_EQ(quantity.displayText(), String(L"q"));
    EXPECT_EQ(quantity.rootUnit(), nullptr);
    // A root must be an identity without reference. This unit fails because of its offset of 5,
    // and the next one because it refers to another unit, although its scale is 1 and its offset
    // 0.
    UnitDefinition offset = unitsModelTestUnit(L"offset", 1.0, 5.0);
    quantity.addUnit(offset);
    UnitDefinition relative = unitsModelTestUnit(L"relative");
    relative.rel = L"offset";
    quantity.addUnit(relative);
    EXPECT_EQ(quantity.rootUnit(), nullptr);
    UnitDefinition user = unitsModelTestUnit(L"user");
    user.userDefined = true;
    quantity.addUnit(user);
    // A user-defined identity serves as root as long as there is no predefined one.
    EXPECT_EQ(quantity.rootUnit(), &quantity.units[2]);
    quantity.addUnit(unitsModelTestUnit(L"predefined"));
    // The predefined identity takes over although it was added later, so the root can change when
    // units are added.
    EXPECT_EQ(quantity.rootUnit(), &quantity.units[3]);
}

TEST(UnitsModelTest, AddsQuantitiesAndCopiesThemDeeply)
{
    UnitsModel model;
    UnitQuantity& first = model.addQuantity(L"q", L"First");
    first.addUnit(unitsModelTestUnit(L"a"));
    // Ids need not be unique in a model. Lookups by id return the first entry, and the later one
    // is reachable by row.
    model.addQuantity(L"q", L"Second");
    EXPECT_EQ(model.quantityCount(), 2);
    // The reference taken before the second insertion must still point at row 0, so growing the
    // model must not move existing quantities.
    EXPECT_EQ(model.findQuantity(L"q"), &first);
    EXPECT_EQ(model.indexOfQuantity(L"q"), 0);
    EXPECT_EQ(model.indexOfQuantity(L"Q"), -1);
    EXPECT_EQ(model.findQuantity(L"none"), nullptr);

    UnitsModel copy(model);
    copy.quantityAt(0).units[0].m = 7.0;
    EXPECT_EQ(model.quantityAt(0).units[0].m, 1.0);
    EXPECT_EQ(copy.quantityAt(1).name, String(L"Second"));
    model = copy;
    EXPECT_EQ(model.quantityAt(0).units[0].m, 7.0);
    // Assignment copies the values into quantities of the target's own; sharing them would let an
    // edit in one model show up in the other.
    EXPECT_NE(&model.quantityAt(0), &copy.quantityAt(0));
}

TEST(UnitQuantityModelTest, ListsItsUnitsAndAnnouncesRowChanges)
{
    UnitQuantity quantity(L"speed", L"Speed");
    std::vector<std::string> events;
    auto record = [&](const char* kind)
    {
        // The kind is captured by value because record has returned by the time the signal fires.
        // The event list is captured by reference and outlives the handlers' use.
        return [&events, kind](const ulvo::ModelIndex& parent, int first, int last)
        {
            events.push_back(std::string(kind) + (parent.isValid() ? " child " : " ") +
                             std::to_string(first) + "-" + std::to_string(last));
        };
    };
    quantity.rowsInsertedSignal().connect(record("inserted"));
    quantity.rowsRemovedSignal().connect(record("removed"));
    quantity.changedSignal().connect([&] { events.push_back("changed"); });

    quantity.addUnit(unitsModelTestUnit(L"a"));
    UnitDefinition user = unitsModelTestUnit(L"b");
    user.userDefined = true;
    user.displayUnit = L"b²";
    quantity.addUnit(user);
    // Row 2 does not exist yet, so nothing is removed and neither signal fires.
    quantity.removeUnitAt(2);
    // The rows are announced before the general change, with the index the new unit has after
    // insertion.
    EXPECT_EQ(events, (std::vector<std::string>{"inserted 0-0", "changed", "inserted 1-1", "changed"}));

    const ulvo::ModelIndex second = quantity.index(1, 0);
    EXPECT_EQ(quantity.rowCount(), 2);
    // Units have no children; the list is one level deep.
    EXPECT_EQ(quantity.rowCount(second), 0);
    EXPECT_EQ(quantity.text(second, ulvo::RoleText), String(L"b long [b²]"));
    EXPECT_EQ(quantity.text(second, ulvo::RoleToolTip), String(L"speed:b"));
    EXPECT_EQ(quantity.text(second, UnitQuantity::kRoleUnitName), String(L"b"));
    // An unknown role and a row past the end both give an empty text instead of failing.
    EXPECT_EQ(quantity.text(second, 7), String());
    EXPECT_EQ(quantity.text(ulvo::ModelIndex(2, 0), ulvo::RoleText), String());
    EXPECT_EQ(quantity.data(second, ulvo::RoleIcon).toIcon().name(), String(L"units-user.png"));
    EXPECT_EQ(quantity.data(quantity.index(0, 0), ulvo::RoleIcon).toIcon().name(), String(L"units.png"));
    // Texts are served by text() alone; data() returns an empty variant for the text role, though
    // it does supply the icon.
    EXPECT_EQ(quantity.data(second, ulvo::RoleText).kind(), ulvo::Variant::Kind::Empty);
    EXPECT_EQ(quantity.flags(second), 5u);

    UnitQuantity copy(quantity);
    events.clear();
    copy.removeUnitAt(0);
    // The copy has two units but none of the listeners, so changing it is silent. The same removal
    // on the original is announced.
    EXPECT_TRUE(events.empty());
    quantity.removeUnitAt(0);
    EXPECT_EQ(events, (std::vector<std::string>{"removed 0-0", "changed"}));

    const UnitQuantity& predefined = *predefinedUnits().findQuantity(L"temperature");
    EXPECT_EQ(predefined.text(predefined.index(0, 0), ulvo::RoleText), String(L"Celsius [°C]"));
}

namespace
{

// The rows and notifications a model announces, in order.
struct UnitsModelEvents
{
    // The handlers capture this object's address, so a recorder must not be copied or moved, and
    // must exist for as long as the model may still send signals.
    explicit UnitsModelEvents(ulvo::Model& model)
    {
        model.rowsInsertedSignal().connect([this](const ulvo::ModelIndex&, int first, int last)
                                           { log.push_back("inserted " + range(first, last)); });
        model.rowsRemovedSignal().connect([this](const ulvo::ModelIndex&, int first, int last)
                                          { log.push_back("removed " + range(first, last)); });
        model.changedSignal().connect([this] { log.push_back("changed"); });
    }

    static std::string range(int first, int last)
    {
        return std::to_string(first) + "-" + std::to_string(last);
    }

    std::vector<std::string> log;
};

// Reads the rows through the model interface, so the order checked is the one a view would show.
std::vector<String> quantityTextsOf(const UnitsModel& model)
{
    std::vector<String> texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.push_back(model.text(model.index(row, 0), ulvo::RoleText));
    return texts;
}

} // namespace

TEST(UnitsModelTest, ListsQuantitiesByTheirDisplayText)
{
    UnitsModel model;
    UnitsModelEvents events(model);
    model.addQuantity(L"angle", L"");
    model.addQuantity(L"area", L"Area");
    EXPECT_EQ(events.log, (std::vector<std::string>{"inserted 0-0", "changed", "inserted 1-1", "changed"}));

    EXPECT_EQ(model.columnCount(), 1);
    // A quantity with an empty name shows its id, hence "angle" beside "Area".
    EXPECT_EQ(quantityTextsOf(model), (std::vector<String>{L"angle", L"Area"}));
    const ulvo::ModelIndex area = model.index(1, 0);
    EXPECT_EQ(model.text(area, ulvo::RoleToolTip), String(L"Area"));
    EXPECT_EQ(model.text(area, 17), String());
    EXPECT_EQ(model.data(area, ulvo::RoleIcon).kind(), ulvo::Variant::Kind::Empty);
    EXPECT_EQ(model.flags(area), 7u);
    // Row 2 is one past the end and gets no flags at all.
    EXPECT_EQ(model.flags(ulvo::ModelIndex(2, 0)), 0u);
    // The last argument decides whether case matters: "AREA" finds row 1 without it and nothing
    // with it.
    EXPECT_EQ(model.find(L"AREA", ulvo::RoleText, false).row(), 1);
    EXPECT_FALSE(model.find(L"AREA", ulvo::RoleText, true).isValid());
    EXPECT_EQ(model.find(L"angle", ulvo::RoleToolTip, true).row(), 0);

    // Case is ignored: "angle" sorts before "Area", and an empty name sorts by the id.
    model.addQuantity(L"b", L"aRea2");
    ulvo::ModelRowMap rows;
    // The map starts out of order so that sorting has work to do. Sorting rearranges this map of
    // row numbers and is given no rows of the model to move.
    for (int row : {1, 2, 0})
        rows.push_back(row);
    model.sort(nullptr, rows, 0, ulvo::ModelSortMode::Ascending);
    EXPECT_EQ(std::vector<int>(rows.begin(), rows.end()), (std::vector<int>{0, 1, 2}));
    model.sort(nullptr, rows, 0, ulvo::ModelSortMode::Descending);
    EXPECT_EQ(std::vector<int>(rows.begin(), rows.end()), (std::vector<int>{2, 1, 0}));
}

TEST(UnitsModelTest, RowOperationsMoveWholeQuantities)
{
    UnitsModel model;
    for (const wchar_t* id : {L"a", L"b", L"c", L"d"})
        model.addQuantity(id, String());
    // Keeping the pointer allows the check that a move relocates the quantity object itself and
    // does not recreate it at the new row.
    UnitQuantity* c = model.findQuantity(L"c");
    UnitsModelEvents events(model);
    EXPECT_EQ(model.moveRowsTo(ulvo::ModelSelection(ulvo::ModelIndex(2, 0)), 0), 0);
    EXPECT_EQ(quantityTextsOf(model), (std::vector<String>{L"c", L"a", L"b", L"d"}));
    EXPECT_EQ(&model.quantityAt(0), c);
    // The distance is relative here: row 0 moves down by 1, so "c" and "a" change places.
    EXPECT_TRUE(model.moveRows(ulvo::ModelSelection(ulvo::ModelIndex(0, 0)), 1));
    EXPECT_EQ(quantityTextsOf(model), (std::vector<String>{L"a", L"c", L"b", L"d"}));
    EXPECT_TRUE(model.removeRow(1));
    // Three rows are left after the removal, so row 3 is out of range and the call reports false.
    EXPECT_FALSE(model.removeRow(3));
    EXPECT_EQ(quantityTextsOf(model), (std::vector<String>{L"a", L"b", L"d"}));
    events.log.clear();
    model.clear();
    // Clearing three rows is announced as a single range, 0-2, followed by one change.
    EXPECT_EQ(events.log, (std::vector<std::string>{"removed 0-2", "changed"}));
}

TEST(UnitsModelTest, CopiesAndAssignmentsAreQuiet)
{
    UnitsModel source;
    source.addQuantity(L"q", L"Q").addUnit(unitsModelTestUnit(L"u"));
    UnitsModelEvents sourceEvents(source);
    UnitsModel copy(source);
    // Changing the copy must not reach the recorder attached to the source.
    copy.addQuantity(L"r", L"R");
    EXPECT_TRUE(sourceEvents.log.empty());

    UnitsModel target;
    target.addQuantity(L"old", L"");
    UnitsModelEvents targetEvents(target);
    target = copy;
    // Assignment replaces the contents without any signal, so a view has to refresh by itself. The
    // listeners stay connected, as the later row removal shows.
    EXPECT_TRUE(targetEvents.log.empty());
    EXPECT_EQ(quantityTextsOf(target), (std::vector<String>{L"Q", L"R"}));
    EXPECT_NE(&target.quantityAt(0), &copy.quantityAt(0));
    target.removeRow(0);
    EXPECT_EQ(targetEvents.log, (std::vector<std::string>{"removed 0-0", "changed"}));
}
