#pragma once
// Quaternion routines of the G sensor alignment.
namespace ryn
{

struct MathVector3
{
    double x = 0;
    double y = 0;
    double z = 0;
};

struct MathQuaternion
{
    double w = 1;
    double x = 0;
    double y = 0;
    double z = 0;
};

// Unchanged when the length is within the double epsilon of zero.
MathVector3 normaliseVector(const MathVector3& v);
// The Hamilton product p q.
MathQuaternion multiplyQuaternions(const MathQuaternion& p, const MathQuaternion& q);
// The unit quaternion turning direction `from` onto `to`; opposite directions make a half turn
// about `axis`, or about one perpendicular to `from` when `axis` is zero.
MathQuaternion rotationBetween(const MathVector3& from, const MathVector3& to, const MathVector3& axis);
// v rotated by the unit quaternion q.
MathVector3 rotateVector(const MathQuaternion& q, const MathVector3& v);

} // namespace ryn
