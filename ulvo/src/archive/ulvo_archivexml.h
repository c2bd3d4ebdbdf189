#pragma once
// The archive that keeps its data as an XML document, in memory or in a file: named children are
// elements, named values attributes of the current element, texts text or CDATA children.
// Loading finds children by name in any order; entering one name again under the same parent
// visits the next element of that name.
#include "ulvo_archive.h"
#include "ulvo_archivememento.h"
#include "ulvo_dom.h"
#include "ulvo_domxml.h"
#include "ulvo_xmlcursor.h"

#include <string>

namespace ulvo
{

// The document and the positions of an XML archive, shared in kind by its mementos: a builder
// for saving and a read cursor for loading over one counted document.
class ArchiveXmlCursor
{
public:
    ArchiveXmlCursor();

    Dom& document() const { return *m_document; }
    void setReading(bool reading) { m_reading = reading; }
    // Back to the start of the document, after it was parsed or replaced.
    void resetReading();
    void resetWriting();

    bool enterChild(const wchar_t* name);
    void leaveChild();
    bool hasChild(const wchar_t* name) const;
    // The name is kept, not copied: it must live until the value is left.
    bool enterNamedValue(const wchar_t* name);
    bool inNamedValue() const { return m_valueLength != 0; }
    void leaveNamedValue()
    {
        m_valueLength = 0;
        m_valueIndex = -1;
    }
    bool hasNamedValue(const wchar_t* name) const;
    bool beginCData();
    void endCData() { m_inCData = false; }
    // Leaves `text` as it was when there is nothing to read.
    void readText(String& text) const;
    // An entered value held as single bytes, in place.
    bool readByteText(std::string_view& text) const;
    void writeText(const String& text);
    void writeChars(const wchar_t* text, std::size_t length);
    void writeComment(const String& text);
    // Moving by position: a failed move leaves the cursor where it was.
    bool enterFirstChild();
    bool nextChild();
    String currentName() const;
    // The node at the read position; null inside a missing child.
    DomNode* currentNode() const;
    // Writes the content of the current node (attributes and children, not the node itself).
    void replayInto(Archive& target) const;
    // The builder standing where the next child goes, while writing outside a value and a CDATA
    // section; null otherwise.
    DomBuilder* writer() { return !m_reading && !inNamedValue() && !m_inCData ? &m_builder : nullptr; }

    void setEscapeText(bool escape) { m_builder.setEscapeText(escape); }
    void setPreserveWhitespace(bool preserve) { m_builder.setPreserveWhitespace(preserve); }
    void setLineBreaks(bool lineBreaks) { m_lineBreaks = lineBreaks; }
    // The writing settings with this cursor's layout (indentation 4, tabs).
    DomXmlFormat layoutFormat(bool escape) const;

private:
    bool missing() const { return m_missingDepth > 0; }
    // The place of the current element's attribute of that name, or -1.
    std::ptrdiff_t findNamedValue(const wchar_t* name, std::size_t length) const;
    String valueName() const { return String(m_valueName, m_valueLength); }

    const wchar_t* m_valueName = L"";
    std::size_t m_valueLength = 0;
    // Where the entered value was found when reading; -1 when it was not looked up.
    std::ptrdiff_t m_valueIndex = -1;
    // Values are mostly read in the order they were written: the search starts after the last one
    // found in the same element.
    mutable const DomElement* m_lastValueElement = nullptr;
    mutable std::size_t m_nextValueIndex = 0;
    DomPtr m_document;
    DomBuilder m_builder;
    DomCursor m_read;
    // Enters that failed and are not yet left; the read position is then the parent's.
    int m_missingDepth = 0;
    bool m_lineBreaks = false;
    bool m_inCData = false;
    bool m_reading = true;
};

// The archive operations over an ArchiveXmlCursor, for the XML archive and its memento alike.
template<class Base>
class ArchiveXmlBackend : public Base
{
public:
    using Base::readText;
    using Base::writeText;
    void readText(String& text) override;
    bool readByteText(std::string_view& text) override;
    void writeText(const String& text) override;
    void writeChars(const wchar_t* text, std::size_t length) override;
    void writeComment(const String& text) override;
    bool isStructured() const override;
    bool enterChild(const wchar_t* name) override;
    void leaveChild() override;
    bool hasChild(const wchar_t* name) override;
    bool beginCData() override;
    void endCData() override;
    bool enterNamedValue(const wchar_t* name) override;
    bool inNamedValue() const override;
    void leaveNamedValue() override;
    bool hasNamedValue(const wchar_t* name) override;
    bool enterFirstChild() override;
    bool nextChild() override;
    String currentName() const override;
    void setOption(bool option) override;

    // The node at the read position; null inside a missing child.
    DomNode* currentNode() const { return m_cursor.currentNode(); }
    DomBuilder* writer() { return m_cursor.writer(); }
    Dom& document() const { return m_cursor.document(); }

protected:
    ArchiveXmlBackend(std::uint32_t flags, int version);
    ArchiveXmlBackend(const Archive& settings, const ArchiveXmlCursor& cursor);

    ArchiveXmlCursor m_cursor;
};

extern template class ArchiveXmlBackend<Archive>;
extern template class ArchiveXmlBackend<ArchiveMemento>;

class ArchiveXml : public ArchiveXmlBackend<Archive>
{
public:
    // Loading (flag 1) reads the whole file now; saving (flag 2) writes it at `commit`.
    ArchiveXml(const String& fileName, std::uint32_t flags, int version = 0);
    // In memory, with an empty document.
    explicit ArchiveXml(std::uint32_t flags, int version = 0);
    // A copy would save the same file twice; mementos copy what they need.
    ArchiveXml(const ArchiveXml&) = delete;
    ArchiveXml& operator=(const ArchiveXml&) = delete;
    // A file archive that is saving and was never committed commits here; a failure is then
    // reported through the message signal, never thrown.
    ~ArchiveXml() override;

    // Replaces the file by the document, completely or not at all; ArchiveException on failure,
    // the old file untouched. Only file archives that are saving write anything.
    void commit();
    // The bytes commit writes: the document as UTF-8 XML in this archive's layout.
    std::string fileBytes() const;

    // The document as XML text with its declaration; with `useLayout` in this archive's layout.
    void toString(String& out, bool useLayout) const;
    // Parses into the document (which is not emptied first) and resets both positions. Text that
    // is no XML is not reported: the document keeps what was read.
    void fromString(const String& text);
    // Exchanges the documents' contents and resets both positions.
    void swapDocument(Dom& other);

    void setIndentedOutput(bool indented) { m_cursor.setLineBreaks(indented); }
    void setPreserveWhitespace(bool preserve) { m_cursor.setPreserveWhitespace(preserve); }

    RCPtr<ArchiveMemento> createMemento() override;

private:
    friend class ArchiveXmlMemento;

    void load();
    void prepareSaving();

    String m_fileName;
    bool m_writesFile = false;
    bool m_committed = false;
};

// Keeps a copy of an XML archive's positions over the same document, which it shares.
class ArchiveXmlMemento : public ArchiveXmlBackend<ArchiveMemento>
{
public:
    // Loading when `source` loads.
    explicit ArchiveXmlMemento(const ArchiveXml& source);
    ArchiveXmlMemento(const ArchiveXmlMemento& other);

    void replayInto(Archive& target) override;
    RCPtr<ArchiveMemento> clone() override;
    // The whole document, with line breaks and an indentation of 4, wherever the memento stands.
    String toString() override;
};

} // namespace ulvo
