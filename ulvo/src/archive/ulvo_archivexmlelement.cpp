/*
 * Reads attributes and child elements straight from the DOM element an XML archive stands on,
 * without moving the archive's read position. readable and writable test the archive first and
 * hand out the element or the builder, or null when the archive does not qualify. The functions
 * after them work on the element alone. They look an attribute up by name, starting at a hint, and
 * flags and numbers are tried on the value's bytes in place before a String is made.
 */
#include "ulvo_archivexmlelement.h"

#include "ulvo_textconv.h"

#include <algorithm>
#include <string_view>
#include <typeinfo>

namespace ulvo::xmlelement
{
namespace
{

template<class T>
bool readNumberAttribute(const DomElement& element, const wchar_t* name, std::size_t length, T& out,
                         std::size_t hint)
{
    const std::ptrdiff_t at = element.findAttribute(name, length, hint);
    if (at < 0)
        return false;
    const auto index = static_cast<std::size_t>(at);
    // The conversion works on a copy that is stored back only at the end, so an exception from
    // numberFromText leaves the caller's value as it was.
    T read = out;
    std::string_view bytes;
    // Two cases take the slower way through a String: the value is not held as single bytes, or
    // numberFromBytes does not accept them.
    if (!element.byteAttributeValue(index, bytes) || !Archive::numberFromBytes(bytes, read))
    {
        String wide;
        element.attributeValue(index, wide);
        Archive::numberFromText(wide, read);
    }
    out = read;
    return true;
}

} // namespace

const DomElement* readable(Archive& archive)
{
    // The exact type is compared because a derived archive may override the reading methods, and
    // access to the element would pass those overrides by. It also makes the static_cast below
    // valid.
    if (typeid(archive) != typeid(ArchiveXml))
        return nullptr;
    auto& xml = static_cast<ArchiveXml&>(archive);
    if (!xml.isLoading() || xml.isBinary() || xml.isTyped() || xml.inNamedValue())
        return nullptr;
    const DomNode* node = xml.currentNode();
    return node != nullptr ? node->asElement() : nullptr;
}

DomBuilder* writable(Archive& archive)
{
    if (typeid(archive) != typeid(ArchiveXml))
        return nullptr;
    auto& xml = static_cast<ArchiveXml&>(archive);
    if (xml.isLoading() || xml.isBinary() || xml.isTyped())
        return nullptr;
    // Named values and CDATA sections need no test here: writer() answers null inside them.
    return xml.writer();
}

const DomElement* firstChild(const DomElement& parent, const wchar_t* name, std::size_t length)
{
    for (const DomChild& child : parent.children())
    {
        const DomElement* element = child->asElement();
        if (element && element->hasName(name, length))
            return element;
    }
    return nullptr;
}

// The names should differ from each other. Of a name listed twice, the second entry would get the
// second such child, or null, and not the first child again.
void firstChildren(const DomElement& parent, const wchar_t* const* names, const std::size_t* lengths,
                   std::size_t count, const DomElement** found)
{
    std::fill(found, found + count, nullptr);
    std::size_t missing = count;
    std::size_t next = 0;
    for (const DomChild& child : parent.children())
    {
        if (missing == 0)
            return;
        const DomElement* element = child->asElement();
        if (!element)
            continue;
        for (std::size_t tried = 0; tried < count; ++tried)
        {
            // The search starts at the expected name and wraps round: with count 3 and next 2, the
            // places tried are 2, 0 and 1.
            const std::size_t k = next + tried < count ? next + tried : next + tried - count;
            if (!element->hasName(names[k], lengths[k]))
                continue;
            // A later child of a name already found is passed over, as firstChild does.
            if (found[k] == nullptr)
            {
                found[k] = element;
                --missing;
            }
            // The name after the one just matched is expected next, also when the match was a
            // repeated child.
            next = k + 1 < count ? k + 1 : 0;
            break;
        }
    }
}

bool text(const DomElement& element, const wchar_t* name, std::size_t length, String& out, std::size_t hint)
{
    const std::ptrdiff_t at = element.findAttribute(name, length, hint);
    if (at < 0)
        return false;
    element.attributeValue(static_cast<std::size_t>(at), out);
    return true;
}

bool flag(const DomElement& element, const wchar_t* name, std::size_t length, bool& out, std::size_t hint)
{
    const std::ptrdiff_t at = element.findAttribute(name, length, hint);
    if (at < 0)
        return false;
    const auto index = static_cast<std::size_t>(at);
    // The two digits flags are written as, read as toBool reads them, without a String.
    std::string_view bytes;
    if (element.byteAttributeValue(index, bytes) && bytes.size() == 1 && (bytes[0] == '0' || bytes[0] == '1'))
    {
        out = bytes[0] == '1';
        return true;
    }
    String wide;
    element.attributeValue(index, wide);
    out = toBool(wide);
    return true;
}

bool number(const DomElement& element, const wchar_t* name, std::size_t length, double& out, std::size_t hint)
{
    return readNumberAttribute(element, name, length, out, hint);
}

bool number(const DomElement& element, const wchar_t* name, std::size_t length, std::int32_t& out,
            std::size_t hint)
{
    return readNumberAttribute(element, name, length, out, hint);
}

bool number(const DomElement& element, const wchar_t* name, std::size_t length, unsigned long long& out,
            std::size_t hint)
{
    return readNumberAttribute(element, name, length, out, hint);
}

void ownText(const DomElement& element, String& out)
{
    // front() needs a child to exist. Only the first child counts, so text that follows a comment
    // or an element is not read.
    if (!element.hasChildren())
        return;
    const DomNode* first = element.children().front().get();
    if (const DomText* plain = first->asText())
        plain->copyText(out);
    else if (const DomCDATA* cdata = first->asCDATA())
        cdata->copyText(out);
}

} // namespace ulvo::xmlelement
