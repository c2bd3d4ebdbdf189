#pragma once
// Names and creators of the classes that archives store polymorphically: a layout element names
// its class in "class", and reading it back creates an object of that class. Each user keeps its
// own registry (dock components, window types, gauges, project items). Names are stored as
// registered and looked up without regard to ASCII case. Registration happens at start-up, before
// any lookup, so the registry takes no lock.
#include "ulvo_string.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace ulvo
{

template<class Creator>
class ClassRegistry
{
public:
    // A second name for the type, or a second creator for the name, replaces the first.
    void registerClass(std::type_index type, const String& name, Creator creator)
    {
        m_names[type] = name;
        m_creators[key(name)] = std::move(creator);
    }

    // The name as registered; empty for a type nobody registered.
    String nameOf(std::type_index type) const
    {
        const auto found = m_names.find(type);
        return found == m_names.end() ? String() : found->second;
    }

    // Null for an unknown name.
    const Creator* creatorFor(const String& name) const
    {
        const auto found = m_creators.find(std::wstring_view(name.wc_str(), name.length()));
        return found == m_creators.end() ? nullptr : &found->second;
    }

private:
    // Orders names as their ASCII lower case would, so that a look-up needs no lower-case copy.
    struct AsciiCaseLess
    {
        using is_transparent = void;

        static wchar_t lower(wchar_t c)
        {
            return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
        }
        bool operator()(std::wstring_view a, std::wstring_view b) const
        {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                [](wchar_t x, wchar_t y) { return lower(x) < lower(y); });
        }
    };

    static std::wstring key(const String& name) { return name.toLowerAscii().ToStdWstring(); }

    std::unordered_map<std::type_index, String> m_names;
    std::map<std::wstring, Creator, AsciiCaseLess> m_creators;
};

} // namespace ulvo
