#pragma once
// CAN identifiers on setup items: a standard one as 2 bytes (shifted left by 5) under 1059, an
// extended one as 4 bytes (shifted left by 3) under 1143; writing one form deletes the other.
#include "brindle5/brindle5.h"

#include <cstdint>

namespace ryn
{

inline constexpr std::uint16_t kVidCanIdStandard = 1059;
inline constexpr std::uint16_t kVidCanIdExtended = 1143;

// `id` in the program's form: bit 29 marks an extended identifier.
void writeCanId(BL5_Item item, std::uint32_t id);
// False, `id` untouched, when the item holds neither value.
bool readCanId(BL5_Item item, std::uint32_t& id);

} // namespace ryn
