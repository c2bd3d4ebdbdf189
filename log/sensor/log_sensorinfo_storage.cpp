#include "log_sensorinfo.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace ryn
{

namespace
{

constexpr std::uint16_t kVidName = 1002;
constexpr std::uint16_t kVidDescription = 4003;
constexpr std::uint16_t kVidUnit = 1004;
constexpr std::uint16_t kVidFormat = 1016;
constexpr std::uint16_t kVidReciprocal = 1142;
constexpr std::uint16_t kVidByteSelect = 1010;
constexpr std::uint16_t kVidSigned = 1009;
constexpr std::uint16_t kVidValueKind = 6050;
constexpr std::uint16_t kVidMin = 1005;
constexpr std::uint16_t kVidMax = 1006;
constexpr std::uint16_t kVidKindParameter = 1041;
constexpr std::uint16_t kVidMask16 = 1048;
constexpr std::uint16_t kVidMask32 = 10016;
constexpr std::uint16_t kVidMask64 = 13500;
constexpr std::uint16_t kVidEndianSwap = 6055;
constexpr std::uint16_t kVidMathFunction = 4007;
constexpr std::uint16_t kVidUnreadableMaths = 1135;
constexpr std::uint16_t kVidWrapperType = 8064;
constexpr std::uint16_t kNotAWrapper = 252;
// Kind data children and their values.
constexpr std::uint16_t kTidEntry = 110;

struct StorageKind
{
    std::uint16_t storageType;
    std::uint32_t kind;
};

constexpr std::array<StorageKind, 10> kStorageKinds = {{{101, LogSensorInfo::kKindScalar},
                                                        {102, LogSensorInfo::kKindTable},
                                                        {120, LogSensorInfo::kKindBitString},
                                                        {125, LogSensorInfo::kKindEcuString},
                                                        {126, LogSensorInfo::kKindBitmask},
                                                        {130, LogSensorInfo::kKindMaths},
                                                        {132, LogSensorInfo::kKindFunctionText},
                                                        {144, LogSensorInfo::kKindIntegrator},
                                                        {166, LogSensorInfo::kKindIntegrator},
                                                        {288, LogSensorInfo::kKindRational}}};

template<class T>
bool storageRead(BL5_Item item, std::uint16_t vid, T& value)
{
    T read{};
    if (BL5_getValue(item, vid, &read, sizeof read) != static_cast<int>(sizeof read))
        return false;
    value = read;
    return true;
}

template<class T>
T storageReadOr(BL5_Item item, std::uint16_t vid, T fallback)
{
    storageRead(item, vid, fallback);
    return fallback;
}

template<class T>
void storageWrite(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

void storageWriteText(BL5_Item item, std::uint16_t vid, const ulvo::String& text)
{
    BL5_setUtf16(item, vid, Brindle5::toUtf16(text).c_str());
}

void storageWriteTextOrDelete(BL5_Item item, std::uint16_t vid, const ulvo::String& text)
{
    if (text.empty())
        BL5_deleteValue(item, vid);
    else
        storageWriteText(item, vid, text);
}

ulvo::String storageText(BL5_Item item, std::uint16_t vid)
{
    ulvo::String text;
    Brindle5::Item::readUtf16(item, vid, text);
    return text;
}

// A formula that does not convert leaves the sensor without a script; its tokens stay and are
// written back unchanged.
ulvo::String storageScriptOf(const MathTokenList& tokens)
{
    ulvo::String script;
    try
    {
        tokens.toScript(script);
    }
    catch (const ulvo::Exception&)
    {
        return {};
    }
    return script;
}

std::uint32_t storageKindOf(std::uint16_t storageType)
{
    const auto found =
        std::find_if(kStorageKinds.begin(), kStorageKinds.end(),
                     [storageType](const StorageKind& k) { return k.storageType == storageType; });
    return found == kStorageKinds.end() ? 0 : found->kind;
}

} // namespace

bool LogSensorInfo::readBrindle(BL5_Item item)
{
    std::uint16_t wrapped = kNotAWrapper;
    storageRead(item, kVidWrapperType, wrapped);
    return readBrindleWrapped(item, wrapped);
}

bool LogSensorInfo::readBrindleWrapped(BL5_Item item, std::uint16_t wrapped)
{
    storageSubType = 0xFFFFFFFF;
    const bool wrapper = wrapped != kNotAWrapper;
    if (wrapper)
    {
        storageType = wrapped;
    }
    else
    {
        std::int32_t index = -1;
        storageType = BL5_getTid(item, &index);
        storageSubType = static_cast<std::uint32_t>(index);
    }
    bookmark = static_cast<std::uint32_t>(BL5_createBookmark(item));
    const std::uint32_t kind = storageKindOf(storageType);
    if (kind == 0)
        return false;
    flags |= kind;
    name = storageText(item, kVidName);
    description = storageText(item, kVidDescription);
    unit = ulvo::units::UnitID(storageText(item, kVidUnit));
    formatText = storageText(item, kVidFormat);
    updateFormatter();
    flags = storageReadOr<std::uint8_t>(item, kVidReciprocal, 0) ? flags | kStoredReciprocal
                                                                 : flags & ~kStoredReciprocal;
    byteSelect = storageReadOr<std::uint8_t>(item, kVidByteSelect, 0);
    // Only a byte selection makes one byte of the word; without one the item holds no size and
    // the sensor keeps the word a new sensor has.
    size = hasByteSelect() ? 1 : kWordSize;
    flags = storageReadOr<std::uint8_t>(item, kVidSigned, 0) ? flags | kSigned : flags & ~kSigned;
    std::uint8_t valueKind = 0;
    if (storageRead(item, kVidValueKind, valueKind))
    {
        typeCode = ulvocom::typeCodeOfKind(valueKind);
        if (typeCode != 0)
        {
            size = static_cast<std::int32_t>(typeCode & ulvocom::Var::kSizeMask);
            flags = (typeCode & ulvocom::Var::kSignedBit) ? flags | kSigned : flags & ~kSigned;
            if (size == 2)
                byteSelect = 0;
            else if (byteSelect == 0)
                byteSelect = kNoByteSelect;
        }
    }
    storageRead(item, kVidMin, min);
    storageRead(item, kVidMax, max);
    if (kind == kKindRational)
        scaling.readBrindle(item);
    else
        scaling.readBrindleLinear(item);
    if (kind == kKindEcuString)
    {
        kindParameter = storageReadOr<std::int16_t>(item, kVidKindParameter, kindParameter);
        // The string's length in bytes, which is the size its samples are read with.
        if (kindParameter >= 1 && kindParameter <= 8)
            size = kindParameter;
    }
    bitmask = kind == kKindBitmask ? storageReadOr<std::uint16_t>(item, kVidMask16, 0) : 0;
    std::uint32_t mask32 = 0;
    if (storageRead(item, kVidMask32, mask32))
        bitmask = mask32;
    storageRead(item, kVidMask64, bitmask);
    std::uint8_t swap = 0;
    if (storageRead(item, kVidEndianSwap, swap))
        flags = ((flags | kEndianGiven) & ~kEndianSwap) | (swap ? kEndianSwap : 0);
    else
        flags &= ~(kEndianGiven | kEndianSwap);

    BL5_Item data = item;
    if (wrapper)
    {
        if (const BL5_Item child = BL5_getItem(item, storageType, 0))
            data = child;
    }
    if (BL5_isItemDetached(data))
        return true;
    switch (kind)
    {
    case kKindTable:
        table.readBrindle(data);
        break;
    case kKindFunctionText:
        textTable.readBrindle(data);
        break;
    case kKindBitString:
        bitStrings.readBrindle(data);
        break;
    case kKindMaths:
        if (BL5_valueHandle(data, kVidUnreadableMaths))
            return false;
        mathFunction = storageText(data, kVidMathFunction);
        if (mathTokens.readBrindle(data) && mathFunction.empty())
            mathFunction = storageScriptOf(mathTokens);
        break;
    default:
        break;
    }
    return true;
}

bool LogSensorInfo::writeBrindle(BL5_Item item) const
{
    storageWriteText(item, kVidName, name);
    storageWriteTextOrDelete(item, kVidDescription, description);
    storageWriteTextOrDelete(item, kVidUnit, unit.isSet() ? unit.toString() : ulvo::String());
    storageWrite(item, kVidByteSelect, byteSelect);
    storageWrite<std::uint8_t>(item, kVidSigned, isSigned());
    storageWrite(item, kVidMin, min);
    storageWrite(item, kVidMax, max);
    if (flags & kKindRational)
        scaling.writeBrindleRational(item);
    else
        scaling.writeBrindleLinear(item);
    storageWriteTextOrDelete(item, kVidFormat, formatText);
    if (bitmask != 0)
    {
        storageWrite(item, kVidMask32, static_cast<std::uint32_t>(bitmask));
        storageWrite(item, kVidMask64, bitmask);
    }
    else
    {
        BL5_deleteValue(item, kVidMask32);
        BL5_deleteValue(item, kVidMask64);
    }
    if (flags & kKindBitmask)
        storageWrite(item, kVidMask16, static_cast<std::uint16_t>(bitmask));
    else
        BL5_deleteValue(item, kVidMask16);
    if (flags & kEndianGiven)
        storageWrite<std::uint8_t>(item, kVidEndianSwap, (flags & kEndianSwap) != 0);
    else
        BL5_deleteValue(item, kVidEndianSwap);
    if (flags & kKindTable)
        table.writeBrindle(item);
    else if (flags & kKindFunctionText)
        textTable.writeBrindle(item);
    else if (flags & kKindBitString)
        bitStrings.writeBrindle(item);
    else if (flags & kKindEcuString)
        storageWrite(item, kVidKindParameter, kindParameter);
    else if (flags & kKindMaths)
    {
        if (!mathTokens.hasTokens())
            BL5_deleteItems(item, kTidEntry);
        storageWriteTextOrDelete(item, kVidMathFunction, mathFunction);
    }
    if (typeCode != 0)
        storageWrite(item, kVidValueKind, ulvocom::mapKindCode(typeCode));
    else
        BL5_deleteValue(item, kVidValueKind);
    return true;
}

} // namespace ryn
