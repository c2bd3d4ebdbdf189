#pragma once
// The naming and addressing rules of the CAN inputs page that need no window: the numbers in
// the inputs' names, the identifier of a new block of four words, the extended toggle.
#include "log_channelinfo.h"

#include "ulvo_canid.h"
#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ryn
{

inline constexpr ulvo::CanId kFirstCanInputId = 0x100;

// The largest input number in names "CAN%0.%1" of the port ("CAN%0" for a negative port),
// 0 when none.
int highestCanInputNumber(const std::vector<ulvo::String>& names, int port);
// The largest identifier of 0x100 or more plus 0x20, the flag bits kept and standard ones
// wrapped within 11 bits; 0x100 when there is none.
ulvo::CanId nextCanInputBlockId(const std::vector<ulvo::CanId>& identifiers);
// Standard becomes extended with the same number; extended becomes standard, low 11 bits kept.
ulvo::CanId toggledExtendedCanId(ulvo::CanId id);
// Four new CAN inputs, words 0 to 3, numbered from `number`.
std::array<LogChannelInfo::Ptr, 4> makeCanInputBlock(int port, int number, ulvo::CanId id,
                                                     std::uint16_t loggerType);

} // namespace ryn
