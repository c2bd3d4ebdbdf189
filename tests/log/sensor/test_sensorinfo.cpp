/*
 * Checks a LogSensorInfo on single values: decoding raw words, scaling in both directions, masks
 * and signs, and the texts shown for kinds, byte order and values. Decoding goes through a helper
 * that wraps one word in a layout and returns one Var. Two rules for the sign appear side by side:
 * the word decoding used here takes it from the sample width, while rawToInteger and applyInPlace
 * take it from the top bit of the mask. The tests at the end cover state that setters and clone
 * must keep consistent.
 */
#include "log_sensorinfo.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

using ryn::LogSensorInfo;
using ulvocom::Var;

constexpr std::uint32_t kSwapBoth = LogSensorInfo::kEndianGiven | LogSensorInfo::kEndianSwap;

struct SensorDecodeCase
{
    const char* label;
    std::int32_t rawType;
    std::uint64_t rawSize;
    std::uint32_t flags;
    std::uint8_t byteSelect;
    std::uint64_t bitmask;
    std::uint64_t word;
    double expected;
};

std::uint64_t sensorTestFloatBits(float value)
{
    // Going through a 32-bit integer leaves the upper half of the 64-bit word zero.
    return std::bit_cast<std::uint32_t>(value);
}

Var sensorTestDecodeOne(const LogSensorInfo& sensor, std::int32_t rawType, std::uint64_t rawSize,
                        std::uint64_t word)
{
    const std::vector<std::uint64_t> words{word};
    // The output starts as a valid 77, so a decoder that skipped the slot would be caught by the
    // type checks on unusable sizes.
    std::vector<Var> out(1, Var::fromSigned(77));
    ryn::RawSampleLayout layout;
    layout.decodeRawType = rawType;
    layout.recordSize = static_cast<std::uint32_t>(rawSize);
    sensor.convertRawWords(words, layout, out);
    return out[0];
}

TEST(LogSensorInfoDecode, RawWordsDecodeToScaledDoubles)
{
    constexpr std::uint32_t S = LogSensorInfo::kSigned;
    // Selection n from 1 to 9 shifts right by n - 1 and keeps eight bits: 0xABCD gives 0xBC for 5
    // and 0xAB for 9, while 0, 10 and 200 keep the whole word. Swapping reverses sizes 2, 3, 4 and
    // 8 but leaves 5 and 7 as they are. The word is cut to its size before the mask, so 0x12345678
    // becomes 0x5678 and then 0x78. Floats ignore selection and the signed flag, yet are swapped
    // and masked: 0x0000C03F swaps to 0x3FC00000, which is 1.5.
    const SensorDecodeCase cases[] = {
        {"u16 whole word", 2, 2, 0, 10, 0, 0x8001, 32769},
        {"i16 whole word", 2, 2, S, 10, 0, 0x8001, -32767},
        {"high bytes of the word ignored", 2, 2, 0, 10, 0, 0xFFFF1234, 0x1234},
        {"swap size 2", 2, 2, kSwapBoth, 10, 0, 0x3412, 0x1234},
        {"swap flag without endian given", 2, 2, LogSensorInfo::kEndianSwap, 10, 0, 0x3412, 0x3412},
        {"swap size 3", 3, 3, kSwapBoth, 10, 0, 0x030201, 0x010203},
        {"swap size 4", 4, 4, kSwapBoth, 10, 0, 0x78563412, 0x12345678},
        {"no swap size 5", 8, 5, kSwapBoth, 10, 0, 0x0504030201, 0x0504030201},
        {"no swap size 7", 8, 7, kSwapBoth, 10, 0, 0x07060504030201, 0x07060504030201},
        {"swap size 8", 8, 8, kSwapBoth, 10, 0, 0x0000000000010080, 0x8000010000000000},
        {"i64", 0x88, 8, S, 10, 0, 0xFFFFFFFFFFFFFFFE, -2},
        {"i24 sign from width", 0x83, 3, S, 10, 0, 0x800000, -8388608},
        {"byte select 9 unsigned", 2, 2, 0, 9, 0, 0xABCD, 0xAB},
        {"byte select 9 signed", 2, 2, S, 9, 0, 0xABCD, -85},
        {"byte select 5 middle", 2, 2, 0, 5, 0, 0xABCD, 0xBC},
        {"byte select 1 signed then mask", 2, 2, S, 1, 0x00FF, 0x0080, 128},
        {"byte select 0 whole word", 2, 2, 0, 0, 0, 0xABCD, 0xABCD},
        {"byte select above 127 whole word", 2, 2, 0, 200, 0, 0xABCD, 0xABCD},
        {"byte select ignored for size 1", 1, 1, 0, 9, 0, 0xFF, 255},
        {"signed mask keeps low bits", 0x81, 1, S, 10, 0x0F, 0x0F, 15},
        {"signed mask sign from width", 0x81, 1, S, 10, 0xF0, 0xF0, -16},
        {"mask higher than the width", 2, 2, 0, 10, 0xFF0000FF, 0x12345678, 0x78},
        {"raw type signed, sensor unsigned", 0x81, 1, 0, 10, 0, 0xFF, 255},
        {"raw type unsigned, sensor signed", 1, 1, S, 10, 0, 0xFF, -1},
        {"float", 0x44, 4, S, 9, 0, sensorTestFloatBits(1.5f), 1.5},
        {"float mask clears sign", 0x44, 4, 0, 10, 0x7FFFFFFF, sensorTestFloatBits(-2.5f), 2.5},
        {"float swapped", 0x44, 4, kSwapBoth, 10, 0, 0x0000C03F, 1.5},
        {"double", 0x48, 8, 0, 10, 0, std::bit_cast<std::uint64_t>(-3.25), -3.25},
    };
    for (const SensorDecodeCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        LogSensorInfo sensor;
        sensor.flags = c.flags;
        sensor.byteSelect = c.byteSelect;
        sensor.bitmask = c.bitmask;
        const Var value = sensorTestDecodeOne(sensor, c.rawType, c.rawSize, c.word);
        // Under the default scaling integer samples also come out as doubles; ScalingRules below
        // shows integer coefficients keeping an integer type.
        EXPECT_EQ(value.type(), Var::kDouble);
        EXPECT_EQ(value.toDouble(), c.expected);
    }
}

