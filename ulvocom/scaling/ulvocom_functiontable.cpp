#include "ulvocom_functiontable.h"

#include "ulvocom_brindlevalues.h"

#include "ulvo_archive.h"
#include "ulvo_narrowcast.h"

#include <algorithm>

namespace ulvocom
{
namespace
{

bool sameTypedValue(const Var& left, const Var& right)
{
    return left.type() == right.type() && left.payload() == right.payload();
}

} // namespace

FunctionTable::FunctionTable(std::uint16_t count, const std::int32_t* raws, const float* reals)
    : m_minReal(Var::fromDouble(reals[0])), m_maxReal(Var::fromDouble(reals[1])),
      m_minRaw(Var::fromSigned(raws[0], Var::kI32)), m_maxRaw(Var::fromSigned(raws[1], Var::kI32))
{
    m_entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        m_entries.push_back({Var::fromSigned(raws[i + 2], Var::kI32), Var::fromFloat(reals[i + 2])});
}

void FunctionTable::setEntries(std::vector<Entry> entries)
{
    m_entries = std::move(entries);
    sortEntries();
    updateRanges();
}

double FunctionTable::stepOrInterpolate(double fraction) const
{
    if (m_interpolate)
        return fraction;
    return fraction > 0.5 ? 1.0 : 0.0;
}

Var FunctionTable::toReal(const Var& raw) const
{
    bool below = false;
    if (!m_entries.empty())
    {
        if (raw == m_entries.front().raw)
            return m_entries.front().real;
        below = m_entries.front().raw > raw;
        for (std::size_t i = 1; i < m_entries.size(); ++i)
        {
            const Entry& lower = m_entries[i - 1];
            const Entry& upper = m_entries[i];
            if ((below && upper.raw <= raw) || upper.raw >= raw)
            {
                const double t = Var::fraction(raw, lower.raw, upper.raw);
                return Var::interpolate(lower.real, upper.real, stepOrInterpolate(t));
            }
        }
    }
    return beyondTable(raw, below);
}

Var FunctionTable::beyondTable(const Var& raw, bool below) const
{
    if (!m_errorText.empty())
        return Var();
    if (m_errorValue.type() != Var::kUndefined)
        return m_errorValue;
    if (!m_entries.empty() && raw < m_entries.front().raw)
        return m_entries.front().real;
    if (!m_entries.empty() && raw > m_entries.back().raw)
        return m_entries.back().real;
    return below ? m_minReal : m_maxReal;
}

Var FunctionTable::toRaw(const Var& real) const
{
    if (m_entries.empty())
        return Var::fromSigned(0, Var::kI32);
    const Entry& first = m_entries.front();
    const Entry& last = m_entries.back();
    if (m_entries.size() == 1 || real == first.real)
        return first.raw;
    for (std::size_t i = 0; i + 1 < m_entries.size(); ++i)
    {
        const Entry& lower = m_entries[i];
        const Entry& upper = m_entries[i + 1];
        if (lower.real == upper.real)
            continue;
        const double t = Var::fraction(real, lower.real, upper.real);
        if (t >= 0.0 && t <= 1.0)
            return Var::interpolate(lower.raw, upper.raw, stepOrInterpolate(t));
    }
    const double t = std::clamp(Var::fraction(real, first.real, last.real), 0.0, 1.0);
    return Var::interpolate(first.raw, last.raw, stepOrInterpolate(t));
}

Var FunctionTable::lowestReal() const
{
    Var lowest = m_minReal < m_maxReal ? m_minReal : m_maxReal;
    for (const Entry& entry : m_entries)
        if (entry.real < lowest)
            lowest = entry.real;
    return lowest;
}

Var FunctionTable::highestReal() const
{
    Var highest = m_minReal > m_maxReal ? m_minReal : m_maxReal;
    for (const Entry& entry : m_entries)
        if (entry.real > highest)
            highest = entry.real;
    return highest;
}

Var FunctionTable::realAt(std::uint16_t index) const
{
    return index < m_entries.size() ? m_entries[index].real : m_maxReal;
}

Var FunctionTable::rawAt(std::uint16_t index) const
{
    return index < m_entries.size() ? m_entries[index].raw : m_maxRaw;
}

void FunctionTable::updateRanges()
{
    if (m_entries.empty())
    {
        m_minRaw = m_maxRaw = m_minReal = m_maxReal = Var();
        return;
    }
    m_minRaw = m_maxRaw = m_entries.front().raw;
    m_minReal = m_maxReal = m_entries.front().real;
    for (const Entry& entry : m_entries)
    {
        if (entry.raw < m_minRaw)
            m_minRaw = entry.raw;
        if (entry.raw > m_maxRaw)
            m_maxRaw = entry.raw;
        if (entry.real < m_minReal)
            m_minReal = entry.real;
        if (entry.real > m_maxReal)
            m_maxReal = entry.real;
    }
}

void FunctionTable::sortEntries()
{
    // Stable: a NaN key breaks the ordering, and an unstable sort could then run off the ends.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& left, const Entry& right) { return left.raw < right.raw; });
}

bool FunctionTable::equals(const FunctionTable& other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (!sameTypedValue(m_entries[i].raw, other.m_entries[i].raw) ||
            !sameTypedValue(m_entries[i].real, other.m_entries[i].real))
            return false;
    return m_interpolate == other.m_interpolate && m_isSigned == other.m_isSigned &&
           sameTypedValue(m_minReal, other.m_minReal) && sameTypedValue(m_maxReal, other.m_maxReal) &&
           sameTypedValue(m_minRaw, other.m_minRaw) && sameTypedValue(m_maxRaw, other.m_maxRaw) &&
           sameTypedValue(m_errorValue, other.m_errorValue) && m_errorText == other.m_errorText;
}

void FunctionTable::serialize(ulvo::Archive& archive)
{
    // The range keys are crossed in stored documents: "lowreal" holds the lowest raw value.
    m_minRaw.serialize(archive, L"lowreal", L"lowreal_t", Var::kI64);
    m_maxRaw.serialize(archive, L"highreal", L"highreal_t", Var::kI64);
    m_minReal.serialize(archive, L"lowraw", L"lowraw_t", Var::kDouble);
    m_maxReal.serialize(archive, L"highraw", L"highraw_t", Var::kDouble);
    m_errorValue.serialize(archive, L"error", L"error_t", Var::kDouble);
    archive.namedValue(L"interpolate", m_interpolate);
    archive.namedValue(L"signed", m_isSigned);
    archive.namedValue(L"error_text", m_errorText);
    if (archive.isLoading())
    {
        m_entries.clear();
        for (ulvo::Archive::ChildIterator map(archive, L"map"); map.next();)
        {
            // A breakpoint missing a value keeps these.
            Entry entry{Var(0, Var::kI32), Var::fromDouble(0.0)};
            entry.raw.serialize(archive, L"raw", L"raw_t", Var::kI64);
            entry.real.serialize(archive, L"real", L"real_t", Var::kDouble);
            m_entries.push_back(entry);
        }
        return;
    }
    for (Entry& entry : m_entries)
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"map");
        entry.raw.serialize(archive, L"raw", L"raw_t", Var::kI64);
        entry.real.serialize(archive, L"real", L"real_t", Var::kDouble);
    }
}

} // namespace ulvocom

