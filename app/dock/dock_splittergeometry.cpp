/*
 * Works on bare pane lengths: a pair is clamped to the room there is, derived from a proportion or
 * turned back into one, and a sash coordinate is kept between the minimums.
 */
#include "dock_splittergeometry.h"

#include <algorithm>
#include <cmath>

// The second minimum is tried only when the first is met already: 30 and 170 of 200 with minimums
// of 50 and 160 become 50 and 150.
DockLengths clampDockLengths(int available, DockLengths lengths, int min1, int min2, bool bothVisible)
{
    int length1 = std::max(lengths.first, 0);
    int length2 = std::max(lengths.second, 0);
    if (bothVisible)
    {
        if (min1 >= 0 && length1 < min1)
        {
            length1 = min1;
            length2 = available - length1;
        }
        else if (min2 >= 0 && length2 < min2)
        {
            length2 = min2;
            length1 = available - length2;
        }
    }
    length1 = std::max(length1, 0);
    length2 = std::max(length2, 0);
    if (length2 > available)
        return {0, std::max(available, 0)};
    if (length1 > available)
        return {std::max(available, 0), 0};
    return {length1, length2};
}

DockLengths proportionalDockLengths(int available, double proportion)
{
    // Lengths set as a pair come back as that pair: length1 / total * total may fall an ulp short.
    const int first = static_cast<int>(std::trunc(available * proportion + 1e-9));
    return {first, available - first};
}

double dockLengthProportion(int length1, int length2, double previous)
{
    const double total = static_cast<double>(length1) + length2;
    if (total == 0.0)
        return previous;
    const double proportion = length1 / total;
    return std::isfinite(proportion) ? proportion : previous;
}

// With start 10, extent 200, minimums of 30 and 50 and a 4-pixel sash, the range is 40 to 156.
int limitDockSashCoordinate(int coordinate, int start, int extent, int min1, int min2, int thickness)
{
    const int lower = start + std::max(min1, 0);
    const int upper = start + extent - std::max(min2, 0) - thickness;
    return coordinate <= lower ? lower : std::min(coordinate, upper);
}
