#include "a2l_enum_table.h"

#include <algorithm>

namespace A2L
{
namespace
{

bool a2lEntryBefore(const EnumTable::Entry& entry, std::string_view name)
{
    return std::string_view(entry.name) < name;
}

} // namespace

const std::int32_t* EnumTable::find(std::string_view name) const
{
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), name, a2lEntryBefore);
    return found != m_entries.end() && found->name == name ? &found->value : nullptr;
}

std::int32_t* EnumTable::insert(std::string_view name, std::int32_t value)
{
    auto found = std::lower_bound(m_entries.begin(), m_entries.end(), name, a2lEntryBefore);
    if (found == m_entries.end() || found->name != name)
        found = m_entries.insert(found, Entry{std::string(name), value});
    return &found->value;
}

} // namespace A2L
