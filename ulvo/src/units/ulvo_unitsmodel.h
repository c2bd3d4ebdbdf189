#pragma once
// An ordered list of quantities, each with its units, and the lookups across them. Quantity ids
// need not be unique: every lookup answers the first match in list order. The list is also a
// one-column model of the quantities' display texts.
#include "ulvo_elementmodel.h"
#include "ulvo_linearmap.h"
#include "ulvo_unitquantity.h"

#include <memory>
#include <vector>

namespace ulvo::units
{

using UnitQuantityPtr = std::unique_ptr<UnitQuantity>;

// One column: the quantity's display text, for showing, identifying and sorting.
class UnitQuantityFieldTraits : public ModelTraits<UnitQuantityPtr>
{
public:
    UnitQuantityFieldTraits();
    String getDisplayText(const UnitQuantityPtr& quantity, int column) const override;
};

class UnitsModel
    : public RandomAccessModel<UnitQuantityPtr, std::vector<UnitQuantityPtr>, UnitQuantityFieldTraits>
{
public:
    UnitsModel() = default;
    // Deep copies, in order, into a model without listeners.
    UnitsModel(const UnitsModel& other);
    // Replaces the whole list without row notifications.
    UnitsModel& operator=(const UnitsModel& other);

    int quantityCount() const { return count(); }
    UnitQuantity& quantityAt(int row) { return *element(row); }
    const UnitQuantity& quantityAt(int row) const { return *element(row); }

    // Always appends, also when the id is taken; announces the row.
    UnitQuantity& addQuantity(const String& id, const String& name);
    UnitQuantity& appendQuantity(const UnitQuantity& quantity);

    UnitQuantity* findQuantity(const String& id);
    const UnitQuantity* findQuantity(const String& id) const;
    int indexOfQuantity(const String& id) const;

    // By name (in the identifier's quantity when it names one; else by name, then long name,
    // across all quantities).
    const UnitDefinition* findUnit(const UnitID& unit) const;
    // Also by display unit and alias, which come first when no quantity is named.
    const UnitDefinition* lookupUnit(const UnitID& unit) const;
    // Takes the found unit's quantity and unit texts (the qualifier stays); false, unchanged,
    // when nothing is found.
    bool canonicalize(UnitID& unit) const;
    UnitID canonicalId(const UnitID& unit) const;
    // The found unit's display unit, else the identifier's unit text.
    String displayUnit(const UnitID& unit) const;
    // The named quantity, or every quantity whose own findUnit knows the unit.
    void quantitiesFor(const UnitID& unit, std::vector<String>& quantities) const;

    // The map from one unit to another of the same quantity; false, `out` untouched, when the
    // quantities differ or either unit is unknown. Units defined relative to others convert
    // through the quantity's unit tree, whose faults throw Exception.
    bool convert(const UnitID& from, const UnitID& to, LinearMap& out) const;

    // The document: a "units" element holding the quantities. Loading appends to the list.
    void toXml(String& out);
    void fromXml(const String& text);
    // Without entering "units" when the caller is already inside it.
    void serialize(Archive& archive, bool enterUnitsElement = true);

private:
    void serializeQuantities(Archive& archive);
    void loadQuantity(Archive& archive);
};

// The process-wide predefined catalogue, built once on first use and never changed.
const UnitsModel& predefinedUnits();
// Empties `model` and fills it with the predefined catalogue.
void buildPredefinedUnits(UnitsModel& model);

} // namespace ulvo::units
