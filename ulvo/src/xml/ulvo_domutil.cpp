// The document's own shortcuts to the reader and writer, always in the default format.
#include "ulvo_dom.h"
#include "ulvo_domxml.h"

namespace ulvo
{

DomXmlParseResult Dom::parse(const String& text)
{
    clear();
    return parseText(*this, text);
}

String Dom::toString() const
{
    return writeDomXml(*this);
}

DomXmlParseResult Dom::parseText(Dom& document, const String& text)
{
    return DomXmlFormat().parseText(document, text);
}

void Dom::toText(const DomNode& node, String& out)
{
    DomXmlFormat().nodeToText(node, out);
}

} // namespace ulvo
