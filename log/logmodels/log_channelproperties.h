#pragma once
// What the project keeps per channel name for every view: colour, alarm limits, view range
// setting and the ranges computed from the open logs, decimals, interpolation, zero offset and
// the unit preferences; with their archive form and the outward rounding of automatic ranges.
#include "log_channellimit.h"
#include "log_channelname.h"

#include "ulvo_smartcolour.h"
#include "ulvo_string.h"
#include "ulvo_unitid.h"

#include <cstdint>
#include <map>

namespace ulvo
{
class Archive;
}

namespace ryn
{

class LogChannelInfo;

// Lookup keys order by quantity, then unit; the third text takes no part.
struct UnitKeyLess
{
    bool operator()(const ulvo::units::UnitID& a, const ulvo::units::UnitID& b) const;
};

using BaseUnitLookup = std::map<ulvo::units::UnitID, ulvo::units::UnitID, UnitKeyLess>;

// Interpolation codes of a channel; -2 leaves the definition's own.
namespace interpolation
{
constexpr std::int32_t kUndefined = -1;
constexpr std::int32_t kDefault = -2;
constexpr std::int32_t kMultiSelect = -3;
constexpr std::int32_t kHold = 0;
constexpr std::int32_t kLinear = 1;
constexpr std::int32_t kCosine = 2;
constexpr std::int32_t kCubic = 3;

// The empty text for a code the table lacks.
ulvo::String name(std::int32_t code);
// kDefault for a name the table lacks.
std::int32_t fromName(const ulvo::String& text);
} // namespace interpolation

struct ChannelProperties
{
    ulvo::gui::wx::SmartColour colour;
    bool globalColourOverride = false;
    ChannelLimits alarms;
    // Computed from the loaded logs, never archived.
    ChannelLimits viewRange;
    ChannelLimits limits;
    ChannelLimits autoRange;
    // The automatic ranges merged so far, before rounding: a channel merged twice (each is
    // listed under its name and its identity name) must not round a rounded range again.
    ChannelLimits autoUnion;
    std::int32_t decimalPlaces = -1;
    ulvo::units::UnitID userBaseUnits;
    ulvo::units::UnitID displayUnits;
    BaseUnitLookup baseUnitLookup;
    // Working state of the merge of the layers' units, never archived.
    bool mergedFirst = true;
    ulvo::units::UnitID mergedUnits;
    // The rebuild that last gave the name its row, never archived.
    std::uint64_t rowPass = 0;
    std::int32_t interpolation = interpolation::kDefault;
    bool zeroOffset = true;

    // Both directions; absent values keep the field.
    void serialize(ulvo::Archive& archive);
};

using ChannelPropertiesMap = std::map<ChannelName, ChannelProperties>;

// The map inside the open element: "item"/"key"/"name" and "item"/"value" in structured archives,
// a count and the records in flat ones. Loading replaces the map.
void serializeChannelProperties(ulvo::Archive& archive, ChannelPropertiesMap& map);

// The smallest 1, 2 or 5 times a power of ten not below |span|, with its sign; 1 for 0 and for a
// span that is not finite (a channel without data has no range to round).
double rangeStep(double span);
// Widens (lo, hi), ordered first, outward to multiples of the step; a range across zero rounds
// each side by its own step.
void roundRangeOutward(double& lo, double& hi);

// Adds one channel definition of the record's name to its automatic range and view range; ends
// that are not finite stay out of the union.
void mergeChannelRange(ChannelProperties& record, const LogChannelInfo& definition);
// Marks the computed ranges unset before a new merge; the values stay.
void clearComputedRanges(ChannelProperties& record);

} // namespace ryn
