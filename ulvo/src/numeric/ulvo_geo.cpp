/*
 * Converts positions between radians and spherical Mercator metres, measures distance and bearing
 * on the sphere, and reads and writes angles as text. The latitude and longitude text functions
 * share parseCoordinate and formatCoordinate and differ only in the hemisphere letters they
 * supply. GeoPath::start loads the position, sine and cosine that the inline stepTo reads and then
 * replaces, so it has to run before the first step of each path.
 */
#include "ulvo_geo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

namespace ulvo::geo
{
namespace
{

constexpr double pi = std::numbers::pi;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

bool hasNaN(const GeoPointZ& p)
{
    return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNumberChar(char c)
{
    return isDigit(c) || c == '.';
}

// The whole of `text` as one real in the classic locale; a leading sign is allowed, infinities,
// NaNs and anything after the number are not.
bool readWholeReal(std::string_view text, double& value)
{
    // The sign is taken off by hand because from_chars accepts no leading plus. The check of the
    // next character then turns away a second sign as well as "inf" and "nan".
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty() || !isNumberChar(text.front()))
        return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Requiring stop to reach the end rejects trailing text: "1.2.3" stops at the second point and
    // fails.
    if (error != std::errc() || stop != end)
        return false;
    value = negative ? -value : value;
    return true;
}

std::string_view trimmedBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Reads up to three runs of digits and "." from `text`; false when a run is not a number.
bool readRuns(std::string_view text, double (&values)[3], int& found)
{
    found = 0;
    std::size_t i = 0;
    // Whatever is neither digit nor point separates runs, so "51-30-26.64" gives 51, 30 and 26.64.
    // Text after the third run is not looked at, and text without a run succeeds with found = 0.
    while (found < 3)
    {
        while (i < text.size() && !isNumberChar(text[i]))
            ++i;
        if (i == text.size())
            break;
        const std::size_t start = i;
        while (i < text.size() && isNumberChar(text[i]))
            ++i;
        if (!readWholeReal(text.substr(start, i - start), values[found]))
            return false;
        ++found;
    }
    return true;
}

// Three runs of digits are read as degrees, minutes and seconds; with fewer, the whole trimmed
// text must be one signed number. On failure radians is left untouched.
bool parseCoordinate(const String& text, double& radians, const char* ownLetters)
{
    const std::string narrow = toUtf8(text);
    const std::string_view view(narrow);
    // A letter settles the sign and a minus is then not considered, so "-51 30 0 S" gives -51.5
    // degrees rather than being negated twice.
    const auto letterAt = view.find_first_of("NSEWnsew");
    double sign = 1.0;
    if (letterAt != std::string_view::npos)
    {
        const char letter = view[letterAt];
        sign = std::string_view("NnEe").find(letter) != std::string_view::npos ? 1.0 : -1.0;
    }
    else if (const auto first = view.find_first_not_of(" \t");
             first != std::string_view::npos && view[first] == '-')
        sign = -1.0;

    double parts[3];
    int found = 0;
    // The runs carry no sign, since "-" counts as a separator; that is why sign is worked out
    // beforehand.
    if (!readRuns(view, parts, found))
        return false;
    double degrees = 0.0;
    if (found == 3)
    {
        if (letterAt != std::string_view::npos &&
            std::string_view(ownLetters).find(view[letterAt]) == std::string_view::npos)
            return false;
        // "S 51 30 0" gives (51 + 30 / 60 + 0) * -1 = -51.5.
        degrees = (parts[0] + parts[1] / 60.0 + parts[2] / 3600.0) * sign;
    }
    else if (!readWholeReal(trimmedBlanks(view), degrees))
        return false;
    // The sign variable plays no part for a plain number such as "-51.5", because readWholeReal
    // has already applied the minus.
    radians = degrees * (pi / 180.0);
    return true;
}

// Fixed notation with two decimals, zero-padded on the left to five characters.
String secondsText(double seconds)
{
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 2);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // Pads "5.00" to "05.00".
    if (text.size() < 5)
        text.insert(0, 5 - text.size(), '0');
    return String(text);
}

String formatCoordinate(double radians, const String& letter)
{
    // Only the magnitude is printed; the letter passed in carries the sign.
    const double degrees = std::fabs(radians * (180.0 / pi));
    if (!std::isfinite(degrees))
        return {};
    const double d = degrees + 0.00000001;
    double whole = std::floor(d);
    double minutes = std::floor((d - whole) * 60.0);
    const double totalMinutes = degrees * 60.0 + 0.00000001;
    String seconds = secondsText((totalMinutes - std::floor(totalMinutes)) * 60.0);
    // Seconds just below a whole minute round up to it: carry so no text reads 60 seconds.
    if (seconds == String("60.00"))
    {
        // The carry can run on into the degrees: 10 degrees, 59 minutes and 59.996 seconds is
        // written as 11 degrees, 0 minutes and 00.00 seconds.
        seconds = secondsText(0.0);
        if (++minutes >= 60.0)
        {
            minutes = 0.0;
            ++whole;
        }
    }
    return translate(L"%0\u00B0 %1'%2\" %3").arg(whole, 'f', 0).arg(minutes, 'f', 0).arg(seconds).arg(letter);
}

} // namespace

