/*
 * Tests how a unit system combines its predefined quantities with user units into the effective
 * model that answers lookups and conversions. setUserUnits drives this: it completes missing
 * scales, merges or replaces quantities and then sends one change notice, or throws and leaves the
 * previous state in place. Changes to the predefined side take effect in lookups at the next such
 * call. The later tests cover copying and assignment, where models are separate but listeners
 * follow their own rules.
 */
#include "ulvo_exception.h"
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

// The relative scale is set to 0, meaning unknown, so that tests can see the system fill it in. A
// unit with a scale of 0 must be given a reference before use.
UnitDefinition unitSystemTestUnit(const String& name, double m, double c = 0.0)
{
    UnitDefinition unit;
    unit.id.unit = name;
    unit.longName = name;
    unit.displayUnit = name;
    unit.m = m;
    unit.c = c;
    unit.relM = 0.0;
    unit.userDefined = true;
    return unit;
}

std::vector<String> unitNamesOf(const UnitQuantity& quantity)
{
    std::vector<String> names;
    for (const UnitDefinition& unit : quantity.units)
        names.push_back(unit.id.unit);
    return names;
}

} // namespace

TEST(UnitSystemTest, ExtendsOrReplacesPredefinedQuantities)
{
    UnitsModel user;
    UnitQuantity& extra = user.addQuantity(L"speed", L"Speed");
    extra.addUnit(unitSystemTestUnit(L"m/min", 60.0));
    // The absolute scale is left unknown and has to be derived from m/min: 60 * 60 = 3600.
    UnitDefinition hourly = unitSystemTestUnit(L"m/h", 0.0);
    hourly.rel = L"m/min";
    hourly.relM = 60.0;
    extra.addUnit(hourly);
    UnitQuantity& replaced = user.addQuantity(L"angle", L"My Angle");
    replaced.override = true;
    replaced.addUnit(unitSystemTestUnit(L"grad", 1.0));
    UnitQuantity& noRoot = user.addQuantity(L"offsets", L"Offsets");
    // An offset of 3 keeps this unit from being a root, and a quantity without a root is left out
    // of the effective model.
    noRoot.addUnit(unitSystemTestUnit(L"shifted", 1.0, 3.0));

    UnitSystem system;
    int changes = 0;
    // Connected before the first call so that the counter sees each notice.
    system.changed().connect([&] { ++changes; });
    system.setUserUnits(user);
    EXPECT_EQ(changes, 1);

    const UnitsModel& effective = system.effective();
    const UnitQuantity* speed = effective.findQuantity(L"speed");
    ASSERT_TRUE(speed);
    EXPECT_EQ(unitNamesOf(*speed), (std::vector<String>{L"m/s", L"km/h", L"km/s", L"mph", L"mi/s", L"kt",
                                                        L"ft/s", L"m/min", L"m/h"}));
    EXPECT_EQ(speed->units[8].m, 3600.0);
    EXPECT_EQ(speed->units[8].c, 0.0);
    // For a unit without reference, the unknown relative scale is filled from the absolute one.
    EXPECT_EQ(speed->units[7].relM, 60.0);
    LinearMap map;
    ASSERT_TRUE(system.convert(UnitID(L"m/h", L"speed"), UnitID(L"km/h", L"speed"), map));
    // 3600 m/h is 3600 / 3600 = 1 m/s, and 1 m/s is 3.6 km/h.
    EXPECT_DOUBLE_EQ(map(3600.0), 3.6);
    // The caller's user units receive the completed factors.
    EXPECT_EQ(system.user().quantityAt(0).units[1].m, 3600.0);

    // The overriding quantity goes to the end instead of taking the old row. The total stays equal
    // to the predefined count because one angle replaces the other and the offsets are dropped.
    EXPECT_EQ(effective.quantityAt(effective.quantityCount() - 1).name, String(L"My Angle"));
    EXPECT_EQ(effective.indexOfQuantity(L"angle"), effective.quantityCount() - 1);
    EXPECT_EQ(effective.quantityCount(), system.predefined().quantityCount());
    EXPECT_EQ(effective.findQuantity(L"offsets"), nullptr);
    EXPECT_EQ(effective.findUnit(UnitID(L"deg", L"angle")), nullptr);

    // Applying the same units again gives the same result.
    system.setUserUnits(user);
    // Nine units, not eleven: the merge starts again from the predefined quantities and does not
    // build on the earlier result.
    EXPECT_EQ(unitNamesOf(*system.findQuantity(L"speed")).size(), 9u);
    EXPECT_EQ(changes, 2);
}

