#pragma once
// GPS positions: the flat projection tracks are drawn and measured in, distance and bearing on the
// sphere, and the degrees-minutes-seconds texts users read and type. Angles are in radians,
// lengths in metres.
#include "ulvo_string.h"

#include <cmath>
#include <numbers>

namespace ulvo
{

// A geographic position (x longitude, y latitude, z altitude) or a projected point (x, y, and the
// altitude carried through as z).
struct GeoPointZ
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    // Numerically, so a NaN never compares equal.
    friend bool operator==(const GeoPointZ&, const GeoPointZ&) = default;
};

namespace geo
{

// Used by the projection and by the distance.
constexpr double sphereRadius = 6371072.0;

// Spherical Mercator. A position with any NaN gives three NaNs; a latitude of exactly +-90 degrees
// projects to an infinite y.
GeoPointZ project(const GeoPointZ& position);
GeoPointZ unproject(const GeoPointZ& point);

// Haversine distance, with the altitude difference added in quadrature when the altitudes differ.
double distance(const GeoPointZ& a, const GeoPointZ& b);
// Initial great-circle course from a to b: 0 towards north, positive towards east.
double bearing(const GeoPointZ& a, const GeoPointZ& b);

// The projection of a position whose latitude's sine is known.
GeoPointZ project(const GeoPointZ& position, double sinLatitude);

// A length on the ground at a latitude as a length of the projection, which stretches it there by
// 1 / cos(latitude).
double projectedLength(double metres, double latitude);

namespace detail
{

// Below this the series are exact to the last bit of a double.
inline constexpr double kSmallAngle = 1e-3;

inline double longitudeDifference(double a, double b)
{
    constexpr double pi = std::numbers::pi;
    double d = b - a;
    if (d > pi)
        d -= 2 * pi;
    else if (d < -pi)
        d += 2 * pi;
    return d;
}

inline double sineOf(double x)
{
    if (!(std::abs(x) < kSmallAngle))
        return std::sin(x);
    const double x2 = x * x;
    return x * (1 - x2 * (1.0 / 6) * (1 - x2 * (1.0 / 20) * (1 - x2 * (1.0 / 42))));
}

inline double cosineOf(double x)
{
    if (!(std::abs(x) < kSmallAngle))
        return std::cos(x);
    const double x2 = x * x;
    return 1 - x2 * 0.5 * (1 - x2 * (1.0 / 12) * (1 - x2 * (1.0 / 30)));
}

// 2 atan2(sqrt(c), sqrt(1 - c)), which is 2 asin(sqrt(c)).
inline double centralAngle(double c)
{
    // Rounding can lift c just above 1 for antipodal points, where the root of 1 - c would be NaN.
    if (c > 1.0)
        c = 1.0;
    if (c < kSmallAngle * kSmallAngle)
        return 2 * std::sqrt(c) * (1 + c * (1.0 / 6 + c * (3.0 / 40 + c * (5.0 / 112))));
    return 2 * std::atan2(std::sqrt(c), std::sqrt(1 - c));
}

inline double withHeight(double d, const GeoPointZ& a, const GeoPointZ& b)
{
    if (a.z == b.z)
        return d;
    const double height = a.z - b.z;
    return std::sqrt(d * d + height * height);
}

} // namespace detail

// What the bearing of a step is worked out from, for callers that need few of the bearings.
struct StepBearing
{
    double dLon = 0.0;
    double sinA = 0.0;
    double cosA = 1.0;
    double sinB = 1.0;
    double cosB = 1.0;

    // As bearing() gives it; 0 as constructed.
    double angle() const
    {
        return std::atan2(detail::sineOf(dLon) * cosB, cosA * sinB - sinA * cosB * detail::cosineOf(dLon));
    }
};

// Bearing and distance from each position of a path to the next, as bearing() and distance()
// give them, sharing each position's trigonometry between its two steps; the steps between
// close fixes take short series in place of library calls.
class GeoPath
{
public:
    void start(const GeoPointZ& position);
    // From the last position to `position`, which becomes the last.
    void stepTo(const GeoPointZ& position, double& bearing, double& distance)
    {
        StepBearing step;
        stepTo(position, step, distance);
        bearing = step.angle();
    }
    // Inline: a track build takes a step for every fix.
    void stepTo(const GeoPointZ& position, StepBearing& bearing, double& distance)
    {
        const double sinB = std::sin(position.y), cosB = std::cos(position.y);
        const double dLon = detail::longitudeDifference(m_last.x, position.x);
        bearing = {dLon, m_sin, m_cos, sinB, cosB};
        const double halfLatitude = detail::sineOf((position.y - m_last.y) * 0.5);
        const double halfLongitude = detail::sineOf(dLon * 0.5);
        const double c = halfLatitude * halfLatitude + m_cos * cosB * halfLongitude * halfLongitude;
        distance = detail::withHeight(sphereRadius * detail::centralAngle(c), m_last, position);
        m_last = position;
        m_sin = sinB;
        m_cos = cosB;
    }
    double sinLatitude() const { return m_sin; }
    double cosLatitude() const { return m_cos; }

private:
    GeoPointZ m_last;
    double m_sin = 0.0;
    double m_cos = 1.0;
};

// Degrees, minutes and seconds with an optional hemisphere letter anywhere ("N 51 30 26.64",
// "51°30'26.64\"", "-51 30 0"), or one plain number of degrees. A letter of the other axis fails.
bool parseLatitude(const String& text, double& radians);
bool parseLongitude(const String& text, double& radians);

// "51° 30'26.64\" N". The seconds are rounded to two decimals after the minutes are split off,
// so a field can read "60.00". A value that is not finite gives the empty text.
String formatLatitude(double radians);
String formatLongitude(double radians);

String latitudeLetter(double value);
String longitudeLetter(double value);

} // namespace geo
} // namespace ulvo
