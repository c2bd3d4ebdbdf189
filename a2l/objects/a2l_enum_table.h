#pragma once
// The enumerators of one enumeration declared at run time, sorted by name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace A2L
{

class EnumTable
{
public:
    struct Entry
    {
        std::string name;
        std::int32_t value;
    };

    explicit EnumTable(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    const std::vector<Entry>& entries() const { return m_entries; }

    // The value slot of the entry with exactly this name, null when absent.
    const std::int32_t* find(std::string_view name) const;
    // Adds the name with the value unless present (the held value stays); its value slot.
    std::int32_t* insert(std::string_view name, std::int32_t value);

private:
    std::string m_name;
    std::vector<Entry> m_entries;
};

} // namespace A2L
