#include "ulvo_domxml.h"

#include "ulvo_encoding.h"
#include "ulvo_entities.h"
#include "ulvo_storageerror.h"
#include "ulvo_xmltokenizer.h"

#include <istream>
#include <iterator>
#include <ostream>
#include <string>

namespace ulvo
{
namespace
{

// Deeper documents are refused: the writer and deep copies recurse once per level.
constexpr int kMaxDepth = 1000;

constexpr int kUtf8 = 65001;
constexpr int kLatin1 = 28591;

bool isXmlWhiteSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

// The highest character the code page carries literally; higher ones become numeric references.
std::uint32_t literalLimit(int codePage)
{
    switch (codePage)
    {
    case kUtf8:
    case 1200:
    case 1201:
    case 12000:
    case 12001:
        return 0x10FFFF;
    case kLatin1:
        return 0xFF;
    default:
        return 0x7F;
    }
}

const char* encodingName(int codePage)
{
    switch (codePage)
    {
    case kUtf8:
        return "UTF-8";
    case kLatin1:
        return "ISO-8859-1";
    case 1200:
    case 1201:
        return "UTF-16";
    case 12000:
    case 12001:
        return "UCS-4";
    default:
        return "";
    }
}

// Our reader folds runs of spaces, so every second space of a run, and a space at either end,
// is written as a reference.
String markSpaces(const String& text)
{
    String marked;
    marked.reserve(text.length());
    for (std::size_t i = 0; i < text.length(); ++i)
    {
        if (text[i] == L' ' && i + 1 < text.length() && text[i + 1] == L' ')
        {
            marked += L" &#x20;";
            ++i;
        }
        else
            marked += text[i];
    }
    if (!marked.empty() && marked[0] == L' ')
        marked.replace(0, 1, L"&#x20;");
    if (marked.length() > 1 && marked.Last() == L' ')
        marked.replace(marked.length() - 1, 1, L"&#x20;");
    return marked;
}

String escapeForXml(const String& text, bool attribute, std::uint32_t limit)
{
    String escaped;
    escaped.reserve(text.length());
    const wchar_t* characters = text.wc_str();
    for (std::size_t i = 0; i < text.length(); ++i)
    {
        const wchar_t c = characters[i];
        if (c == L'\'' || (c == L'"' && !attribute))
            escaped += c;
        else if (needsEntityEscape(c))
            escaped += entityReference(c);
        else if (c == L'\t' || c == L'\n' || c == L'\r' || static_cast<std::uint32_t>(c) > limit)
            escaped += numericReference(static_cast<std::uint32_t>(c));
        else
            escaped += c;
    }
    return markSpaces(escaped);
}

// Fills a tree from the events of the wide tokenizer over one text.
class TreeReader : public XmlTokenHandler
{
public:
    TreeReader(const String& text, DomBuilder& builder) : m_text(text), m_builder(builder) {}

    void elementName(std::size_t b, std::size_t e) override
    {
        m_builder.openElement(range(b, e));
        if (++m_depth > kMaxDepth)
            m_tooDeep = true;
    }
    void attributeName(std::size_t b, std::size_t e) override
    {
        m_attribute = range(b, e);
        m_builder.setAttribute(m_attribute, String());
    }
    void attributeValue(std::size_t b, std::size_t e) override
    {
        m_builder.setAttribute(m_attribute, range(b, e));
    }
    void elementEnd(std::size_t, std::size_t) override
    {
        m_builder.close();
        --m_depth;
    }
    void text(std::size_t b, std::size_t e) override { m_builder.appendText(range(b, e)); }
    void cdata(std::size_t b, std::size_t e) override { m_builder.appendCData(range(b, e)); }
    void comment(std::size_t b, std::size_t e) override { m_builder.appendComment(range(b, e)); }

    int depth() const { return m_depth; }
    bool tooDeep() const { return m_tooDeep; }

private:
    String range(std::size_t b, std::size_t e) const { return String(m_text.wc_str() + b, e - b); }

    const String& m_text;
    DomBuilder& m_builder;
    String m_attribute;
    int m_depth = 0;
    bool m_tooDeep = false;
};

// Collects the encoding of an XML declaration.
class DeclarationReader : public XmlTokenHandler
{
public:
    explicit DeclarationReader(const std::string& bytes) : m_bytes(bytes) {}

    void instructionAttributeName(std::size_t b, std::size_t e) override
    {
        m_name = m_bytes.substr(b, e - b);
    }
    void instructionAttributeValue(std::size_t b, std::size_t e) override
    {
        if (m_name == "encoding")
            m_encoding = m_bytes.substr(b, e - b);
    }

