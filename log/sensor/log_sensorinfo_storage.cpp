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
constexpr std::uint16_t kVidGain = 1011;
constexpr std::uint16_t kVidOffset = 1012;
constexpr std::uint16_t kVidM = 12012;
constexpr std::uint16_t kVidC = 12011;
constexpr std::uint16_t kVidRm = 12015;
constexpr std::uint16_t kVidRc = 12014;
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
constexpr std::uint16_t kTidPoint = 108;
constexpr std::uint16_t kTidEntry = 110;
constexpr std::uint16_t kVidInterpolate = 6111;
constexpr std::uint16_t kVidText = 1027;
constexpr std::uint16_t kVidReal = 1031;
constexpr std::uint16_t kVidRaw16 = 1025;
constexpr std::uint16_t kVidRawReal = 1026;
constexpr std::uint16_t kVidRawKind = 6056;
constexpr std::uint16_t kVidRawPayload = 13502;
constexpr std::uint16_t kVidMatchOnValue = 1139;
constexpr std::uint16_t kVidPriority = 1054;
constexpr std::uint16_t kVidEntryText = 1007;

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

ulvocom::Var storageDouble(double value)
{
    return ulvocom::Var::fromDouble(value);
}

// The linear form: gain·x + offset, or offset + gain / x with the reciprocal flag.
ulvocom::RationalFunction storageReadLinear(BL5_Item item)
{
    const double gain = storageReadOr(item, kVidGain, 1.0);
    const double offset = storageReadOr(item, kVidOffset, 0.0);
    if (storageReadOr<std::uint8_t>(item, kVidReciprocal, 0) == 0)
        return ulvocom::RationalFunction::fromCoefficients(storageDouble(gain), storageDouble(offset),
                                                           storageDouble(0), storageDouble(1));
    return ulvocom::RationalFunction::fromCoefficients(storageDouble(offset), storageDouble(gain),
                                                       storageDouble(1), storageDouble(0));
}

void storageWriteLinear(BL5_Item item, const ulvocom::RationalFunction& scaling)
{
    if (scaling.isLinear())
    {
        BL5_deleteValue(item, kVidReciprocal);
        storageWrite(item, kVidGain, scaling.a().toDouble());
        storageWrite(item, kVidOffset, scaling.b().toDouble());
        return;
    }
    if (!scaling.isReciprocal())
        throw ulvo::Exception(L"RationalFunction::writeBrindleLinear can't extract offset");
    storageWrite<std::uint8_t>(item, kVidReciprocal, 1);
    storageWrite(item, kVidGain, scaling.b().toDouble());
    storageWrite(item, kVidOffset, scaling.a().toDouble());
}

ulvocom::RationalFunction storageReadRational(BL5_Item item)
{
    return ulvocom::RationalFunction::fromCoefficients(
        storageDouble(storageReadOr(item, kVidM, 1.0)), storageDouble(storageReadOr(item, kVidC, 0.0)),
        storageDouble(storageReadOr(item, kVidRm, 0.0)), storageDouble(storageReadOr(item, kVidRc, 1.0)));
}

void storageWriteRational(BL5_Item item, const ulvocom::RationalFunction& scaling)
{
    storageWrite(item, kVidM, scaling.a().toDouble());
    storageWrite(item, kVidC, scaling.b().toDouble());
    storageWrite(item, kVidRm, scaling.c().toDouble());
    storageWrite(item, kVidRc, scaling.d().toDouble());
}

// The mask written three ways, each a reader of another width understands.
void storageWriteMasks(BL5_Item item, std::uint64_t mask)
{
    if (mask == 0)
    {
        for (const std::uint16_t vid : {kVidMask16, kVidMask32, kVidMask64})
            BL5_deleteValue(item, vid);
        return;
    }
    storageWrite(item, kVidMask16, static_cast<std::uint16_t>(mask));
    storageWrite(item, kVidMask32, static_cast<std::uint32_t>(mask));
    storageWrite(item, kVidMask64, mask);
}

