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

// The builder of an XML archive that writes text, standing where the archive's next child would
// go; null for any other archive (also one derived from the XML archive), inside a named value
// or a CDATA section.
DomBuilder* writable(Archive& archive);

const DomElement* firstChild(const DomElement& parent, const wchar_t* name, std::size_t length);
template<std::size_t N>
const DomElement* firstChild(const DomElement& parent, const wchar_t (&name)[N])
{
    return firstChild(parent, name, N - 1);
}

// The first child element of each name, as firstChild finds it, in one walk over the children;
// null for a name no child has. Children in the order of the names are found at the first try.
void firstChildren(const DomElement& parent, const wchar_t* const* names, const std::size_t* lengths,
                   std::size_t count, const DomElement** found);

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

// Writing through a builder as the archive's own transfers write: attributes with the archive's
// number texts, and an element of one text child.
template<std::size_t N>
void open(DomBuilder& builder, const wchar_t (&name)[N])
{
    builder.openElement(name, N - 1);
}
template<std::size_t N>
void setText(DomBuilder& builder, const wchar_t (&name)[N], const String& value)
{
    builder.setAttribute(name, N - 1, value);
}
template<std::size_t N, class T>
requires std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> ||
    std::is_same_v<T, std::uint64_t> || std::is_same_v<T, double>
void setNumber(DomBuilder& builder, const wchar_t (&name)[N], T value)
{
    wchar_t text[Archive::kNumberTextRoom];
    builder.setAttribute(name, N - 1, text, Archive::numberText(value, text));
}
template<std::size_t N>
void textChild(DomBuilder& builder, const wchar_t (&name)[N], const String& text)
{
    builder.openElement(name, N - 1);
    builder.appendText(text);
    builder.close();
}

} // namespace ulvo::xmlelement
