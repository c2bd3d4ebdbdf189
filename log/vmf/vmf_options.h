#pragma once
// The logger option record of a VMF setup, stored in one of two families of values by logger
// type, with its channel conditions.
#include "log_channelinfo.h"

#include <cstdint>
#include <vector>

namespace ryn::vmf
{

struct LoggerCondition
{
    LogChannelInfo::Ptr channel;
    // 0 none, 1 <, 2 >, 3 =, 4 <>, 5 <=, 6 >=.
    std::uint8_t comparator = 0;
    double value = 0.0;
    // The bit mask of the channel's sensor, 0 without one.
    std::uint64_t mask = 0;

    // Takes the mask from the channel's sensor.
    void updateMask() { mask = channel ? channel->sensorMask() : 0; }
};

// Two conditions joined by a logic operator: 0 none, 1 AND, 2 OR, 3 NOR, 4 XOR, 5 NOT.
struct LoggerConditionPair
{
    std::uint8_t used = 0;
    LoggerCondition first;
    std::uint8_t logic = 0;
    LoggerCondition second;
};

// The names the file reader was written with.
using ChannelCondition = LoggerCondition;
using OptionBlock = LoggerConditionPair;

// The zero trigger: a channel and comparison, the mask and the comparison value. The mask and
// value are stored as the condition's bit mask and threshold; the trigger is written only with
// a channel, a nonzero mask and a value that is a number.
struct TriggerCondition
{
    LoggerCondition condition;
    std::uint64_t word = 0;
    double value = 0.0;
    // Kept in memory only: the file has no value for it.
    std::uint64_t word2 = 0;
};

// A CAN port's bus timing. Outside the RK99 family: the code's high byte, its low byte and a zero
// word; on RK99 setups a flag byte (1 for 160 kHz), a byte the page leaves alone and the code.
struct CanTiming
{
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    std::uint16_t word = 0;
};

struct LoggerOptions
{
    std::uint8_t loopLog = 0;
    std::uint8_t fastLog = 0;
    std::uint8_t serialProtocol = 0;
    std::uint8_t canByte1 = 0;
    std::uint32_t serialBaud = 9600;
    std::uint8_t streamLength = 11;
    std::uint8_t canCode1 = 11;
    std::uint32_t statusOutputId = 0;
    CanTiming can1Timing;
    CanTiming can2Timing;
    std::uint32_t can1BridgeMode = 0;
    std::uint32_t can2BridgeMode = 0;
    // Bit 0 the first port, bit 1 the second.
    std::uint8_t canListenOnlyMask = 0;
    std::uint8_t can1SwapBytes = 0;
    std::uint8_t can2SwapBytes = 0;
    std::uint8_t outputInternalChannels = 0;
    std::uint8_t useAimBeacon = 0;
    std::uint8_t useGpsCanBeacon = 0;
    std::uint16_t beaconMaskTime = 5000;
    LoggerConditionPair startConditions;
    LoggerConditionPair stopConditions;
    std::vector<LoggerConditionPair> lights;
    TriggerCondition trigger;
    std::uint8_t legacyMode = 1;
    std::uint8_t can1TransmitAnalogues = 0;
    std::uint8_t can2TransmitAnalogues = 0;
    std::uint8_t transmitCan2OnCan1 = 0;
    std::uint8_t transmitCan1OnCan2 = 0;
    std::uint8_t alwaysLog = 0;
    std::uint8_t recordSwitchOnly = 0;
    std::uint16_t can1BaseId = 1408;
    std::uint16_t can2BaseId = 1408;
};

// Option families by logger type: A for 25, 28, 30 and 31, B for 3, 12, 15 and 16.
bool isOptionFamilyA(std::uint16_t loggerType);
bool isOptionFamilyB(std::uint16_t loggerType);

} // namespace ryn::vmf

namespace ryn
{
using LoggerOptions = vmf::LoggerOptions;
using LoggerCondition = vmf::LoggerCondition;
using LoggerConditionPair = vmf::LoggerConditionPair;
} // namespace ryn
