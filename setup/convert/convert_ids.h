#pragma once
// Item types and value ids the conversion gives a fixed role.
#include <cstdint>

namespace ryn::kps::convert
{

inline constexpr std::uint16_t kTidFunctionTable = 102;
inline constexpr std::uint16_t kTidLookupEntry = 108;
inline constexpr std::uint16_t kTidStringTable = 132;
inline constexpr std::uint16_t kTidDescriptorImage = 266;
inline constexpr std::uint16_t kTidDescriptorPart = 294;
inline constexpr std::uint16_t kVidFixedItem = 6120;

} // namespace ryn::kps::convert
