#pragma once
// A physical quantity (distance, speed ...) and its units, in the order users see them and every
// lookup searches them. All lookups compare whole texts, case-sensitively, and answer a pointer
// into the quantity (null when not found) that stays valid until the quantity changes. The quantity
// is also a one-column list model of its units.
#include "ulvo_model.h"
#include "ulvo_unitdefinition.h"

#include <map>
#include <vector>

namespace ulvo::units
{

class UnitQuantityData
{
public:
    String id;
    String name;
    // In a set of user units: replaces the predefined quantity of the same id instead of adding
    // units to it.
    bool override = false;
    std::vector<UnitDefinition> units;
    std::map<String, String> attributes;
    String description;
};

class UnitQuantity : public Model, public UnitQuantityData
{
public:
    // The unit's name (the unit text of its identifier).
    static constexpr int kRoleUnitName = 17;

    UnitQuantity() = default;
    UnitQuantity(const String& quantityId, const String& displayName);
    // The data only: the copy starts without listeners.
    UnitQuantity(const UnitQuantity& other) : Model(), UnitQuantityData(other) {}
    UnitQuantity& operator=(const UnitQuantity&) = delete;

    // The name, or the id when the name is empty.
    const String& displayText() const { return name.empty() ? id : name; }

    // Appends a copy whose identifier carries this quantity's id, unless it is entirely empty.
    // narrow_cast_error, the quantity unchanged, when the row count would pass 2^31-1.
    void addUnit(const UnitDefinition& unit);
    // A row outside the list is ignored.
    void removeUnitAt(int row);
    // Removes the first unit with that identifier's unit text.
    bool removeUnit(const UnitDefinition& unit);
    int unitCount() const { return static_cast<int>(units.size()); }

    // Only the `unit` text of the identifier is compared.
    const UnitDefinition* unitByName(const UnitID& unit) const;
    // The display unit first, then the aliases.
    const UnitDefinition* unitBySymbol(const UnitID& unit) const;
    const UnitDefinition* unitByLongName(const UnitID& unit) const;
    // By name, else symbol, else long name.
    const UnitDefinition* findUnit(const UnitID& unit) const;
    // The first predefined identity unit without `rel` (m 1, c 0), else the first user-defined one.
    const UnitDefinition* rootUnit() const;

    // Completes the unknown (zero-scale) pair of each unit from the other pair and the reference
    // unit; false when there is no root unit or nothing was unknown.
    bool resolveFactors();
    // Units with an unknown scale take both pairs of the unit of that name in `other`.
    void adoptFactors(const UnitQuantity& other);

    // The "unit" children of the quantity element the caller entered; loading appends.
    void serializeUnits(Archive& archive);

    // Role 5 "long name [display unit]", role 6 the identifier's text form, role 17 the name.
    String text(const ModelIndex& index, int role) const override;
    // Role 10: the icon of a user-defined or a predefined unit.
    Variant data(const ModelIndex& index, int role) const override;
    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    ItemFlags flags(const ModelIndex& index) const override;

private:
    const UnitDefinition* unitAt(const ModelIndex& index) const;
};

} // namespace ulvo::units
