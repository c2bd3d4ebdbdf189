#pragma once
// Names and creators of the classes that archives store polymorphically: a layout element names
// its class in "class", and reading it back creates an object of that class. Each user keeps its
// own registry (dock components, window types, gauges, project items). Names are stored as
// registered and looked up without regard to ASCII case. Registration happens at start-up, before
// any lookup, so the registry takes no lock.
#include "ulvo_string.h"

#include <map>
#include <string>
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
        const auto found = m_creators.find(key(name));
        return found == m_creators.end() ? nullptr : &found->second;
    }

private:
    static std::wstring key(const String& name) { return name.toLowerAscii().ToStdWstring(); }

    std::unordered_map<std::type_index, String> m_names;
    std::map<std::wstring, Creator> m_creators;
};

} // namespace ulvo
