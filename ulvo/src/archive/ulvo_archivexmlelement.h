#pragma once
// Reading records straight from the element an XML archive stands on, for records read often and
// in bulk. Each value comes from where the archive's walk by names finds it (the first child
// element or attribute of that name), through the archive's own text conversions; only the
// search per name is saved.
#include "ulvo_archivexml.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace ulvo::xmlelement
{

// The element an XML archive that reads text stands on; null for any other archive (also one
// derived from the XML archive) and inside a missing child or a named value.
const DomElement* readable(Archive& archive);

const DomElement* firstChild(const DomElement& parent, const wchar_t* name, std::size_t length);
template<std::size_t N>
const DomElement* firstChild(const DomElement& parent, const wchar_t (&name)[N])
{
    return firstChild(parent, name, N - 1);
}

// Calls `visit` with each child element of that name in document order while it answers true.
template<std::size_t N, class Visit>
void forEachChild(const DomElement& parent, const wchar_t (&name)[N], Visit&& visit)
{
    for (const DomChild& child : parent.children())
    {
        const DomElement* element = child->asElement();
        if (element && element->hasName(name, N - 1) && !visit(*element))
            return;
    }
}

// The named values: false, `out` untouched, when the element lacks the name. A text that is no
// number throws as the archive's read does, leaving `out` untouched. `hint` is the place the
// writer puts the name at, looked at first; any place is found.
bool text(const DomElement& element, const wchar_t* name, std::size_t length, String& out,
          std::size_t hint = 0);
bool flag(const DomElement& element, const wchar_t* name, std::size_t length, bool& out,
          std::size_t hint = 0);
bool number(const DomElement& element, const wchar_t* name, std::size_t length, double& out,
            std::size_t hint = 0);
bool number(const DomElement& element, const wchar_t* name, std::size_t length, std::int32_t& out,
            std::size_t hint = 0);
bool number(const DomElement& element, const wchar_t* name, std::size_t length, unsigned long long& out,
            std::size_t hint = 0);
template<std::size_t N, class T>
bool value(const DomElement& element, const wchar_t (&name)[N], T& out, std::size_t hint = 0)
{
    if constexpr (std::is_same_v<T, String>)
        return text(element, name, N - 1, out, hint);
    else if constexpr (std::is_same_v<T, bool>)
        return flag(element, name, N - 1, out, hint);
    else
        return number(element, name, N - 1, out, hint);
}

// The element's own text as the archive reads it: its first child's, when that is a text or
// CDATA; `out` untouched otherwise.
void ownText(const DomElement& element, String& out);

} // namespace ulvo::xmlelement