    const std::string& encoding() const { return m_encoding; }

private:
    const std::string& m_bytes;
    std::string m_name;
    std::string m_encoding;
};

// Reads "<?xml ... ?>" from the stream; without one the stream is back where it was.
std::string readDeclaration(std::istream& in)
{
    const std::istream::pos_type start = in.tellg();
    std::string declaration;
    char c = 0;
    while (in.get(c))
    {
        declaration += c;
        if (declaration.size() == 5 && declaration != "<?xml")
            break;
        if (declaration.size() > 5 && c == '>' && declaration[declaration.size() - 2] == '?')
            return declaration;
    }
    in.clear();
    in.seekg(start);
    return std::string();
}

} // namespace

DomXmlException::DomXmlException(const DomXmlParseResult& result)
    : Exception(translate("Parse failed at line: %1, column: %2").arg(result.line).arg(result.column))
{
}

DomBuilder::DomBuilder(DomComposite& start)
{
    reset(start);
}

void DomBuilder::reset(DomComposite& start)
{
    m_path.assign(1, &start);
}

String DomBuilder::decoded(const String& text) const
{
    return m_decode ? m_decode(text) : text;
}

DomElement* DomBuilder::openElement(const String& name)
{
    DomElement* element = current().appendChild(new DomElement(name));
    m_path.push_back(element);
    return element;
}

void DomBuilder::setAttribute(const String& name, const String& value)
{
    if (DomElement* element = current().asElement())
        element->setAttribute(name, decoded(value));
}

void DomBuilder::appendText(const String& text)
{
    auto* node = current().appendChild(new DomText(decoded(text)));
    if (m_preserveWhitespace)
        node->setVerbatim(true);
    else if (!m_escapeText)
        node->setEscaped(false);
}

void DomBuilder::appendCData(const String& text)
{
    DomComposite& parent = current();
    DomCDATA* last = parent.hasChildren() ? parent.children().back()->asCDATA() : nullptr;
    if (last != nullptr)
        last->appendText(text);
    else
        parent.appendChild(new DomCDATA(text));
}

void DomBuilder::appendComment(const String& text)
{
    current().appendChild(new DomComment(text));
}

void DomBuilder::close()
{
    if (m_path.size() > 1)
        m_path.pop_back();
}

// Writes nodes as XML text in one format.
class DomXmlWriter
{
public:
    DomXmlWriter(const DomXmlFormat& format, String& out)
        : m_format(format), m_out(out), m_limit(literalLimit(format.m_codePage))
    {
    }

    void declaration()
    {
        m_out += "<?xml version=\"1.0\" encoding=\"";
        m_out += encodingName(m_format.m_codePage);
        m_out += "\" standalone=\"yes\" ?>";
        lineBreak();
    }

    void node(const DomNode& node)
    {
        switch (node.kind())
        {
        case DomNode::Kind::Root:
            children(*node.asComposite());
            break;
        case DomNode::Kind::Text:
            indentation();
            m_out += text(*node.asText());
            lineBreak();
            break;
        case DomNode::Kind::CData:
            cdata(*node.asCDATA());
            lineBreak();
            break;
        case DomNode::Kind::Comment:
            break;
        case DomNode::Kind::Element:
            element(*node.asElement());
            lineBreak();
            break;
        }
    }

    void children(const DomComposite& composite)
    {
        for (const auto& child : composite.children())
            node(*child);
    }

    String escape(const String& value, bool attribute) const
    {
        return m_format.m_escape ? escapeForXml(value, attribute, m_limit) : value;
    }

private:
    void element(const DomElement& element)
    {
        indentation();
        m_out += L'<';
        m_out += element.name();
        for (const auto& [name, value] : element.attributes())
        {
            m_out += L' ';
            m_out += name;
            m_out += L"=\"";
            m_out += escape(value, true);
            m_out += L'"';
        }
        if (!element.hasChildren())
        {
            m_out += L"/>";
            return;
        }
        m_out += L'>';
        const DomText* only = element.childCount() == 1 ? element.children().front()->asText() : nullptr;
        if (only != nullptr)
        {
            const String written = text(*only);
            m_out += written;
            if (m_format.m_lineBreaks && !written.empty() && written.Last() == L'\n')
                indentation();
        }
        else
        {
            if (m_format.m_lineBreaks)
            {
                m_out += L'\n';
                m_indent += m_format.m_indentWidth;
            }
            children(element);
            if (m_format.m_lineBreaks)
            {
                m_indent -= m_format.m_indentWidth;
                indentation();
            }
        }
        m_out += L"</";
        m_out += element.name();
        m_out += L'>';
    }

    String text(const DomText& node) const
    {
        return node.verbatim() || !node.escaped() ? node.text() : escape(node.text(), false);
    }

    void cdata(const DomCDATA& node)
    {
        String text = node.text();
        text.Replace(L"]]>", L"]]]]><![CDATA[>");
        m_out += L"<![CDATA[";
        m_out += text;
        m_out += L"]]>";
    }

    void indentation()
    {
        if (m_indent <= 0)
            return;
        if (m_format.m_useTabs && m_format.m_indentWidth > 0)
            m_out.append(static_cast<std::size_t>(m_indent / m_format.m_indentWidth), L'\t');
        else
            m_out.append(static_cast<std::size_t>(m_indent), L' ');
    }

    void lineBreak()
    {
        if (m_format.m_lineBreaks)
            m_out += L'\n';
    }

