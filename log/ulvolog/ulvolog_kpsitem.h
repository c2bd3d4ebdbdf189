#pragma once
// What the ulvo log reader asks of the logger-setup schema: which items are channels or groups,
// how a channel item's raw samples are laid out, and where the equipment keeps its log groups and
// timestamp frequency. Kept to the values the reader needs until the setup model takes them over.
#include "log_sampleformat.h"

#include "brindle5/brindle5.h"
#include "ulvo_rational.h"
#include "ulvo_unitid.h"

#include <cstdint>

namespace ryn::kps
{

// Raw layout of one stored sample: the raw type code, its size and the bit program.
struct ItemSampleFormat
{
    std::int32_t rawType = 0;
    std::uint32_t rawSize = 0;
    SampleFormat format;
};

namespace Item
{
// Element sizes of 1 to 8 bytes are little-endian words; wider elements are records with the
// field at its bit offset. A byte order of 1 swaps the word.
ItemSampleFormat sampleFormat(BL5_Item channel, std::uint32_t elementSize, std::uint8_t byteOrder);
bool hasMathsSensor(BL5_Item channel);
bool isChannelLike(BL5_Item item);
bool isGroupLike(BL5_Item item);
ulvo::units::UnitID units(BL5_Item item);
// Writes the 16-bit value unless exactly it is stored; true when a write succeeded.
bool setInt16(BL5_Item item, std::uint16_t vid, std::uint16_t value);
} // namespace Item

namespace Logger
{
// {1, ticks per second}; {1, 1} when the frequency is absent or 0.
ulvo::Rational timestampResolution(BL5_Item equipment);
BL5_Item logGroupAt(BL5_Item equipment, std::uint16_t position);
} // namespace Logger

namespace GroupData
{
BL5_Item logGroup(BL5_Item groupData, BL5_Item equipment);
} // namespace GroupData

// Null, detached and foreign handles all count as absent.
bool isAttached(BL5_Item item);

template<class T>
bool readValue(BL5_Item item, std::uint16_t vid, T& value)
{
    T read{};
    if (!item || BL5_getValue(item, vid, &read, sizeof read) != static_cast<int>(sizeof read))
        return false;
    value = read;
    return true;
}

template<class T>
T valueOr(BL5_Item item, std::uint16_t vid, T fallback)
{
    readValue(item, vid, fallback);
    return fallback;
}

bool hasValue(BL5_Item item, std::uint16_t vid);

} // namespace ryn::kps
