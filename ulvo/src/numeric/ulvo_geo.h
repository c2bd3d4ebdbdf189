#pragma once
// GPS positions: the flat projection tracks are drawn and measured in, distance and bearing on the
// sphere, and the degrees-minutes-seconds texts users read and type. Angles are in radians,
// lengths in metres.
#include "ulvo_string.h"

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

// Bearing and distance from each position of a path to the next, as bearing() and distance()
// give them, sharing each position's trigonometry between its two steps; the steps between
// close fixes take short series in place of library calls.
class GeoPath
{
public:
    void start(const GeoPointZ& position);
    // From the last position to `position`, which becomes the last.
    void stepTo(const GeoPointZ& position, double& bearing, double& distance);
    // The same step with the bearing left as the arguments of its atan2(bearingY, bearingX), for
    // callers that need few of the bearings.
    void stepTo(const GeoPointZ& position, double& bearingY, double& bearingX, double& distance);
    double sinLatitude() const { return m_sin; }

private:
    GeoPointZ m_last;
    double m_sin = 0.0;
    double m_cos = 1.0;
};

// The Mercator north, project()'s y, of latitudes near the last one worked out exactly, estimated
// with a bound on how far project() can be from the estimate: for tests that the estimate
// decides without the exact value.
class MercatorNorth
{
public:
    // sphereRadius * atanh(sinLatitude), as project() rounds it; the latitude becomes the one
    // estimates start from.
    double exact(double sinLatitude);
    // False where there is no estimate (no exact value yet, a far or polar latitude, a NaN).
    bool estimate(double sinLatitude, double& north, double& bound) const;

private:
    bool m_known = false;
    double m_sin = 0.0;
    double m_atanh = 0.0;
    // The first three derivatives of atanh there, over 1!, 2! and 3!.
    double m_d1 = 0.0;
    double m_d2 = 0.0;
    double m_d3 = 0.0;
    // The estimate's distance from the exact value is within m_remainder h^4 + m_rounding.
    double m_remainder = 0.0;
    double m_rounding = 0.0;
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
