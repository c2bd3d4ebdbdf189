/*
 * Collects the sources of the named colours once, sorts them by saturation, value and hue, and
 * serves them to a grid as rows of kColumns cells. The HSV keys exist only during the sort. Every
 * query goes through sourceAt, which maps a cell to an entry or to null, and then asks the source
 * for its present name or colour; the order stays as it was at construction.
 */
#include "ulvo_gui_wx_colourswatchmodel.h"

#include "ulvo_colourgroups.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace ulvo::gui::wx
{

// For 200, 100, 50 the value is 200, the saturation 150 / 200 = 0.75 and the hue 60 * (100 - 50) /
// 150 = 20.
Hsv rgbToHsv(unsigned char red, unsigned char green, unsigned char blue)
{
    const double r = red;
    const double g = green;
    const double b = blue;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    Hsv hsv;
    hsv.value = max;
    // Black leaves here, before the division by max, with the hue -1 and saturation 0 of a new
    // Hsv.
    if (max == 0)
        return hsv;
    hsv.saturation = (max - min) / max;
    const double span = max - min;
    if (span == 0)
    {
        hsv.hue = std::numeric_limits<double>::quiet_NaN();
        return hsv;
    }
    double h;
    if (max == r)
        h = (g - b) / span;
    else if (max == g)
        h = (b - r) / span + 2;
    else
        h = (r - g) / span + 4;
    hsv.hue = 60 * h;
    // Reds leaning to blue come out negative: 200, 50, 100 gives -20, which becomes 340.
    if (hsv.hue < 0)
        hsv.hue += 360;
    return hsv;
}

namespace
{

Hsv swatchHsv(const IColourSource* source)
{
    Colour colour;
    source->getColour(colour);
    return rgbToHsv(colour.red, colour.green, colour.blue);
}

// Ascending saturation, then value, then hue; a hue that is not a number orders nothing.
bool swatchOrder(const Hsv& a, const Hsv& b)
{
    if (a.saturation != b.saturation)
        return a.saturation < b.saturation;
    if (a.value != b.value)
        return a.value < b.value;
    // Greys of equal value compare false both ways and so count as equal. A NaN never meets a real
    // hue here, since only greys and black have saturation 0 and black alone has value 0.
    return a.hue < b.hue;
}

} // namespace

ColourSwatchModel::ColourSwatchModel()
{
    const ColourGroup& named = namedGroup();
    std::vector<Hsv> keys;
    for (int i = 0; i < named.count(); ++i)
    {
        m_sources.push_back(named.member(i));
        keys.push_back(swatchHsv(m_sources.back()));
    }
    // Identical colours exist: equal keys keep the group's order.
    std::vector<size_t> order(m_sources.size());
    // Indices are sorted instead of the sources, because keys and m_sources must stay parallel
    // while the comparison reads them.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](size_t a, size_t b) { return swatchOrder(keys[a], keys[b]); });
    std::vector<IColourSource*> sorted;
    for (size_t i : order)
        sorted.push_back(m_sources[i]);
    m_sources = std::move(sorted);
}

IColourSource* ColourSwatchModel::sourceAt(const ModelIndex& index) const
{
    // Without the upper column limit, column 16 of row 0 would yield the first entry of row 1.
    if (index.row() < 0 || index.column() < 0 || index.column() >= kColumns)
        return nullptr;
    // Row 2, column 3 is entry 35; the wider type keeps a huge row from overflowing.
    const long long entry = (long long)index.row() * kColumns + index.column();
    return entry < (long long)m_sources.size() ? m_sources[size_t(entry)] : nullptr;
}

String ColourSwatchModel::text(const ModelIndex& index, int role) const
{
    String name;
    if (role == kToolTipRole)
        if (IColourSource* source = sourceAt(index))
            source->getName(name);
    return name;
}

int ColourSwatchModel::rowCount(const ModelIndex&) const
{
    // Rounds up: 35 entries give 50 / 16 = 3 rows, the last with 3 swatches and 13 blank cells.
    return int((m_sources.size() + kColumns - 1) / kColumns);
}

int ColourSwatchModel::columnCount(const ModelIndex&) const
{
    return kColumns;
}

bool ColourSwatchModel::roleValue(const ModelIndex& index, int, std::uint32_t& colour) const
{
    IColourSource* source = sourceAt(index);
    if (!source)
        return false;
    Colour value;
    source->getColour(value);
    // Red is the lowest byte and alpha the highest: 0x12, 0x34, 0x56 with alpha 0xFF pack to
    // 0xFF563412.
    colour = std::uint32_t(value.red) | std::uint32_t(value.green) << 8 | std::uint32_t(value.blue) << 16 |
             std::uint32_t(value.alpha) << 24;
    return true;
}

SmartColour ColourSwatchModel::colourAt(const ModelIndex& index) const
{
    IColourSource* source = sourceAt(index);
    return source ? SmartColour(source) : SmartColour();
}

} // namespace ulvo::gui::wx
