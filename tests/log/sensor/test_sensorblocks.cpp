/*
 * Feeds stored sample bytes through a LogSensorInfo a whole block at a time and compares the
 * resulting values with expected numbers. A layout says how the bytes form words, the block
 * carries bytes in and values out, and the sensor adds byte order, byte selection, mask, sign and
 * scaling. The larger test runs three routes from bytes to doubles over the same words: packed
 * values converted afterwards, a block asked for reals, and rawWordReals writing straight to an
 * array. They must agree in each bit. The last test covers layouts and sensors for which the
 * direct route has to be refused.
 */
#include "log_sampleblock.h"
#include "log_sensorinfo.h"

#include "ulvo_arithmetic.h"
#include "ulvo_vectorwidth.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

namespace
{

using ryn::LogSensorInfo;
using ulvocom::Var;

// Swapping takes both bits: with kEndianSwap alone the bytes {0x12, 0x34} still read as 0x3412.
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
    // The bytes go in after the resize and are then brought to count * size, so a short list is
    // padded with zeros. The size 9 case passes no bytes and still gets 18 of them.
    block.rawBytes = bytes;
    block.rawBytes.resize(count * size);
    // The valid value 99 is planted in each slot, so a conversion that returned without writing
    // would leave it there to be noticed.
    block.values.assign(count, ryn::PackedVar(Var::fromSigned(99)));
    sensor.convertRawSamples(block);
    return block.values;
}

// The sign comes from the sensor's flag and not from the raw type: 0xFF of type 0x81 gives 255 on
// an unsigned sensor, and 0xFF of type 1 gives -1 on a signed one.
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
    // Bytes are little-endian, so {0xCD, 0xAB} is 0xABCD and selection 9 takes 0xAB, which is 171
    // - 256 = -85 when signed. Selection and sign come before the mask: low byte 0x80 extends to
    // 0xFF80, and mask 0x00FF leaves 128. On a whole word the sign is the top bit of the sample
    // width, so 0x0F under mask 0x0F stays 15. Masks also act on float bits: 0xC0200000 is -2.5
    // and loses its sign bit. The eight-byte value needs 54 significant bits, hence the cast that
    // rounds the expectation the same way.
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
    // The coefficients a, b, c, d stand for (a*x + b) / (c*x + d). At raw 0 numerator and
    // denominator are both zero, and the expected result is positive infinity, where a bare
    // floating-point division would give NaN.
    LogSensorInfo reciprocal;
    reciprocal.scaling = ulvocom::RationalFunction::fromCoefficients(Var::fromDouble(1), Var::fromDouble(0),
                                                                     Var::fromDouble(1), Var::fromDouble(0));
    const ryn::PackedVar infinite = convertSensorBlock(reciprocal, 2, 2, {0, 0}, 1)[0];
    EXPECT_EQ(infinite.type, Var::kDouble);
    EXPECT_EQ(infinite.toDouble(), std::numeric_limits<double>::infinity());

    // An infinite stored float does not pass through as infinity, even with no scaling set: it has
    // to become NaN.
    const LogSensorInfo plain;
    const auto infinity = std::bit_cast<std::array<std::uint8_t, 4>>(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(
        std::isnan(convertSensorBlock(plain, 0x44, 4, {infinity.begin(), infinity.end()}, 1)[0].toDouble()));
}

// Words of 1 to 8 bytes can be read, so 0 and 9 lie just outside. The second of two values is
// checked to see that the whole block was invalidated, and a count of zero must give an empty
// result.
TEST(SensorBlocks, UnreadableSizesLeaveNothingStale)
{
    const LogSensorInfo sensor;
    for (const std::uint32_t size : {0u, 9u})
        EXPECT_FALSE(convertSensorBlock(sensor, 1, size, {}, 2)[1].isValid()) << size;
    EXPECT_TRUE(convertSensorBlock(sensor, 1, 1, {}, 0).empty());
}

TEST(SensorBlocks, RawWordsDecodeThenTakeTheSensorMaskAndSign)
{
    // For type 0x8002 the sign is the top bit of the mask, not of the sample. {0xF5, 0x12} is
    // 0x12F5, the mask leaves 0xF0, and bit 7 makes that -16; taking the sign from the 16-bit
    // width would give 240. The second word 0x0075 leaves 0x70 with bit 7 clear in 0x70, so it
    // stays positive.
    LogSensorInfo sensor;
    sensor.flags = LogSensorInfo::kSigned;
    sensor.bitmask = 0xF0;
    const std::vector<ryn::PackedVar> values =
        convertSensorBlock(sensor, 0x8002, 2, {0xF5, 0x12, 0x75, 0x00}, 2);
    EXPECT_EQ(values[0].toDouble(), -16);
    EXPECT_EQ(values[1].toDouble(), 0x70);
}

