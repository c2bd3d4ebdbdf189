#include "logger_displayformat.h"

#include "ulvo_fs_path.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cstring>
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
        into[i] = c > 0 && c < 0x80 ? static_cast<std::uint8_t>(c) : '?';
    }
}

std::string fixedText(const std::uint8_t* at, std::size_t width, bool trim)
{
    std::string text(reinterpret_cast<const char*>(at), width);
    if (trim)
    {
        const std::size_t end = text.find_last_not_of(std::string(" \t\r\n\v\f\0", 7));
        text.erase(end == std::string::npos ? 0 : end + 1);
    }
    return text;
}

std::string serialText(std::uint16_t serial)
{
    std::string digits = std::to_string(serial);
    if (digits.size() < 5)
        digits.insert(0, 5 - digits.size(), '0');
    return digits;
}

double readDouble(const std::uint8_t* at)
{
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
    LoggerInfo info;
    info.serialNumber = serialText(readU16(raw + serialAt));
    info.lifeTimer = readU32(raw + lifeAt);
    info.odometerKm = readDouble(raw + lifeAt + 4);
    info.bootVersion = fixedText(raw + lifeAt + 12, 5, trim);
    info.titleLine = fixedText(raw + lifeAt + 17, 8, trim);
    info.version = fixedText(raw + lifeAt + 25, 5, trim);
    return info;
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
    for (int i = 0; i < 4; ++i)
        packet[16 + i] = static_cast<std::uint8_t>(parameter >> (8 * i));
}

Packet firmwarePacket(const ulvo::String& path)
{
    const std::wstring stem = ulvo::fs::stem(path).ToStdWstring();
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
    const bool eccFits =
        geometry.ecc == 0 || (geometry.data % kEccBlock == 0 &&
                              geometry.ecc >= geometry.data / kEccBlock * 3 && geometry.ecc <= kMaxPageData);
    if (geometry.data != 0 && geometry.data <= kMaxPageData && eccFits)
        return std::nullopt;
    return ulvo::translate(L"Invalid logger geometry: page size %0, ECC size %1")
        .arg(static_cast<unsigned long>(geometry.data))
        .arg(static_cast<unsigned long>(geometry.ecc));
}

LogRunItem runItem(const std::uint8_t* record, std::int32_t number)
{
    LogRunItem item;
    item.number = number;
    if (record[1] != 0 && record[2] != 0)
    {
        ulvo::SYSTEMTIME local{};
        local.wYear = static_cast<std::uint16_t>(2000 + record[0]);
        local.wMonth = record[1];
        local.wDay = record[2];
        local.wHour = record[3];
        local.wMinute = record[4];
        local.wSecond = record[5];
        item.start = ulvo::localToUtc(local);
    }
    item.length = TimeValue(static_cast<std::int64_t>(readU32(record + 6)) * 1'000'000'000);
    item.lapBeacons = readU16(record + 10);
    item.download = true;
    return item;
}

std::size_t usedPages(const std::uint8_t* chunk, std::size_t received, const PageGeometry& geometry,
                      std::uint16_t run)
{
    for (std::size_t page = 1; page < received; ++page)
    {
        const std::uint16_t word = readU16(chunk + page * geometry.stride());
        if (word == kErasedPage || (run != kAllRuns && word != run))
            return page;
    }
    return received;
}

} // namespace ryn::display
