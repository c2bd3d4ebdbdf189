/*
 * Takes one cross product both as the test for collinear points and as the divisor that yields the
 * centre's offset from the first point.
 */
#include "ulvo_circumcircle.h"

#include <cmath>
#include <limits>

namespace ulvo
{

double crossProduct(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

Circle circumcircle(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c)
{
    const double cross = crossProduct(a, b, c);
    // Guards the division by d; points that are merely close to collinear go on and give a very
    // large radius.
    if (cross == 0.0)
        return Circle{PlanePoint{}, std::numeric_limits<double>::max()};
    // Relative to a, so large coordinates keep their precision.
    const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double d = 2.0 * cross;
    // For (0, 0), (2, 0), (0, 2): d is 8, both offsets are 8 / 8 = 1 and the radius is sqrt(2).
    const double ux = (cy * b2 - by * c2) / d;
    const double uy = (bx * c2 - cx * b2) / d;
    return Circle{PlanePoint{a.x + ux, a.y + uy}, std::hypot(ux, uy)};
}

} // namespace ulvo
