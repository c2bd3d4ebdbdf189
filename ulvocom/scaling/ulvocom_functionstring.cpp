#include "ulvocom_functionstring.h"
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
    // Stable: a NaN key breaks the ordering, and an unstable sort could then run off the ends.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& left, const Entry& right) { return left.a < right.a; });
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
