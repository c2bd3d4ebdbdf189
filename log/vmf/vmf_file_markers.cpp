#include "vmf_file.h"

#include "vmf_ids.h"
#include "vmf_values.h"

#include "log_marker.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <array>
#include <map>

namespace ryn::vmf
{

namespace
{

constexpr std::array<std::uint8_t, 27> kBeaconCodes = {40,  47,  54,  62,  69,  76,  84,  92,  99,
                                                       106, 114, 121, 128, 136, 143, 150, 158, 165,
                                                       172, 180, 187, 195, 202, 210, 217, 224, 231};

std::uint8_t normaliseBeaconCode(std::uint8_t code)
{
    if (code >= 5 && code <= 35)
        return 32;
    for (std::uint8_t t : kBeaconCodes)
        if (t <= code && code <= t + 5)
            return static_cast<std::uint8_t>(t + 2);
    return code;
}

bool isBeaconType(std::int32_t type)
{
    return type == -1 || type == 255;
}

// Civil date of a Julian day number.
void civilFromJulianDay(std::int64_t jdn, int& year, int& month, int& day)
{
    const std::int64_t a = jdn + 32044;
    const std::int64_t b = (4 * a + 3) / 146097;
    const std::int64_t c = a - 146097 * b / 4;
    const std::int64_t d = (4 * c + 3) / 1461;
    const std::int64_t e = c - 1461 * d / 4;
    const std::int64_t m = (5 * e + 2) / 153;
    day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    month = static_cast<int>(m + 3 - 12 * (m / 10));
    year = static_cast<int>(100 * b + d - 4800 + m / 10);
}

void fillRecord(MarkerRecord& record, const Marker& marker, bool& saturated)
{
    const std::int64_t ms = marker.time / 1000000;
    saturated = ms > 0xFFFFFFFFLL;
    record.time = saturated ? 0xFFFFFFFFu : static_cast<std::uint32_t>(std::max<std::int64_t>(ms, 0));
    record.beaconCode = marker.beacon;
    record.type = static_cast<std::int32_t>(marker.type);
    record.lapEnabled = marker.enabledLap;
    record.visible = marker.visible;
    record.split = marker.isSplit;
    record.title = marker.title;
    record.message = marker.message;
    const std::int64_t ofDay = marker.rtcTimeOfDay;
    const std::int64_t seconds = ofDay / 1000000000;
    record.hours = static_cast<std::uint8_t>(seconds / 3600);
    record.minutes = static_cast<std::uint8_t>(seconds / 60 % 60);
    record.seconds = static_cast<std::uint8_t>(seconds % 60);
    record.milliseconds = static_cast<std::uint16_t>(ofDay % 1000000000 / 1000000);
    int year = 2000;
    int month = 1;
    int day = 1;
    if (marker.rtcDate != 0)
        civilFromJulianDay(marker.rtcDate, year, month, day);
    record.year = static_cast<std::uint16_t>(year);
    record.month = static_cast<std::uint8_t>(month);
    record.day = static_cast<std::uint8_t>(day);
}

} // namespace

void File::readMarkers()
{
    m_markers.clear();
    m_defaultBeacon = valueOr<std::uint8_t>(m_logger, kVidDefaultBeacon, 0);
    const int count = BL5_getItemCount(m_logger, kTidMarker);
    for (int i = 0; i < count; ++i)
    {
        BL5_Item item = BL5_getItem(m_logger, kTidMarker, i);
        MarkerRecord record;
        record.bookmark = BL5_createBookmark(item);
        record.milliseconds = valueOr<std::uint16_t>(item, kVidMilliseconds, 0);
        record.seconds = valueOr<std::uint8_t>(item, kVidSeconds, 0);
        record.minutes = valueOr<std::uint8_t>(item, kVidMinutes, 0);
        record.hours = valueOr<std::uint8_t>(item, kVidHours, 0);
        record.day = valueOr<std::uint8_t>(item, kVidDay, 0);
        record.month = valueOr<std::uint8_t>(item, kVidMonth, 0);
        record.year = valueOr<std::uint16_t>(item, kVidYear, 0);
        record.beaconCode = valueOr<std::uint8_t>(item, kVidBeacon, 0);
        record.time = valueOr<std::uint32_t>(item, kVidTime, 0);
        record.visible = valueOr<std::uint8_t>(item, kVidVisible, 1);
        record.split = valueOr<std::uint8_t>(item, kVidSplit, 0);
        record.title = readText(item, kVidTitle);
        record.message = readText(item, kVidMessage);
        if (const auto type = readValue<std::uint8_t>(item, kVidType))
            record.type = *type;
        if (const auto lap = readValue<std::uint8_t>(item, kVidLapEnabled))
            record.lapEnabled = *lap;
        else
            record.lapEnabled = record.beaconCode > 2 ? 1 : 0;
        if (isBeaconType(record.type))
            record.beaconCode = normaliseBeaconCode(record.beaconCode);
        m_markers.push_back(std::move(record));
    }
    std::stable_sort(m_markers.begin(), m_markers.end(),
                     [](const MarkerRecord& a, const MarkerRecord& b) { return a.time < b.time; });
    if (m_defaultBeacon == 0)
    {
        m_defaultBeacon = kFallbackBeacon;
        for (const MarkerRecord& record : m_markers)
            if (record.beaconCode > 2 && isBeaconType(record.type))
            {
                m_defaultBeacon = record.beaconCode;
                break;
            }
    }
}

void File::writeMarkerItem(BL5_Item item, const MarkerRecord& record, unsigned parts)
{
    if (parts & kMarkerClock)
    {
        if (!(parts & kMarkerDateNeedsMonth) || record.month != 0)
        {
            writeValue<std::uint16_t>(item, kVidYear, record.year);
            writeValue<std::uint8_t>(item, kVidMonth, record.month);
            writeValue<std::uint8_t>(item, kVidDay, record.day);
        }
        writeValue<std::uint8_t>(item, kVidHours, record.hours);
        writeValue<std::uint8_t>(item, kVidMinutes, record.minutes);
        writeValue<std::uint8_t>(item, kVidSeconds, record.seconds);
        writeValue<std::uint16_t>(item, kVidMilliseconds, record.milliseconds);
    }
    if (parts & kMarkerType)
    {
        if (record.type < 0)
            BL5_deleteValue(item, kVidType);
        else
            writeValue<std::uint8_t>(item, kVidType,
                                     record.type >= 32 ? 255 : static_cast<std::uint8_t>(record.type));
    }
    writeValue<std::uint8_t>(item, kVidBeacon, record.beaconCode);
    writeValue<std::uint32_t>(item, kVidTime, record.time);
    if (parts & kMarkerFlags)
    {
        writeValue<std::uint8_t>(item, kVidLapEnabled, record.lapEnabled);
        writeValue<std::uint8_t>(item, kVidVisible, record.visible);
        writeValue<std::uint8_t>(item, kVidSplit, record.split);
    }
    if (parts & kMarkerTexts)
    {
        writeText(item, kVidTitle, record.title, true);
        writeText(item, kVidMessage, record.message, true);
    }
}

void File::writeMarkers(std::uint8_t defaultBeacon, const std::vector<Marker>& list)
{
    ensureSession();
    m_defaultBeacon = defaultBeacon;
    writeValue<std::uint8_t>(m_logger, kVidDefaultBeacon, defaultBeacon);
    std::map<ulvo::Uuid, MarkerRecord> stored;
    for (MarkerRecord& record : m_markers)
        stored.emplace(record.identifier, std::move(record));
    m_markers.clear();
    std::size_t saturated = 0;
    for (const Marker& marker : list)
    {
        if (m_markers.size() == kMaxMarkers)
        {
            warn(ulvo::translate("Only the first %0 of %1 markers were saved.")
                     .arg(static_cast<unsigned long long>(kMaxMarkers))
                     .arg(static_cast<unsigned long long>(list.size())));
            break;
        }
        MarkerRecord record;
        BL5_Item item = nullptr;
        if (auto found = stored.find(marker.identifier); found != stored.end())
        {
            record = std::move(found->second);
            stored.erase(found);
            item = record.bookmark >= 0 ? BL5_getBookmark(m_session.handle(), record.bookmark) : nullptr;
        }
        if (!item)
        {
            item = Brindle5::Item::appendItem(m_logger, kTidMarker);
            record.bookmark = BL5_createBookmark(item);
        }
        bool clipped = false;
        fillRecord(record, marker, clipped);
        saturated += clipped ? 1 : 0;
        writeMarkerItem(item, record);
        m_markers.push_back(std::move(record));
    }
    if (saturated)
        warn(ulvo::translate(
                 "%0 marker times past the 32-bit millisecond range were stored as the largest time.")
                 .arg(static_cast<unsigned long long>(saturated)));
    for (const auto& [identifier, record] : stored)
        if (BL5_Item item =
                record.bookmark >= 0 ? BL5_getBookmark(m_session.handle(), record.bookmark) : nullptr)
            BL5_deleteItem(item);
}

} // namespace ryn::vmf