bool storageReadTable(BL5_Item item, ulvocom::FunctionTable& table)
{
    table.setInterpolate(storageReadOr<std::uint8_t>(item, kVidInterpolate, table.interpolate()) != 0);
    table.setSigned(storageReadOr<std::uint8_t>(item, kVidSigned, table.isSigned()) != 0);
    table.setErrorText(storageText(item, kVidText));
    double error = 0;
    table.setErrorValue(storageRead(item, kVidReal, error) ? storageDouble(error) : ulvocom::Var());
    const int count = BL5_getItemCount(item, kTidPoint);
    if (count <= 0)
        return false;
    std::vector<ulvocom::FunctionTable::Entry> entries;
    for (int i = 0; i < count; ++i)
    {
        const BL5_Item point = BL5_getItem(item, kTidPoint, i);
        ulvocom::FunctionTable::Entry entry;
        std::uint8_t kind = 0;
        std::uint64_t payload = 0;
        double raw = 0;
        if (storageRead(point, kVidRawKind, kind) && storageRead(point, kVidRawPayload, payload))
            entry.raw = ulvocom::Var(payload, ulvocom::typeCodeOfKind(kind));
        else if (storageRead(point, kVidRawReal, raw))
            entry.raw = storageDouble(raw);
        else
            entry.raw = ulvocom::Var(storageReadOr<std::uint16_t>(point, kVidRaw16, 0), ulvocom::Var::kU16);
        entry.real = storageDouble(storageReadOr(point, kVidReal, 0.0));
        entries.push_back(entry);
    }
    table.setEntries(std::move(entries));
    return true;
}

void storageWriteTable(BL5_Item item, const ulvocom::FunctionTable& table)
{
    storageWrite<std::uint8_t>(item, kVidInterpolate, table.interpolate());
    storageWrite<std::uint8_t>(item, kVidSigned, table.isSigned());
    storageWriteTextOrDelete(item, kVidText, table.errorText());
    if (table.errorValue().type() != 0)
        storageWrite(item, kVidReal, table.errorValue().toDouble());
    else
        BL5_deleteValue(item, kVidReal);
    BL5_deleteItems(item, kTidPoint);
    for (const ulvocom::FunctionTable::Entry& entry : table.entries())
    {
        const BL5_Item point = Brindle5::Item::appendItem(item, kTidPoint);
        storageWrite(point, kVidRaw16, static_cast<std::uint16_t>(entry.raw.payload()));
        storageWrite(point, kVidReal, entry.real.toDouble());
        storageWrite(point, kVidRawKind, ulvocom::mapKindCode(entry.raw.type()));
        storageWrite(point, kVidRawPayload, entry.raw.payload());
    }
}

bool storageReadStrings(BL5_Item item, ulvocom::FunctionString& strings)
{
    strings.setErrorText(storageText(item, kVidText));
    const int count = BL5_getItemCount(item, kTidPoint);
    if (count <= 0)
        return false;
    std::vector<ulvocom::FunctionString::Entry> entries;
    for (int i = 0; i < count; ++i)
    {
        const BL5_Item point = BL5_getItem(item, kTidPoint, i);
        ulvocom::FunctionString::Entry entry;
        double a = 0;
        double b = 0;
        entry.a = storageRead(point, kVidRawReal, a)
                      ? storageDouble(a)
                      : storageDouble(storageReadOr<std::uint16_t>(point, kVidRaw16, 0));
        entry.b = storageRead(point, kVidReal, b) ? storageDouble(b) : ulvocom::Var();
        entry.text = storageText(point, kVidText);
        entries.push_back(std::move(entry));
    }
    strings.setEntries(std::move(entries));
    return true;
}

// The 16-bit form of a raw value: its whole part, wrapped to 16 bits. Converting a real outside
// the target's range directly is undefined.
std::uint16_t storageLow16(double raw)
{
    if (!(std::abs(raw) < 9.2e18))
        return 0;
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(raw));
}

