#pragma once
// An XML tokenizer fed a character or a run of characters at a time. It checks the syntax and
// reports names, values, text runs, CDATA sections and comments to its handler as position ranges
// of the caller's input; it decodes no references and does not match end tags with start tags.
#include <cstddef>
#include <string>

namespace ulvo
{

// An attribute of a start tag; the value is empty when `value == valueEnd`.
struct XmlAttributeRange
{
    std::size_t name;
    std::size_t nameEnd;
    std::size_t value;
    std::size_t valueEnd;
    // Known to be printable ASCII without "&" or two spaces in a row, as white space folding and
    // reference decoding leave it; false when not known.
    bool plain;
};

// Receives the tokenizer's events; every range is [begin, end) in the positions given to `feed`.
class XmlTokenHandler
{
public:
    virtual ~XmlTokenHandler() = default;

    // A whole start tag at once: what elementName, attributeName, attributeValue and, for "/>",
    // elementEnd would report. False has those events follow instead. A handler that rejects
    // here rejects the tag's name.
    virtual bool startTag(std::size_t name, std::size_t nameEnd, const XmlAttributeRange* attributes,
                          std::size_t count, bool empty)
    {
        return false;
    }
    virtual void elementName(std::size_t begin, std::size_t end) {}
    // The attribute's value is empty unless attributeValue follows.
    virtual void attributeName(std::size_t begin, std::size_t end) {}
    virtual void attributeValue(std::size_t begin, std::size_t end) {}
    // The name of an end tag, or an empty range for the "/>" of a start tag.
    virtual void elementEnd(std::size_t begin, std::size_t end) {}
    // Character data holding at least one non-blank character.
    virtual void text(std::size_t begin, std::size_t end) {}
    virtual void cdata(std::size_t begin, std::size_t end) {}
    virtual void comment(std::size_t begin, std::size_t end) {}
    // Pseudo-attributes of a processing instruction, such as those of the XML declaration.
    virtual void instructionAttributeName(std::size_t begin, std::size_t end) {}
    virtual void instructionAttributeValue(std::size_t begin, std::size_t end) {}
};

// Char is char for bytes (bytes of 128 and above never belong to a name), char8_t for the reader's
// UTF-8 text (ulvo_xmlutf8.h) or wchar_t for code points; in the last two, names follow the XML 1.0
// name productions.
template<class Char>
class BasicXmlTokenizer
{
public:
    explicit BasicXmlTokenizer(XmlTokenHandler& handler) : m_handler(&handler) {}

    // 0 when `c`, found at `position` in the input, is accepted; non-zero when it is rejected. Not
    // for UTF-8 text, whose characters may take several units.
    int feed(Char c, std::size_t position) { return feed(&c, &c + 1, position) == 1 ? 0 : 1; }
    // Feeds [begin, end), whose first character is at `position`; answers how many characters were
    // accepted before the first rejected one (all of them when none was).
    std::size_t feed(const Char* begin, const Char* end, std::size_t position);
    // Called by the handler during an event: the character being fed is rejected.
    void reject() { m_handlerRejected = true; }
    // Outside any markup: before the first tag, or in character data.
    bool betweenMarkup() const;
    // The first position a later event may still report (npos when none): a caller that feeds
    // its input in pieces keeps the input from there on.
    std::size_t pendingStart() const;

private:
    enum class State
    {
        Prolog,
        TagOpen,
        ElementName,
        InTag,
        AttrName,
        AfterName,
        AfterEquals,
        ValueStart,
        Value,
        UnquotedValue,
        EmptyEnd,
        EndTagOpen,
        EndTagName,
        AfterEndName,
        Content,
        Text,
        Bang,
        Declaration,
        CommentOpen,
        CommentStart,
        Comment,
        CommentDash,
        CommentEnd,
        CdataOpen,
        CdataStart,
        Cdata,
        PiOpen,
        PiTarget,
        PiBody,
        PiAttr,
        PiAfterName,
        PiEquals,
        PiValueStart,
        PiValue,
        PiClose,
    };

    using Traits = std::char_traits<Char>;

    // Each consumes one character or a run of them from `p` and answers where it stopped; null
    // when the character at `p` is rejected.
    const Char* feedMarkup(const Char* p, const Char* end);
    const Char* feedTag(const Char* p, const Char* end);
    // A whole, plain start or end tag from just after its "<", read in one go; null, with nothing
    // reported, for a tag the input does not hold whole or that needs the states.
    const Char* feedWholeTag(const Char* p, const Char* end);
    const Char* feedWholeStartTag(const Char* p, const Char* end);
    const Char* feedWholeEndTag(const Char* p, const Char* end);
    // "<!--" and "<![CDATA[" from just after the "<".
    const Char* feedWholeMarkupOpen(const Char* p, const Char* end);
    const Char* feedAttribute(const Char* p, const Char* end);
    const Char* feedText(const Char* p, const Char* end);
    const Char* feedComment(const Char* p, const Char* end);
    const Char* feedCdata(const Char* p, const Char* end);
    const Char* feedInstruction(const Char* p, const Char* end);
    const Char* refuse(const Char* p)
    {
        m_rejected = true;
        return p;
    }
    std::size_t at(const Char* p) const { return m_origin + static_cast<std::size_t>(p - m_begin); }
    const Char* from(std::size_t position) const { return m_begin + (position - m_origin); }

    XmlTokenHandler* m_handler;
    // Maps the characters of the current feed to positions.
    const Char* m_begin = nullptr;
    std::size_t m_origin = 0;
    State m_state = State::Prolog;
    State m_returnState = State::Prolog;
    std::size_t m_mark = 0;
    std::size_t m_markEnd = 0;
    Char m_keyword[6] = {};
    int m_keywordLength = 0;
    // Consecutive "]" just read inside CDATA, at most two.
    int m_brackets = 0;
    Char m_quote = 0;
    bool m_textHasContent = false;
    bool m_rejected = false;
    bool m_handlerRejected = false;
};

extern template class BasicXmlTokenizer<char>;
extern template class BasicXmlTokenizer<char8_t>;
extern template class BasicXmlTokenizer<wchar_t>;

// The byte tokenizer of SVG pictures and other UTF-8 or ASCII markup.
using XmlTokenizer = BasicXmlTokenizer<char>;
// The tokenizer of the XML document reader.
using Utf8XmlTokenizer = BasicXmlTokenizer<char8_t>;
// The tokenizer of decoded text.
using WideXmlTokenizer = BasicXmlTokenizer<wchar_t>;

} // namespace ulvo
