/*
 * Reads channel, sensor and log group items of the logger setup through their type and value
 * numbers. Reads with a fallback treat a value whose size differs from the type asked for like an
 * absent one. Classification goes by a stored value first, and by the type of the item or its
 * sensor only without one; log groups are found by position under the equipment.
 */
#include "ulvolog_kpsitem.h"

#include "ulvo_brindleitem.h"

#include <algorithm>

namespace ryn::kps
{

namespace
{

constexpr std::uint16_t kTidChannel = 107;
constexpr std::uint16_t kTidLogGroup = 264;
constexpr std::uint16_t kTidMathsSensor = 130;
constexpr std::uint16_t kVidUnits = 1004;
constexpr std::uint16_t kVidBitLength = 6074;
constexpr std::uint16_t kVidBitOffset = 8054;
constexpr std::uint16_t kVidBitMask = 13500;
constexpr std::uint16_t kVidArithmetic = 8034;
constexpr std::uint16_t kVidSensorKind = 8064;
constexpr std::uint16_t kVidChannelLike = 6137;
constexpr std::uint16_t kVidGroupLike = 6138;
constexpr std::uint16_t kVidFrequency = 13514;
constexpr std::uint16_t kVidLogGroupPosition = 8057;
constexpr std::uint16_t kSensorSlot = 65;

std::uint16_t kpsTidOf(BL5_Item item)
{
    std::int32_t index = 0;
    return BL5_getTid(item, &index);
}

ulvo::Arithmetic kpsArithmeticOf(std::uint16_t stored)
{
    switch (stored)
    {
    case 1:
        return ulvo::Arithmetic::Signed;
    case 2:
        return ulvo::Arithmetic::Float;
    default:
        return ulvo::Arithmetic::Unsigned;
    }
}

} // namespace

bool isAttached(BL5_Item item)
{
    return item && BL5_getItemSession(item) && !BL5_isItemDetached(item);
}

bool hasValue(BL5_Item item, std::uint16_t vid)
{
    return isAttached(item) && BL5_valueHandle(item, vid) != nullptr;
}

// Elements of 1 to 8 bytes are addressed as a whole word; others, size 0 included, from the byte
// that holds the field's first bit.
ItemSampleFormat Item::sampleFormat(BL5_Item channel, std::uint32_t elementSize, std::uint8_t byteOrder)
{
    ItemSampleFormat out;
    const auto bitOffset = valueOr<std::uint16_t>(channel, kVidBitOffset, 0);
    out.format.bitLength = valueOr<std::uint8_t>(channel, kVidBitLength, 0);
    out.format.bitMask = valueOr<std::uint64_t>(channel, kVidBitMask, 0);
    out.format.arithmetic = kpsArithmeticOf(valueOr<std::uint16_t>(channel, kVidArithmetic, 0));
    out.format.endian = byteOrder == 1 ? ulvo::EndianSwap::Swap : ulvo::EndianSwap::Retain;
    out.rawSize = elementSize;
    if (elementSize >= 1 && elementSize <= 8)
    {
        // The code carries the size: a 4-byte element gives 0x8004. A bit offset of 300 is held at
        // 255, where a plain cast would wrap to 44.
        out.rawType = 0x8000 + static_cast<std::int32_t>(elementSize);
        out.format.bitStart = static_cast<std::uint8_t>(std::min<std::uint16_t>(bitOffset, 255));
        return out;
    }
    out.rawType = 0x8000;
    // An offset of 37 with length 10 gives byte 4, start bit 5 and (15 + 7) / 8 = 2 bytes. A
    // length of 0 counts as 8 bits here, so the same start then spans 13 bits and again 2 bytes.
    out.format.byteOffset = static_cast<std::uint16_t>(bitOffset / 8);
    out.format.bitStart = static_cast<std::uint8_t>(bitOffset % 8);
    const unsigned bits = out.format.bitStart + (out.format.bitLength != 0 ? out.format.bitLength : 8u);
    out.format.byteCount = static_cast<std::uint8_t>(std::min(255u, (bits + 7) / 8));
    return out;
}

bool Item::hasMathsSensor(BL5_Item channel)
{
    // A stored kind is final, even when it is another one; the sensor reference is followed only
    // without it.
    std::uint16_t kind = 0;
    if (readValue(channel, kVidSensorKind, kind))
        return kind == kTidMathsSensor;
    const BL5_Item sensor = isAttached(channel) ? BL5_getReference(channel, kSensorSlot) : nullptr;
    return isAttached(sensor) && kpsTidOf(sensor) == kTidMathsSensor;
}

bool Item::isChannelLike(BL5_Item item)
{
    // A stored flag overrides the type, so an item of type 107 with flag 0 is not channel-like.
    std::uint8_t flag = 0;
    if (readValue(item, kVidChannelLike, flag))
        return flag != 0;
    const std::uint16_t tid = kpsTidOf(item);
    return tid == kTidChannel || tid == 233 || tid == 244 || tid == 246;
}

bool Item::isGroupLike(BL5_Item item)
{
    std::uint8_t flag = 0;
    if (readValue(item, kVidGroupLike, flag))
        return flag != 0;
    const std::uint16_t tid = kpsTidOf(item);
    return tid == 245 || tid == 278;
}

ulvo::units::UnitID Item::units(BL5_Item item)
{
    ulvo::String text;
    Brindle5::Item::readUtf16(item, kVidUnits, text);
    return ulvo::units::UnitID(text);
}

ulvo::Rational Logger::timestampResolution(BL5_Item equipment)
{
    const auto frequency = valueOr<std::uint64_t>(equipment, kVidFrequency, 0);
    return frequency == 0 ? ulvo::Rational(1, 1) : ulvo::Rational(1, static_cast<std::int64_t>(frequency));
}

BL5_Item Logger::logGroupAt(BL5_Item equipment, std::uint16_t position)
{
    // Positions count from 0; one past the last group gives null, and so does any position when
    // the count is 0 or negative.
    if (!isAttached(equipment) || position >= BL5_getItemCount(equipment, kTidLogGroup))
        return nullptr;
    return BL5_getItem(equipment, kTidLogGroup, position);
}

BL5_Item GroupData::logGroup(BL5_Item groupData, BL5_Item equipment)
{
    // Group data without a stored position belongs to the first log group.
    return Logger::logGroupAt(equipment, valueOr<std::uint16_t>(groupData, kVidLogGroupPosition, 0));
}

// False also covers a value that was stored already, so it does not by itself mean failure.
bool Item::setInt16(BL5_Item item, std::uint16_t vid, std::uint16_t value)
{
    return Brindle5::Item(item).setInt16IfChanged(vid, value);
}

} // namespace ryn::kps
