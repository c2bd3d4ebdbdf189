/*
 * Holds a predefined catalogue, a set of user units and the effective model merged from both, and
 * takes a copy of the shared catalogue only when a system needs a model of its own. setUserUnits
 * drives the work on a local model: it merges, drops, checks and completes there, and only then
 * touches the members and emits m_changed. A null model pointer stands for the shared catalogue,
 * so lookups that must not force a copy go through the const accessors.
 */
#include "ulvo_unitsystem.h"

#include "ulvo_exception.h"
#include "ulvo_unitgraph.h"

#include <utility>

namespace ulvo::units
{
namespace
{

// The user quantities added to or replacing the predefined ones, in the order of `user`.
void mergeUserQuantities(UnitsModel& merged, const UnitsModel& user)
{
    for (int row = 0; row < user.quantityCount(); ++row)
    {
        const UnitQuantity& quantity = user.quantityAt(row);
        const int existing = merged.indexOfQuantity(quantity.id);
        // Without override the user's units join the quantity already there. With it the old
        // quantity goes and the user's is appended, so it changes place: rows [a, b] with an
        // overriding a become [b, a].
        if (existing >= 0 && !quantity.override)
        {
            UnitQuantity& target = merged.quantityAt(existing);
            for (const UnitDefinition& unit : quantity.units)
                target.addUnit(unit);
            continue;
        }
        if (existing >= 0)
            merged.removeAt(existing);
        merged.appendQuantity(quantity);
    }
}

void dropQuantitiesWithoutRoot(UnitsModel& model)
{
    // Runs from the last row down, so that a removal does not shift the rows still to be visited.
    for (int row = model.quantityCount() - 1; row >= 0; --row)
    {
        if (!model.quantityAt(row).rootUnit())
            model.removeAt(row);
    }
}

void completeUnitSystemFactors(UnitsModel& merged, UnitsModel& user)
{
    for (int row = 0; row < merged.quantityCount(); ++row)
    {
        if (!merged.quantityAt(row).resolveFactors())
            continue;
        for (int userRow = 0; userRow < user.quantityCount(); ++userRow)
        {
            UnitQuantity& userQuantity = user.quantityAt(userRow);
            // A user quantity whose id was dropped from merged is not found here and keeps the
            // factors it came with.
            if (const UnitQuantity* completed = merged.findQuantity(userQuantity.id))
                userQuantity.adoptFactors(*completed);
        }
    }
}

std::unique_ptr<UnitsModel> copyOwnedUnits(const std::unique_ptr<UnitsModel>& model)
{
    return model ? std::make_unique<UnitsModel>(*model) : nullptr;
}

// An owned model keeps its identity and listeners, as assigning models does.
void assignOwnedUnits(std::unique_ptr<UnitsModel>& target, const std::unique_ptr<UnitsModel>& source)
{
    if (target)
        *target = source ? *source : predefinedUnits();
    else
        target = copyOwnedUnits(source);
}

} // namespace

UnitSystem::UnitSystem(const UnitSystem& other)
    : m_effective(copyOwnedUnits(other.m_effective)), m_predefined(copyOwnedUnits(other.m_predefined)),
      m_user(other.m_user), m_changed(other.m_changed)
{
}

UnitSystem& UnitSystem::operator=(const UnitSystem& other)
{
    if (this == &other)
        return *this;
    assignOwnedUnits(m_effective, other.m_effective);
    assignOwnedUnits(m_predefined, other.m_predefined);
    m_user = other.m_user;
    m_changed = other.m_changed;
    return *this;
}

UnitsModel& UnitSystem::own(std::unique_ptr<UnitsModel>& model)
{
    if (!model)
        model = std::make_unique<UnitsModel>(predefinedUnits());
    return *model;
}

void UnitSystem::setUserUnits(UnitsModel user)
{
    // Made on the heap, so that a system without an effective model yet takes it as it is.
    auto merged = std::make_unique<UnitsModel>(std::as_const(*this).predefined());
    mergeUserQuantities(*merged, user);
    dropQuantitiesWithoutRoot(*merged);
    // The graph is built only for the exception its constructor can raise. Just locals have
    // changed so far, so a throw leaves the members as they were.
    for (int row = 0; row < merged->quantityCount(); ++row)
        UnitGraph check(merged->quantityAt(row));
    completeUnitSystemFactors(*merged, user);
    m_user = std::move(user);
    // Assigning into an owned model keeps references handed out by effective() valid.
    if (m_effective)
        *m_effective = *merged;
    else
        m_effective = std::move(merged);
    // Emitted last, so that listeners find both the user and the effective model updated.
    m_changed();
}

UnitQuantity& UnitSystem::addPredefinedQuantity(const UnitQuantity& quantity)
{
    // Asked through the const accessor, so that a refused id does not cost a copy of the
    // catalogue.
    if (std::as_const(*this).predefined().findQuantity(quantity.id))
    {
        throw Exception(
            translate(L"Can't add predefined quantity (%0) - a default quantity of that type already exists.")
                .arg(quantity.id));
    }
    return own(m_predefined).appendQuantity(quantity);
}

UnitQuantity* UnitSystem::predefinedQuantity(const String& id)
{
    if (!std::as_const(*this).predefined().findQuantity(id))
        return nullptr;
    return own(m_predefined).findQuantity(id);
}

std::shared_ptr<UnitSystem> makeUnitSystem()
{
    return std::make_shared<UnitSystem>();
}

std::shared_ptr<UnitSystem> copyUnitSystem(const UnitSystem& system)
{
    return std::make_shared<UnitSystem>(system);
}

} // namespace ulvo::units
