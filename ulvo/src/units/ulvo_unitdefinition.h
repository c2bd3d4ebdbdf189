#pragma once
// One unit of measure as a plain record: its identifier, names, and two linear maps to it, one
// from the quantity's root unit (m, c) and one from the unit named by `rel` (relM, relC).
#include "ulvo_unitid.h"

#include <map>
#include <vector>

namespace ulvo::units
{

class UnitDefinition
{
public:
    // Inside the "unit" element the caller entered. Loading fills a default record, marks it
    // user-defined and leaves an absent scale 0 (unknown) for the unit system to complete; a `rel`
    // qualified with another quantity than the unit's own throws Exception.
    void serialize(Archive& archive);
    // The unit as users see it, by its name and symbol: "Kilometres / Hour [km/h]"; the one of
    // the two it has when it lacks the other or they are the same.
    String shownText() const;

    UnitID id;
    String longName;
    String displayUnit;
    // value in this unit = value in the reference unit * m + c; a scale of exactly 0 is unknown.
    double m = 1.0;
    double c = 0.0;
    double relM = 1.0;
    double relC = 0.0;
    std::vector<String> aliases;
    String rel;
    bool userDefined = false;
    std::map<String, String> attributes;
    String description;

private:
    void save(Archive& archive);
    void load(Archive& archive);
    void takeRelativeUnit();
};

// An "attributes" child of key/value "item" elements; on loading it replaces the map when present.
void serializeAttributeMap(Archive& archive, std::map<String, String>& attributes);

} // namespace ulvo::units
