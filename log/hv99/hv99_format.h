#pragma once
// The fixed encodings of the HV99 setup binary: the device type of an item type, colours as
// RGB565 words, and the optional code page table through which texts become device bytes.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace ryn
{

// The word after tag 1040 for a storage item type; types not in the map keep their number.
std::uint16_t deviceTypeOf(std::uint16_t itemType);

// Red in bits 0-7, green 8-15, blue 16-23 (the rest ignored) as the device's RGB565 word.
std::uint16_t hv99Rgb565(std::uint32_t colour);
// The device tag of a colour value id (10001 to 10006); 0 for any other id.
std::uint16_t hv99ColourTag(std::uint16_t vid);

struct CodePageTable
{
    static constexpr std::uint32_t kEntries = 128;

    std::uint32_t word = 0;
    // Ascending Unicode code points and the device byte of each.
    std::array<std::uint32_t, kEntries> codePoints{};
    std::array<std::uint8_t, kEntries> bytes{};
};

// Throws std::runtime_error "read error" for a blob shorter than the part being read and
// "Unsupported codepage table format" for an entry count other than 128.
CodePageTable readCodePageTable(std::span<const std::uint8_t> blob);

// The device byte of a code point: itself below 128, else the table's byte for an exact match,
// else a space.
std::uint8_t mapCodePoint(const CodePageTable& table, std::uint32_t codePoint);

// A stored text (its bytes up to the first 0, a 3 after that 0 marking UTF-8) as device bytes
// with a terminating 0. With a table every text is mapped through it (unmarked ones read as
// Windows-1252); without one only marked texts change, to Windows-1252. False, leaving `out`
// alone, when the stored bytes are written unchanged.
bool convertHv99Text(const CodePageTable* table, std::span<const std::uint8_t> stored, std::string& out);

} // namespace ryn
