// The stored forms of a track: the parameters, the points as little-endian records in Base64, and
// the track file around them.
#include "log_file.h"
#include "log_logcontext.h"
#include "log_track.h"

#include "ulvo_archivexml.h"
#include "ulvo_base64.h"
#include "ulvo_exception.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace ryn
{
namespace
{

// Must equal the bytes that encodePoints writes for one point, nine fields in all. put and take
// advance by the size of the field without checking bounds, so a new field or a changed type needs
// this number changed with it.
constexpr std::size_t kRecordSize = 72;
// A shared file decoding to more than this is refused rather than held in memory.
constexpr std::size_t kMaxDecodedBytes = std::size_t(256) << 20;

static_assert(std::endian::native == std::endian::little, "the records are stored little-endian");

struct LapOrModeName
{
    std::int32_t value;
    const wchar_t* text;
};

constexpr std::array<LapOrModeName, 6> kLapOrModeNames{{
    {-1, L"All"},
    {-2, L"Time"},
    {-3, L"Selection"},
    {-4, L"MainLayer"},
    {-5, L"View"},
    {-6, L"Undefined"},
}};

template<class T>
void put(unsigned char*& out, const T& value)
{
    std::memcpy(out, &value, sizeof value);
    out += sizeof value;
}

template<class T>
void take(const unsigned char*& in, T& value)
{
    std::memcpy(&value, in, sizeof value);
    in += sizeof value;
}

// The order of the put calls is the stored format, and decodePoints must take the fields in the
// same order.
std::string encodePoints(const std::vector<TrackPoint>& points)
{
    std::vector<unsigned char> bytes(points.size() * kRecordSize);
    unsigned char* out = bytes.data();
    for (const TrackPoint& point : points)
    {
        put(out, point.x);
        put(out, point.y);
        put(out, point.z);
        put(out, point.distance);
        put(out, point.heading);
        // Cast to a fixed 64 bits, so the record does not depend on the type TimeValue counts in.
        put(out, std::int64_t(point.time.count()));
        put(out, point.longitude);
        put(out, point.latitude);
        put(out, point.altitude);
    }
    return ulvo::base64Encode(bytes.data(), bytes.size());
}

bool isFinite(const TrackPoint& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z) &&
           std::isfinite(point.distance) && std::isfinite(point.heading) && std::isfinite(point.longitude) &&
           std::isfinite(point.latitude) && std::isfinite(point.altitude);
}

// Whole records only; a point that is not finite is dropped.
std::vector<TrackPoint> decodePoints(const std::vector<std::uint8_t>& bytes)
{
    std::vector<TrackPoint> points;
    points.reserve(bytes.size() / kRecordSize);
    const unsigned char* in = bytes.data();
    // The integer division leaves a trailing part out: 150 bytes give two records, and the last 6
    // bytes are not read.
    for (std::size_t n = bytes.size() / kRecordSize; n > 0; --n)
    {
        TrackPoint point;
        std::int64_t time = 0;
        take(in, point.x);
        take(in, point.y);
        take(in, point.z);
        take(in, point.distance);
        take(in, point.heading);
        take(in, time);
        take(in, point.longitude);
        take(in, point.latitude);
        take(in, point.altitude);
        point.time = TimeValue(time);
        if (isFinite(point))
            points.push_back(point);
    }
    return points;
}

// A text that is no Base64 gives the groups before the fault.
std::vector<std::uint8_t> decodeBase64(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    try
    {
        ulvo::base64Decode(text.data(), text.size(), bytes);
    }
    catch (const ulvo::Exception&)
    {
    }
    return bytes;
}

// The stored form of the source path: the enclosing log context's, when there is one.
ulvo::String storedSourcePath(const ulvo::Archive& archive, const ulvo::String& path)
{
    // Searched from the back, so the entry added last wins when several log contexts are nested.
    // An address is cast to GuardedObject unchecked, so only pointers to such objects may be put
    // into the context; the dynamic_cast then picks out a LogContext.
    const auto& context = archive.context();
    for (auto entry = context.rbegin(); entry != context.rend(); ++entry)
    {
        if (entry->kind() != ulvo::Variant::Kind::Address)
            continue;
        auto* object = static_cast<ulvo::GuardedObject*>(entry->toPointer());
        if (auto* logContext = dynamic_cast<LogContext*>(object))
            return logContext->makeRelativePath(path);
    }
    return path;
}

void serializeLapOrMode(ulvo::Archive& archive, std::int32_t& lapOrMode)
{
    ulvo::String text = archive.isLoading() ? ulvo::String() : lapOrModeText(lapOrMode);
    if (archive.namedValue(L"lap_or_mode", text) && archive.isLoading())
        lapOrMode = lapOrModeFromText(text);
}

void serializeTimeRange(ulvo::Archive& archive, TimeValue& low, TimeValue& high)
{
    serializeTimeValue(archive, L"time_min", low);
    serializeTimeValue(archive, L"time_max", high);
    // Keeps low <= high for times read in the wrong order, such as 900 and 200, which become 200
    // and 900. Saving writes them as they are.
    if (archive.isLoading() && high < low)
        std::swap(low, high);
}

void serializeData(ulvo::Archive& archive, std::vector<TrackPoint>& points, bool& changed)
{
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"data"))
        return;
    int version = 0;
    archive.namedValue(L"version", version);
    if (!archive.isLoading())
    {
        if (!points.empty())
        {
            std::string bin = encodePoints(points);
            archive.namedValue(L"bin", bin);
        }
        return;
    }
    std::string bin;
    archive.namedValue(L"bin", bin);
    if (bin.empty())
        return;
    // Set before the checks, so that updateBounds also runs when the data is refused and the
    // earlier points stay.
    changed = true;
    // Four characters stand for three bytes, so 96 characters count as 72 bytes, one record. The
    // size is judged before decoding, and dividing first keeps the product from overflowing.
    if (version != 0 || bin.size() / 4 * 3 > kMaxDecodedBytes)
        return;
    const std::vector<std::uint8_t> bytes = decodeBase64(bin);
    // Without one whole record the points stay as they were. From one record on they are replaced,
    // even by an empty list when no record is finite.
    if (bytes.size() < kRecordSize)
        return;
    points = decodePoints(bytes);
}

} // namespace