void storageWriteStrings(BL5_Item item, const ulvocom::FunctionString& strings)
{
    storageWriteTextOrDelete(item, kVidText, strings.errorText());
    BL5_deleteItems(item, kTidPoint);
    for (const ulvocom::FunctionString::Entry& entry : strings.entries())
    {
        const BL5_Item point = Brindle5::Item::appendItem(item, kTidPoint);
        storageWrite(point, kVidRaw16, storageLow16(entry.a.toDouble()));
        storageWrite(point, kVidRawReal, entry.a.toDouble());
        if (entry.b.type() != 0)
            storageWrite(point, kVidReal, entry.b.toDouble());
        else
            BL5_deleteValue(point, kVidReal);
        storageWriteText(point, kVidText, entry.text);
    }
}

bool storageReadBitStrings(BL5_Item item, ulvo::BitString& strings)
{
    strings.setMatchOnValue(storageReadOr<std::uint8_t>(item, kVidMatchOnValue, 0) != 0);
    std::uint16_t mask16 = 0;
    std::uint64_t mask = storageRead(item, kVidMask16, mask16) ? mask16 : strings.mask();
    std::uint32_t mask32 = 0;
    if (storageRead(item, kVidMask32, mask32))
        mask = mask32;
    storageRead(item, kVidMask64, mask);
    strings.setMask(mask);
    const int count = BL5_getItemCount(item, kTidEntry);
    if (count <= 0)
        return false;
    strings.resize(0);
    for (int i = 0; i < count; ++i)
    {
        const BL5_Item child = BL5_getItem(item, kTidEntry, i);
        ulvo::BitString::Item entry;
        entry.priority = storageReadOr<std::uint16_t>(child, kVidPriority, 0);
        entry.mask = storageReadOr<std::uint64_t>(child, kVidMask64, 0);
        if (entry.mask == 0)
            entry.mask = storageReadOr<std::uint32_t>(child, kVidMask32, 0);
        if (entry.mask == 0)
            entry.mask = storageReadOr<std::uint16_t>(child, kVidMask16, 0);
        entry.text = storageText(child, kVidEntryText);
        strings.append(entry);
    }
    strings.sortItems();
    return true;
}

void storageWriteBitStrings(BL5_Item item, const ulvo::BitString& strings)
{
    storageWrite<std::uint8_t>(item, kVidMatchOnValue, strings.matchOnValue());
    storageWriteMasks(item, strings.mask());
    BL5_deleteItems(item, kTidEntry);
    if (strings.items().size() > 0xFFFF)
        throw std::overflow_error("too many bit strings for a storage item");
    for (const ulvo::BitString::Item& entry : strings.items())
    {
        const BL5_Item child = Brindle5::Item::appendItem(item, kTidEntry);
        storageWrite(child, kVidPriority, entry.priority);
        storageWrite(child, kVidMask16, static_cast<std::uint16_t>(entry.mask));
        storageWrite(child, kVidMask32, static_cast<std::uint32_t>(entry.mask));
        storageWrite(child, kVidMask64, entry.mask);
        storageWriteText(child, kVidEntryText, entry.text);
    }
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
    size = byteSelect == 0 ? 2 : 1;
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
    scaling = kind == kKindRational ? storageReadRational(item) : storageReadLinear(item);
    if (kind == kKindEcuString)
        kindParameter = storageReadOr<std::int16_t>(item, kVidKindParameter, kindParameter);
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
        storageReadTable(data, table);
        break;
    case kKindFunctionText:
        storageReadStrings(data, textTable);
        break;
    case kKindBitString:
        storageReadBitStrings(data, bitStrings);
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
        storageWriteRational(item, scaling);
    else
        storageWriteLinear(item, scaling);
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
        storageWriteTable(item, table);
    else if (flags & kKindFunctionText)
        storageWriteStrings(item, textTable);
    else if (flags & kKindBitString)
        storageWriteBitStrings(item, bitStrings);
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