GeoPointZ project(const GeoPointZ& position)
{
    if (hasNaN(position))
        return {nan, nan, nan};
    // atanh(sin(latitude)) is the Mercator ordinate, equal to ln(tan(pi / 4 + latitude / 2)); it
    // is 0 on the equator and grows without bound towards the poles.
    return {sphereRadius * position.x, sphereRadius * std::atanh(std::sin(position.y)), position.z};
}

GeoPointZ unproject(const GeoPointZ& point)
{
    if (hasNaN(point))
        return {nan, nan, nan};
    // Undoes the projection in reverse order. An infinite y comes back as a pole, since tanh gives
    // 1 and asin(1) is pi / 2.
    return {point.x / sphereRadius, std::asin(std::tanh(point.y / sphereRadius)), point.z};
}

// The caller must pass the sine of position.y itself; the latitude is only checked for NaN here.
// GeoPath::sinLatitude() supplies that sine for the last position without another library call.
GeoPointZ project(const GeoPointZ& position, double sinLatitude)
{
    if (hasNaN(position))
        return {nan, nan, nan};
    return {sphereRadius * position.x, sphereRadius * std::atanh(sinLatitude), position.z};
}

double projectedLength(double metres, double latitude)
{
    // At 60 degrees the cosine is 0.5, so 1000 m on the ground become 2000 in the projection.
    return metres / std::cos(latitude);
}

void GeoPath::start(const GeoPointZ& position)
{
    m_last = position;
    m_sin = std::sin(position.y);
    m_cos = std::cos(position.y);
}

namespace
{

using detail::centralAngle;
using detail::longitudeDifference;
using detail::sineOf;
using detail::withHeight;

} // namespace

double distance(const GeoPointZ& a, const GeoPointZ& b)
{
    const double halfLatitude = sineOf((b.y - a.y) * 0.5);
    // The longitude difference is wrapped first, so going from 179 to -179 degrees counts as 2
    // degrees and not 358.
    const double halfLongitude = sineOf(longitudeDifference(a.x, b.x) * 0.5);
    // This is the squared sine of half the central angle. For one degree along a meridian it is
    // sin(0.5 degrees) squared, which ends as about 111196 m.
    const double c =
        halfLatitude * halfLatitude + std::cos(a.y) * std::cos(b.y) * halfLongitude * halfLongitude;
    return withHeight(sphereRadius * centralAngle(c), a, b);
}

double bearing(const GeoPointZ& a, const GeoPointZ& b)
{
    const double dLon = longitudeDifference(a.x, b.x);
    // The arguments are the eastward and northward components of the course. From (0, 0) to
    // longitude 90 degrees on the equator they are 1 and 0, giving pi / 2; identical positions
    // give 0.
    return std::atan2(std::sin(dLon) * std::cos(b.y),
                      std::cos(a.y) * std::sin(b.y) - std::sin(a.y) * std::cos(b.y) * std::cos(dLon));
}

bool parseLatitude(const String& text, double& radians)
{
    return parseCoordinate(text, radians, "NSns");
}

bool parseLongitude(const String& text, double& radians)
{
    return parseCoordinate(text, radians, "EWew");
}

String formatLatitude(double radians)
{
    return formatCoordinate(radians, latitudeLetter(radians));
}

String formatLongitude(double radians)
{
    return formatCoordinate(radians, longitudeLetter(radians));
}

String latitudeLetter(double value)
{
    // Zero counts as north. NaN would give "S", but formatCoordinate returns the empty text before
    // it uses the letter.
    return value >= 0 ? "N" : "S";
}

String longitudeLetter(double value)
{
    return value >= 0 ? "E" : "W";
}

} // namespace ulvo::geo