// A lap is written as its number and a mode by its name, so 3 gives "3" and -1 gives "All". A
// negative value that is not in the table gives an empty text.
ulvo::String lapOrModeText(std::int32_t lapOrMode)
{
    if (lapOrMode >= 0)
        return ulvo::String::Format(L"%d", lapOrMode);
    for (const LapOrModeName& name : kLapOrModeNames)
        if (name.value == lapOrMode)
            return name.text;
    return ulvo::String();
}

// Numbers are tried before names. Those down to -3 are taken as they are and lower ones become -6,
// so "-5" gives -6 while "View" gives -5. A text that is neither gives lap 0.
std::int32_t lapOrModeFromText(const ulvo::String& text)
{
    long number = 0;
    if (text.ToLong(&number))
        return number >= -3 ? std::int32_t(number) : -6;
    for (const LapOrModeName& name : kLapOrModeNames)
        if (text.CmpNoCase(name.text) == 0)
            return name.value;
    return 0;
}

// Saves and loads through the same calls, the archive deciding the direction, so each name here is
// part of the stored format.
void TrackParams::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"source", source);
    serializeLapOrMode(archive, lapOrMode);
    archive.namedValue(L"type", trackType);
    archive.namedValue(L"is_g_sensor", isGSensor);
    archive.namedValue(L"offset", offset);
    archive.namedValue(L"multiplier", multiplier);
    archive.namedValue(L"start_angle", startAngle);
    archive.namedValue(L"inverted", inverted);
    archive.namedValue(L"yaw_g_channel", yawGChannel);
    archive.namedValue(L"speed_channel", speedChannel);
    archive.namedValue(L"use_average_offset", useAverageOffset);
    archive.namedValue(L"use_gps_track_mapping", useGpsTrackMapping);
    archive.namedValue(L"use_gps_position", useGpsPosition);
    archive.namedValue(L"gps_error_rejection", gpsErrorRejection);
    archive.namedValue(L"gps_smoothing", gpsSmoothing);
    unsigned smoothSamples = gpsSmoothSamples;
    if (archive.namedValue(L"gps_smooth_samples", smoothSamples))
        gpsSmoothSamples = smoothSamples;
    archive.namedValue(L"latitude_channel", latitudeChannel);
    archive.namedValue(L"longitude_channel", longitudeChannel);
    archive.namedValue(L"gps_valid_channel", gpsValidChannel);
    archive.namedValue(L"altitude_channel", altitudeChannel);
    archive.namedValue(L"point_reduction_distance", pointReductionDistance);
    archive.namedValue(L"point_reduction_angle_deg", pointReductionAngleDeg);
    serializeTimeRange(archive, timeMin, timeMax);
    serializeTrackList(archive, L"segments", segments);
    serializeTrackList(archive, L"gps_waypoints", gpsWaypoints);
    archive.namedValue(L"line_width", lineWidth);
    archive.namedValue(L"rotation", rotation);
    archive.namedValue(L"always_recalculate", alwaysRecalculate);
    // Leaves the child only at the end of the function, so a value added after this point would be
    // stored inside gps_lap_beacons.
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(L"gps_lap_beacons"))
        gpsLapBeacons.serialize(archive);
}

void Track::serialize(ulvo::Archive& archive, bool withData)
{
    const bool loading = archive.isLoading();
    if (!loading && m_source.valid())
        params.source = storedSourcePath(archive, m_source->getFileName());
    archive.namedValue(L"name", name);
    archive.namedValue(L"custom_data", customData);
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"params"))
            params.serialize(archive);
    }
    if (loading)
        updateLapBeacons();
    // Points that will be calculated anew are left out unless the caller asks for them.
    if (!loading && !withData && params.alwaysRecalculate)
        return;
    bool changed = false;
    serializeData(archive, points, changed);
    if (changed)
        updateBounds();
}

bool Track::saveToFile(const ulvo::String& path)
{
    // The flag is off while writing, so the file says false and applyDefaults will leave the
    // loaded parameters alone. The points are stored either way, as serialize gets withData. The
    // member gets its old value back whether or not the save succeeded.
    const bool recalculate = params.alwaysRecalculate;
    params.alwaysRecalculate = false;
    bool saved = false;
    try
    {
        ulvo::ArchiveXml archive(path, ulvo::Archive::kSaving);
        archive.enterChild(L"track");
        serialize(archive, true);
        archive.leaveChild();
        // saved is set only after commit returns, so an exception there also counts as a failed
        // save.
        archive.commit();
        saved = true;
    }
    catch (const ulvo::Exception&)
    {
    }
    params.alwaysRecalculate = recalculate;
    return saved;
}

bool Track::loadFromFile(const ulvo::String& path)
{
    try
    {
        ulvo::ArchiveXml archive(path, ulvo::Archive::kLoading);
        if (!archive.enterChild(L"track"))
            return false;
        serialize(archive, true);
        archive.leaveChild();
        return true;
    }
    catch (const ulvo::Exception&)
    {
        return false;
    }
}

} // namespace ryn
