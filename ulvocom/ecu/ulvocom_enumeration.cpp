#include "ulvocom_enumeration.h"

#include "ulvo_stringarg.h"

#include <algorithm>

namespace ulvocom
{

void Enumeration::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<Enumeration>(visitor, *this))
        OrtItem::accept(visitor);
}

Var Enumeration::stepRaw(const Var& raw, int steps, const Dimensions&, ICalibration*) const
{
    const std::int32_t index = indexOfValue(raw);
    if (index < 0)
        return valueAt(0);
    const auto last = static_cast<std::int64_t>(m_entries.size()) - 1;
    return valueAt(static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{index} + steps, 0, last)));
}

void Enumeration::toText(ulvo::String& out, const Var& raw, const Dimensions&, int, ICalibration*) const
{
    out = textAt(indexOfValue(raw));
}

Var Enumeration::fromText(const ulvo::String& text, const Dimensions&, bool* ok, ICalibration*) const
{
    const std::int32_t index = indexOfName(text);
    if (ok)
        *ok = index != -1;
    return valueAt(index < 0 ? 0 : index);
}

void Enumeration::rawRange(Var* minimum, Var* maximum, ICalibration* calibration) const
{
    if (minimum)
        *minimum = toRaw(this->minimum(calibration), {}, calibration);
    if (maximum)
        *maximum = toRaw(this->maximum(calibration), {}, calibration);
}

void Enumeration::range(Var* minimum, Var* maximum, const Dimensions&, bool, ICalibration* calibration) const
{
    if (minimum)
        *minimum = this->minimum(calibration);
    if (maximum)
        *maximum = this->maximum(calibration);
}

std::uint32_t Enumeration::valueType(ICalibration*) const
{
    return m_entries.empty() ? Var::kI32 : m_entries.front().value.type();
}

Var Enumeration::maximum(ICalibration*) const
{
    const auto largest = std::max_element(m_entries.begin(), m_entries.end(),
                                          [](const Entry& a, const Entry& b) { return a.value < b.value; });
    if (largest == m_entries.end())
        return {};
    return largest->rangeEnd.type() != 0 ? largest->rangeEnd : largest->value;
}

Var Enumeration::minimum(ICalibration*) const
{
    const auto smallest = std::min_element(m_entries.begin(), m_entries.end(),
                                           [](const Entry& a, const Entry& b) { return a.value < b.value; });
    return smallest == m_entries.end() ? Var() : smallest->value;
}

ulvo::String Enumeration::displayName(ICalibration*) const
{
    if (OrtItem::name().empty() && position() != -1)
    {
        ulvo::String made = ulvo::translate(L"Enumeration %1");
        made.Replace(L"%1", ulvo::String::Format(L"%d", position() + 1));
        // The made name is kept, as if the definition had given it; items live in their tables.
        const_cast<Enumeration*>(this)->setName(made);
    }
    return OrtItem::name();
}

std::int32_t Enumeration::indexOfValue(const Var& value) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        const Entry& entry = m_entries[i];
        const bool covered = entry.rangeEnd.type() != 0 ? entry.value <= value && value < entry.rangeEnd
                                                        : entry.value == value;
        if (covered)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

bool Enumeration::isInvalidIndex(std::int32_t index) const
{
    return index < 0 || static_cast<std::size_t>(index) >= m_entries.size();
}

Var Enumeration::valueAt(std::int32_t index) const
{
    if (m_entries.empty())
        return {};
    return m_entries[isInvalidIndex(index) ? 0 : static_cast<std::size_t>(index)].value;
}

ulvo::String Enumeration::textAt(std::int32_t index) const
{
    return isInvalidIndex(index) ? m_invalidText : m_entries[static_cast<std::size_t>(index)].text;
}

std::int32_t Enumeration::indexOfName(const ulvo::String& text) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&text](const Entry& entry) { return entry.text == text; });
    return found == m_entries.end() ? -1 : static_cast<std::int32_t>(found - m_entries.begin());
}

void Enumeration::longestText(ulvo::String& text) const
{
    const Entry* longest = nullptr;
    for (const Entry& entry : m_entries)
        if (entry.text.length() > (longest ? longest->text.length() : text.length()))
            longest = &entry;
    text = longest ? longest->text : ulvo::String(L"-");
}

ulvo::BitString Enumeration::textTable() const
{
    std::vector<Entry> sorted = m_entries;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry& a, const Entry& b) { return a.value < b.value; });
    ulvo::BitString table;
    table.setMatchOnValue(true);
    for (std::size_t i = 0; i < sorted.size(); ++i)
    {
        Var whole = sorted[i].value;
        // Reals count by their whole part, as the text table keys are integers.
        whole.convertTo(Var::kI64);
        table.append({static_cast<std::uint16_t>(i), whole.payload(), sorted[i].text});
    }
    table.sortItems();
    return table;
}

} // namespace ulvocom
