/*
 * Checks distances, bearings and the Mercator projection on a sphere, and the formatting and
 * parsing of angles as text. Points carry longitude in x and latitude in y, both in radians, and
 * altitude in metres in z. Distances and bearings are compared with precomputed constants; GeoPath
 * is then compared with those same distance and bearing functions, so its test depends on them
 * being right. Formatting and parsing are tested apart and then against each other.
 */
#include "ulvo_geo.h"

#include "string_printer.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <numbers>
#include <vector>

using namespace ulvo;

namespace
{

constexpr double pi = std::numbers::pi;

double radians(double degrees)
{
    return degrees * pi / 180;
}

// Takes latitude first, while GeoPointZ holds longitude in x; the swap happens here.
GeoPointZ position(double latitudeDegrees, double longitudeDegrees, double altitude = 0)
{
    return {radians(longitudeDegrees), radians(latitudeDegrees), altitude};
}

// Reference distances on the sphere of radius 6371072 m, computed with the Vincenty form of the
// great-circle angle, and bearings from 3-D vectors, independently of the code under test.
constexpr double oneDegreeOfArc = 111196.18328162018;
// Altitude joins the arc as the other side of a right triangle: sqrt(111196.183^2 + 100^2) is
// about 111196.228.
constexpr double oneDegreeAnd100mUp = 111196.22824718321;
constexpr double londonToParis = 343559.94293974625;
constexpr double acrossTheDateLine = 222392.36656323943;
constexpr double sydneyToSantiago = 11346843.352929607;
constexpr double halfWayRound = 20015312.990691632;
// Bearings are in radians clockwise from north; this one is about 148 degrees, roughly south-east.
constexpr double londonToParisBearing = 2.585105188022343;
constexpr double sydneyToSantiagoBearing = 2.5356609474559852;

const GeoPointZ london = position(51.5074, -0.1278);
const GeoPointZ paris = position(48.8566, 2.3522);
const GeoPointZ sydney = position(-33.8688, 151.2093);
const GeoPointZ santiago = position(-33.4489, -70.6693);

TEST(GeoDistance, MatchesReferenceValuesOnTheSphere)
{
    // Swapped end points must give the same length, and the date line must not turn 2 degrees into
    // 358. The antipodal and identical pairs cover the two extremes.
    const struct
    {
        GeoPointZ a;
        GeoPointZ b;
        double metres;
    } cases[] = {
        {position(10, 20), position(11, 20), oneDegreeOfArc},
        {position(10, 20, 0), position(11, 20, 100), oneDegreeAnd100mUp},
        {london, paris, londonToParis},
        {paris, london, londonToParis},
        {position(0, 179), position(0, -179), acrossTheDateLine},
        {sydney, santiago, sydneyToSantiago},
        {position(0, 0), position(0, 180), halfWayRound},
        {london, london, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR(geo::distance(c.a, c.b), c.metres, 1e-6) << c.metres;
    }
    // Ties the constants to the library's radius: if sphereRadius changes, the reference distances
    // above have to be computed again.
    EXPECT_DOUBLE_EQ(oneDegreeOfArc, 2 * pi * geo::sphereRadius / 360);
}

TEST(GeoDistance, AltitudeAloneAndUnknownAltitudes)
{
    EXPECT_DOUBLE_EQ(geo::distance(position(10, 20, 5), position(10, 20, 35)), 30);
    // An unknown altitude must not count as zero, or the result would look like a real distance.
    EXPECT_TRUE(std::isnan(geo::distance(position(10, 20, NAN), position(11, 20, NAN))));
    EXPECT_TRUE(std::isnan(geo::distance(position(NAN, 20), position(11, 20))));
}

TEST(GeoBearing, InitialCourseFromNorthTowardsEast)
{
    EXPECT_NEAR(geo::bearing(london, paris), londonToParisBearing, 1e-12);
    EXPECT_NEAR(geo::bearing(sydney, santiago), sydneyToSantiagoBearing, 1e-12);
    EXPECT_NEAR(geo::bearing(position(10, 20), position(11, 20)), 0, 1e-12);
    EXPECT_NEAR(geo::bearing(position(11, 20), position(10, 20)), pi, 1e-12);
    // The short way round crosses the date line.
    EXPECT_NEAR(geo::bearing(position(0, 179), position(0, -179)), pi / 2, 1e-12);
    // Bearings are signed: west is -pi / 2, not 3 pi / 2.
    EXPECT_NEAR(geo::bearing(position(0, -179), position(0, 179)), -pi / 2, 1e-12);
}

TEST(GeoProjection, SphericalMercatorAndBack)
{
    // y from the textbook form R ln tan(pi/4 + latitude/2).
    const GeoPointZ point = geo::project(position(45, 10, 123));
    EXPECT_NEAR(point.x, 1111961.8328162017, 1e-6);
    EXPECT_NEAR(point.y, 5615294.5817997735, 1e-6);
    EXPECT_EQ(point.z, 123);
    const GeoPointZ back = geo::unproject(point);
    EXPECT_NEAR(back.x, radians(10), 1e-15);
    EXPECT_NEAR(back.y, radians(45), 1e-15);
    EXPECT_EQ(back.z, 123);
}

TEST(GeoProjection, AGroundLengthTakesTheProjectionsStretchAtItsLatitude)
{
    // 50 m of ground across a point, north to south and west to east, against the projected ends.
    for (const double latitude : {0.0, 51.5, 70.0, -70.0})
    {
        const GeoPointZ at = position(latitude, 10);
        // Half of the 50 m as an angle. A parallel shrinks with the cosine of its latitude, so
        // going east takes a larger change of longitude, about 2.9 times as much at 70 degrees.
        const double across = 25 / geo::sphereRadius, along = across / std::cos(at.y);
        const GeoPointZ north{at.x, at.y + across, 0}, south{at.x, at.y - across, 0};
        const GeoPointZ west{at.x - along, at.y, 0}, east{at.x + along, at.y, 0};
        // Mercator stretches by 1 / cos(latitude) in both directions, so 50 m becomes about 146.2
        // at 70 degrees north or south.
        const double length = geo::projectedLength(50, at.y);
        EXPECT_NEAR(length, geo::project(north).y - geo::project(south).y, 1e-6) << latitude;
        EXPECT_NEAR(length, geo::project(east).x - geo::project(west).x, 1e-6) << latitude;
        EXPECT_NEAR(geo::distance(west, east), 50, 1e-6) << latitude;
    }
}

TEST(GeoProjection, NaNAnywhereGivesThreeNaNs)
{
    // One missing coordinate makes the whole point unknown, so no output may still look usable.
    for (const GeoPointZ& p : {GeoPointZ{NAN, 0, 0}, GeoPointZ{0, NAN, 0}, GeoPointZ{0, 0, NAN}})
    {
        for (const GeoPointZ& q : {geo::project(p), geo::unproject(p)})
        {
            EXPECT_TRUE(std::isnan(q.x) && std::isnan(q.y) && std::isnan(q.z));
        }
    }
    // The pole has no finite y. The double nearest pi / 2 falls just short of it, so the R ln tan
    // form would give about 37 radii here, but infinity is required.
    EXPECT_TRUE(std::isinf(geo::project(GeoPointZ{0, pi / 2, 0}).y));
}

TEST(GeoPath, StepsAgreeWithBearingAndDistance)
{
    // Steps of a few millimetres to across the globe, over the date line, up and down, and NaN.
    const std::vector<GeoPointZ> path = {
        {0.1, 0.9, 0},
        {0.1 + 1e-9, 0.9 + 2e-10, 0},
        {0.1 + 3e-7, 0.9 - 1e-7, 5},
        {0.1 + 3e-7, 0.9 - 1e-7, 5.5},
        {0.1005, 0.9004, 5.5},
        {1.5, -0.7, 0},
        {pi - 1e-6, 0.2, 0},
        {-pi + 1e-6, 0.2, 0},
        {-pi + 1e-6, 0.2 + 1e-4, 0},
        {NAN, 0.2, 0},
        {0.3, 0.2, 0},
    };
    // start sets the first point; stepTo measures from the point held and then moves to the new
    // one. The walk therefore carries state, including the sine of the current latitude, and the
    // order of the calls matters.
    geo::GeoPath walk;
    walk.start(path.front());
    EXPECT_EQ(walk.sinLatitude(), std::sin(0.9));
    for (std::size_t i = 1; i < path.size(); ++i)
    {
        double bearing = 0, distance = 0;
        walk.stepTo(path[i], bearing, distance);
        const double expectedBearing = geo::bearing(path[i - 1], path[i]);
        const double expectedDistance = geo::distance(path[i - 1], path[i]);
        // The NaN point spoils two steps, the one into it and the one out of it, and both outputs
        // must then be NaN.
        if (std::isnan(expectedDistance))
        {
            EXPECT_TRUE(std::isnan(bearing) && std::isnan(distance)) << i;
            continue;
        }
        // The tolerance is relative for bearings above 1 radian and absolute below, because a
        // relative one would shrink to nothing near 0.
        EXPECT_NEAR(bearing, expectedBearing, 1e-12 * std::max(1.0, std::abs(expectedBearing))) << i;
        EXPECT_NEAR(distance, expectedDistance, 1e-13 * expectedDistance) << i;
        EXPECT_EQ(walk.sinLatitude(), std::sin(path[i].y));
    }
    const GeoPointZ p{0.3, 0.2, 7};
    // Passing in the sine, which a walk already has, must give the same point with no tolerance.
    EXPECT_EQ(geo::project(p, std::sin(p.y)), geo::project(p));
}

TEST(GeoFormat, DegreesMinutesSeconds)
{
    // 0.5074 of a degree is 30.444 minutes, and 0.444 of a minute is 26.64 seconds. Seconds are
    // padded to two digits, minutes are not, and the sign shows as the letter.
    EXPECT_EQ(geo::formatLatitude(radians(51.5074)), String(L"51\u00B0 30'26.64\" N"));
    EXPECT_EQ(geo::formatLongitude(radians(-0.1278)), String(L"0\u00B0 7'40.08\" W"));
    EXPECT_EQ(geo::formatLatitude(radians(51.5)), String(L"51\u00B0 30'00.00\" N"));
    EXPECT_EQ(geo::formatLatitude(radians(-33.8688)), String(L"33\u00B0 52'07.68\" S"));
    EXPECT_EQ(geo::formatLongitude(0.0), String(L"0\u00B0 0'00.00\" E"));
    EXPECT_EQ(geo::formatLatitude(NAN), String());
}

// Seconds that round up to a whole minute carry into the minutes, and on into the degrees.
TEST(GeoFormat, SecondsRoundingUpCarry)
{
    // This is 0.00036 seconds short of 13 degrees, so the seconds round to 60.00 and carry twice.
    EXPECT_EQ(geo::formatLatitude(radians(12.9999999)), String(L"13\u00B0 0'00.00\" N"));
    EXPECT_EQ(geo::formatLongitude(radians(-(10 + 59.999 / 3600))), String(L"10\u00B0 1'00.00\" W"));
    EXPECT_EQ(geo::formatLatitude(radians(51 + 33.999999 / 60)), String(L"51\u00B0 34'00.00\" N"));
    // 59.994 rounds to 59.99, so nothing carries: the rounded seconds decide, not closeness to the
    // next minute.
    EXPECT_EQ(geo::formatLatitude(radians(51 + 33 / 60.0 + 59.994 / 3600)), String(L"51\u00B0 33'59.99\" N"));
}

// Whole degrees that come back from radians a hair below the whole still read as whole.
TEST(GeoFormat, WholeDegreesThroughRadians)
{
    EXPECT_EQ(geo::formatLatitude(radians(15)), String(L"15\u00B0 0'00.00\" N"));
    EXPECT_EQ(geo::formatLatitude(radians(-30)), String(L"30\u00B0 0'00.00\" S"));
    EXPECT_EQ(geo::formatLatitude(radians(60)), String(L"60\u00B0 0'00.00\" N"));
    EXPECT_EQ(geo::formatLongitude(radians(-120)), String(L"120\u00B0 0'00.00\" W"));
}

TEST(GeoParse, LatitudeTexts)
{
    const double expected = 51 + 30 / 60.0 + 26.64 / 3600;
    // The accepted texts hold either one decimal number or three numbers for degrees, minutes and
    // seconds; two are refused. A minus applies to the whole value, so -51 30 0 is -51.5 and not
    // -50.5. A letter may stand at either end, in either case, and overrides the minus.
    const struct
    {
        const wchar_t* text;
        bool ok;
        double degrees;
    } cases[] = {
        {L"N 51 30 26.64", true, expected},
        {L"51 30 26.64", true, expected},
        {L"51\u00B0 30' 26.64\"", true, expected},
        {L"51\u00B030'26.64\" N", true, expected},
        {L"51 30 26.64 n", true, expected},
        {L"51 30 26.64 S", true, -expected},
        {L"s51 30 26.64", true, -expected},
        {L"-51 30 0", true, -51.5},
        {L" \t-51 30 0", true, -51.5},
        {L"-51 30 0 N", true, 51.5},
        {L"51.5", true, 51.5},
        {L"-51.5", true, -51.5},
        {L"+51.5", true, 51.5},
        {L" 51.5 ", true, 51.5},
        {L"5.15e1", true, 51.5},
        {L"51 30 N", false, 0},
        {L"51 30 0 E", false, 0},
        {L"51 30 0 w", false, 0},
        {L"51.5x", false, 0},
        {L"1.2.3 4 5", false, 0},
        {L"51 . 5", false, 0},
        {L"", false, 0},
        {L"N", false, 0},
        {L"inf", false, 0},
        {L"--51.5", false, 0},
    };
    for (const auto& c : cases)
    {
        // A marker unlike the expected results, to show that a refused text leaves the output
        // untouched.
        double value = 99;
        EXPECT_EQ(geo::parseLatitude(c.text, value), c.ok) << String(c.text);
        if (c.ok)
        {
            EXPECT_NEAR(value, radians(c.degrees), 1e-15) << String(c.text);
        }
        else
        {
            EXPECT_EQ(value, 99) << String(c.text);
        }
    }
}

TEST(GeoParse, LongitudeTakesEastAndWestAndRefusesNorthAndSouth)
{
    double value = 0;
    ASSERT_TRUE(geo::parseLongitude(L"51 30 0 E", value));
    EXPECT_NEAR(value, radians(51.5), 1e-15);
    ASSERT_TRUE(geo::parseLongitude(L"0\u00B0 7'40.08\" W", value));
    EXPECT_NEAR(value, radians(-(7 / 60.0 + 40.08 / 3600)), 1e-15);
    // A letter of the other axis is refused at either end, though the numbers are fine.
    EXPECT_FALSE(geo::parseLongitude(L"51 30 0 N", value));
    EXPECT_FALSE(geo::parseLongitude(L"s 51 30 0", value));
}

TEST(GeoParse, SignsAndLettersOfBothAxes)
{
    const struct
    {
        bool (*parse)(const String&, double&);
        const wchar_t* text;
        bool ok;
        double degrees;
    } cases[] = {
        {geo::parseLongitude, L"1 30 0 e", true, 1.5},
        {geo::parseLongitude, L"w1 30 0", true, -1.5},
        {geo::parseLongitude, L"-1 30 0", true, -1.5},
        {geo::parseLongitude, L"-1 30 0 E", true, 1.5},
        {geo::parseLongitude, L"-0.5", true, -0.5},
        {geo::parseLongitude, L"1 30 0 n", false, 0},
        {geo::parseLatitude, L"1 30 0 e", false, 0},
        // Only a leading "-" makes a value without a letter negative.
        {geo::parseLatitude, L"51 -30 0", true, 51.5},
        {geo::parseLatitude, L"x-51 30 0", true, 51.5},
    };
    for (const auto& c : cases)
    {
        double value = 99;
        EXPECT_EQ(c.parse(c.text, value), c.ok) << String(c.text);
        EXPECT_NEAR(value, c.ok ? radians(c.degrees) : 99, 1e-15) << String(c.text);
    }
}

TEST(GeoParse, FormattedTextReadsBack)
{
    // Negating and doubling gives longitudes up to 179.98 degrees with the opposite sign. Two
    // decimals of a second lose at most 0.005, so a tolerance of 0.01 leaves room for rounding.
    for (const double degrees : {51.5074, -33.8688, 0.0, 89.99})
    {
        double value = 0;
        ASSERT_TRUE(geo::parseLatitude(geo::formatLatitude(radians(degrees)), value));
        EXPECT_NEAR(value, radians(degrees), radians(0.01 / 3600));
        ASSERT_TRUE(geo::parseLongitude(geo::formatLongitude(radians(-degrees * 2)), value));
        EXPECT_NEAR(value, radians(-degrees * 2), radians(0.01 / 3600));
    }
}

TEST(GeoText, HemisphereLetters)
{
    // Zero counts as north and east. The letter follows the sign with no tolerance, so even
    // -1e-300 is west.
    EXPECT_EQ(geo::latitudeLetter(0), String("N"));
    EXPECT_EQ(geo::latitudeLetter(0.1), String("N"));
    EXPECT_EQ(geo::latitudeLetter(-0.1), String("S"));
    EXPECT_EQ(geo::longitudeLetter(0), String("E"));
    EXPECT_EQ(geo::longitudeLetter(-1e-300), String("W"));
}

// A desktop locale with a decimal comma must change neither the texts written nor those read.
TEST(GeoText, ClassicLocaleWhateverTheDesktop)
{
    // The results are kept outside the block so that they are checked after the locale object is
    // gone.
    String text;
    double value = 0;
    bool ok = false;
    {
        // With a decimal comma in force, 26.64 could be written as 26,64 and 51.5 read as 51.
        ulvo::testing::GermanGlobalLocale german;
        text = geo::formatLatitude(radians(51.5074));
        ok = geo::parseLatitude(L"51.5", value);
    }
    EXPECT_EQ(text, String(L"51\u00B0 30'26.64\" N"));
    ASSERT_TRUE(ok);
    EXPECT_NEAR(value, radians(51.5), 1e-15);
}

} // namespace