// Sizes outside 1 to 8 bytes must give an undefined value, not zero and not the 77 planted by the
// helper.
TEST(LogSensorInfoDecode, UnusableSampleSizeGivesInvalidValues)
{
    LogSensorInfo sensor;
    for (std::uint64_t size : {0u, 9u})
    {
        const Var value = sensorTestDecodeOne(sensor, 1, size, 0x12);
        EXPECT_EQ(value.type(), Var::kUndefined) << size;
    }
}

TEST(LogSensorInfoDecode, ScalingRules)
{
    LogSensorInfo reciprocal;
    reciprocal.scaling = ulvocom::RationalFunction::fromCoefficients(Var::fromDouble(1), Var::fromDouble(0),
                                                                     Var::fromDouble(1), Var::fromDouble(0));
    // At raw 0 the fraction (x + 0) / (x + 0) has a zero denominator, and that must yield
    // infinity.
    const Var infinite = sensorTestDecodeOne(reciprocal, 2, 2, 0);
    EXPECT_EQ(infinite.type(), Var::kDouble);
    EXPECT_EQ(infinite.toDouble(), std::numeric_limits<double>::infinity());

    LogSensorInfo plain;
    const Var fromInfinity =
        sensorTestDecodeOne(plain, 0x44, 4, sensorTestFloatBits(std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(std::isnan(fromInfinity.toDouble()));

    LogSensorInfo integer;
    // These coefficients form (2x + 1) / (0x + 1). With all four of type kI32 the result keeps
    // that type: 2 * 21 + 1 = 43.
    integer.scaling = ulvocom::RationalFunction::fromCoefficients(
        Var::fromSigned(2, Var::kI32), Var::fromSigned(1, Var::kI32), Var::fromSigned(0, Var::kI32),
        Var::fromSigned(1, Var::kI32));
    const Var doubled = sensorTestDecodeOne(integer, 2, 2, 21);
    EXPECT_EQ(doubled.type(), Var::kI32);
    EXPECT_EQ(doubled.toDouble(), 43);
}

// A filled table is ignored until kKindTable is set. Then raw 5, halfway between the entries at 0
// and 10, is interpolated to 50.
TEST(LogSensorInfoDecode, TableOnlyWithItsFlag)
{
    LogSensorInfo sensor;
    sensor.table.setEntries(
        {{Var::fromDouble(0), Var::fromDouble(0)}, {Var::fromDouble(10), Var::fromDouble(100)}});
    EXPECT_EQ(sensorTestDecodeOne(sensor, 1, 1, 5).toDouble(), 5);
    sensor.flags |= LogSensorInfo::kKindTable;
    EXPECT_EQ(sensorTestDecodeOne(sensor, 1, 1, 5).toDouble(), 50);
}

TEST(LogSensorInfoValues, RawToIntegerTakesSignFromMaskTop)
{
    // With mask 0x0F00 the sign is bit 11, so 0x0800 reads as 0x0800 - 0x1000 = -2048. Without a
    // mask the top bit of the word or of the selected byte is used. Swapping needs both flags and
    // leaves six bytes alone. Size 9 returns 0, as a plain integer has no invalid state.
    struct
    {
        std::uint32_t flags;
        std::uint8_t byteSelect;
        std::uint64_t bitmask;
        int size;
        std::uint64_t raw;
        std::int64_t expected;
    } const cases[] = {
        {0, 10, 0, 2, 0x8001, 32769},
        {LogSensorInfo::kSigned, 10, 0, 2, 0x8001, -32767},
        {LogSensorInfo::kSigned, 10, 0x0F00, 2, 0x0800, -2048},
        {0, 9, 0, 2, 0xAB12, 0xAB},
        {LogSensorInfo::kSigned, 9, 0, 2, 0xAB12, -85},
        {0, 1, 0, 2, 0xAB12, 0x12},
        {kSwapBoth, 10, 0, 3, 0x563412, 0x123456},
        {LogSensorInfo::kEndianSwap, 10, 0, 3, 0x563412, 0x563412},
        {kSwapBoth, 10, 0, 6, 0x060504030201, 0x060504030201},
        {0, 10, 0, 9, 0x12, 0},
    };
    for (const auto& c : cases)
    {
        LogSensorInfo sensor;
        sensor.flags = c.flags;
        sensor.byteSelect = c.byteSelect;
        sensor.bitmask = c.bitmask;
        EXPECT_EQ(sensor.rawToInteger(c.raw, c.size), c.expected) << std::hex << c.raw;
    }
    // The block decoding takes the sign from the sample width instead.
    LogSensorInfo masked;
    masked.setSigned(true);
    masked.bitmask = 0x0F00;
    // Bit 15 of the masked sample is clear, so the same word and mask that gave -2048 above give
    // +2048 here.
    EXPECT_EQ(sensorTestDecodeOne(masked, 0x82, 2, 0x0800).toDouble(), 2048);
}

TEST(LogSensorInfoValues, ApplyInPlaceMasksAndSigns)
{
    LogSensorInfo sensor;
    sensor.setSigned(true);
    sensor.bitmask = 0x0F00;
    // The types change along with the values: kU16 turns into kI16, and a double becomes kI64
    // because masking needs an integer. 0x0F12 is masked to 0x0F00, and with bit 11 as the sign
    // that is 0x0F00 - 0x1000 = -256.
    std::vector<Var> values{Var(0x0800, Var::kU16), Var::fromDouble(0x0F12)};
    sensor.applyInPlace(values, 16);
    EXPECT_EQ(values[0].type(), Var::kI16);
    EXPECT_EQ(values[0].signedPayload(), -2048);
    EXPECT_EQ(values[1].type(), Var::kI64);
    EXPECT_EQ(values[1].signedPayload(), -256);

    // An unsigned sensor does not strip the sign from a value whose own type is signed: 0xFFFF as
    // kI16 is still -1 after a full mask.
    LogSensorInfo unsignedSensor;
    unsignedSensor.bitmask = 0xFFFF;
    std::vector<Var> signedValues{Var(0xFFFF, Var::kI16)};
    unsignedSensor.applyInPlace(signedValues, 16);
    EXPECT_EQ(signedValues[0].signedPayload(), -1);
}

TEST(LogSensorInfoValues, ScalingOfSingleValues)
{
    LogSensorInfo reciprocal;
    reciprocal.scaling = ulvocom::RationalFunction::fromCoefficients(Var::fromDouble(1), Var::fromDouble(0),
                                                                     Var::fromDouble(1), Var::fromDouble(0));
    EXPECT_EQ(reciprocal.scaleDouble(0), std::numeric_limits<double>::infinity());

    LogSensorInfo scaled;
    scaled.scaling = ulvocom::RationalFunction(Var::fromDouble(0.5), Var::fromDouble(10));
    EXPECT_EQ(scaled.scaleDouble(4), 12);
    // Unscaling inverts the linear form: (12 - 10) / 0.5 = 4.
    EXPECT_EQ(scaled.unscaleValue(Var::fromDouble(12), 2).toDouble(), 4);

    // Going back to raw applies the mask too, so 0xAB loses its low nibble, and size 1 makes the
    // result kU8.
    LogSensorInfo byteMask;
    byteMask.size = 1;
    byteMask.bitmask = 0xF0;
    const Var raw = byteMask.unscaleValue(Var::fromDouble(0xAB), 1);
    EXPECT_EQ(raw.type(), Var::kU8);
    EXPECT_EQ(raw.payload(), 0xA0u);

    // A selected high byte is put back in its place in the word: 0xAB moves up eight bits.
    LogSensorInfo selected;
    selected.byteSelect = 9;
    const Var shifted = selected.unscaleValue(Var::fromDouble(0xAB), 2);
    EXPECT_EQ(shifted.payload(), 0xAB00u);
}

TEST(LogSensorInfoState, SignKindsEndianAndCopies)
{
    LogSensorInfo sensor;
    // A double has no unsigned variant, so setSigned must leave the sensor unsigned here; with
    // kU16 below it changes the type code as well as the state.
    sensor.typeCode = Var::kDouble;
    sensor.setSigned(true);
    EXPECT_FALSE(sensor.isSigned());
    sensor.typeCode = Var::kU16;
    sensor.setSigned(true);
    EXPECT_TRUE(sensor.isSigned());
    EXPECT_EQ(sensor.typeCode, Var::kI16);

    // A mask names the kind only while no kind flag is set, and scalar wins when the table flag is
    // set too.
    EXPECT_EQ(sensor.kindName(), ulvo::String(L"Unknown"));
    sensor.bitmask = 1;
    EXPECT_EQ(sensor.kindName(), ulvo::String(L"Bitmask"));
    sensor.flags |= LogSensorInfo::kKindScalar | LogSensorInfo::kKindTable;
    EXPECT_EQ(sensor.kindName(), ulvo::String(L"Scalar"));

    EXPECT_EQ(sensor.endianText(), ulvo::String(L"-"));
    sensor.flags |= LogSensorInfo::kEndianGiven;
    EXPECT_EQ(sensor.endianText(), ulvo::String(L"Retain"));
    sensor.flags |= LogSensorInfo::kEndianSwap;
    EXPECT_EQ(sensor.endianText(), ulvo::String(L"Swap"));
    EXPECT_EQ(LogSensorInfo::endianChoices().size(), 3u);

    sensor.byteSelect = 3;
    // Selection 3 starts at bit 2, so its factor is 2^2 = 4.
    EXPECT_EQ(sensor.byteSelectFactor(), 4.0);
    sensor.bookmark = 12;
    sensor.name = L"oil";
    // The smart pointer takes over the clone. A copy keeps its name and flags but not the
    // bookmark, which goes back to kNoBookmark.
    const ulvo::RCPtr<LogSensorInfo> copy(sensor.clone());
    EXPECT_EQ(copy->bookmark, LogSensorInfo::kNoBookmark);
    EXPECT_EQ(copy->name, ulvo::String(L"oil"));
    EXPECT_EQ(copy->flags, sensor.flags);
}

} // namespace

namespace
{

TEST(LogSensorInfoState, ValueTextLabels)
{
    ryn::LogSensorInfo sensor;
    ulvo::String text = L"kept";
    // When there is no label the call returns false and must not touch the caller's text.
    EXPECT_FALSE(sensor.valueText(ulvocom::Var(), text));
    EXPECT_EQ(text, ulvo::String(L"kept"));

    sensor.flags |= ryn::LogSensorInfo::kKindTable;
    // For a table sensor an undefined value is not a failure: it is labelled with the table's
    // error text.
    sensor.table.setErrorText(L"open circuit");
    EXPECT_TRUE(sensor.valueText(ulvocom::Var(), text));
    EXPECT_EQ(text, ulvo::String(L"open circuit"));

    ryn::LogSensorInfo bits;
    bits.flags |= ryn::LogSensorInfo::kKindBitString;
    bits.bitStrings.append({1, 0x8000000000000000, L"top"});
    bits.bitStrings.append({2, 0x2, L"two"});
    bits.bitStrings.sortItems();
    // 2^63 is beyond the signed 64-bit range, so the value has to become an unsigned integer
    // before it can match the top bit.
    EXPECT_TRUE(bits.valueText(ulvocom::Var::fromDouble(9223372036854775808.0), text));
    EXPECT_EQ(text, ulvo::String(L"top"));
    // The fraction is cut off, not rounded: 2.9 becomes 2 and matches mask 0x2, whereas 3 would
    // have bit 0 set as well.
    EXPECT_TRUE(bits.valueText(ulvocom::Var::fromDouble(2.9), text));
    EXPECT_EQ(text, ulvo::String(L"two"));
    // With no bit set the call still succeeds and empties the text, unlike the plain sensor above,
    // which returned false.
    EXPECT_TRUE(bits.valueText(ulvocom::Var::fromDouble(0.0), text));
    EXPECT_EQ(text, ulvo::String());
}

} // namespace