TEST(UnitSystemTest, KeepsEverythingWhenARelativeUnitIsMissing)
{
    UnitSystem system;
    UnitsModel first;
    first.addQuantity(L"extra", L"Extra").addUnit(unitSystemTestUnit(L"x", 1.0));
    // A valid state comes first, so there is something to lose when the next call fails.
    system.setUserUnits(first);

    UnitsModel broken;
    UnitQuantity& quantity = broken.addQuantity(L"speed", L"");
    UnitDefinition dangling = unitSystemTestUnit(L"d", 0.0);
    // The reference names a unit found neither among the user units nor in the predefined speed
    // quantity.
    dangling.rel = L"nothing";
    dangling.relM = 2.0;
    quantity.addUnit(dangling);
    int changes = 0;
    system.changed().connect([&] { ++changes; });
    try
    {
        system.setUserUnits(broken);
        FAIL() << "no exception";
    }
    catch (const ulvo::Exception& error)
    {
        // The user quantity has an empty name, so the "Speed" in the message comes from the
        // predefined one.
        EXPECT_EQ(error.message(),
                  String(L"UnitGraph: Relative unit 'speed:nothing' not found for quantity 'speed' "
                         L"(\"Speed\")"));
    }
    // The exception must come before anything is replaced: no notice is sent, and both the
    // effective and the user model still hold "extra".
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(system.findQuantity(L"extra"));
    EXPECT_EQ(system.user().quantityAt(0).id, String(L"extra"));
}

TEST(UnitSystemTest, AddsPredefinedQuantitiesOnlyOnce)
{
    UnitSystem system;
    // It has no units at all, yet it is refused, because the id is what collides.
    UnitQuantity torque(L"torque", L"Torque");
    EXPECT_THROW(system.addPredefinedQuantity(torque), ulvo::Exception);
    try
    {
        system.addPredefinedQuantity(torque);
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(
            error.message(),
            String(
                L"Can't add predefined quantity (torque) - a default quantity of that type already exists."));
    }
    UnitQuantity lumen(L"light", L"Light");
    lumen.addUnit(unitSystemTestUnit(L"lm", 1.0));
    UnitQuantity& added = system.addPredefinedQuantity(lumen);
    // The returned reference points at the stored quantity, not at the argument.
    EXPECT_EQ(system.predefinedQuantity(L"light"), &added);
    EXPECT_EQ(system.findQuantity(L"light"), nullptr);
    // The effective model is rebuilt here, and an empty set of user units is enough to bring in
    // the new quantity.
    system.setUserUnits(UnitsModel());
    EXPECT_TRUE(system.findQuantity(L"light"));
    EXPECT_EQ(ulvo::units::UnitSystemImmutable(system).findUnit(UnitID(L"lm", L"light"))->id.quantity,
              String(L"light"));
}

TEST(UnitSystemTest, CopiesStartWithTheSameListenersAndOwnModels)
{
    const auto source = ulvo::units::makeUnitSystem();
    EXPECT_EQ(source->effective().quantityCount(), 35);
    EXPECT_EQ(source->user().quantityCount(), 0);
    int early = 0;
    int late = 0;
    // This listener is connected before the copy is made and the second one after it. The copy
    // takes over the first, so its change counts as early, and the late counter stays at 0.
    source->changed().connect([&] { ++early; });
    const auto copy = ulvo::units::copyUnitSystem(*source);
    source->changed().connect([&] { ++late; });

    UnitsModel user;
    user.addQuantity(L"extra", L"").addUnit(unitSystemTestUnit(L"x", 1.0));
    copy->setUserUnits(user);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 0);
    EXPECT_TRUE(copy->findQuantity(L"extra"));
    // The user units went into the copy's models, so the source still knows nothing of "extra".
    EXPECT_FALSE(source->findQuantity(L"extra"));
    EXPECT_EQ(source->user().quantityCount(), 0);
}

