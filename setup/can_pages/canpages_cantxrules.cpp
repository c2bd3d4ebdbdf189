/*
 * Computes identifiers and bit positions for transmit messages. New signals are placed by looking
 * at the last signal in the list, so list order matters, and the fit check and the placement share
 * one calculation. The legacy messages are built from the same placement rule and numbered upwards
 * from the status identifier.
 */
#include "canpages_cantxrules.h"

#include <algorithm>

namespace ryn
{

namespace
{

constexpr std::uint16_t kInternalRateMs = 500;

// Unsigned, so that a start past the frame is not wrapped back into it.
unsigned nextStartBit(const CanTxSignalModel& signals)
{
    if (signals.count() == 0)
        return 0;
    // A last signal at bit 16 with 16 bits gives 32. Earlier signals are not looked at, so gaps
    // between them stay unused.
    const CanTxSignal& last = *signals.element(signals.count() - 1);
    return (last.startBit & 0xF8u) + (last.lengthBits & 0xF8u);
}

// Each internal signal starts at the whole byte after the one before it.
void appendInternalSignal(CanTxMessage& message, std::int16_t channel)
{
    auto signal = CanTxSignal::internalChannelSignal(channel);
    signal->startBit = nextCanTxSignalStart(message.signals);
    message.signals.append(signal);
}

std::shared_ptr<CanTxMessage> internalMessage(ulvo::CanId id, std::initializer_list<std::int16_t> channels)
{
    auto message = std::make_shared<CanTxMessage>();
    message->id = id;
    message->dlc = 8;
    message->rateMs = kInternalRateMs;
    for (const std::int16_t channel : channels)
        appendInternalSignal(*message, channel);
    return message;
}

} // namespace

ulvo::CanId nextCanTxMessageId(const CanTxMessageModel& messages)
{
    // An empty list gives 256 + 32 = 288. Masking inside the loop keeps flag bits from winning the
    // comparison.
    std::uint32_t largest = 256;
    for (const auto& message : messages.elements())
        largest = std::max(largest, message->id & ulvo::kExtendedCanIdMask);
    return (largest + 32) & ulvo::kStandardCanIdMask;
}

std::shared_ptr<CanTxMessage> makeCanTxMessage(const CanTxMessageModel& messages)
{
    auto message = std::make_shared<CanTxMessage>();
    message->id = nextCanTxMessageId(messages);
    message->dlc = 8;
    message->rateMs = 100;
    message->signals.append(CanTxSignal::internalChannelSignal(kCanTxNewSignalChannel));
    return message;
}

std::uint8_t nextCanTxSignalStart(const CanTxSignalModel& signals)
{
    return static_cast<std::uint8_t>(nextStartBit(signals));
}

bool canTxSignalFits(const CanTxMessage& message, std::uint8_t lengthBits)
{
    // The length is rounded up to whole bytes: 12 bits after bit 56 end at 56 + 16 = 72, beyond
    // the 64 bits of an 8-byte message, and are refused.
    const unsigned end = nextStartBit(message.signals) + ((lengthBits + 7u) & ~7u);
    return end <= 8u * std::min<unsigned>(message.dlc, 8);
}

ulvo::CanId canTxIdPlus(ulvo::CanId id, std::uint32_t k)
{
    ulvo::CanId result = (id & ~ulvo::kExtendedCanIdMask) | ((id + k) & ulvo::kExtendedCanIdMask);
    // The mask keeps the three top bits and an 11-bit identifier, so standard 0x7FF plus 1 becomes
    // 0.
    if ((result & ulvo::kCanIdExtendedFlag) == 0)
        result &= 0xE00007FFu;
    return result;
}

std::vector<std::shared_ptr<CanTxMessage>> canTxInternalMessages(ulvo::CanId statusId)
{
    if ((statusId & ulvo::kExtendedCanIdMask) == 0)
        return {};
    // The order of the channels fixes their byte positions, which is why 3 stands ahead of 2.
    return {internalMessage(statusId, {1, 3, 2, 4, 5}),
            internalMessage(canTxIdPlus(statusId, 1), {7, 8, 9, 10}),
            internalMessage(canTxIdPlus(statusId, 2), {11, 12, 13, 14})};
}

std::uint8_t canTxStartBitOfByte(std::uint32_t startByte)
{
    // Byte 3 gives bit 24; byte 9 is limited to 7 and gives bit 56.
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(startByte, 7) * 8);
}

} // namespace ryn
