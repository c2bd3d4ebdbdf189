#pragma once
// The predefined catalogue merged with a set of user units into the one effective units model
// through which callers look units up and convert. Shared by the documents that use it.
#include "ulvo_signal.h"
#include "ulvo_unitsmodel.h"

#include <memory>

namespace ulvo::units
{

class UnitSystem
{
public:
    // The predefined catalogue, without user units.
    UnitSystem() = default;
    // The three models copied; the signal starts with the same connections.
    UnitSystem(const UnitSystem& other);
    UnitSystem& operator=(const UnitSystem& other);

    // Rebuilds the effective model from the predefined one and `user`, then emits `changed`.
    // Quantities without a root unit are dropped; a `rel` naming no unit throws Exception and
    // leaves the system unchanged.
    void setUserUnits(UnitsModel user);
    // Exception when the predefined model has that id already. The effective model shows the
    // quantity from the next setUserUnits on.
    UnitQuantity& addPredefinedQuantity(const UnitQuantity& quantity);
    UnitQuantity* predefinedQuantity(const String& id);

    // Until a system is changed or handed out for changing, both its models are the process-wide
    // catalogue, so the many systems that never change cost nothing to make and hold. The
    // non-const accessors take a copy of their own first (not while other threads read).
    const UnitsModel& effective() const { return m_effective ? *m_effective : predefinedUnits(); }
    // For views that listen to it; changed only by setUserUnits.
    UnitsModel& effective() { return own(m_effective); }
    UnitsModel& predefined() { return own(m_predefined); }
    const UnitsModel& predefined() const { return m_predefined ? *m_predefined : predefinedUnits(); }
    const UnitsModel& user() const { return m_user; }
    Signal<>& changed() { return m_changed; }

    const UnitQuantity* findQuantity(const String& id) const { return effective().findQuantity(id); }
    void quantitiesFor(const UnitID& unit, std::vector<String>& quantities) const
    {
        effective().quantitiesFor(unit, quantities);
    }
    bool canonicalize(UnitID& unit) const { return effective().canonicalize(unit); }
    UnitID canonicalId(const UnitID& unit) const { return effective().canonicalId(unit); }
    String displayUnit(const UnitID& unit) const { return effective().displayUnit(unit); }
    const UnitDefinition* lookupUnit(const UnitID& unit) const { return effective().lookupUnit(unit); }
    const UnitDefinition* findUnit(const UnitID& unit) const { return effective().findUnit(unit); }
    bool convert(const UnitID& from, const UnitID& to, LinearMap& out) const
    {
        return effective().convert(from, to, out);
    }

private:
    static UnitsModel& own(std::unique_ptr<UnitsModel>& model);

    // Null while the model is the predefined catalogue.
    std::unique_ptr<UnitsModel> m_effective;
    std::unique_ptr<UnitsModel> m_predefined;
    UnitsModel m_user;
    Signal<> m_changed;
};

// A read-only view of a unit system for editors and other readers.
class UnitSystemImmutable
{
public:
    explicit UnitSystemImmutable(const UnitSystem& system) : m_system(&system) {}

    int quantityCount() const { return effective().quantityCount(); }
    const UnitQuantity& quantityAt(int row) const { return effective().quantityAt(row); }
    String displayUnit(const UnitID& unit) const { return effective().displayUnit(unit); }
    void quantitiesFor(const UnitID& unit, std::vector<String>& quantities) const
    {
        effective().quantitiesFor(unit, quantities);
    }
    bool canonicalize(UnitID& unit) const { return effective().canonicalize(unit); }
    const UnitDefinition* findUnit(const UnitID& unit) const { return effective().findUnit(unit); }
    const UnitDefinition* lookupUnit(const UnitID& unit) const { return effective().lookupUnit(unit); }
    bool convert(const UnitID& from, const UnitID& to, LinearMap& out) const
    {
        return effective().convert(from, to, out);
    }

private:
    const UnitsModel& effective() const { return m_system->effective(); }

    const UnitSystem* m_system;
};

std::shared_ptr<UnitSystem> makeUnitSystem();
std::shared_ptr<UnitSystem> copyUnitSystem(const UnitSystem& system);

} // namespace ulvo::units
