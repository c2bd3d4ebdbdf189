// A lookup table from the breakpoint points of a storage item, as sensors and outputs keep them.
#include "maths_lookuptable.h"

#include "ulvocom_var.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ryn
{

namespace
{

constexpr std::uint16_t kLookupTidPoint = 108;
constexpr std::uint16_t kLookupVidRaw16 = 1025;
constexpr std::uint16_t kLookupVidRawReal = 1026;
constexpr std::uint16_t kLookupVidReal = 1031;
constexpr std::uint16_t kLookupVidRawKind = 6056;
constexpr std::uint16_t kLookupVidRawPayload = 13502;
constexpr double kLookupDefaultLast = 65535.0;

template<class T>
bool lookupStorageRead(BL5_Item item, std::uint16_t vid, T& value)
{
    // The value is read into a local first, so a failed read leaves the caller's default in place.
    // A result other than the exact size counts as a failure: for a std::uint16_t it has to be 2.
    T read{};
    if (BL5_getValue(item, vid, &read, sizeof read) != static_cast<int>(sizeof read))
        return false;
    value = read;
    return true;
}

struct LookupStoragePoint
{
    double input = 0.0;
    double output = 0.0;
};

// The typed raw when the point has one, else its double, else its 16-bit form.
double lookupStorageInput(BL5_Item point)
{
    // Both parts are needed to build the typed value. A kind without a payload falls through to
    // the plain double below.
    std::uint8_t kind = 0;
    std::uint64_t payload = 0;
    if (lookupStorageRead(point, kLookupVidRawKind, kind) &&
        lookupStorageRead(point, kLookupVidRawPayload, payload))
        return ulvocom::Var(payload, ulvocom::typeCodeOfKind(kind)).toDouble();
    double raw = 0.0;
    if (lookupStorageRead(point, kLookupVidRawReal, raw))
        return raw;
    // A point without any of the three forms gives an input of 0, because the failed read leaves
    // raw16 untouched.
    std::uint16_t raw16 = 0;
    lookupStorageRead(point, kLookupVidRaw16, raw16);
    return raw16;
}

} // namespace

void MathLookupTable::readItem(BL5_Item item, MathLookupTable& definition)
{
    // The points are gathered and sorted here before the definition is touched, since the stored
    // order need not be ascending.
    std::vector<LookupStoragePoint> points;
    const int count = BL5_getItemCount(item, kLookupTidPoint);
    for (int i = 0; i < count; ++i)
    {
        const BL5_Item point = BL5_getItem(item, kLookupTidPoint, i);
        LookupStoragePoint& read = points.emplace_back();
        read.input = lookupStorageInput(point);
        lookupStorageRead(point, kLookupVidReal, read.output);
    }
    // Two points are enough for the pass-through: between 0 and 65535 the interpolation is a
    // straight line of slope 1, so 1000 gives 1000.
    if (points.empty())
        points = {{0.0, 0.0}, {kLookupDefaultLast, kLookupDefaultLast}};
    // Ascending inputs, NaN last, equal inputs in stored order.
    std::stable_sort(points.begin(), points.end(),
                     [](const LookupStoragePoint& a, const LookupStoragePoint& b)
                     { return a.input < b.input || (!std::isnan(a.input) && std::isnan(b.input)); });
    // The axis has to exist before it gets a length, and the length before values and cells can be
    // set by index.
    definition.setAxisCount(1);
    definition.setAxisLength(0, points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        definition.setAxisValue(0, i, points[i].input);
        // With a single axis, the address of i serves as the one-element index list that setCell
        // expects.
        definition.setCell(&i, 1, points[i].output);
    }
}

} // namespace ryn
