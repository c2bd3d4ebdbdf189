#pragma once
// The program's own XML reader and writer over the document model, and the tree builder the
// reader fills. The reader normalises white space in text and attribute values and decodes
// character references; the writer escapes what that would otherwise change, so every text comes
// back as written, and produces standard XML.
#include "ulvo_dom.h"
#include "ulvo_exception.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <vector>

namespace ulvo
{

struct DomXmlParseResult
{
    bool ok = true;
    std::int32_t line = 0;
    std::int32_t column = 0;
};

// "Parse failed at line: %1, column: %2".
class DomXmlException : public Exception
{
public:
    explicit DomXmlException(const DomXmlParseResult& result);
    DomXmlException(const DomXmlException&) = default;
};

class DomArena;

// Builds a tree by appending below its current node. Its elements lie in an arena of its own, and
// the attributes of each element it closes move there too, so that a document built takes a few
// blocks and frees them without a free per node.
class DomBuilder
{
public:
    using DecodeFunction = std::function<String(const String&)>;

    explicit DomBuilder(DomComposite& start);
    // The copy builds on the same path with plain nodes: one arena has one holder.
    DomBuilder(const DomBuilder& other);
    DomBuilder& operator=(const DomBuilder&) = delete;
    ~DomBuilder();

    // Makes `start` the only node of the insertion path.
    void reset(DomComposite& start);
    // Applied to attribute values and texts when set.
    void setDecode(DecodeFunction decode) { m_decode = std::move(decode); }
    // New text nodes are then written verbatim.
    void setPreserveWhitespace(bool preserve) { m_preserveWhitespace = preserve; }
    // Off: new text nodes are written unescaped.
    void setEscapeText(bool escape) { m_escapeText = escape; }

    DomComposite& current() const { return *m_path.back(); }

    // Appends an element and makes it current.
    DomElement* openElement(const String& name);
    DomElement* openElement(const wchar_t* name, std::size_t length);
    // On the current element; nothing when the current node is no element.
    void setAttribute(const String& name, const String& value);
    void setAttribute(const wchar_t* name, std::size_t length, const String& value);
    void setAttribute(const wchar_t* name, std::size_t length, const wchar_t* value, std::size_t valueLength);
    void appendText(const String& text);
    // Extends a CDATA section that is the current node's last child, else appends one.
    void appendCData(const String& text);
    void appendComment(const String& text);
    // Makes the parent current; at the start node nothing happens.
    void close();

private:
    String decoded(const String& text) const;
    // The current element, its attributes ready to be set; null when it is no element.
    DomElement* attributeTarget();
    DomElement* makeElement(const wchar_t* name, std::size_t length);
    // The attributes set one by one on an element closed move into the arena as they are; their
    // text is taken for the next element.
    void keepAttributes(DomElement& element);

    DecodeFunction m_decode;
    std::vector<DomComposite*> m_path;
    DomArena* m_arena = nullptr;
    bool m_ownsNodes = true;
    std::vector<DomAttributeText*> m_spareAttributes;
    bool m_preserveWhitespace = false;
    bool m_escapeText = true;
};

// The settings of reading and writing. One instance serves one thread at a time.
class DomXmlFormat
{
public:
    int codePage() const { return m_codePage; }
    // 65001, 1200 or 28591 for byte streams.
    void setCodePage(int codePage) { m_codePage = codePage; }
    void setThrowOnError(bool throwOnError) { m_throwOnError = throwOnError; }
    void setLineBreaks(bool lineBreaks) { m_lineBreaks = lineBreaks; }
    void setDeclaration(bool declaration) { m_declaration = declaration; }
    // Writer: escape texts and attribute values; reader: normalise white space and decode.
    void setEscape(bool escape) { m_escape = escape; }
    void setIndentWidth(int width) { m_indentWidth = width; }
    void setUseTabs(bool useTabs) { m_useTabs = useTabs; }

    // Clears the document, reads an optional declaration (its encoding "UTF-8" or "ISO-8859-1"
    // picks the code page) and parses the rest of the stream. Throws DomXmlException on failure
    // unless told not to; line numbers count from the end of the declaration.
    DomXmlParseResult readStream(Dom& document, std::istream& in);
    // Parses into the document without clearing it first; never throws for bad XML. The document
    // keeps what was built before an error.
    DomXmlParseResult parseText(Dom& document, const String& text) const;

    // Throws when the stream fails.
    void writeStream(const Dom& document, std::ostream& out) const;
    // As writeStream, without code-page conversion; the declaration still names the code page.
    void writeText(const Dom& document, String& out) const;
    // Without declaration.
    void nodeToText(const DomNode& node, String& out) const;
    void contentToText(const DomComposite& composite, String& out) const;

    // Text escaped as the writer escapes a text node.
    String escapeText(const String& text) const;
    // escapeText with the default format for XML or HTML text content: apostrophes and quotation
    // marks also escaped, a space at either end written "&nbsp;".
    static String escapeXmlText(const String& text);
    // What the reader does to texts and attribute values: line breaks and tabs become spaces,
    // runs of spaces one space, and then each character reference is decoded once, left to
    // right. Besides the entity table it knows "&cr;", "&lf;" and "&tab;" of older files.
    static String decodeText(const String& text);

private:
    friend class DomXmlWriter;

    int m_codePage = 65001;
    bool m_throwOnError = true;
    bool m_lineBreaks = false;
    bool m_declaration = true;
    bool m_escape = true;
    int m_indentWidth = 4;
    bool m_useTabs = true;
};

// The document as XML text in the given format.
String writeDomXml(const Dom& document, const DomXmlFormat& format = DomXmlFormat());

} // namespace ulvo
