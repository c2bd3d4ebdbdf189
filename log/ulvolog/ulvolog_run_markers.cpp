#include "setup_item.h"
#include "ulvolog_run.h"

#include "log_timeparts.h"

#include "ulvo_brindleitem.h"

#include <algorithm>
#include <limits>

namespace ryn
{

namespace
{

constexpr std::uint16_t kTidMarker = 137;
constexpr std::uint16_t kVidMarkerTicks = 13521;
constexpr std::uint16_t kVidMarkerMilliseconds = 1018;
constexpr std::uint16_t kVidMarkerKind = 6047;
constexpr std::uint16_t kVidMarkerBeacon = 1074;
constexpr std::uint16_t kVidMarkerEnabled = 1097;
constexpr std::uint16_t kVidMarkerVisible = 1104;
constexpr std::uint16_t kVidMarkerSplit = 6017;
constexpr std::uint16_t kVidMarkerTitle = 1002;
constexpr std::uint16_t kVidMarkerDescription = 1135;
constexpr std::uint16_t kVidMarkerHours = 1070;
constexpr std::uint16_t kVidMarkerMinutes = 1069;
constexpr std::uint16_t kVidMarkerSeconds = 1068;
constexpr std::uint16_t kVidMarkerClockMs = 1067;
constexpr std::uint16_t kVidMarkerDay = 1071;
constexpr std::uint16_t kVidMarkerMonth = 1072;
constexpr std::uint16_t kVidMarkerYear = 1073;
constexpr std::uint16_t kVidRunLapBeacon = 1117;
constexpr std::int64_t kMarkerNsPerSecond = 1000000000;

struct MarkerCivilDate
{
    int year;
    int month;
    int day;
};

bool markerLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int markerDaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && markerLeapYear(year) ? 29 : kDays[month - 1];
}

// Julian day number of a Gregorian date and back.
std::int64_t markerJulianDay(const MarkerCivilDate& date)
{
    const int a = (14 - date.month) / 12;
    const std::int64_t y = date.year + 4800 - a;
    const std::int64_t m = date.month + 12 * a - 3;
    return date.day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

MarkerCivilDate markerCivilDate(std::int64_t julianDay)
{
    const std::int64_t a = julianDay + 32044;
    const std::int64_t b = (4 * a + 3) / 146097;
    const std::int64_t c = a - 146097 * b / 4;
    const std::int64_t d = (4 * c + 3) / 1461;
    const std::int64_t e = c - 1461 * d / 4;
    const std::int64_t m = (5 * e + 2) / 153;
    return {static_cast<int>(100 * b + d - 4800 + m / 10), static_cast<int>(m + 3 - 12 * (m / 10)),
            static_cast<int>(e - (153 * m + 2) / 5 + 1)};
}

MarkerType markerKindOf(BL5_Item item)
{
    std::uint8_t kind = 0;
    if (kps::Item::readValue(item, kVidMarkerKind, kind))
        return static_cast<MarkerType>(kind);
    const auto beacon = kps::Item::valueOr<std::uint8_t>(item, kVidMarkerBeacon, 0);
    return beacon <= 3 ? static_cast<MarkerType>(beacon) : MarkerType::Beacon;
}

void markerReadClock(BL5_Item item, Marker& marker)
{
    const std::int64_t seconds = kps::Item::valueOr<std::uint8_t>(item, kVidMarkerHours, 0) * 3600 +
                                 kps::Item::valueOr<std::uint8_t>(item, kVidMarkerMinutes, 0) * 60 +
                                 kps::Item::valueOr<std::uint8_t>(item, kVidMarkerSeconds, 0);
    marker.rtcTimeOfDay = seconds * kMarkerNsPerSecond +
                          std::int64_t(kps::Item::valueOr<std::uint16_t>(item, kVidMarkerClockMs, 0)) * 1000000;
    marker.rtcDate = 0;
    const int month = kps::Item::valueOr<std::uint8_t>(item, kVidMarkerMonth, 0);
    if (month == 0 || month > 12)
        return;
    int year = kps::Item::valueOr<std::uint16_t>(item, kVidMarkerYear, 0);
    year += year < 80 ? 2000 : year < 100 ? 1900 : 0;
    const int day = kps::Item::valueOr<std::uint8_t>(item, kVidMarkerDay, 0);
    if (day == 0 || day > 31 || year < 1400 || year > 9999 || day > markerDaysInMonth(year, month))
        return;
    marker.rtcDate = markerJulianDay({year, month, day});
}

template<class T>
void markerWriteIfChanged(BL5_Item item, std::uint16_t vid, T value)
{
    T stored{};
    if (!kps::Item::readValue(item, vid, stored) || stored != value)
        BL5_setValue(item, vid, &value, sizeof value);
}

void markerWriteText(BL5_Item item, std::uint16_t vid, const ulvo::String& text)
{
    BL5_setUtf16(item, vid, Brindle5::toUtf16(text).c_str());
}

void markerWriteClock(BL5_Item item, const Marker& marker)
{
    LogTimeParts parts;
    LogTimeParts::fromNanoseconds(marker.rtcTimeOfDay, parts);
    markerWriteIfChanged<std::uint8_t>(item, kVidMarkerHours, static_cast<std::uint8_t>(parts.hours));
    markerWriteIfChanged<std::uint8_t>(item, kVidMarkerMinutes, static_cast<std::uint8_t>(parts.minutes));
    markerWriteIfChanged<std::uint8_t>(item, kVidMarkerSeconds, static_cast<std::uint8_t>(parts.seconds));
    markerWriteIfChanged<std::uint16_t>(item, kVidMarkerClockMs,
                                        static_cast<std::uint16_t>(parts.milliseconds()));
    const MarkerCivilDate date =
        marker.rtcDate != 0 ? markerCivilDate(marker.rtcDate) : MarkerCivilDate{2000, 1, 1};
    markerWriteIfChanged<std::uint8_t>(item, kVidMarkerDay, static_cast<std::uint8_t>(date.day));
    markerWriteIfChanged<std::uint8_t>(item, kVidMarkerMonth, static_cast<std::uint8_t>(date.month));
    markerWriteIfChanged<std::uint16_t>(item, kVidMarkerYear, static_cast<std::uint16_t>(date.year));
}

} // namespace

void UlvoLogRun::readMarkers(LogDataMarkerInfo& list, std::int64_t runStart)
{
    const int count = BL5_getItemCount(m_item, kTidMarker);
    for (int i = 0; i < count; ++i)
    {
        const BL5_Item item = BL5_getItem(m_item, kTidMarker, i);
        const std::int64_t offset =
            ulvoTicksToNs(kps::Item::valueOr<std::uint64_t>(item, kVidMarkerTicks, 0), m_resolution);
        Marker marker(markerKindOf(item), runStart + offset);
        marker.beacon = kps::Item::valueOr<std::uint8_t>(item, kVidMarkerBeacon, 0);
        marker.enabledLap = kps::Item::valueOr<std::uint8_t>(item, kVidMarkerEnabled, 1) != 0;
        marker.visible = kps::Item::valueOr<std::uint8_t>(item, kVidMarkerVisible, 1) != 0;
        marker.isSplit = kps::Item::valueOr<std::uint8_t>(item, kVidMarkerSplit, 0) != 0;
        Brindle5::Item::readUtf16(item, kVidMarkerTitle, marker.title);
        Brindle5::Item::readUtf16(item, kVidMarkerDescription, marker.message);
        markerReadClock(item, marker);
        m_markerItems[marker.identifier] = item;
        list.markers.push_back(std::move(marker));
    }
}

BL5_Item UlvoLogRun::markerItemFor(const Marker& marker)
{
    const auto found = m_markerItems.find(marker.identifier);
    if (found != m_markerItems.end() && kps::Item::isAttached(found->second) &&
        BL5_getParent(found->second) == m_item)
        return found->second;
    const BL5_Item item = Brindle5::Item::appendItem(m_item, kTidMarker);
    m_markerItems[marker.identifier] = item;
    return item;
}

void UlvoLogRun::writeMarkers(MarkerIterator first, MarkerIterator end, std::uint8_t lapBeacon,
                              std::int64_t runStart)
{
    markerWriteIfChanged<std::uint8_t>(m_item, kVidRunLapBeacon, lapBeacon);
    std::set<BL5_Item> written;
    for (auto marker = first; marker != end; ++marker)
    {
        const BL5_Item item = markerItemFor(*marker);
        if (!item)
            continue;
        writeMarker(item, *marker, runStart);
        written.insert(item);
    }
    for (int i = BL5_getItemCount(m_item, kTidMarker) - 1; i >= 0; --i)
    {
        const BL5_Item item = BL5_getItem(m_item, kTidMarker, i);
        if (!written.contains(item))
            BL5_deleteItem(item);
    }
}

void UlvoLogRun::writeMarker(BL5_Item item, const Marker& marker, std::int64_t runStart)
{
    // Markers before the run start are kept at its start: ticks are unsigned.
    const std::int64_t offset = std::max<std::int64_t>(marker.time - runStart, 0);
    std::uint64_t ticks = 0;
    // A marker that did not move keeps its ticks: converting its time back could lose one.
    const bool moved =
        !kps::Item::readValue(item, kVidMarkerTicks, ticks) || ulvoTicksToNs(ticks, m_resolution) != offset;
    if (moved)
        ticks = static_cast<std::uint64_t>(ulvoNsToTicks(offset, m_resolution));
    markerWriteIfChanged<std::uint64_t>(item, kVidMarkerTicks, ticks);
    markerWriteIfChanged<std::uint32_t>(item, kVidMarkerMilliseconds,
                                        static_cast<std::uint32_t>(std::min<std::int64_t>(
                                            offset / 1000000, std::numeric_limits<std::uint32_t>::max())));
    if (marker.type == MarkerType::Undefined)
        BL5_deleteValue(item, kVidMarkerKind);
    else
        markerWriteIfChanged<std::uint8_t>(item, kVidMarkerKind, static_cast<std::uint8_t>(marker.type));
    markerWriteIfChanged<std::uint8_t>(item, kVidMarkerBeacon, marker.beacon);
    markerWriteIfChanged<std::uint8_t>(item, kVidMarkerEnabled, marker.enabledLap ? 1 : 0);
    markerWriteIfChanged<std::uint8_t>(item, kVidMarkerVisible, marker.visible ? 1 : 0);
    markerWriteIfChanged<std::uint8_t>(item, kVidMarkerSplit, marker.isSplit ? 1 : 0);
    markerWriteText(item, kVidMarkerTitle, marker.title);
    markerWriteText(item, kVidMarkerDescription, marker.message);
    markerWriteClock(item, marker);
}

} // namespace ryn
