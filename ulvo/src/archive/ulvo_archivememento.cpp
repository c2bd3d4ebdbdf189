/*
 * A memento takes an archive's settings and a copy of its cursor, so it starts on the node where
 * that archive stood; replay works from that node, while the text form is indented and covers the
 * whole document.
 */
#include "ulvo_archivexml.h"

namespace ulvo
{

ArchiveXmlMemento::ArchiveXmlMemento(const ArchiveXml& source)
    : ArchiveXmlBackend<ArchiveMemento>(source, source.m_cursor)
{
}

ArchiveXmlMemento::ArchiveXmlMemento(const ArchiveXmlMemento& other)
    : ArchiveXmlBackend<ArchiveMemento>(other, other.m_cursor)
{
}

void ArchiveXmlMemento::replayInto(Archive& target)
{
    m_cursor.replayInto(target);
}

RCPtr<ArchiveMemento> ArchiveXmlMemento::clone()
{
    return RCPtr<ArchiveMemento>(new ArchiveXmlMemento(*this));
}

String ArchiveXmlMemento::toString()
{
    DomXmlFormat format;
    format.setEscape(option());
    format.setLineBreaks(true);
    format.setIndentWidth(4);
    format.setUseTabs(false);
    String text;
    format.writeText(document(), text);
    return text;
}

} // namespace ulvo
