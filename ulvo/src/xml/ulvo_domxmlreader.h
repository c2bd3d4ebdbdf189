#pragma once
// The reader behind DomXmlFormat: builds a tree from the tokenizer's events over UTF-8 text
// (ulvo_xmlutf8.h) that comes in windows, packing names and values straight from the text into an
// arena of its own.
#include "ulvo_dom.h"
#include "ulvo_domarena.h"
#include "ulvo_domxml.h"
#include "ulvo_xmlnametable.h"
#include "ulvo_xmltokenizer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ulvo
{

// DomXmlFormat::decodeText over [text, text + length), into `out` (replaced).
void decodeXmlText(const wchar_t* text, std::size_t length, std::wstring& out);

class DomXmlReader : private XmlTokenHandler
{
public:
    // Appends below `target`; with `decode`, texts and attribute values are decoded.
    DomXmlReader(DomComposite& target, bool decode);
    DomXmlReader(const DomXmlReader&) = delete;
    DomXmlReader& operator=(const DomXmlReader&) = delete;
    ~DomXmlReader() override;

    // Reads [begin, end), the next characters of the document. `window` is where the document's
    // position `windowPosition` lies; it must hold everything from pendingStart() on. False once a
    // character is rejected.
    bool read(const char8_t* window, std::size_t windowPosition, const char8_t* begin, const char8_t* end);
    // The first position later events may still need (npos: none).
    std::size_t pendingStart() const { return m_tokenizer.pendingStart(); }
    // After the last read: fails at the rejected character, or after the last one when the text
    // stops inside markup or an element.
    DomXmlParseResult result() const;

private:
    using PendingAttribute = XmlAttributeRange;

    bool startTag(std::size_t name, std::size_t nameEnd, const XmlAttributeRange* attributes,
                  std::size_t count, bool empty) override;
    void elementName(std::size_t begin, std::size_t end) override;
    void attributeName(std::size_t begin, std::size_t end) override;
    void attributeValue(std::size_t begin, std::size_t end) override;
    void elementEnd(std::size_t begin, std::size_t end) override;
    void text(std::size_t begin, std::size_t end) override;
    void cdata(std::size_t begin, std::size_t end) override;
    void comment(std::size_t begin, std::size_t end) override;

    const char8_t* at(std::size_t position) const { return m_window + (position - m_windowPosition); }
    // Attributes wait until their tag is read, so that each element reserves its list once.
    void storeAttributes()
    {
        if (!m_pending.empty())
            storeAttributes(m_pending.data(), m_pending.size());
        m_pending.clear();
    }
    void storeAttributes(const PendingAttribute* pending, std::size_t count);
    // The name of the attribute that goes at `index`, looked up, which repeats the one already there
    // when `repeated` is set.
    XmlName& nameToStore(std::size_t index, const PendingAttribute& pending,
                         DomElement::PackedAttributes& stored, bool& repeated);
    // A text or value packed as stored: decoded first when that changes it.
    DomPackedText packedValue(std::size_t begin, std::size_t end);
    DomPackedText packed(std::size_t begin, std::size_t end)
    {
        return m_arena->packUtf8(at(begin), end - begin);
    }
    DomPackedText packedAscii(std::size_t begin, std::size_t end)
    {
        return m_arena->packAscii(at(begin), end - begin);
    }
    void countLines(const char8_t* begin, const char8_t* end);

    Utf8XmlTokenizer m_tokenizer;
    DomArena* m_arena;
    XmlNameTable m_names;
    std::vector<DomComposite*> m_path;
    std::vector<PendingAttribute> m_pending;
    std::wstring m_wide;
    // Decoded texts; only ever grown.
    std::vector<wchar_t> m_scratch;
    // The attribute stored last, until a later one is.
    DomElement::PackedAttribute* m_lastAttribute = nullptr;
    // Counts the elements, so that the names know which of them the current one has taken.
    std::uint64_t m_element = 0;
    XmlName* m_elementName = nullptr;
    // While the current element's attribute names are those of the last element of its name, in
    // that order, they need no look-up: they cannot repeat.
    bool m_namedAsBefore = true;
    const char8_t* m_window = nullptr;
    std::size_t m_windowPosition = 0;
    bool m_decode;
    bool m_rejected = false;
    int m_depth = 0;
    std::int32_t m_line = 1;
    std::int32_t m_column = 0;
};

} // namespace ulvo
