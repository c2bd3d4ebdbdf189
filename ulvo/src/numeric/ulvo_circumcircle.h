#pragma once
// The circle through three points in the plane, which tells how sharply a path bends there.

namespace ulvo
{

struct PlanePoint
{
    double x = 0.0;
    double y = 0.0;
};

struct Circle
{
    PlanePoint centre;
    double radius = 0.0;
};

// Collinear or coincident points give the centre (0, 0) and the largest double as the radius;
// otherwise the radius is the distance from `a` to the centre.
Circle circumcircle(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c);

// (b - a) x (c - a): negative when a, b, c turn clockwise with y pointing up.
double crossProduct(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c);

} // namespace ulvo
