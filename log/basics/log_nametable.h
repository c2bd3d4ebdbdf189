#pragma once
// Names of the values of a small enumeration, built once on first use from any thread.
#include "ulvo_string.h"

#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace ryn
{

template<class Value>
class NameTable
{
public:
    NameTable(Value defaultValue, std::initializer_list<std::pair<const wchar_t*, Value>> entries)
        : m_default(defaultValue)
    {
        for (const auto& [name, value] : entries)
        {
            m_entries.emplace_back(name, value);
            m_byName.emplace(name, value);
            m_byValue.emplace(value, name);
        }
    }

    Value defaultValue() const { return m_default; }
    const std::vector<std::pair<ulvo::String, Value>>& entries() const { return m_entries; }

    // Empty for a value not in the table.
    ulvo::String nameOf(Value value) const
    {
        const auto found = m_byValue.find(value);
        return found == m_byValue.end() ? ulvo::String() : found->second;
    }

    // Exact comparison; the default value and false for an unknown name.
    Value valueOf(const ulvo::String& name, bool* found = nullptr) const
    {
        const auto entry = m_byName.find(name.ToStdWstring());
        if (found)
            *found = entry != m_byName.end();
        return entry == m_byName.end() ? m_default : entry->second;
    }

private:
    Value m_default;
    std::vector<std::pair<ulvo::String, Value>> m_entries;
    std::map<std::wstring, Value> m_byName;
    std::map<Value, ulvo::String> m_byValue;
};

} // namespace ryn
