#pragma once
// Item types and value ids of the CAN part of a schema-based setup.
#include <cstdint>

namespace ryn::kpscan
{

inline constexpr std::uint16_t TID_BUS = 224;
inline constexpr std::uint16_t TID_PROTOCOL = 265;
inline constexpr std::uint16_t TID_MESSAGE = 245;
inline constexpr std::uint16_t TID_MULTIPLEXOR = 233;
inline constexpr std::uint16_t TID_MUX_GROUP = 278;
inline constexpr std::uint16_t TID_SIGNAL = 246;

// 16 bits; kind 1 takes DBC imports.
inline constexpr std::uint16_t VID_PROTOCOL_KIND = 8052;
// One byte: the item is left out of message layouts.
inline constexpr std::uint16_t VID_HIDDEN = 6129;
inline constexpr std::uint16_t VID_BIT_LENGTH = 6074;
inline constexpr std::uint16_t VID_MUX_VALUE = 10034;

} // namespace ryn::kpscan