TEST(UnitSystemTest, AppliesUserUnitsWithOneNotice)
{
    UnitSystem system;
    std::vector<std::string> rowEvents;
    UnitsModel& effective = system.effective();
    effective.rowsInsertedSignal().connect([&] { rowEvents.push_back("inserted"); });
    effective.rowsRemovedSignal().connect([&] { rowEvents.push_back("removed"); });
    effective.changedSignal().connect([&] { rowEvents.push_back("changed"); });
    int changes = 0;
    system.changed().connect([&] { ++changes; });
    UnitsModel user;
    user.addQuantity(L"extra", L"").addUnit(unitSystemTestUnit(L"x", 1.0));
    system.setUserUnits(user);
    // The effective model changes without row signals of its own. Whoever displays it must listen
    // to the system's notice, which comes once, after the merge.
    EXPECT_TRUE(rowEvents.empty());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(system.effective().quantityCount(), 36);

    int predefinedChanges = 0;
    system.predefined().changedSignal().connect([&] { ++predefinedChanges; });
    UnitQuantity light(L"light", L"");
    light.addUnit(unitSystemTestUnit(L"lm", 1.0));
    system.addPredefinedQuantity(light);
    // Unlike the effective model, the predefined one announces the addition itself.
    EXPECT_EQ(predefinedChanges, 1);
}

TEST(UnitSystemTest, ChangesStayInTheirOwnSystem)
{
    // Taken before any change, so it can show later that the shared catalogue did not grow.
    const int catalogueSize = ulvo::units::predefinedUnits().quantityCount();
    UnitSystem changed;
    const UnitSystem untouched;
    UnitQuantity light(L"light", L"Light");
    light.addUnit(unitSystemTestUnit(L"lm", 1.0));
    changed.addPredefinedQuantity(light);
    UnitsModel user;
    user.addQuantity(L"extra", L"").addUnit(unitSystemTestUnit(L"x", 1.0));
    changed.setUserUnits(user);
    // Edits the predefined quantity of this system directly, raising speed from 7 units to 8.
    // Copies made afterwards must carry the extra unit.
    changed.predefinedQuantity(L"speed")->addUnit(unitSystemTestUnit(L"furlong/s", 201.168));

    const UnitSystem copy(changed);
    UnitSystem assigned;
    int listened = 0;
    assigned.effective().changedSignal().connect([&] { ++listened; });
    // The address is remembered because listeners hold on to this model, so assignment must refill
    // it and not swap in another.
    UnitsModel* listenedModel = &assigned.effective();
    assigned = changed;
    for (const UnitSystem* system : std::initializer_list<const UnitSystem*>{&changed, &copy, &assigned})
    {
        EXPECT_TRUE(system->findQuantity(L"light"));
        EXPECT_TRUE(system->findQuantity(L"extra"));
        EXPECT_EQ(system->predefined().quantityCount(), catalogueSize + 1);
        EXPECT_EQ(system->predefined().findQuantity(L"speed")->units.size(), 8u);
    }
    // Assigning fills the listened model in place, quietly.
    EXPECT_EQ(&assigned.effective(), listenedModel);
    EXPECT_EQ(listened, 0);

    // The null entry stands for the shared catalogue, which is checked alongside a system that was
    // never changed. Both must still show 7 speed units.
    for (const UnitSystem* system : std::initializer_list<const UnitSystem*>{&untouched, nullptr})
    {
        const UnitsModel& predefined = system ? system->predefined() : ulvo::units::predefinedUnits();
        EXPECT_EQ(predefined.quantityCount(), catalogueSize);
        EXPECT_FALSE(predefined.findQuantity(L"light"));
        EXPECT_EQ(predefined.findQuantity(L"speed")->units.size(), 7u);
    }
    EXPECT_FALSE(untouched.findQuantity(L"extra"));
    // Assigning an unchanged system also has to take things away: "extra" and "light" disappear,
    // and the count returns to the catalogue size.
    assigned = untouched;
    EXPECT_FALSE(assigned.findQuantity(L"extra"));
    EXPECT_EQ(assigned.effective().quantityCount(), catalogueSize);
}
