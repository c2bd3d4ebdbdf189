#include "setup_item.h"

#include "ulvo_brindleitem.h"

#include <algorithm>

namespace ryn::kps
{

namespace
{

constexpr std::uint16_t kSampleTidChannel = 107;
constexpr std::uint16_t kSampleTidLogGroup = 264;
constexpr std::uint16_t kSampleTidMathsSensor = 130;
constexpr std::uint16_t kSampleVidUnits = 1004;
constexpr std::uint16_t kSampleVidBitLength = 6074;
constexpr std::uint16_t kSampleVidBitOffset = 8054;
constexpr std::uint16_t kSampleVidBitMask = 13500;
constexpr std::uint16_t kSampleVidBitShift = 8034;
constexpr std::uint16_t kSampleVidArithmetic = 6075;
constexpr std::uint16_t kSampleVidSensorKind = 8064;
constexpr std::uint16_t kSampleVidChannelLike = 6137;
constexpr std::uint16_t kSampleVidGroupLike = 6138;
constexpr std::uint16_t kSampleVidFrequency = 13514;
constexpr std::uint16_t kSampleVidLogGroupPosition = 8057;
constexpr std::uint16_t kSampleSensorSlot = 65;

std::uint16_t kpsTidOf(BL5_Item item)
{
    std::int32_t index = 0;
    return BL5_getTid(item, &index);
}

// Stored codes: 0 signed, 1 unsigned, 2 and 3 floats of 32 and 64 bits; without a code the
// samples are unsigned.
ulvo::Arithmetic kpsArithmeticOf(BL5_Item channel)
{
    std::uint8_t stored = 1;
    Item::readValue(channel, kSampleVidArithmetic, stored);
    switch (stored)
    {
    case 0:
        return ulvo::Arithmetic::Signed;
    case 2:
    case 3:
        return ulvo::Arithmetic::Float;
    default:
        return ulvo::Arithmetic::Unsigned;
    }
}

} // namespace

ItemSampleFormat Item::sampleFormat(BL5_Item channel, std::uint32_t elementSize, std::uint8_t byteOrder)
{
    ItemSampleFormat out;
    const auto bitOffset = valueOr<std::uint16_t>(channel, kSampleVidBitOffset, 0);
    out.format.bitLength = valueOr<std::uint8_t>(channel, kSampleVidBitLength, 0);
    out.format.bitMask = valueOr<std::uint64_t>(channel, kSampleVidBitMask, 0);
    out.format.bitShift = valueOr<std::int16_t>(channel, kSampleVidBitShift, 0);
    out.format.arithmetic = kpsArithmeticOf(channel);
    out.format.endian = byteOrder == 1 ? ulvo::EndianSwap::Swap : ulvo::EndianSwap::Retain;
    out.rawSize = elementSize;
    if (elementSize >= 1 && elementSize <= 8)
    {
        out.rawType = 0x8000 + static_cast<std::int32_t>(elementSize);
        out.format.bitStart = static_cast<std::uint8_t>(std::min<std::uint16_t>(bitOffset, 255));
        return out;
    }
    out.rawType = 0x8000;
    out.format.byteOffset = static_cast<std::uint16_t>(bitOffset / 8);
    out.format.bitStart = static_cast<std::uint8_t>(bitOffset % 8);
    const unsigned bits = out.format.bitStart + (out.format.bitLength != 0 ? out.format.bitLength : 8u);
    out.format.byteCount = static_cast<std::uint8_t>(std::min(255u, (bits + 7) / 8));
    return out;
}

bool Item::hasMathsSensor(BL5_Item channel)
{
    std::uint16_t kind = 0;
    if (readValue(channel, kSampleVidSensorKind, kind))
        return kind == kSampleTidMathsSensor;
    const BL5_Item sensor = isAttached(channel) ? BL5_getReference(channel, kSampleSensorSlot) : nullptr;
    return isAttached(sensor) && kpsTidOf(sensor) == kSampleTidMathsSensor;
}

bool Item::isChannelLike(BL5_Item item)
{
    std::uint8_t flag = 0;
    if (readValue(item, kSampleVidChannelLike, flag))
        return flag != 0;
    const std::uint16_t tid = kpsTidOf(item);
    return tid == kSampleTidChannel || tid == 233 || tid == 244 || tid == 246;
}

bool Item::isGroupLike(BL5_Item item)
{
    std::uint8_t flag = 0;
    if (readValue(item, kSampleVidGroupLike, flag))
        return flag != 0;
    const std::uint16_t tid = kpsTidOf(item);
    return tid == 245 || tid == 278;
}

ulvo::units::UnitID Item::units(BL5_Item item)
{
    ulvo::String text;
    Brindle5::Item::readUtf16(item, kSampleVidUnits, text);
    return ulvo::units::UnitID(text);
}

ulvo::Rational Logger::timestampResolution(BL5_Item equipment)
{
    const auto frequency = valueOr<std::uint64_t>(equipment, kSampleVidFrequency, 0);
    return frequency == 0 ? ulvo::Rational(1, 1) : ulvo::Rational(1, static_cast<std::int64_t>(frequency));
}

BL5_Item Logger::logGroupAt(BL5_Item equipment, std::uint16_t position)
{
    if (!isAttached(equipment) || position >= BL5_getItemCount(equipment, kSampleTidLogGroup))
        return nullptr;
    return BL5_getItem(equipment, kSampleTidLogGroup, position);
}

BL5_Item GroupData::logGroup(BL5_Item groupData, BL5_Item equipment)
{
    return Logger::logGroupAt(equipment,
                              Item::valueOr<std::uint16_t>(groupData, kSampleVidLogGroupPosition, 0));
}

SampleFormatFlags sampleFormatFlags(BL5_Item item)
{
    return {Item::isChannelLike(item), Item::isGroupLike(item)};
}

std::int32_t normaliseRawType(ItemBitField& format, std::uint32_t size)
{
    constexpr std::int32_t kRecordRawType = 0x8000;
    if (format.swizzle != ulvo::noSwizzle || format.bitStart != 0 || format.bitLength != 0)
        return kRecordRawType + static_cast<std::int32_t>(size);
    const bool isSigned = format.arithmetic == ulvo::Arithmetic::Signed;
    const bool isFloat = format.arithmetic == ulvo::Arithmetic::Float;
    std::int32_t rawType = kRecordRawType + static_cast<std::int32_t>(size);
    switch (size)
    {
    case 1:
    case 3:
        // No float of these sizes: a float arithmetic reads them as unsigned.
        rawType = static_cast<std::int32_t>(size) + (isSigned ? 128 : 0);
        break;
    case 2:
    case 4:
    case 8:
        rawType = static_cast<std::int32_t>(size) + (isSigned ? 128 : isFloat ? 64 : 0);
        break;
    default:
        break;
    }
    format.swizzle = ulvo::noSwizzle;
    format.bitStart = 0;
    format.bitLength = 0;
    return rawType;
}

ulvo::String swizzleTextOf(std::uint64_t swizzle)
{
    return ulvo::fromUtf8(ulvo::formatSwizzle(swizzle).c_str());
}

} // namespace ryn::kps
