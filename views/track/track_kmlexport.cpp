/*
 * Places the log's markers on the map and writes them, with the track's outline, as KML text. The
 * markers are gathered first: filtered by the track's time window and the caller's test, then
 * given a position from the log's GPS channels or, failing that, from the track. The document is
 * then built whole in memory and handed to the file in one write. Positions stay in radians up to
 * the point where they are printed as degrees.
 */
#include "track_kmlexport.h"

#include "ulvo_entities.h"
#include "ulvo_fs_file.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <charconv>
#include <numbers>

namespace ryn
{
namespace
{

// A character XML 1.0 forbids may not appear even as a numeric reference, so it has to be dropped,
// not escaped. Surrogate halves are among them.
bool xmlCanCarry(wchar_t c)
{
    const std::uint32_t code = std::uint32_t(c);
    if (code < 0x20)
        return c == L'\t' || c == L'\n' || c == L'\r';
    if (code >= 0xD800 && code <= 0xDFFF)
        return false;
    return code != 0xFFFE && code != 0xFFFF && code <= 0x10FFFF;
}

void appendDegrees(std::string& out, double radians)
{
    char buffer[64];
    // The output does not depend on the locale, so the decimal sign is a point and cannot be taken
    // for the comma between the fields. Pi / 4 gives "45.00000000".
    const std::to_chars_result end = std::to_chars(
        buffer, buffer + sizeof buffer, radians * 180.0 / std::numbers::pi, std::chars_format::fixed, 8);
    out.append(buffer, end.ptr);
}

void appendPosition(std::string& out, double longitude, double latitude)
{
    appendDegrees(out, longitude);
    out += ',';
    appendDegrees(out, latitude);
    out += ",0";
}

void appendMarker(std::string& out, const TrackKmlMarker& marker)
{
    out += "<Placemark>\n<name>" + kmlText(marker.name) + "</name>\n";
    out += "<description>" + kmlText(marker.description) + "</description>\n";
    out += "<Point>\n<coordinates>";
    appendPosition(out, marker.longitude, marker.latitude);
    out += "</coordinates>\n</Point>\n</Placemark>\n";
}

// The first and last time, both included, at which a marker is exported. Laps -2 and -3 take the
// track's own time limits, -1 runs from 0 to the end of the range the log gives for -1, and an
// existing lap index takes that lap's range.
TimeRange markerWindow(const Track& track, LogFile& log)
{
    const std::int32_t lap = track.params.lapOrMode;
    if (lap == -2 || lap == -3)
        return {track.params.timeMin.count(), track.params.timeMax.count()};
    const unsigned laps = log.getLapCount();
    if (lap == -1)
        return {0, laps ? log.getLapRange(-1).second : 0};
    if (lap >= 0 && unsigned(lap) < laps)
        return log.getLapRange(lap);
    // For any other lap, only a marker at exactly time 0 can still pass.
    return {0, 0};
}

// The validity reader may be left without a channel; every fix then counts as valid.
struct GpsReaders
{
    ChannelSampleReader longitude;
    ChannelSampleReader latitude;
    ChannelSampleReader valid;
};

// The first point not before the time, or the last one.
const TrackPoint* trackPointAt(const Track& track, std::int64_t time)
{
    if (track.points.empty())
        return nullptr;
    // The binary search needs the points in ascending time. With points at 0, 100 and 200, time
    // 150 gives the one at 200, and so does time 250.
    const auto at =
        std::lower_bound(track.points.begin(), track.points.end(), time,
                         [](const TrackPoint& point, std::int64_t t) { return point.time.count() < t; });
    return at == track.points.end() ? &track.points.back() : &*at;
}

void placeMarker(TrackKmlMarker& out, GpsReaders& readers, const Track& track, std::int64_t time)
{
    bool valid = true;
    // With a validity channel, a time it cannot seek to counts as not valid, just like a value of
    // zero.
    if (readers.valid.channel())
        valid = readers.valid.seekTime(time) && readers.valid.currentAsReal() != 0.0;
    if (valid)
    {
        out.longitude = readers.longitude.valueAtTime(time).toDouble();
        out.latitude = readers.latitude.valueAtTime(time).toDouble();
    }
    else if (const TrackPoint* point = trackPointAt(track, time))
    {
        // The track's points are in radians as well. If the track has no points, the marker keeps
        // its initial 0, 0.
        out.longitude = point->longitude;
        out.latitude = point->latitude;
    }
}

} // namespace

std::string kmlText(const ulvo::String& text)
{
    ulvo::String carried;
    carried.reserve(text.size());
    // Forbidden characters go first, because the last step would turn them into references that no
    // XML reader accepts.
    for (const wchar_t c : text)
        if (xmlCanCarry(c))
            carried += c;
    std::string out;
    // Markup is escaped before the references are made; the other way round, the ampersand of each
    // reference would itself be escaped.
    for (const wchar_t c : ulvo::escapeEntities(carried))
        if (std::uint32_t(c) < 0x7F)
            out += char(c);
        else
            out += ulvo::numericReference(std::uint32_t(c)).ToStdString();
    return out;
}

std::string trackKml(const Track& track, const std::vector<TrackKmlMarker>& markers)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
                      "  <Document>\n"
                      "    <Placemark>\n"
                      "       <name>Track</name>\n"
                      "       <description></description>\n"
                      "       <LineString>\n"
                      "         <tessellate>1</tessellate>\n"
                      "         <coordinates> ";
    // An estimate that saves reallocations: a line such as "11.50000000,48.10000000,0" takes 26
    // bytes with its line end. Longer lines just make the string grow.
    out.reserve(out.size() + track.points.size() * 28);
    for (const TrackPoint& point : track.points)
    {
        appendPosition(out, point.longitude, point.latitude);
        out += '\n';
    }
    out += "         </coordinates> "
           "       </LineString>\n"
           "    </Placemark>\n";
    for (const TrackKmlMarker& marker : markers)
        appendMarker(out, marker);
    out += "  </Document>\n</kml>\n";
    return out;
}