    const DomXmlFormat& m_format;
    String& m_out;
    std::uint32_t m_limit;
    int m_indent = 0;
};

DomXmlParseResult DomXmlFormat::readStream(Dom& document, std::istream& in)
{
    document.clear();
    const std::string declaration = readDeclaration(in);
    if (!declaration.empty())
    {
        DeclarationReader reader(declaration);
        XmlTokenizer tokenizer(reader);
        for (std::size_t i = 0; i < declaration.size() && tokenizer.feed(declaration[i], i) == 0; ++i)
        {
        }
        if (reader.encoding() == "UTF-8")
            m_codePage = kUtf8;
        else if (reader.encoding() == "ISO-8859-1")
            m_codePage = kLatin1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const String text = decodeMarkedText(static_cast<std::uint32_t>(m_codePage), bytes.data(), bytes.size());
    if (text.empty())
        return DomXmlParseResult();
    const DomXmlParseResult result = parseText(document, text);
    if (!result.ok && m_throwOnError)
        throw DomXmlException(result);
    return result;
}

DomXmlParseResult DomXmlFormat::parseText(Dom& document, const String& text) const
{
    DomBuilder builder(document.document());
    if (m_escape)
        builder.setDecode(&DomXmlFormat::decodeText);
    TreeReader reader(text, builder);
    WideXmlTokenizer tokenizer(reader);
    DomXmlParseResult position{false, 1, 0};
    if (text.empty())
        return position;
    const wchar_t* characters = text.wc_str();
    for (std::size_t i = 0; i < text.length(); ++i)
    {
        const wchar_t c = characters[i];
        if (tokenizer.feed(c, i) != 0 || reader.tooDeep())
            return position;
        if (c == L'\n')
        {
            ++position.line;
            position.column = 0;
        }
        else if (c != L'\r')
            ++position.column;
    }
    // A text that stops inside markup is cut off, even when no element is left open.
    if (reader.depth() != 0 || !tokenizer.betweenMarkup())
        return position;
    return DomXmlParseResult();
}

void DomXmlFormat::writeStream(const Dom& document, std::ostream& out) const
{
    String text;
    writeText(document, text);
    std::vector<unsigned char> bytes;
    EncodeString(text, bytes, m_codePage);
    // The encoded text ends with a terminator, which is not part of the document.
    const std::size_t terminator = m_codePage == 1200 || m_codePage == 1201 ? 2 : 1;
    const std::size_t length = bytes.size() >= terminator ? bytes.size() - terminator : 0;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
    out.flush();
    if (!out)
        throw Exception(translate("Failed to write the XML document."));
}

void DomXmlFormat::writeText(const Dom& document, String& out) const
{
    out.clear();
    DomXmlWriter writer(*this, out);
    if (m_declaration)
        writer.declaration();
    writer.children(document.document());
}

void DomXmlFormat::nodeToText(const DomNode& node, String& out) const
{
    out.clear();
    DomXmlWriter(*this, out).node(node);
}

void DomXmlFormat::contentToText(const DomComposite& composite, String& out) const
{
    out.clear();
    DomXmlWriter(*this, out).children(composite);
}

String DomXmlFormat::escapeText(const String& text) const
{
    String unused;
    return DomXmlWriter(*this, unused).escape(text, false);
}

String DomXmlFormat::escapeXmlText(const String& text)
{
    static const DomXmlFormat defaultFormat;
    String escaped = defaultFormat.escapeText(text);
    escaped.Replace(L"'", L"&apos;");
    return escaped;
}

String DomXmlFormat::decodeText(const String& text)
{
    String folded;
    folded.reserve(text.length());
    const wchar_t* characters = text.wc_str();
    for (std::size_t i = 0; i < text.length(); ++i)
    {
        const wchar_t c = characters[i];
        if (!isXmlWhiteSpace(c))
            folded += c;
        else if (folded.empty() || folded.Last() != L' ')
            folded += L' ';
    }
    String result;
    result.reserve(folded.length());
    std::size_t position = 0;
    std::size_t amp = 0;
    while ((amp = folded.find(L'&', position)) != String::npos)
    {
        result.append(folded.wc_str() + position, amp - position);
        const std::size_t semicolon = folded.find(L';', amp + 1);
        const std::size_t nextAmp = folded.find(L'&', amp + 1);
        if (semicolon == String::npos || nextAmp < semicolon)
        {
            // A lone "&" is a character, not the start of a reference.
            result += L'&';
            position = amp + 1;
            continue;
        }
        const String body(folded, amp + 1, semicolon - amp - 1);
        position = semicolon + 1;
        if (body == "cr")
            result += L'\r';
        else if (body == "lf")
            result += L'\n';
        else if (body == "tab")
            result += L'\t';
        else
        {
            const std::size_t next = appendReference(result, folded, amp, semicolon);
            if (next != String::npos)
                position = next;
            else
                result.append(folded.wc_str() + amp, semicolon + 1 - amp);
        }
    }
    result.append(folded.wc_str() + position, folded.length() - position);
    return result;
}

String writeDomXml(const Dom& document, const DomXmlFormat& format)
{
    String text;
    format.writeText(document, text);
    return text;
}

} // namespace ulvo
