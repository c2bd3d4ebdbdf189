/*
 * Reads XML text into a document and writes nodes back as XML text. Reading takes an optional
 * declaration for the code page, then passes the text through a DecodingWindow to a DomXmlReader,
 * piece by piece. DomBuilder grows a tree along a path of open elements and, when it owns the
 * nodes, moves each element's attributes into its arena on close. Writing goes through
 * DomXmlWriter, which walks the nodes recursively and gathers characters in chunks, so finish()
 * has to run before the output holds anything. The escaping helpers and the reader share the rules
 * about spaces, so a change to one side needs the other checked.
 */
#include "ulvo_domxml.h"

#include "ulvo_decodingwindow.h"
#include "ulvo_domarena.h"
#include "ulvo_domxmlreader.h"
#include "ulvo_encoding.h"
#include "ulvo_entities.h"
#include "ulvo_storageerror.h"
#include "ulvo_xmltokenizer.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ulvo
{
namespace
{

constexpr int kUtf8 = 65001;
constexpr int kLatin1 = 28591;

// The highest character the code page carries literally; higher ones become numeric references.
std::uint32_t literalLimit(int codePage)
{
    // The limit decides what escapeForXml spells out: 0xE9 stays literal in Latin-1, where the
    // limit is 0xFF, but becomes a reference under the default limit of 0x7F.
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
        // Takes spaces in pairs and skips the second, so three spaces between a and b become "a
        // &#x20; b": no two literal spaces are left side by side.
        if (text[i] == L' ' && i + 1 < text.length() && text[i + 1] == L' ')
        {
            marked += L" &#x20;";
            ++i;
        }
        else
            marked += text[i];
    }
    // The ends come after the pairs. Two spaces alone are " &#x20;" by now and turn into two
    // references here, leaving no space at the end for the next step.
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
        // Tested before needsEntityEscape so that quotes stay readable: an apostrophe stays
        // literal everywhere, a double quote only outside attributes, where it cannot end the
        // value.
        if (c == L'\'' || (c == L'"' && !attribute))
            escaped += c;
        else if (needsEntityEscape(c))
            escaped += entityReference(c);
        else if (c == L'\t' || c == L'\n' || c == L'\r' || static_cast<std::uint32_t>(c) > limit)
            escaped += numericReference(static_cast<std::uint32_t>(c));
        else
            escaped += c;
    }
    // Spaces are marked last, on the finished text; the other way round, the ampersand of each
    // "&#x20;" would itself be escaped.
    return markSpaces(escaped);
}

// Whether escapeForXml would give the text back unchanged, which most names and numbers are:
// no character needs a reference and no space is marked.
bool writesAsIs(const wchar_t* text, std::size_t length, bool attribute, std::uint32_t limit)
{
    // Must agree with escapeForXml and markSpaces: whatever they would change has to answer false
    // here, or it would be written raw. "a b" passes, while " a" and "a  b" do not.
    if (length != 0 && (text[0] == L' ' || text[length - 1] == L' '))
        return false;
    for (std::size_t i = 0; i < length; ++i)
    {
        // The shortcut can ignore the limit because literalLimit answers 0x7F or more in every
        // case.
        const wchar_t c = text[i];
        // Most characters are printable ASCII that is no markup: decided without a call.
        if (c > L' ' && c < 0x7F && c != L'"' && c != L'&' && c != L'<' && c != L'>')
            continue;
        if (c == L' ')
        {
            if (i + 1 < length && text[i + 1] == L' ')
                return false;
        }
        else if (c != L'\'' && (c != L'"' || attribute) &&
                 (needsEntityEscape(c) || c == L'\t' || c == L'\n' || c == L'\r' ||
                  static_cast<std::uint32_t>(c) > limit))
            return false;
    }
    return true;
}

// Collects the encoding of an XML declaration.
class DeclarationReader : public XmlTokenHandler
{
public:
    // The offsets the tokenizer reports index this string, so it must be the very text that is
    // fed, and it must outlive the reader.
    explicit DeclarationReader(const std::string& bytes) : m_bytes(bytes) {}