ulvo::String writeTrackKmlFile(const ulvo::String& path, const Track& track,
                               const std::vector<TrackKmlMarker>& markers)
{
    if (!track.builtFromGps)
        return ulvo::translate(L"The track is not built from GPS positions.");
    try
    {
        // The text is complete before the file is touched, so a failure while building it leaves
        // the disk alone.
        const std::string text = trackKml(track, markers);
        ulvo::fs::writeFile(path, text.data(), text.size());
    }
    catch (const std::exception&)
    {
        return ulvo::translate(L"Failed to write KML file.");
    }
    return ulvo::String();
}

std::vector<TrackKmlMarker> trackKmlMarkers(const Track& track, LogFile& mainLog,
                                            const std::function<bool(const Marker&)>& accepts)
{
    const LogChannelPtr longitude = mainLog.findChannel(track.params.longitudeChannel);
    const LogChannelPtr latitude = mainLog.findChannel(track.params.latitudeChannel);
    // Without both position channels no marker can be placed, so none is returned.
    if (!longitude || !latitude || longitude->isDetached() || latitude->isDetached())
        return {};
    GpsReaders readers{ChannelSampleReader(longitude), ChannelSampleReader(latitude), {}};
    const ulvo::units::UnitID radians(L"rad", L"angle");
    // Whatever angle unit the log uses, the readers then deliver radians, as the markers and the
    // track's points hold them.
    readers.longitude.convertToUnits(radians);
    readers.latitude.convertToUnits(radians);
    if (!track.params.gpsValidChannel.empty())
        if (LogChannelPtr valid = mainLog.findChannel(track.params.gpsValidChannel))
            readers.valid = ChannelSampleReader(std::move(valid));
    const TimeRange window = markerWindow(track, mainLog);
    std::vector<TrackKmlMarker> out;
    const ulvo::RCPtr<LogDataMarkerInfo> info = mainLog.getMarkerInfo();
    if (!info)
        return out;
    for (const Marker& marker : info->markers)
    {
        // The caller's test runs only for markers inside the window, and it must hold a callable
        // function.
        if (marker.time < window.first || marker.time > window.second || !accepts(marker))
            continue;
        TrackKmlMarker placed;
        // A marker without a title is named after its type.
        placed.name = marker.title.empty() ? markerTypeNames().nameOf(marker.type) : marker.title;
        placed.description = marker.message;
        placeMarker(placed, readers, track, marker.time);
        out.push_back(std::move(placed));
    }
    return out;
}

} // namespace ryn
