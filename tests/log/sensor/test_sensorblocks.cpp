#include "log_sampleblock.h"
#include "log_sensorinfo.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace
{

using ryn::LogSensorInfo;
using ulvocom::Var;

constexpr std::uint32_t kSensorSwapFlags = LogSensorInfo::kEndianGiven | LogSensorInfo::kEndianSwap;

// Converts stored samples of one raw type and size through a sensor.
std::vector<ryn::PackedVar> convertSensorBlock(const LogSensorInfo& sensor, std::int32_t rawType,
                                               std::uint32_t size, const std::vector<std::uint8_t>& bytes,
                                               std::uint64_t count)
{
    ryn::RawSampleLayout layout;
    layout.decodeRawType = rawType;
    layout.recordSize = size;
    ryn::SampleBlock block;
    block.setLayout(layout);
    block.resize(count, false);
    block.rawBytes = bytes;
    block.rawBytes.resize(count * size);
    block.values.assign(count, ryn::PackedVar(Var::fromSigned(99)));
    sensor.convertRawSamples(block);
    return block.values;
}

TEST(SensorBlocks, RawWordDecodingTable)
{
    struct Case
    {
        const char* what;
        std::int32_t rawType;
        std::uint32_t size;
        std::uint32_t flags;
        std::uint8_t byteSelect;
        std::uint64_t mask;
        std::vector<std::uint8_t> bytes;
        double expected;
    };
    const Case cases[] = {
        {"signed type, unsigned sensor", 0x81, 1, 0, 10, 0, {0xFF}, 255},
        {"unsigned type, signed sensor", 1, 1, LogSensorInfo::kSigned, 10, 0, {0xFF}, -1},
        {"swap needs both flags", 2, 2, LogSensorInfo::kEndianSwap, 10, 0, {0x12, 0x34}, 0x3412},
        {"both swap flags", 2, 2, kSensorSwapFlags, 10, 0, {0x12, 0x34}, 0x1234},
        {"three bytes swapped", 3, 3, kSensorSwapFlags, 10, 0, {0x01, 0x02, 0x03}, 0x010203},
        {"eight bytes swapped",
         8,
         8,
         kSensorSwapFlags,
         10,
         0,
         {1, 2, 3, 4, 5, 6, 7, 8},
         double(0x0102030405060708)},
        {"high byte", 2, 2, 0, 9, 0, {0xCD, 0xAB}, 0xAB},
        {"signed high byte", 2, 2, LogSensorInfo::kSigned, 9, 0, {0xCD, 0xAB}, -85},
        {"mask after select", 2, 2, LogSensorInfo::kSigned, 1, 0x00FF, {0x80, 0x00}, 128},
        {"select 0 keeps the word", 2, 2, 0, 0, 0, {0xCD, 0xAB}, 0xABCD},
        {"select ignored on one byte", 1, 1, 0, 9, 0, {0x12}, 0x12},
        {"sign from the width", 1, 1, LogSensorInfo::kSigned, 10, 0x0F, {0x0F}, 15},
        {"sign from the width, high nibble", 1, 1, LogSensorInfo::kSigned, 10, 0xF0, {0xF0}, -16},
        {"float mask clears the sign",
         0x44,
         4,
         LogSensorInfo::kSigned,
         10,
         0x7FFFFFFF,
         {0x00, 0x00, 0x20, 0xC0},
         2.5},
    };
    for (const Case& c : cases)
    {
        LogSensorInfo sensor;
        sensor.flags = c.flags;
        sensor.byteSelect = c.byteSelect;
        sensor.bitmask = c.mask;
        const std::vector<ryn::PackedVar> values = convertSensorBlock(sensor, c.rawType, c.size, c.bytes, 1);
        EXPECT_EQ(values[0].toDouble(), c.expected) << c.what;
    }
}

TEST(SensorBlocks, ScalingEdges)
{
    LogSensorInfo reciprocal;
    reciprocal.scaling = ulvocom::RationalFunction::fromCoefficients(Var::fromDouble(1), Var::fromDouble(0),
                                                                     Var::fromDouble(1), Var::fromDouble(0));
    const ryn::PackedVar infinite = convertSensorBlock(reciprocal, 2, 2, {0, 0}, 1)[0];
    EXPECT_EQ(infinite.type, Var::kDouble);
    EXPECT_EQ(infinite.toDouble(), std::numeric_limits<double>::infinity());

    const LogSensorInfo plain;
    const auto infinity = std::bit_cast<std::array<std::uint8_t, 4>>(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(
        std::isnan(convertSensorBlock(plain, 0x44, 4, {infinity.begin(), infinity.end()}, 1)[0].toDouble()));
}

TEST(SensorBlocks, UnreadableSizesLeaveNothingStale)
{
    const LogSensorInfo sensor;
    for (const std::uint32_t size : {0u, 9u})
        EXPECT_FALSE(convertSensorBlock(sensor, 1, size, {}, 2)[1].isValid()) << size;
    EXPECT_TRUE(convertSensorBlock(sensor, 1, 1, {}, 0).empty());
}

TEST(SensorBlocks, RawWordsDecodeThenTakeTheSensorMaskAndSign)
{
    LogSensorInfo sensor;
    sensor.flags = LogSensorInfo::kSigned;
    sensor.bitmask = 0xF0;
    const std::vector<ryn::PackedVar> values =
        convertSensorBlock(sensor, 0x8002, 2, {0xF5, 0x12, 0x75, 0x00}, 2);
    EXPECT_EQ(values[0].toDouble(), -16);
    EXPECT_EQ(values[1].toDouble(), 0x70);
}

} // namespace
