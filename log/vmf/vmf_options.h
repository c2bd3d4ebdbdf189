#pragma once
// The logger option record of a VMF setup, stored in one of two families of values by logger
// type, with its channel conditions.
#include "log_channelinfo.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ryn::vmf
{

struct ChannelCondition
{
    LogChannelInfo::Ptr channel;
    std::uint8_t comparison = 0;
    double threshold = 0.0;
    std::uint64_t bitMask = 0;
};

struct OptionBlock
{
    bool present = false;
    std::uint8_t mode = 0;
    std::array<ChannelCondition, 2> conditions;
};

// The zero trigger: a channel and comparison, the mask and the comparison value. The mask and
// value are stored as the condition's bit mask and threshold; the trigger is written only with
// a channel, a nonzero mask and a value that is a number.
struct TriggerCondition
{
    ChannelCondition condition;
    std::uint64_t word = 0;
    double value = 0.0;
    // Kept in memory only: the file has no value for it.
    std::uint64_t word2 = 0;
};

struct LoggerOptions
{
    std::uint8_t flag0 = 0;
    std::uint8_t flag1 = 0;
    std::uint8_t canByte0 = 0;
    std::uint8_t canByte1 = 0;
    std::uint32_t word10011 = 9600;
    std::uint8_t canCode0 = 11;
    std::uint8_t canCode1 = 11;
    std::uint32_t addressWord = 0;
    std::uint8_t canChannel0 = 0;
    std::uint8_t option6009 = 0;
    std::uint16_t word10017 = 0;
    std::uint8_t canChannel1 = 0;
    std::uint8_t option6064 = 0;
    std::uint16_t word10018 = 0;
    std::uint32_t byte10054Low = 0;
    std::uint32_t byte10054High = 0;
    std::uint8_t option6123 = 0;
    // 6045, 6066, 6067, 6069 and 6114.
    std::array<std::uint8_t, 5> flags{};
    std::uint16_t word8033 = 5000;
    OptionBlock block1;
    OptionBlock block2;
    std::vector<OptionBlock> blocks;
    TriggerCondition trigger;
    std::uint8_t flag7 = 1;
    std::array<std::uint8_t, 6> flags10025{};
    std::uint16_t word10026 = 1408;
    std::uint16_t word10027 = 1408;
};

// Option families by logger type: A for 25, 28, 30 and 31, B for 3, 12, 15 and 16.
bool isOptionFamilyA(std::uint16_t loggerType);
bool isOptionFamilyB(std::uint16_t loggerType);

} // namespace ryn::vmf