namespace ulvocom
{

namespace
{

constexpr std::uint16_t kVidInterpolate = 6111;
constexpr std::uint16_t kVidSigned = 1009;
constexpr std::uint16_t kVidRawKind = 6056;
constexpr std::uint16_t kVidRawPayload = 13502;

} // namespace

void FunctionTable::writeBrindle(const Brindle5::Item& item) const
{
    const BL5_Item handle = item.handle();
    brindle::write<std::uint8_t>(handle, kVidInterpolate, m_interpolate);
    brindle::write<std::uint8_t>(handle, kVidSigned, m_isSigned);
    brindle::writeTextOrDelete(handle, brindle::kVidText, m_errorText);
    if (m_errorValue.type() != 0)
        brindle::write(handle, brindle::kVidReal, m_errorValue.toDouble());
    else
        BL5_deleteValue(handle, brindle::kVidReal);
    BL5_deleteItems(handle, brindle::kTidEntry);
    BL5_appendItems(handle, brindle::kTidEntry, ulvo::narrow_cast<std::uint16_t>(m_entries.size()));
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        const Entry& entry = m_entries[i];
        const BL5_Item child = BL5_getItem(handle, brindle::kTidEntry, static_cast<int>(i));
        brindle::write(child, brindle::kVidRaw16, brindle::low16(entry.raw));
        brindle::write(child, brindle::kVidReal, entry.real.toDouble());
        brindle::write(child, kVidRawKind, mapKindCode(entry.raw.type()));
        brindle::write(child, kVidRawPayload, entry.raw.payload());
    }
}

bool FunctionTable::readBrindle(const Brindle5::Item& item)
{
    const BL5_Item handle = item.handle();
    m_interpolate = brindle::readOr<std::uint8_t>(handle, kVidInterpolate, 1) != 0;
    m_isSigned = brindle::readOr<std::uint8_t>(handle, kVidSigned, 0) != 0;
    m_errorText = brindle::readText(handle, brindle::kVidText);
    double error = 0;
    m_errorValue = brindle::read(handle, brindle::kVidReal, error) ? Var::fromDouble(error) : Var();
    const int count = BL5_getItemCount(handle, brindle::kTidEntry);
    if (count <= 0)
        return false;
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const BL5_Item child = BL5_getItem(handle, brindle::kTidEntry, i);
        Entry entry;
        std::uint8_t kind = 0;
        std::uint64_t payload = 0;
        double raw = 0;
        if (brindle::read(child, kVidRawKind, kind) && brindle::read(child, kVidRawPayload, payload))
            entry.raw = Var(payload, typeCodeOfKind(kind));
        else if (brindle::read(child, brindle::kVidRawReal, raw))
            entry.raw = Var::fromDouble(raw);
        else
            entry.raw = Var(brindle::readOr<std::uint16_t>(child, brindle::kVidRaw16, 0), Var::kU16);
        entry.real = Var::fromDouble(brindle::readOr(child, brindle::kVidReal, 0.0));
        entries.push_back(entry);
    }
    setEntries(std::move(entries));
    return true;
}

} // namespace ulvocom
