#include "log_sensorinfo.h"

#include "ulvo_archive.h"

namespace ryn
{

namespace
{

// A coefficient present under `name` replaces the one given.
ulvocom::Var sensorArchiveCoefficient(ulvo::Archive& archive, const wchar_t* name,
                                      const ulvocom::Var& current)
{
    ulvocom::Var value = current;
    value.serializeAsText(archive, name);
    return value;
}

void sensorArchiveScaling(ulvo::Archive& archive, ulvocom::RationalFunction& scaling)
{
    ulvocom::Var m = scaling.a();
    ulvocom::Var c = scaling.b();
    ulvocom::Var rm = scaling.c();
    ulvocom::Var rc = scaling.d();
    m.serializeAsText(archive, L"m");
    c.serializeAsText(archive, L"c");
    rm.serializeAsText(archive, L"rm");
    rc.serializeAsText(archive, L"rc");
    if (archive.isLoading())
        scaling = ulvocom::RationalFunction::fromCoefficients(m, c, rm, rc);
}

// Loading only: the coefficients, then their adjusted forms, each present value replacing the one
// before.
void sensorArchiveScalar(ulvo::Archive& archive, ulvocom::RationalFunction& scaling)
{
    const ulvocom::RationalFunction identity;
    ulvocom::Var m = sensorArchiveCoefficient(archive, L"m", identity.a());
    ulvocom::Var c = sensorArchiveCoefficient(archive, L"c", identity.b());
    ulvocom::Var rm = sensorArchiveCoefficient(archive, L"rm", identity.c());
    ulvocom::Var rc = sensorArchiveCoefficient(archive, L"rc", identity.d());
    m = sensorArchiveCoefficient(archive, L"m_adjusted", m);
    c = sensorArchiveCoefficient(archive, L"c_adjusted", c);
    rm = sensorArchiveCoefficient(archive, L"rm_adjusted", rm);
    rc = sensorArchiveCoefficient(archive, L"rc_adjusted", rc);
    scaling = ulvocom::RationalFunction::fromCoefficients(m, c, rm, rc);
}

// The mask is a child element; descriptions stored as attributes of a channel's output element
// carry it as an attribute, which loading also accepts.
void sensorArchiveMask(ulvo::Archive& archive, std::uint64_t& mask)
{
    if (archive.isLoading() && !archive.hasChild(L"bitmask"))
    {
        archive.namedValue(L"bitmask", mask);
        return;
    }
    if (archive.enterChild(L"bitmask"))
        archive.value(mask);
    archive.leaveChild();
}

// A kind's data child: written for that kind only; present on loading, it sets the kind.
template<class Member>
void sensorArchiveKindChild(ulvo::Archive& archive, const wchar_t* name, std::uint32_t& flags,
                            std::uint32_t kind, Member& member)
{
    if (archive.isLoading())
    {
        if (!archive.hasChild(name))
            return;
        flags |= kind;
    }
    else if ((flags & kind) == 0)
    {
        return;
    }
    archive.serializeObjectChild(name, member);
}

} // namespace

void LogSensorInfo::serialize(ulvo::Archive& archive)
{
    const bool loading = archive.isLoading();
    archive.namedValue(L"name", name);
    unsigned int bytes = static_cast<unsigned int>(size);
    if (archive.namedValue(L"size", bytes) && loading)
    {
        size = static_cast<std::int32_t>(bytes);
        if (size == 1)
            byteSelect = 1;
    }
    sensorArchiveMask(archive, bitmask);
    archive.namedValue(L"min", min);
    archive.namedValue(L"max", max);
    bool isSignedValue = isSigned();
    if (archive.namedValue(L"signed", isSignedValue) && loading)
        flags = isSignedValue ? flags | kSigned : flags & ~kSigned;
    sensorArchiveScaling(archive, scaling);
    archive.namedValue(L"unit", unit.unit);
    archive.namedValue(L"unit_quantity", unit.quantity);
    archive.namedValue(L"math_function", mathFunction);
    archive.namedValue(L"format_str", formatText);
    bool swap = (flags & kEndianSwap) != 0;
    if (loading)
    {
        const bool present = archive.namedValue(L"endian_swap", swap);
        flags = present ? (flags | kEndianGiven) : (flags & ~kEndianGiven);
        if (present)
            flags = swap ? flags | kEndianSwap : flags & ~kEndianSwap;
        updateFormatter();
        if (archive.enterChild(L"scalar"))
            sensorArchiveScalar(archive, scaling);
        archive.leaveChild();
    }
    else if (flags & kEndianGiven)
    {
        archive.namedValue(L"endian_swap", swap);
    }
    sensorArchiveKindChild(archive, L"function_table", flags, kKindTable, table);
    sensorArchiveKindChild(archive, L"function_string", flags, kKindFunctionText, textTable);
    sensorArchiveKindChild(archive, L"bit_string", flags, kKindBitString, bitStrings);
}

} // namespace ryn
