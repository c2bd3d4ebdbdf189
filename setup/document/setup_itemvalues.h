#pragma once
// Accessors over schema setup items that the setup compiler, the channel readers and the setup
// editors share: a channel's raw-value layout, scaling, display range, data type and source.
// Values an item lacks read as their defaults. Bit layouts come from setup files, so any stored
// values are safe.
#include "ulvo_brindleitem.h"
#include "ulvo_string.h"

#include <cstdint>
#include <utility>

namespace ryn::kps
{

// The raw-value layout a channel definition carries for its samples, field by field as stored.
struct SampleLayout
{
    std::uint32_t sizeWord = 0;
    std::uint32_t valueSize = 0;
    // Per value byte the source byte it comes from; 255 for a value byte without source.
    std::uint8_t byteMap[8] = {};
    std::uint64_t mask = 0;
    std::uint16_t field8034 = 0;
    std::int16_t startByte = 0;
    std::uint8_t startBit = 0;
    std::uint8_t bitLength = 0;
    std::uint8_t reserved = 0;
    std::uint8_t byteCount = 0;
    std::uint32_t reserved2 = 0;
    std::uint32_t dataType = 0;
};
static_assert(sizeof(SampleLayout) == 40, "the layout record is stored as it is laid out");

// y = (p·x + q) / (r·x + s)
struct Scaling
{
    double p = 1;
    double q = 0;
    double r = 0;
    double s = 1;
};

// 1 little-endian, 0 big-endian: the item's own flag, else its logger's, else 1.
std::uint8_t byteOrder(Brindle5::Item item);
// 0 none, 1, 2 or 3, as the schema names them; stored in another coding.
std::uint32_t dataType(Brindle5::Item item);
// Codes other than 0 to 3 change nothing; 0 removes the value.
void setDataType(Brindle5::Item item, std::uint32_t code);
std::uint64_t bitMask(Brindle5::Item item);
// The layout of a value of `size` bytes read from `byteOffset` on, its bytes chosen by
// `byteSelect` (0 for all). A bit length above 64 gives an empty layout and a warning.
SampleLayout sampleLayout(Brindle5::Item item, std::uint32_t size, int byteOffset, std::uint8_t byteSelect);
// The position of the value's last bit in little-endian numbering.
int lastBit(Brindle5::Item item);
Scaling scaling(Brindle5::Item item);
// Ordered (minimum, maximum).
std::pair<double, double> displayRange(Brindle5::Item item);
bool isSourceKind130(Brindle5::Item item);
void setSource(Brindle5::Item item, Brindle5::Item source);
// The pattern for a new name with " (%0)" in it and the first number to try: "Speed (3)" gives
// "Speed (%0)" and 4, any other name itself with " (%0)" and 1.
std::pair<ulvo::String, int> renamePattern(const ulvo::String& name);

} // namespace ryn::kps
