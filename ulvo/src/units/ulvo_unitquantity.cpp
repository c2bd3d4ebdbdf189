/*
 * Keeps the unit list of one quantity, searches it, fills in missing scale factors and shows the
 * list as model rows. Units enter through addUnit, also when loaded from an archive, which stamps
 * them with the quantity's id and tells listeners. After loading, units may still have a scale of
 * 0; resolveFactors derives it from the other pair and a reference unit, while adoptFactors copies
 * it from another quantity. Lookups return addresses inside the unit vector, so adding or removing
 * a unit can leave earlier results dangling.
 */
#include "ulvo_unitquantity.h"

#include "ulvo_archive.h"
#include "ulvo_icon.h"
#include "ulvo_linearmap.h"
#include "ulvo_narrowcast.h"

#include <algorithm>
#include <deque>

namespace ulvo::units
{
namespace
{

// Compares with exactly 0 because that value is the marker for a scale that was not given; no
// tolerance is wanted.
bool hasUnknownScale(const UnitDefinition& unit)
{
    return unit.m == 0.0 || unit.relM == 0.0;
}

bool isIdentityUnit(const UnitDefinition& unit)
{
    return unit.m == 1.0 && unit.c == 0.0 && unit.rel.empty();
}

// Fills the unknown pair of `unit` from its known pair and the root-relative pair of `reference`.
void completeUnitFactors(UnitDefinition& unit, const UnitDefinition& reference)
{
    if (unit.relM == 0.0)
    {
        // Goes from the reference back to the root, then on to the unit. With reference m 100 and
        // unit m 1000, relM becomes 1000 / 100 = 10.
        LinearMap map = LinearMap::inverseOf(reference.m, reference.c);
        map.then(unit.m, unit.c);
        unit.relM = map.m;
        unit.relC = map.c;
    }
    else if (unit.m == 0.0)
    {
        // Goes from the root to the reference, then on to the unit. A reference with m 1, c
        // -273.15 and a unit with relM 1.8, relC 32 give m 1.8 and c -273.15 * 1.8 + 32 = -459.67.
        LinearMap map{reference.m, reference.c};
        map.then(unit.relM, unit.relC);
        unit.m = map.m;
        unit.c = map.c;
    }
}

} // namespace

UnitQuantity::UnitQuantity(const String& quantityId, const String& displayName)
{
    id = quantityId;
    name = displayName;
}

void UnitQuantity::addUnit(const UnitDefinition& unit)
{
    // Checks the row count as it will be after the insertion, and does so before the list is
    // touched, so a throw leaves nothing to undo.
    const int row = narrow_cast<int>(units.size() + 1) - 1;
    UnitDefinition& added = units.emplace_back(unit);
    if (added.id.isSet())
        added.id.quantity = id;
    // Sent after the vector has changed, so a listener that reads the new row finds the unit
    // there.
    emitRowsInserted(ModelIndex::invalid, row, row);
    notifyAllChanged();
}

void UnitQuantity::removeUnitAt(int row)
{
    if (row < 0 || row >= unitCount())
        return;
    units.erase(units.begin() + row);
    emitRowsRemoved(ModelIndex::invalid, row, row);
    notifyAllChanged();
}

bool UnitQuantity::removeUnit(const UnitDefinition& unit)
{
    const UnitDefinition* found = unitByName(unit.id);
    if (!found)
        return false;
    // The lookup answers an address inside the vector, so its distance from the start is the row.
    removeUnitAt(static_cast<int>(found - units.data()));
    return true;
}

const UnitDefinition* UnitQuantity::unitByName(const UnitID& unit) const
{
    const auto found =
        std::find_if(units.begin(), units.end(),
                     [&](const UnitDefinition& candidate) { return candidate.id.unit == unit.unit; });
    return found == units.end() ? nullptr : &*found;
}

// Two full passes, so the display unit of a later unit wins over an alias of an earlier one.
const UnitDefinition* UnitQuantity::unitBySymbol(const UnitID& unit) const
{
    for (const UnitDefinition& candidate : units)
    {
        if (candidate.displayUnit == unit.unit)
            return &candidate;
    }
    for (const UnitDefinition& candidate : units)
    {
        if (std::find(candidate.aliases.begin(), candidate.aliases.end(), unit.unit) !=
            candidate.aliases.end())
            return &candidate;
    }
    return nullptr;
}

const UnitDefinition* UnitQuantity::unitByLongName(const UnitID& unit) const
{
    const auto found =
        std::find_if(units.begin(), units.end(),
                     [&](const UnitDefinition& candidate) { return candidate.longName == unit.unit; });
    return found == units.end() ? nullptr : &*found;
}

const UnitDefinition* UnitQuantity::findUnit(const UnitID& unit) const
{
    if (const UnitDefinition* found = unitByName(unit))
        return found;
    if (const UnitDefinition* found = unitBySymbol(unit))
        return found;
    return unitByLongName(unit);
}

const UnitDefinition* UnitQuantity::rootUnit() const
{
    const UnitDefinition* firstUserRoot = nullptr;
    for (const UnitDefinition& unit : units)
    {
        if (!isIdentityUnit(unit))
            continue;
        if (!unit.userDefined)
            return &unit;
        // Only remembered, since a predefined identity unit further down still takes precedence.
        if (!firstUserRoot)
            firstUserRoot = &unit;
    }
    return firstUserRoot;
}

// Works through a queue of units with an unknown scale; one whose reference is not ready goes to
// the back. With A relative to B and B relative to the root, both with m 0, the queue A, B becomes
// B, A, and three turns complete both. True means that something was unknown at the start, not
// that all of it was completed.
bool UnitQuantity::resolveFactors()
{
    const UnitDefinition* root = rootUnit();
    if (!root)
        return false;
    std::deque<size_t> waiting;
    for (size_t i = 0; i < units.size(); ++i)
    {
        if (hasUnknownScale(units[i]))
            waiting.push_back(i);
    }
    const size_t unknown = waiting.size();
    // Each round over the queue completes at least one unit if any can be completed, so as many
    // rounds as there were unknown units are enough. The limit also ends the loop when units wait
    // on each other; those keep their 0.
    for (size_t taken = 0; !waiting.empty() && taken < unknown * unknown; ++taken)
    {
        const size_t index = waiting.front();
        waiting.pop_front();
        UnitDefinition& unit = units[index];
        const UnitDefinition* reference = unit.rel.empty() ? root : unitByName(UnitID(unit.rel, String()));
        // Without its reference the unit leaves the queue and keeps its unknown scale.
        if (!reference)
            continue;
        // Completing a pair reads only the reference's root-relative scale, so only that may hold
        // the unit back; waiting for the reference's own relative pair would leave every unit of a
        // new quantity waiting on its root, whose relative pair nothing ever completes.
        if (reference->m == 0.0)
        {
            waiting.push_back(index);
            continue;
        }
        completeUnitFactors(unit, *reference);
    }
    return unknown != 0;
}

void UnitQuantity::adoptFactors(const UnitQuantity& other)
{
    for (UnitDefinition& unit : units)
    {
        if (!hasUnknownScale(unit))
            continue;
        if (const UnitDefinition* source = other.unitByName(unit.id))
        {
            // Both pairs are replaced, even when only one was unknown, so that they come from the
            // same definition.
            unit.m = source->m;
            unit.c = source->c;
            unit.relM = source->relM;
            unit.relC = source->relC;
        }
    }
}

void UnitQuantity::serializeUnits(Archive& archive)
{
    if (archive.isLoading())
    {
        for (Archive::ChildIterator element(archive, L"unit"); element.next();)
        {
            UnitDefinition unit;
            unit.serialize(archive);
            addUnit(unit);
        }
        return;
    }
    for (UnitDefinition& unit : units)
    {
        // The guard lives for one pass, so the element is left before the next unit is written
        // beside it.
        Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"unit");
        unit.serialize(archive);
    }
}

