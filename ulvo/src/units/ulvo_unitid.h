#pragma once
// The identifier of a unit of measure: its name inside its quantity, the quantity's id and a third
// text that is only carried along. Text form: "quantity:unit[:qualifier]", or the unit alone.
#include "ulvo_string.h"

namespace ulvo
{
class Archive;
}

namespace ulvo::units
{

class UnitID
{
public:
    UnitID() = default;
    UnitID(const String& unitText, const String& quantityText) : unit(unitText), quantity(quantityText) {}
    // Parsed from the text form.
    explicit UnitID(const String& text) { fromString(text); }

    String toString() const;
    // Clears all three texts, then reads them from the text form.
    void fromString(const String& text);
    // Set when it names a unit or a quantity.
    bool isSet() const { return !unit.empty() || !quantity.empty(); }
    // The three texts as the named values "unit", "quantity" and "group".
    void serialize(Archive& archive);

    bool operator==(const UnitID& other) const;

    String unit;
    String quantity;
    String qualifier;
};

} // namespace ulvo::units
