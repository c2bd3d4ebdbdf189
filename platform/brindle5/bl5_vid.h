#pragma once
// What each value id holds: its type code and stored size, independent of any session.
#include <cstdint>

namespace Brindle5
{

enum ValueType : int
{
    TypeUnknown = 0,
    TypeBool = 1,
    TypeInt8 = 2,
    TypeInt16 = 3,
    TypeInt32 = 4,
    TypeReal = 5,
    TypeReal2 = 6,
    TypeNarrowText = 7,
    TypeWideText = 8,
    TypeData = 9,
    TypeText3 = 10,
    TypeVersion = 11,
    TypeUInt64 = 12
};

constexpr std::uint16_t VID_NAME = 1002;
constexpr std::uint16_t VID_VERSION = 1003;
constexpr std::uint16_t VID_REFERENCE_SLOT = 1052;
constexpr std::uint16_t VID_DATA = 1063;
constexpr std::uint16_t VID_DATA_SIZE = 1066;
constexpr std::uint16_t TID_REFERENCE = 112;

int valueTypeOf(std::uint16_t vid);
// Stored size; `length` is the text length in bytes or the data length. Value ids 1151 to 1154
// answer length + 1 although they are 32-bit values.
std::uint32_t valueSizeOf(std::uint16_t vid, std::uint32_t length);

// The same scheme for the storage undo commands: sizes follow the type code throughout, so a
// 32-bit value is never cut to one byte.
int valueTypeForVid(std::uint16_t vid);
std::uint32_t valueSizeForVid(std::uint16_t vid, std::uint32_t length);

// Texts the simulated logger and the undo commands serialise with a one-byte length.
bool isNarrowTextValue(std::uint16_t vid);
// Texts they serialise with a two-byte length.
bool isWideTextValue(std::uint16_t vid);
inline bool isValueIdInRange(std::uint16_t vid, std::uint16_t low, std::uint16_t high)
{
    return low <= vid && vid <= high;
}

// Width of a fixed-size type; 0 for texts, data and unknown ids.
std::uint32_t fixedWidthOfType(int type);

inline bool isItemTypeId(std::uint16_t id)
{
    return id >= 1 && id <= 999;
}

} // namespace Brindle5
