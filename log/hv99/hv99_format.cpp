#include "hv99_format.h"

#include "os/codepage.h"

#include <algorithm>
#include <stdexcept>

namespace ryn
{

namespace
{

constexpr std::pair<std::uint16_t, std::uint16_t> kHv99DeviceTypes[] = {
    {100, 3},  {101, 1},  {102, 2},  {114, 4},  {115, 5},  {116, 6},  {117, 7},  {118, 8},  {120, 10},
    {121, 11}, {122, 12}, {123, 13}, {124, 14}, {125, 15}, {126, 16}, {130, 18}, {131, 9},  {136, 17},
    {153, 20}, {154, 22}, {155, 23}, {156, 24}, {157, 25}, {158, 21}, {159, 26}, {160, 27}, {161, 28},
    {164, 29}, {165, 30}, {166, 31}, {180, 32}, {182, 33}, {185, 34}, {186, 35}, {188, 36}, {189, 37},
    {190, 38}, {192, 39}, {195, 40}, {196, 41}, {197, 42}, {202, 44}, {203, 45}, {204, 46}, {205, 47},
    {207, 49}, {210, 50}, {211, 52}, {212, 53}, {213, 54}};

constexpr std::pair<std::uint16_t, std::uint16_t> kHv99ColourTags[] = {
    {10001, 1043}, {10002, 1033}, {10003, 1032}, {10004, 1034}, {10005, 1060}, {10006, 1061}};

std::uint32_t hv99Le32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

void hv99NeedBytes(std::span<const std::uint8_t> blob, std::size_t end)
{
    if (blob.size() < end)
        throw std::runtime_error("read error");
}

// Code points of UTF-8 bytes until a 0, a broken sequence or the end.
std::u32string hv99DecodeUtf8(std::string_view text)
{
    std::u32string points;
    for (std::size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        int extra = 0;
        std::uint32_t point = lead;
        if (lead >= 0x80)
        {
            if ((lead & 0xE0) == 0xC0)
                extra = 1, point = lead & 0x1F;
            else if ((lead & 0xF0) == 0xE0)
                extra = 2, point = lead & 0x0F;
            else if ((lead & 0xF8) == 0xF0)
                extra = 3, point = lead & 0x07;
            else
                break;
        }
        if (i + extra >= text.size() && extra > 0)
            break;
        bool broken = false;
        for (int k = 1; k <= extra; ++k)
        {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80)
            {
                broken = true;
                break;
            }
            point = point << 6 | (next & 0x3F);
        }
        if (broken || point == 0)
            break;
        points.push_back(point);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return points;
}

std::string hv99Cp1252ToUtf8(std::string_view text)
{
    std::wstring wide;
    platform::multiByteToWide(platform::kCodePage1252, text.data(), text.size(), wide);
    std::string utf8;
    platform::wideToMultiByte(platform::kCodePageUtf8, wide.data(), wide.size(), utf8);
    return utf8;
}

std::string hv99Utf8ToCp1252(std::string_view text)
{
    std::wstring wide;
    platform::multiByteToWide(platform::kCodePageUtf8, text.data(), text.size(), wide);
    std::string narrow;
    platform::wideToMultiByte(platform::kCodePage1252, wide.data(), wide.size(), narrow);
    return narrow;
}

} // namespace

std::uint16_t deviceTypeOf(std::uint16_t itemType)
{
    for (const auto& [type, device] : kHv99DeviceTypes)
        if (type == itemType)
            return device;
    return itemType;
}

std::uint16_t hv99Rgb565(std::uint32_t colour)
{
    const std::uint32_t red = colour & 0xFF;
    const std::uint32_t green = (colour >> 8) & 0xFF;
    const std::uint32_t blue = (colour >> 16) & 0xFF;
    return static_cast<std::uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}

std::uint16_t hv99ColourTag(std::uint16_t vid)
{
    for (const auto& [id, tag] : kHv99ColourTags)
        if (id == vid)
            return tag;
    return 0;
}

CodePageTable readCodePageTable(std::span<const std::uint8_t> blob)
{
    CodePageTable table;
    hv99NeedBytes(blob, 4);
    if (hv99Le32(blob, 0) != CodePageTable::kEntries)
        throw std::runtime_error("Unsupported codepage table format");
    hv99NeedBytes(blob, 8);
    table.word = hv99Le32(blob, 4);
    hv99NeedBytes(blob, 8 + 4 * CodePageTable::kEntries);
    for (std::size_t i = 0; i < CodePageTable::kEntries; ++i)
        table.codePoints[i] = hv99Le32(blob, 8 + 4 * i);
    hv99NeedBytes(blob, 8 + 5 * CodePageTable::kEntries);
    std::copy_n(blob.begin() + 8 + 4 * CodePageTable::kEntries, CodePageTable::kEntries, table.bytes.begin());
    return table;
}

std::uint8_t mapCodePoint(const CodePageTable& table, std::uint32_t codePoint)
{
    if (codePoint < 0x80)
        return static_cast<std::uint8_t>(codePoint);
    const auto found = std::lower_bound(table.codePoints.begin(), table.codePoints.end(), codePoint);
    if (found == table.codePoints.end() || *found != codePoint)
        return 0x20;
    return table.bytes[static_cast<std::size_t>(found - table.codePoints.begin())];
}

bool convertHv99Text(const CodePageTable* table, std::span<const std::uint8_t> stored, std::string& out)
{
    const auto zero = std::find(stored.begin(), stored.end(), std::uint8_t{0});
    const auto n = static_cast<std::size_t>(zero - stored.begin());
    const bool marked = n + 1 < stored.size() && stored[n + 1] == 3;
    const std::string_view text(reinterpret_cast<const char*>(stored.data()), n);
    // Plain ASCII reads the same in every encoding here and maps to itself.
    if ((table || marked) &&
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        out.assign(text);
    else if (table)
    {
        out.clear();
        for (char32_t point : hv99DecodeUtf8(marked ? std::string(text) : hv99Cp1252ToUtf8(text)))
            out.push_back(static_cast<char>(mapCodePoint(*table, point)));
    }
    else if (marked)
        out = hv99Utf8ToCp1252(text);
    else
        return false;
    out.push_back('\0');
    return true;
}

} // namespace ryn
