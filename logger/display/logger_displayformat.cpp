/*
 * Translates between the byte layouts of the loggers and the program's own types: it builds
 * command packets and decodes logger information, page geometry, run records and downloaded pages.
 * Multi-byte numbers written or assembled here are little-endian. The decoders take bare pointers
 * and check no length, so the caller must supply a complete record. Page functions step through a
 * chunk by the geometry's stride and do not validate it themselves; geometryError is the test for
 * that. Run start times are local wall-clock values, which LocalStartConverter turns into UTC,
 * keeping the offsets of each day for later records.
 */
#include "logger_displayformat.h"

#include "ulvo_fs_path.h"
#include "ulvo_pageecc.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

namespace ryn::display
{

namespace
{

constexpr std::size_t kFirmwareNameWidth = 8;
constexpr std::size_t kFirmwareVersionWidth = 5;
constexpr std::uint32_t kEccBlock = 256;

// The field cut or padded with blanks to `width`; characters outside ASCII cannot be sent.
void putAsciiField(std::uint8_t* into, const std::wstring& text, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
    {
        const wchar_t c = i < text.size() ? text[i] : L' ';
        // NUL fails the first test and becomes '?' like a character outside ASCII, so the field
        // holds no zero byte. "AB" at width 5 gives "AB" and three blanks.
        into[i] = c > 0 && c < 0x80 ? static_cast<std::uint8_t>(c) : '?';
    }
}

std::string fixedText(const std::uint8_t* at, std::size_t width, bool trim)
{
    std::string text(reinterpret_cast<const char*>(at), width);
    if (trim)
    {
        // The length 7 is given because the set itself contains a NUL, at which a plain C string
        // would end. Blanks and NULs inside the text stay; only the tail is cut.
        const std::size_t end = text.find_last_not_of(std::string(" \t\r\n\v\f\0", 7));
        text.erase(end == std::string::npos ? 0 : end + 1);
    }
    return text;
}

// Pads to five digits, so 42 reads "00042"; the largest 16-bit value, 65535, already has five.
std::string serialText(std::uint16_t serial)
{
    std::string digits = std::to_string(serial);
    if (digits.size() < 5)
        digits.insert(0, 5 - digits.size(), '0');
    return digits;
}

double readDouble(const std::uint8_t* at)
{
    // Assembled from the highest byte down, so neither the host's byte order nor the alignment of
    // the record matters. Seven bytes ending in F0, then 3F, with zeros before them, give 1.0.
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | at[i];
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The fields after the serial number, which both layouts hold in the same order.
LoggerInfo infoFrom(const std::uint8_t* raw, std::size_t serialAt, std::size_t lifeAt, bool trim)
{
    // From lifeAt the fields take 4, 8, 5, 8 and 5 bytes, 30 in all. The raw block must therefore
    // hold 32 bytes for a PX10 and 42 for a display logger.
    LoggerInfo info;
    info.serialNumber = serialText(readU16(raw + serialAt));
    info.lifeTimer = readU32(raw + lifeAt);
    info.odometerKm = readDouble(raw + lifeAt + 4);
    info.bootVersion = fixedText(raw + lifeAt + 12, 5, trim);
    info.titleLine = fixedText(raw + lifeAt + 17, 8, trim);
    info.version = fixedText(raw + lifeAt + 25, 5, trim);
    return info;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // Counts years from March, so that the leap day comes last and month lengths follow one
    // formula. 2000-03-01 is day 0 of era 5: 5 * 146097 - 719468 = 11017.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

ulvo::SYSTEMTIME civilFromSeconds(std::int64_t seconds)
{
    // Rounds down, also before 1970: second -1 belongs to day -1, at second 86399 of it. Plain
    // division would give day 0 and a negative time of day.
    const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    const std::int64_t secondOfDay = seconds - days * 86400;
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(z - era * 146097);
    // The corrections keep a leap day in its own year: day 1460 gives 1459 / 365 = 3, where 1460 /
    // 365 would already give 4.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    ulvo::SYSTEMTIME time{};
    // January and February close a year counted from March, so they belong to the next calendar
    // year.
    time.wYear = static_cast<std::uint16_t>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2));
    time.wMonth = static_cast<std::uint16_t>(month);
    time.wDay = static_cast<std::uint16_t>(dayOfYear - (153 * mp + 2) / 5 + 1);
    time.wHour = static_cast<std::uint16_t>(secondOfDay / 3600);
    time.wMinute = static_cast<std::uint16_t>(secondOfDay / 60 % 60);
    time.wSecond = static_cast<std::uint16_t>(secondOfDay % 60);
    return time;
}

std::optional<long> offsetAtUtc(std::int64_t seconds)
{
    std::tm zone{};
    const auto utc = static_cast<std::time_t>(seconds);
    if (!::localtime_r(&utc, &zone))
        return std::nullopt;
    return zone.tm_gmtoff;
}

// The zone's offset from UTC in seconds at a local wall-clock time given as seconds since 1970.
// localtime_r keeps the zone it read once; mktime reads the zone file again on every call.
std::optional<long> localOffsetAt(std::int64_t wallClock)
{
    // Example: the offset goes from 3600 to 7200 at 01:00 UTC. Wall-clock 01:30 read as UTC gives
    // 7200, but the second look, at 23:30 UTC the day before, gives the right 3600.
    std::optional<long> offset = offsetAtUtc(wallClock);
    // Twice: the offset at the wall-clock time read as UTC may differ across a change of offset.
    if (offset)
        offset = offsetAtUtc(wallClock - *offset);
    return offset;
}

} // namespace

Packet commandPacket(std::uint8_t code, std::uint32_t parameter)
{
    Packet packet{};
    packet[0] = code;
    setPacketParameter(packet, parameter);
    return packet;
}

void setPacketParameter(Packet& packet, std::uint32_t parameter)
{
    // Lowest byte first, in bytes 16 to 19: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        packet[16 + i] = static_cast<std::uint8_t>(parameter >> (8 * i));
}

Packet firmwarePacket(const ulvo::String& path)
{
    const std::wstring stem = ulvo::fs::stem(path).ToStdWstring();
    // The last dash divides name from version, so a name may contain dashes: the stem "AB-C-1.02"
    // gives "AB-C" and "1.02", each padded to its width. Both fields end at byte 13, ahead of the
    // parameter.
    const std::size_t dash = stem.rfind(L'-');
    Packet packet = commandPacket(FirmwareUpload);
    if (dash == std::wstring::npos)
    {
        putAsciiField(packet.data() + 1, L"UNKNOWN ", kFirmwareNameWidth);
        putAsciiField(packet.data() + 9, L"-----", kFirmwareVersionWidth);
        return packet;
    }
    putAsciiField(packet.data() + 1, stem.substr(0, dash), kFirmwareNameWidth);
    putAsciiField(packet.data() + 9, stem.substr(dash + 1), kFirmwareVersionWidth);
    return packet;
}

LoggerInfo px10Info(const std::uint8_t* raw)
{
    return infoFrom(raw, 0, 2, false);
}

LoggerInfo displayInfo(const std::uint8_t* raw)
{
    // Bytes 0 and 1 hold the layout version and bytes 4 to 11 the page geometry, hence the gap
    // between serial number and life timer.
    return infoFrom(raw, 2, 12, true);
}

std::uint16_t displayInfoVersion(const std::uint8_t* raw)
{
    return readU16(raw);
}

PageGeometry displayGeometry(const std::uint8_t* raw)
{
    return {readU32(raw + 4), readU32(raw + 8)};
}

std::optional<ulvo::String> geometryError(const PageGeometry& geometry)
{
    // An ECC size of zero means pages without ECC. Otherwise the data must divide into 256-byte
    // blocks with at least 3 ECC bytes each: 2048 data bytes need 24 or more.
    const bool eccFits =
        geometry.ecc == 0 || (geometry.data % kEccBlock == 0 &&
                              geometry.ecc >= geometry.data / kEccBlock * 3 && geometry.ecc <= kMaxPageData);
    if (geometry.data != 0 && geometry.data <= kMaxPageData && eccFits)
        return std::nullopt;
    return ulvo::translate(L"Invalid logger geometry: page size %0, ECC size %1")
        .arg(static_cast<unsigned long>(geometry.data))
        .arg(static_cast<unsigned long>(geometry.ecc));
}

ulvo::SYSTEMTIME LocalStartConverter::toUtc(const std::uint8_t* record)
{
    // The record starts with year since 2000, month, day, hour, minute and second, one byte each.
    const std::int64_t day = daysFromCivil(2000 + record[0], record[1], record[2]);
    const std::int64_t wallClock = day * 86400 + record[3] * 3600 + record[4] * 60 + record[5];
    auto known = days_.find(day);
    // Looks up the offsets at the first and last second of the day once and keeps them, failed
    // lookups included, so further runs of that day need no new lookup here.
    if (known == days_.end())
        known = days_.emplace(day, DayOffsets{localOffsetAt(day * 86400), localOffsetAt(day * 86400 + 86399)})
                    .first;
    const DayOffsets& offsets = known->second;
    if (!offsets.first || !offsets.last)
        return {};
    if (*offsets.first == *offsets.last)
        return civilFromSeconds(wallClock - *offsets.first);
    // The day the offset changes: of the instants that show this wall-clock time, the earlier, as
    // the C library chooses.
    std::optional<std::int64_t> utc;
    for (const long offset : {*offsets.first, *offsets.last})
    {
        const std::int64_t candidate = wallClock - offset;
        // A candidate counts only if the zone really has that offset then. When 7200 falls to 3600
        // at 01:00 UTC, wall-clock 02:30 fits both 00:30 and 01:30 UTC, and 00:30 wins.
        if (offsetAtUtc(candidate) == offset && (!utc || candidate < *utc))
            utc = candidate;
    }
    // No instant shows a wall-clock time that the change skipped. When 3600 rises to 7200 at 01:00
    // UTC, 02:30 is converted with 3600 to 01:30 UTC, which the zone shows as 03:30.
    if (!utc)
    {
        const std::optional<long> offset = localOffsetAt(wallClock);
        if (!offset)
            return {};
        utc = wallClock - *offset;
    }
    return civilFromSeconds(*utc);
}

LogRunItem runItem(const std::uint8_t* record, std::int32_t number, LocalStartConverter& clock)
{
    LogRunItem item;
    item.number = number;
    // A zero month or day is no date, so the start keeps its default value.
    if (record[1] != 0 && record[2] != 0)
        item.start = clock.toUtc(record);
    // Widened before the multiplication; even the largest 32-bit count times 10^9 fits in 64
    // signed bits.
    item.length = TimeValue(static_cast<std::int64_t>(readU32(record + 6)) * 1'000'000'000);
    item.lapBeacons = readU16(record + 10);
    item.download = true;
    return item;
}

std::size_t usedPages(const std::uint8_t* chunk, std::size_t received, const PageGeometry& geometry,
                      std::uint16_t run)
{
    // Page 0 is counted without a look, so a non-empty chunk gives at least 1 and an empty one 0.
    // With run 7 and page words 7, 7, 8, 8 the result is 2.
    for (std::size_t page = 1; page < received; ++page)
    {
        const std::uint16_t word = readU16(chunk + page * geometry.stride());
        if (word == kErasedPage || (run != kAllRuns && word != run))
            return page;
    }
    return received;
}

void checkPages(std::uint8_t* chunk, std::size_t pages, const PageGeometry& geometry, std::uint64_t firstPage,
                std::vector<PageFinding>& findings)
{
    // Pages without ECC bytes have nothing to check against, and the findings stay as they were.
    if (geometry.ecc == 0)
        return;
    for (std::size_t j = 0; j < pages; ++j)
    {
        std::uint8_t* data = chunk + j * geometry.stride();
        // The ECC bytes lie directly behind the page's data. Findings are appended under the page
        // number in the whole download: index 2 of a chunk starting at page 128 is reported as
        // 130.
        if (const std::uint8_t check = ulvo::correctPage(data, geometry.data, data + geometry.data);
            check != ulvo::kEccClean)
            findings.push_back({firstPage + j, check});
    }
}

} // namespace ryn::display