// Raw words straight into doubles against the packed decoding, over widths, layout steps, signed
// arithmetic, masks with and without a signed sensor and the scalings that path takes.
TEST(SensorBlocks, RawWordRealsMatchThePackedDecodingBitForBit)
{
    // The fixed seed makes each run use the same words, so a failure can be repeated.
    std::mt19937_64 random(47);
    // These scalings expose shortcuts at raw 0. With gain -1, -0.0 + 0.0 is +0.0, while leaving
    // out the addition would give -0.0. The offset 0x1p-1074 is the smallest positive double: it
    // vanishes beside any non-zero integer but shows on a zero word, so a gain of one alone must
    // not count as the identity.
    const std::vector<ulvocom::RationalFunction> scalings = {
        ulvocom::RationalFunction(),
        ulvocom::RationalFunction(Var::fromDouble(0.125), Var::fromDouble(-3.0)),
        ulvocom::RationalFunction(Var::fromDouble(-1.0), Var::fromDouble(0.0)),
        // The identity with a negative zero offset, and a gain of one whose offset is not zero.
        ulvocom::RationalFunction(Var::fromDouble(1.0), Var::fromDouble(-0.0)),
        ulvocom::RationalFunction(Var::fromDouble(1.0), Var::fromDouble(0x1p-1074)),
    };
    // 67 leaves three words over for vectors of 4, 8 or 16 lanes, so the words after the last full
    // vector are compared too.
    constexpr std::uint64_t kWords = 67;
    // The loops built for wide vectors and the baseline ones.
    for (const bool wide : {true, false})
        for (std::uint32_t width = 1; width <= 8; ++width)
            for (const bool stepped : {false, true})
                for (const std::int32_t arithmetic : {0, static_cast<std::int32_t>(ulvo::Arithmetic::Signed)})
                    for (const std::uint64_t mask :
                         {std::uint64_t(0), std::uint64_t(0x0FF0), ~std::uint64_t(0) >> 1})
                        for (const bool signedSensor : {false, true})
                            for (std::size_t s = 0; s < scalings.size(); ++s)
                            {
                                // The loops make 2 * 8 * 2 * 2 * 3 * 2 * 5 = 1920 combinations of
                                // 67 words each, which is why the trace below names all the loop
                                // variables.
                                ulvo::setWideVectorsAllowed(wide);
                                SCOPED_TRACE(::testing::Message()
                                             << "wide " << wide << " width " << width << " steps " << stepped
                                             << " arithmetic " << arithmetic << " mask " << mask << " signed "
                                             << signedSensor << " scaling " << s);
                                ryn::RawSampleLayout layout;
                                layout.decodeRawType =
                                    ryn::RawSampleLayout::kRecordField + std::int32_t(width);
                                // The record size has to equal the width coded in the type; the
                                // refusal test below shows a wider record being turned down.
                                layout.recordSize = width;
                                layout.arithmetic = arithmetic;
                                if (stepped)
                                {
                                    ryn::DecodeStep step;
                                    step.shuffle = width >= 2 ? 0x0706050403020001 : step.shuffle;
                                    step.shiftRight = 2;
                                    // Shifting right by 2 moves a word's top bit from 8 * width -
                                    // 1 to 8 * width - 3, so the sign is marked there: bit 13 for
                                    // two bytes. Eight-byte words get 0 instead.
                                    step.signBit = width < 8 ? std::uint64_t(1) << (8 * width - 3) : 0;
                                    layout.steps.push_back(step);
                                }
                                LogSensorInfo sensor;
                                sensor.bitmask = mask;
                                sensor.flags = signedSensor ? LogSensorInfo::kSigned : 0;
                                sensor.scaling = scalings[s];
                                // Checked before rawWordReals is called, since the direct route is
                                // meant for accepted pairs of sensor and layout. Each combination
                                // built here must be one of them.
                                ASSERT_TRUE(sensor.decodesRawWordsToReals(layout));

                                std::vector<std::uint8_t> bytes(kWords * width);
                                for (std::uint8_t& byte : bytes)
                                    byte = static_cast<std::uint8_t>(random());
                                // Zeros and the extremes of the width among the random words.
                                std::fill_n(bytes.begin(), width, 0);
                                // The second word becomes all ones, which is -1 when read as
                                // signed over its full width.
                                std::fill_n(bytes.begin() + width, width, 0xFF);
                                // This is the highest byte of the third word, which sets its top
                                // bit. With width 2 it is byte 5, and the word lies between 0x8000
                                // and 0x80FF because its low byte stays random.
                                bytes[3 * width - 1] = 0x80;
                                // The packed route is the reference: convert to typed values
                                // first, then turn those into doubles.
                                ryn::SampleBlock packed;
                                packed.setLayout(layout);
                                packed.resize(kWords, false);
                                packed.rawBytes = bytes;
                                sensor.convertRawSamples(packed);
                                packed.valuesToReals();
                                ryn::SampleBlock real;
                                real.setLayout(layout);
                                real.setForm(ryn::SampleForm::Reals);
                                real.resize(kWords, false);
                                real.rawBytes = bytes;
                                sensor.convertRawSamples(real);
                                // Unscaled words stay integers among the packed values.
                                EXPECT_EQ(real.realsFilled, !sensor.scaling.isIdentity());
                                // With the identity scaling the conversion leaves the reals
                                // unfilled, so they must be made from the values before they are
                                // compared below.
                                if (!real.realsFilled)
                                    real.valuesToReals();
                                std::vector<double> direct(kWords);
                                // This route needs no block and fills the doubles for the identity
                                // scaling as well.
                                sensor.rawWordReals(bytes.data(), kWords, layout, direct.data());
                                for (std::uint64_t i = 0; i < kWords; ++i)
                                {
                                    // Comparing bit patterns tells -0.0 from +0.0 and lets equal
                                    // NaNs match; comparing doubles with == would do neither.
                                    ASSERT_EQ(std::bit_cast<std::uint64_t>(direct[i]),
                                              std::bit_cast<std::uint64_t>(packed.reals[i]))
                                        << i << " " << direct[i] << " " << packed.reals[i];
                                    ASSERT_EQ(std::bit_cast<std::uint64_t>(real.reals[i]),
                                              std::bit_cast<std::uint64_t>(packed.reals[i]))
                                        << i;
                                }
                            }
    // The last passes leave wide vectors switched off, so they are allowed again for whatever runs
    // next.
    ulvo::setWideVectorsAllowed(true);
}

