#pragma once
// The placement rules of the CAN transmit page that need no window: identifiers of new
// messages, where a new signal goes and whether it fits, and the fixed status messages of
// legacy mode.
#include "setup_cantxsetup.h"

#include "ulvo_canid.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ryn
{

inline constexpr int kMaxCanTxMessages = 18;
inline constexpr int kMaxCanTxSignals = 8;
inline constexpr std::int16_t kCanTxNewSignalChannel = 1;

// (max(256, largest identifier) + 32) & 0x7FF: always a standard identifier.
ulvo::CanId nextCanTxMessageId(const CanTxMessageModel& messages);
// A new message: the next identifier, 8 bytes every 100 ms, carrying "Status 1".
std::shared_ptr<CanTxMessage> makeCanTxMessage(const CanTxMessageModel& messages);
// The whole byte after the last signal, 0 without one.
std::uint8_t nextCanTxSignalStart(const CanTxSignalModel& signals);
// Whether a signal of `lengthBits` after the last one stays inside the message's data length.
bool canTxSignalFits(const CanTxMessage& message, std::uint8_t lengthBits);
// Identifier + k in the identifier bits, the flag bits kept; standard ones wrap within 11 bits.
ulvo::CanId canTxIdPlus(ulvo::CanId id, std::uint32_t k);
// The status messages the logger sends in legacy mode from its status identifier: none while
// bits 0-28 are zero, else three.
std::vector<std::shared_ptr<CanTxMessage>> canTxInternalMessages(ulvo::CanId statusId);
// A start byte typed into the grid, as a start bit: bytes above 7 are taken as 7.
std::uint8_t canTxStartBitOfByte(std::uint32_t startByte);

} // namespace ryn
