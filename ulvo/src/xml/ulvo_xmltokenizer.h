#pragma once
// A character-at-a-time XML tokenizer. It checks the syntax and reports names, values, text runs,
// CDATA sections and comments to its handler as position ranges of the caller's input; it decodes
// no references and does not match end tags with start tags.
#include <cstddef>

namespace ulvo
{

// Receives the tokenizer's events; every range is [begin, end) in the positions given to `feed`.
class XmlTokenHandler
{
public:
    virtual ~XmlTokenHandler() = default;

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

// Char is char for bytes (bytes of 128 and above never belong to a name) or wchar_t for code
// points (names follow the XML 1.0 name productions).
template<class Char>
class BasicXmlTokenizer
{
public:
    explicit BasicXmlTokenizer(XmlTokenHandler& handler) : m_handler(&handler) {}

    // 0 when `c`, found at `position` in the input, is accepted; non-zero when it is rejected.
    int feed(Char c, std::size_t position);
    // Outside any markup: before the first tag, or in character data.
    bool betweenMarkup() const;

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

    bool feedTag(Char c, std::size_t position);
    bool feedAttribute(Char c, std::size_t position);
    bool feedContent(Char c, std::size_t position);
    bool feedComment(Char c, std::size_t position);
    bool feedCdata(Char c, std::size_t position);
    bool feedInstruction(Char c, std::size_t position);
    void startText(Char c, std::size_t position);

    XmlTokenHandler* m_handler;
    State m_state = State::Prolog;
    State m_returnState = State::Prolog;
    std::size_t m_mark = 0;
    std::size_t m_markEnd = 0;
    Char m_window[6] = {};
    int m_windowLength = 0;
    Char m_quote = 0;
    bool m_textHasContent = false;
};

extern template class BasicXmlTokenizer<char>;
extern template class BasicXmlTokenizer<wchar_t>;

// The byte tokenizer of SVG pictures and other UTF-8 or ASCII markup.
using XmlTokenizer = BasicXmlTokenizer<char>;
// The tokenizer of the XML document reader, fed with decoded text.
using WideXmlTokenizer = BasicXmlTokenizer<wchar_t>;

} // namespace ulvo
