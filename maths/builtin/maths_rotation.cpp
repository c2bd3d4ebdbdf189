#include "maths_rotation.h"

#include <cmath>

namespace ryn
{

namespace
{

MathVector3 crossProduct(const MathVector3& a, const MathVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dotProduct(const MathVector3& a, const MathVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

MathQuaternion halfTurnAbout(const MathVector3& axis)
{
    const double c = std::cos(M_PI / 2);
    const double s = std::sin(M_PI / 2);
    return {c, axis.x * s, axis.y * s, axis.z * s};
}

} // namespace

MathVector3 normaliseVector(const MathVector3& v)
{
    const double length = std::sqrt(dotProduct(v, v));
    if (length > 2.220446049250313e-16)
        return {v.x / length, v.y / length, v.z / length};
    return v;
}

MathQuaternion multiplyQuaternions(const MathQuaternion& p, const MathQuaternion& q)
{
    return {p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z, p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
            p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z, p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x};
}

MathQuaternion rotationBetween(const MathVector3& from, const MathVector3& to, const MathVector3& axis)
{
    const MathVector3 f = normaliseVector(from);
    const MathVector3 t = normaliseVector(to);
    const double c = dotProduct(f, t);
    if (c >= 1)
        return {};
    if (c < -0.9999989867210388)
    {
        if (axis.x != 0 || axis.y != 0 || axis.z != 0)
            return halfTurnAbout(axis);
        MathVector3 perpendicular = crossProduct({1, 0, 0}, f);
        if (dotProduct(perpendicular, perpendicular) < 1e-12)
            perpendicular = crossProduct({0, 1, 0}, f);
        return halfTurnAbout(normaliseVector(perpendicular));
    }
    const double s = std::sqrt(2 * (1 + c));
    const MathVector3 v = crossProduct(f, t);
    const MathQuaternion q{s / 2, v.x / s, v.y / s, v.z / s};
    const double length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    return multiplyQuaternions(q, {1 / length, 0, 0, 0});
}

MathVector3 rotateVector(const MathQuaternion& q, const MathVector3& v)
{
    const MathVector3 axis{q.x, q.y, q.z};
    const MathVector3 t = crossProduct(axis, v);
    const MathVector3 u = crossProduct(axis, t);
    return {v.x + 2 * q.w * t.x + 2 * u.x, v.y + 2 * q.w * t.y + 2 * u.y, v.z + 2 * q.w * t.z + 2 * u.z};
}

} // namespace ryn