    void instructionAttributeName(std::size_t b, std::size_t e) override
    {
        m_name = m_bytes.substr(b, e - b);
    }
    void instructionAttributeValue(std::size_t b, std::size_t e) override
    {
        // A value belongs to the name reported last, which m_name holds.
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
        // The first five characters decide: any other start ends the loop at once, so little is
        // read from a stream without a declaration.
        if (declaration.size() == 5 && declaration != "<?xml")
            break;
        if (declaration.size() > 5 && c == '>' && declaration[declaration.size() - 2] == '?')
            return declaration;
    }
    // Running into the end sets the fail bit, and seekg does nothing while that is set, so the
    // state is cleared first.
    in.clear();
    in.seekg(start);
    return std::string();
}

// Feeds the reader the window's pieces; answers whether the text was empty.
bool readDomXmlWindow(DomXmlReader& reader, DecodingWindow& window)
{
    bool empty = true;
    while (window.next(reader.pendingStart()))
    {
        // Updated before the reader runs, so a text that fails in its first piece still counts as
        // not empty. One piece with fresh characters settles it for good.
        empty = empty && window.fresh() == window.end();
        if (!reader.read(window.data(), window.position(), window.fresh(), window.end()))
            break;
    }
    return empty;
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

// The copy takes the path and the settings but neither the arena nor the spare attribute texts,
// which the other builder's destructor releases. With m_ownsNodes off, it makes its elements with
// plain new.
DomBuilder::DomBuilder(const DomBuilder& other)
    : m_decode(other.m_decode), m_path(other.m_path), m_ownsNodes(false),
      m_preserveWhitespace(other.m_preserveWhitespace), m_escapeText(other.m_escapeText)
{
}

DomBuilder::~DomBuilder()
{
    for (DomAttributeText* spare : m_spareAttributes)
        delete spare;
    if (m_arena != nullptr)
        m_arena->letGo();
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
    return openElement(name.wc_str(), name.length());
}

DomElement* DomBuilder::openElement(const wchar_t* name, std::size_t length)
{
    // The element joins the tree before it is filled, and the path then makes it the parent of
    // what follows until close().
    DomElement* element = current().appendChild(makeElement(name, length));
    m_path.push_back(element);
    return element;
}

DomElement* DomBuilder::makeElement(const wchar_t* name, std::size_t length)
{
    if (!m_ownsNodes)
        return new DomElement(name, length);
    // The arena is created with the first element, so a builder that opens none has none to let go
    // of.
    if (m_arena == nullptr)
        m_arena = DomArena::create();
    return m_arena->make<DomElement>(DomValue(m_arena->pack(name, length)));
}

void DomBuilder::keepAttributes(DomElement& element)
{
    DomAttributeText* built = element.built();
    // Nothing to move when the element has no built text or keeps its attributes in m_attributes.
    if (built == nullptr || element.m_attributes)
        return;
    const DomAttributeView view = built->view();
    // One block holds the view with its characters right behind it, at their exact length. The
    // buffer they were built in usually has more room than that, and it is wanted for the next
    // element.
    void* place = m_arena->allocate(sizeof(DomAttributeView) + view.length * sizeof(wchar_t),
                                    alignof(DomAttributeView));
    auto* kept = ::new (place) DomAttributeView(view);
    auto* text = reinterpret_cast<wchar_t*>(kept + 1);
    std::copy_n(view.text, view.length, text);
    // The copied view still points into the builder's buffer, which is about to be cleared and
    // reused; it must point at the copy before the element gets it.
    kept->text = text;
    element.setKept(kept);
    // clear() keeps the room, so the next element's attributes often need no allocation. From here
    // the spare list owns the text, and the destructor deletes it.
    built->clear();
    m_spareAttributes.push_back(built);
}

void DomBuilder::setAttribute(const String& name, const String& value)
{
    setAttribute(name.wc_str(), name.length(), value);
}

DomElement* DomBuilder::attributeTarget()
{
    DomElement* element = current().asElement();
    // Hands a spare text to an element that has no attribute store yet; one that already has a
    // store keeps it. The answer is null when the current node is not an element, and the callers
    // then drop the attribute.
    if (element != nullptr && !m_spareAttributes.empty() && element->m_store == 0 && !element->m_attributes)
    {
        element->holdsMemory();
        element->setBuilt(m_spareAttributes.back());
        m_spareAttributes.pop_back();
    }
    return element;
}

void DomBuilder::setAttribute(const wchar_t* name, std::size_t length, const String& value)
{
    DomElement* element = attributeTarget();
    if (element == nullptr)
        return;
    // Only the value is decoded; the name is taken as it is.
    if (m_decode)
    {
        const String decodedValue = m_decode(value);
        element->setAttribute(name, length, decodedValue.wc_str(), decodedValue.length());
    }
    else
        element->setAttribute(name, length, value.wc_str(), value.length());
}

void DomBuilder::setAttribute(const wchar_t* name, std::size_t length, const wchar_t* value,
                              std::size_t valueLength)
{
    // A String is built only for the decoder; otherwise the characters go straight to the element.
    if (m_decode)
    {
        setAttribute(name, length, String(value, valueLength));
        return;
    }
    if (DomElement* element = attributeTarget())
        element->setAttribute(name, length, value, valueLength);
}

void DomBuilder::appendText(const String& text)
{
    auto* node = current().appendChild(new DomText(decoded(text)));
    // Either mark makes the writer put the text out unescaped, so one is enough: preserved
    // whitespace wins and m_escapeText is not looked at then.
    if (m_preserveWhitespace)
        node->setVerbatim(true);
    else if (!m_escapeText)
        node->setEscaped(false);
}

void DomBuilder::appendCData(const String& text)
{
    DomComposite& parent = current();
    // Adjacent sections become one node. This undoes the split the writer makes: "a]]" followed by
    // ">b" is joined to "a]]>b" again.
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
    // The bottom of the path is the start node, which stays open however often close() is called.
    if (m_path.size() <= 1)
        return;
    // The attributes move before the element leaves the path, since they are complete only now.
    // Entries above the start come from openElement, so asElement() finds an element.
    if (m_ownsNodes && m_arena != nullptr)
        keepAttributes(*m_path.back()->asElement());
    m_path.pop_back();
}

// Writes nodes as XML text in one format. A document is thousands of short pieces: they gather in
// chunks, and the text grows once, to its final length, when the writing is finished.
class DomXmlWriter
{
public:
    DomXmlWriter(const DomXmlFormat& format, String& out)
        : m_format(format), m_out(out), m_limit(literalLimit(format.m_codePage))
    {
    }
    // m_chunk may point into m_first of this very object, so a copied writer would write into the
    // original's chunk.
    DomXmlWriter(const DomXmlWriter&) = delete;
    DomXmlWriter& operator=(const DomXmlWriter&) = delete;

    // Appends what the chunks hold; the text is complete after this.
    void finish()
    {
        if (m_spilled.empty())
        {
            m_out.append(m_first, m_used);
        }
        else
        {
            // The total is exact: with two spilled chunks and 10 characters in the last, the first
            // chunk and one spilled chunk are full, which makes 2 * 4096 + 10 = 8202.
            m_out.reserve(m_out.length() + kChunk * m_spilled.size() + m_used);
            m_out.append(m_first, kChunk);
            for (std::size_t i = 0; i + 1 < m_spilled.size(); ++i)
                m_out.append(m_spilled[i].get(), kChunk);
            m_out.append(m_spilled.back().get(), m_used);
        }
        m_spilled.clear();
        m_chunk = m_first;
        m_used = 0;
    }

    void declaration()
    {
        put(L"<?xml version=\"1.0\" encoding=\"");
        put(String(encodingName(m_format.m_codePage)));
        put(L"\" standalone=\"yes\" ?>");
        lineBreak();
    }

    void node(const DomNode& node)
    {
        // The root adds nothing of its own, just its children, and comments are left out of the
        // output altogether.
        switch (node.kind())
        {
        case DomNode::Kind::Root:
            children(*node.asComposite());
            break;
        case DomNode::Kind::Text:
            indentation();
            put(text(*node.asText()));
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
        // With escaping off the text goes out untouched, spaces included. The check first saves
        // building a second String for texts that need no change.
        const bool asIs =
            !m_format.m_escape || writesAsIs(value.wc_str(), value.length(), attribute, m_limit);
        return asIs ? value : escapeForXml(value, attribute, m_limit);
    }

private:
    static constexpr std::size_t kChunk = 4096;

    void element(const DomElement& element)
    {
        indentation();
        put(L'<');
        // Packed names and values stay packed: writing a document read does not grow it.
        put(element.m_name);
        // The first store found is the one written, so m_attributes takes precedence over packed
        // and built attributes.
        if (element.m_attributes)
        {
            for (const auto& [name, value] : *element.m_attributes)
                attribute(name.wc_str(), name.length(), value.wc_str(), value.length());
        }
        else if (element.packed() != nullptr)
        {
            for (const auto& packed : *element.packed())
            {
                // The value waits here while the name is put: a wide name is unpacked into m_name,
                // a separate buffer, and so cannot overwrite it.
                m_value.clear();
                packed.value.appendTo(m_value);
                put(L' ');
                put(*packed.name);
                attributeValue(m_value.wc_str(), m_value.length());
            }
        }
        else if (DomAttributeView built; element.builtView(built))
        {
            std::size_t at = 0;
            DomAttributeView::Entry entry{};
            while (built.next(at, entry))
                attribute(entry.name, entry.nameLength, entry.value, entry.valueLength);
        }
        if (!element.hasChildren())
        {
            put(L"/>");
            return;
        }
        put(L'>');
        // A lone text child stays on the line of its tags, as line breaks and indentation around
        // it would become part of the text. Other content gets lines of its own.
        const DomText* only = element.childCount() == 1 ? element.children().front()->asText() : nullptr;
        if (only != nullptr)
        {
            const String written = text(*only);
            put(written);
            // A text ending in a newline leaves the closing tag at the start of a line, so it is
            // indented to the level of its opening tag.
            if (m_format.m_lineBreaks && !written.empty() && written.Last() == L'\n')
                indentation();
        }
        else
        {
            if (m_format.m_lineBreaks)
            {
                put(L'\n');
                m_indent += m_format.m_indentWidth;
            }
            children(element);
            if (m_format.m_lineBreaks)
            {
                // Must take back exactly what was added above, so that the closing tag lines up
                // and the next sibling starts at the right depth.
                m_indent -= m_format.m_indentWidth;
                indentation();
            }
        }
        put(L"</");
        put(element.m_name);
        put(L'>');
    }

    // ` name="value"`: when it fits the chunk and the value is printable ASCII without markup, in
    // one go, the value checked as it is copied; anything else as attributeValue writes it.
    void attribute(const wchar_t* name, std::size_t nameLength, const wchar_t* value, std::size_t length)
    {
        // The 4 stands for the space, the equals sign and the two quotes: id="x7" needs 2 + 2 + 4
        // = 8 characters.
        const std::size_t whole = nameLength + length + 4;
        if (whole <= kChunk - m_used)
        {
            wchar_t* to = m_chunk + m_used;
            *to++ = L' ';
            to = copyFewUnits(to, name, nameLength);
            *to++ = L'=';
            *to++ = L'"';
            std::size_t i = 0;
            for (; i < length; ++i)
            {
                const wchar_t c = value[i];
                if (c <= L' ' || c >= 0x7F || c == L'"' || c == L'&' || c == L'<' || c == L'>')
                    break;
                to[i] = c;
            }
            // m_used moves only when the whole value has passed. After an early stop the
            // characters already copied do not count, and the slower path below writes over them.
            if (i == length)
            {
                to[length] = L'"';
                m_used += whole;
                return;
            }
        }
        put(L' ');
        put(name, nameLength);
        attributeValue(value, length);
    }

    void attributeValue(const wchar_t* value, std::size_t length)
    {
        put(L"=\"");
        if (!m_format.m_escape || writesAsIs(value, length, true, m_limit))
            put(value, length);
        else
            put(escapeForXml(String(value, length), true, m_limit));
        put(L'"');
    }

    String text(const DomText& node) const
    {
        // copy() rather than string(), so that writing does not turn a packed text into a String.
        return node.verbatim() || !node.escaped() ? node.m_text.copy() : escape(node.m_text.copy(), false);
    }

    void cdata(const DomCDATA& node)
    {
        String text = node.m_text.copy();
        // A section cannot contain its own end mark, so it is split inside the mark: "a]]>b" is
        // written as a section with "a]]" and another with ">b".
        text.Replace(L"]]>", L"]]]]><![CDATA[>");
        put(L"<![CDATA[");
        put(text);
        put(L"]]>");
    }

    void indentation()
    {
        if (m_indent <= 0)
            return;
        // m_indent counts columns, not levels: three levels of width 4 make 12, which is written
        // as 3 tabs or 12 spaces.
        if (m_format.m_useTabs && m_format.m_indentWidth > 0)
            repeat(L'\t', static_cast<std::size_t>(m_indent / m_format.m_indentWidth));
        else
            repeat(L' ', static_cast<std::size_t>(m_indent));
    }

    void lineBreak()
    {
        if (m_format.m_lineBreaks)
            put(L'\n');
    }

    void put(wchar_t c)
    {
        if (m_used == kChunk)
            nextChunk();
        m_chunk[m_used++] = c;
    }
    void put(const wchar_t* text, std::size_t length)
    {
        // Most pieces are short and fit: copied in two overlapping moves of a fixed size.
        if (length >= 2 && length <= 8 && kChunk - m_used >= 8)
        {
            wchar_t* to = m_chunk + m_used;
            if (length >= 4)
            {
                std::memcpy(to, text, 4 * sizeof(wchar_t));
                std::memcpy(to + length - 4, text + length - 4, 4 * sizeof(wchar_t));
            }
            else
            {
                std::memcpy(to, text, 2 * sizeof(wchar_t));
                std::memcpy(to + length - 2, text + length - 2, 2 * sizeof(wchar_t));
            }
            m_used += length;
            return;
        }
        // Fills the chunk to its last character before taking another, so a long text may be cut
        // across chunks. finish() relies on this, as it takes each chunk but the last for full.
        while (length != 0)
        {
            if (m_used == kChunk)
                nextChunk();
            const std::size_t part = std::min(length, kChunk - m_used);
            std::copy(text, text + part, m_chunk + m_used);
            m_used += part;
            text += part;
            length -= part;
        }
    }
    template<std::size_t N>
    void put(const wchar_t (&text)[N])
    {
        // N counts the terminator of the literal, which must not be written: L"/>" has N = 3 and
        // puts 2 characters.
        put(text, N - 1);
    }
    void put(const String& text) { put(text.wc_str(), text.length()); }
    void put(const DomValue& name)
    {
        if (const DomPackedText* packed = name.packedText())
            put(*packed);
        else
            put(name.string());
    }
    void put(const DomPackedText& name)
    {
        // Wider names go through m_name, which keeps its room from one name to the next.
        if (name.width() != 1)
        {
            m_name.clear();
            name.appendTo(m_name);
            put(m_name);
            return;
        }
        // Single bytes widen straight into the chunk.
        const auto* bytes = static_cast<const std::uint8_t*>(name.data);
        for (std::size_t length = name.length; length != 0;)
        {
            if (m_used == kChunk)
                nextChunk();
            const std::size_t part = std::min<std::size_t>(length, kChunk - m_used);
            std::copy(bytes, bytes + part, m_chunk + m_used);
            m_used += part;
            bytes += part;
            length -= part;
        }
    }
    void repeat(wchar_t c, std::size_t count)
    {
        for (; count != 0; --count)
            put(c);
    }
    void nextChunk()
    {
        // Called only when the current chunk is full. The chunks sit behind pointers, so m_chunk
        // stays valid when the vector itself grows.
        m_spilled.emplace_back(new wchar_t[kChunk]);
        m_chunk = m_spilled.back().get();
        m_used = 0;
    }

    const DomXmlFormat& m_format;
    String& m_out;
    std::uint32_t m_limit;
    int m_indent = 0;
    // Packed names and values are unpacked into these texts, which keep their room.
    String m_name;
    String m_value;
    // The first chunk; the others, all full but the last, follow it in order.
    wchar_t m_first[kChunk];
    // Empty while everything fits m_first, so a small node needs no chunk from the heap.
    std::vector<std::unique_ptr<wchar_t[]>> m_spilled;
    wchar_t* m_chunk = m_first;
    std::size_t m_used = 0;
};

DomXmlParseResult DomXmlFormat::readStream(Dom& document, std::istream& in)
{
    document.clear();
    const std::string declaration = readDeclaration(in);
    if (!declaration.empty())
    {
        DeclarationReader reader(declaration);
        XmlTokenizer tokenizer(reader);
        tokenizer.feed(declaration.data(), declaration.data() + declaration.size(), 0);
        // The code page found here stays in the format, so a later writeStream uses it too. Any
        // other name, or none, leaves the page that was set before.
        if (reader.encoding() == "UTF-8")
            m_codePage = kUtf8;
        else if (reader.encoding() == "ISO-8859-1")
            m_codePage = kLatin1;
    }
    DomXmlReader reader(document.document(), m_escape);
    bool empty = true;
    // Pages the window can decode are read piece by piece; for the others the rest of the stream
    // is loaded and decoded as a whole, which takes memory in proportion to its size.
    if (DecodingWindow::decodes(m_codePage))
    {
        DecodingWindow window(in, m_codePage);
        empty = readDomXmlWindow(reader, window);
    }
    else
    {
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const String text =
            decodeMarkedText(static_cast<std::uint32_t>(m_codePage), bytes.data(), bytes.size());
        DecodingWindow window(text.wc_str(), text.length());
        empty = readDomXmlWindow(reader, window);
    }
    // A stream without text gives a default result and does not throw, even with m_throwOnError
    // set.
    if (empty)
        return DomXmlParseResult();
    const DomXmlParseResult result = reader.result();
    if (!result.ok && m_throwOnError)
        throw DomXmlException(result);
    return result;
}

DomXmlParseResult DomXmlFormat::parseText(Dom& document, const String& text) const
{
    // Unlike readStream, an empty text is a failure here. The document is not cleared either, so
    // new nodes join what it holds; Dom::parse clears it first.
    if (text.empty())
        return DomXmlParseResult{false, 1, 0};
    DomXmlReader reader(document.document(), m_escape);
    DecodingWindow window(text.wc_str(), text.length());
    readDomXmlWindow(reader, window);
    return reader.result();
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
    // Flushed before the test, so that a failure to pass on buffered bytes is noticed here as
    // well.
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
    // The writer's destructor does not write what is left, so without finish() the output would
    // stay empty.
    writer.finish();
}

void DomXmlFormat::nodeToText(const DomNode& node, String& out) const
{
    out.clear();
    DomXmlWriter writer(*this, out);
    // Includes the node's own tags, unlike contentToText, which writes just what is inside.
    writer.node(node);
    writer.finish();
}

void DomXmlFormat::contentToText(const DomComposite& composite, String& out) const
{
    out.clear();
    DomXmlWriter writer(*this, out);
    writer.children(composite);
    writer.finish();
}

String DomXmlFormat::escapeText(const String& text) const
{
    // The writer needs a target, but escape() returns its result and puts nothing, so this stays
    // empty.
    String unused;
    return DomXmlWriter(*this, unused).escape(text, false);
}

String DomXmlFormat::escapeXmlText(const String& text)
{
    static const DomXmlFormat defaultFormat;
    String escaped = defaultFormat.escapeText(text);
    // Quotes are replaced after the general escaping, or the ampersands added here would be
    // escaped again: "it's" becomes "it&apos;s".
    escaped.Replace(L"'", L"&apos;");
    escaped.Replace(L"\"", L"&quot;");
    // HTML drops a space at either end of a text; a hard space stays.
    static const String marked(L"&#x20;");
    static const String hard(L"&nbsp;");
    // The reference is swapped only if the original text began with a space. References inside the
    // text stay as they are.
    if (!text.empty() && text[0] == L' ' && escaped.StartsWith(marked))
        escaped.replace(0, marked.length(), hard);
    if (text.length() > 1 && text.Last() == L' ' && escaped.EndsWith(marked))
        escaped.replace(escaped.length() - marked.length(), marked.length(), hard);
    return escaped;
}

String DomXmlFormat::decodeText(const String& text)
{
    std::wstring decoded;
    decodeXmlText(text.wc_str(), text.length(), decoded);
    return String(decoded.data(), decoded.size());
}

String writeDomXml(const Dom& document, const DomXmlFormat& format)
{
    String text;
    format.writeText(document, text);
    return text;
}

} // namespace ulvo
