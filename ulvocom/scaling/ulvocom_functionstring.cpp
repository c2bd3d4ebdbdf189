#include "ulvocom_functionstring.h"
#include "ulvocom_brindlevalues.h"
#include "ulvocom_var_convert.h"

#include "ulvo_archive.h"

#include <algorithm>
#include <cmath>

namespace ulvocom
{
namespace
{

// Floating values rounded half away from zero; integers as they are.
std::int64_t roundedForRange(const Var& value)
{
    if (!value.isFloating())
        return value.signedPayload();
    const double v = value.toDouble();
    return detail::trunc64(v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
}

} // namespace

ulvo::String FunctionString::textFor(const Var& value) const
{
    if (m_entries.empty())
        return m_errorText;
    return m_rangeBased ? rangeText(value) : pointText(value);
}

ulvo::String FunctionString::rangeText(const Var& value) const
{
    for (const Entry& entry : m_entries)
    {
        if (entry.a == entry.b && roundedForRange(entry.a) == roundedForRange(value))
            return entry.text;
        if (entry.a <= value && value < entry.b)
            return entry.text;
    }
    return m_errorText;
}

ulvo::String FunctionString::pointText(const Var& value) const
{
    if (value == m_entries.front().a)
        return m_entries.front().text;
    const bool below = m_entries.front().a > value;
    const double v = value.toDouble();
    for (std::size_t i = 1; i < m_entries.size(); ++i)
    {
        const double lo = m_entries[i - 1].a.toDouble();
        const double hi = m_entries[i].a.toDouble();
        if ((below && v >= hi) || hi >= v)
            return (v - lo) / (hi - lo) <= 0.5 ? m_entries[i - 1].text : m_entries[i].text;
    }
    return m_errorText;
}

void FunctionString::setEntries(std::vector<Entry> entries)
{
    m_entries = std::move(entries);
    sortEntries();
}

void FunctionString::sortEntries()
{
    const auto byValue = [](const Entry& left, const Entry& right) { return left.a < right.a; };
    // Tables mostly come in order: checking costs one pass, sorting moves every entry.
    if (std::is_sorted(m_entries.begin(), m_entries.end(), byValue))
        return;
    // Stable: a NaN key breaks the ordering, and an unstable sort could then run off the ends.
    std::stable_sort(m_entries.begin(), m_entries.end(), byValue);
}

void FunctionString::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"error_text", m_errorText);
    if (archive.isLoading())
    {
        m_entries.clear();
        for (ulvo::Archive::ChildIterator map(archive, L"map"); map.next();)
        {
            Entry entry;
            entry.a.serialize(archive, L"a", L"a_t", Var::kI64);
            entry.b.serialize(archive, L"b", L"b_t", Var::kI64);
            archive.namedValue(L"text", entry.text);
            m_entries.push_back(entry);
        }
        return;
    }
    for (Entry& entry : m_entries)
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"map");
        entry.a.serialize(archive, L"a", L"a_t", Var::kI64);
        entry.b.serialize(archive, L"b", L"b_t", Var::kI64);
        archive.namedValue(L"text", entry.text);
    }
}

} // namespace ulvocom

namespace ulvocom
{

void FunctionString::writeBrindle(const Brindle5::Item& item) const
{
    const BL5_Item handle = item.handle();
    brindle::writeTextOrDelete(handle, brindle::kVidText, m_errorText);
    BL5_deleteItems(handle, brindle::kTidEntry);
    for (const Entry& entry : m_entries)
    {
        const BL5_Item child = Brindle5::Item::appendItem(handle, brindle::kTidEntry);
        brindle::write(child, brindle::kVidRaw16, brindle::low16(entry.a));
        brindle::write(child, brindle::kVidRawReal, entry.a.toDouble());
        if (entry.b.type() != 0)
            brindle::write(child, brindle::kVidReal, entry.b.toDouble());
        else
            BL5_deleteValue(child, brindle::kVidReal);
        brindle::writeText(child, brindle::kVidText, entry.text);
    }
}

bool FunctionString::readBrindle(const Brindle5::Item& item)
{
    const BL5_Item handle = item.handle();
    m_errorText = brindle::readText(handle, brindle::kVidText);
    const int count = BL5_getItemCount(handle, brindle::kTidEntry);
    if (count <= 0)
        return false;
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i)
    {
        const BL5_Item child = BL5_getItem(handle, brindle::kTidEntry, i);
        Entry entry;
        double a = 0;
        double b = 0;
        std::uint16_t a16 = 0;
        if (brindle::read(child, brindle::kVidRawReal, a))
            entry.a = Var::fromDouble(a);
        else if (brindle::read(child, brindle::kVidRaw16, a16))
            entry.a = Var(a16, Var::kU16);
        else
            entry.a = Var::fromDouble(0.0);
        entry.b = brindle::read(child, brindle::kVidReal, b) ? Var::fromDouble(b) : Var();
        entry.text = brindle::readText(child, brindle::kVidText);
        entries.push_back(std::move(entry));
    }
    setEntries(std::move(entries));
    return true;
}

} // namespace ulvocom