TEST(SensorBlocks, RawWordRealsRefuseWhatTheyCannotMatch)
{
    ryn::RawSampleLayout words;
    // kRecordField takes the width itself in the test above, but this base starts at one byte, so
    // adding 1 gives a two-byte word that matches the record size.
    words.decodeRawType = ryn::RawSampleLayout::kRawWord1 + 1;
    words.recordSize = 2;
    LogSensorInfo plain;
    EXPECT_TRUE(plain.decodesRawWordsToReals(words));

    // Each refused layout starts as a copy of the accepted one, so the refusal can only come from
    // the fields changed: float arithmetic, a record wider than the word, or a typed raw code.
    ryn::RawSampleLayout floats = words;
    floats.arithmetic = static_cast<std::int32_t>(ulvo::Arithmetic::Float);
    floats.bitSize = 16;
    ryn::RawSampleLayout wider = words;
    wider.recordSize = 4;
    ryn::RawSampleLayout typed = words;
    typed.decodeRawType = 2;
    for (const ryn::RawSampleLayout& layout : {floats, wider, typed})
        EXPECT_FALSE(plain.decodesRawWordsToReals(layout));

    // Integer coefficients keep the typed arithmetic, a reciprocal its division.
    LogSensorInfo integral;
    integral.scaling = ulvocom::RationalFunction(Var::fromSigned(3), Var::fromSigned(1));
    LogSensorInfo reciprocal;
    reciprocal.scaling = ulvocom::RationalFunction::fromCoefficients(Var::fromDouble(1), Var::fromDouble(0),
                                                                     Var::fromDouble(1), Var::fromDouble(0));
    LogSensorInfo table;
    // The table has no entries; the flag alone is enough to rule out the direct route.
    table.flags |= LogSensorInfo::kKindTable;
    for (const LogSensorInfo* sensor : {&integral, &reciprocal, &table})
        EXPECT_FALSE(sensor->decodesRawWordsToReals(words));
}

} // namespace