const UnitDefinition* UnitQuantity::unitAt(const ModelIndex& index) const
{
    // The list is flat: an index that carries a node does not belong to it.
    if (index.node() || index.row() < 0 || index.row() >= unitCount())
        return nullptr;
    return &units[index.row()];
}

String UnitQuantity::text(const ModelIndex& index, int role) const
{
    const UnitDefinition* unit = unitAt(index);
    if (!unit)
        return String();
    switch (role)
    {
    case RoleText:
        return unit->longName + L" [" + unit->displayUnit + L"]";
    case RoleToolTip:
        return unit->id.toString();
    case kRoleUnitName:
        return unit->id.unit;
    default:
        return String();
    }
}

Variant UnitQuantity::data(const ModelIndex& index, int role) const
{
    const UnitDefinition* unit = unitAt(index);
    if (!unit || role != RoleIcon)
        return Variant();
    // Named only: the window code draws the themed picture of that name.
    return Variant(gui::wx::Icon(nullptr, unit->userDefined ? L"units-user.png" : L"units.png"));
}

// Rows have no children, so a valid parent has none to count.
int UnitQuantity::rowCount(const ModelIndex& parent) const
{
    return parent.isValid() ? 0 : unitCount();
}

ItemFlags UnitQuantity::flags(const ModelIndex&) const
{
    return ItemSelectable | ItemDefaultBit;
}

} // namespace ulvo::units
