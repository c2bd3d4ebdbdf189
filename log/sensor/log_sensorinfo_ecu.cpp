#include "log_sensorinfo.h"

#include "ulvocom_ecuobject.h"

#include <cmath>

namespace ryn
{

namespace
{

constexpr std::uint16_t kEcuStorageScalar = 101;
constexpr std::uint16_t kEcuStorageTable = 102;
constexpr std::uint16_t kEcuStorageBitString = 120;
constexpr std::uint16_t kEcuStorageRational = 288;

// F(x) = 2^shift · x; a shift beyond a word's width is kept as a real factor.
ulvocom::RationalFunction ecuShiftScaling(std::int16_t shift)
{
    using ulvocom::Var;
    if (shift > 0)
    {
        const Var factor = shift < 64 ? Var::fromUnsigned(std::uint64_t(1) << shift)
                                      : Var::fromDouble(std::ldexp(1.0, shift));
        return ulvocom::RationalFunction::fromCoefficients(factor, Var::fromDouble(0), Var::fromDouble(0),
                                                           Var::fromDouble(1));
    }
    return ulvocom::RationalFunction::fromCoefficients(
        Var::fromDouble(1), Var::fromDouble(0), Var::fromDouble(0), Var::fromDouble(std::ldexp(1.0, -shift)));
}

std::uint64_t ecuShiftMask(std::uint64_t mask, int shift)
{
    if (shift >= 64 || shift <= -64)
        return 0;
    return shift > 0 ? mask >> shift : mask << -shift;
}

} // namespace

LogSensorInfo::LogSensorInfo(const ulvocom::EcuObject& object)
{
    name = object.name();
    typeCode = object.valueType();
    flags = object.isSigned() ? (flags | kSigned) : (flags & ~kSigned);
    bitmask = object.bitMask();
    const auto [low, high] = object.valueRange();
    min = low.toDouble();
    max = high.toDouble();
    if (const ulvocom::FunctionTable* functionTable = object.functionTable())
    {
        storageType = kEcuStorageTable;
        flags = (flags & ~kKindScalar) | kKindTable;
        table = *functionTable;
    }
    else if (std::optional<ulvo::BitString> strings = object.enumerationBitStrings())
    {
        storageType = kEcuStorageBitString;
        flags |= kKindBitString;
        bitStrings = std::move(*strings);
    }
    else
    {
        scaling = object.scaling();
        const bool linear = scaling.isLinear();
        storageType = linear ? kEcuStorageScalar : kEcuStorageRational;
        flags |= linear ? kKindScalar : kKindRational;
    }
}

LogSensorInfo::LogSensorInfo(const ulvocom::EcuDataRef& logged, const ulvocom::EcuObject& object)
    : LogSensorInfo(object)
{
    setByteSelectFromLogEntry(logged, object);
    adaptToEcuLog(object, object.bitShift());
}

void LogSensorInfo::setByteSelectFromLogEntry(const ulvocom::EcuDataRef& logged,
                                              const ulvocom::EcuObject& object)
{
    if (logged.byteCount == 2)
    {
        byteSelect = 0;
        return;
    }
    if (logged.byteCount != 1)
    {
        byteSelect = kNoByteSelect;
        return;
    }
    byteSelect = 1;
    const ulvocom::EcuDataRef own = object.dataRef();
    if (own.byteCount != 2)
        return;
    const bool highByte =
        object.endianMode() == 2 ? logged.address == own.address : logged.address + 1 == own.address;
    if (highByte)
        byteSelect = 9;
}

void LogSensorInfo::adaptToEcuLog(const ulvocom::EcuObject& object, std::int16_t shift)
{
    ulvocom::RationalFunction p = object.userScaling();
    if (shift != 0)
    {
        p = ecuShiftScaling(shift).compose(p);
        bitmask = ecuShiftMask(bitmask, shift);
    }
    if (hasTable())
    {
        std::vector<ulvocom::FunctionTable::Entry> entries = table.entries();
        for (ulvocom::FunctionTable::Entry& entry : entries)
            entry.real = p.evaluate(entry.real);
        table.setEntries(std::move(entries));
        return;
    }
    if ((flags & (kKindScalar | kKindRational)) == 0)
        return;
    const double factor = byteSelectFactor();
    const ulvocom::RationalFunction b(ulvocom::Var::fromDouble(factor), ulvocom::Var::fromDouble(0));
    scaling = b.compose(p.compose(scaling));
    if (!scaling.isLinear() && !scaling.isReciprocal())
    {
        storageType = kEcuStorageRational;
        flags = (flags & ~kKindScalar) | kKindRational;
    }
}

} // namespace ryn
