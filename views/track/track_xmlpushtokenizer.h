#pragma once
// The XML tokenizer of the GPS track file readers: fed one UTF-16 code unit at a time, it reports
// elements, attributes, text and CDATA to a handler as ranges of the reader's text, skipping
// comments, processing instructions and declarations. It knows no DTD, no namespaces and no
// entities: what it reports is raw, and end tags are only counted, not matched.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ryn
{

// Code units [begin, end) of the text the reader keeps whole.
struct XmlRange
{
    std::size_t begin = 0;
    std::size_t end = 0;

    bool empty() const { return begin == end; }
    // The tokenizer only makes ranges inside the text it reads, so no bounds are checked.
    std::u16string_view in(std::u16string_view text) const { return {text.data() + begin, end - begin}; }
};

class IXmlPushHandler
{
public:
    virtual ~IXmlPushHandler() = default;
    // At the end of the element's name, before its attributes.
    virtual void startElement(XmlRange name) = 0;
    virtual void attributeName(XmlRange name) = 0;
    // The text between the quotes.
    virtual void attributeValue(XmlRange value) = 0;
    // The name of an end tag, or an empty range at the end of an empty-element tag.
    virtual void endElement(XmlRange name) = 0;
    // Character data between markup that holds more than white space.
    virtual void text(XmlRange text) = 0;
    virtual void cdata(XmlRange content) = 0;
};

namespace detail
{
inline constexpr std::uint8_t kXmlNameStartClass = 1;
inline constexpr std::uint8_t kXmlNameClass = 2;
inline constexpr std::uint8_t kXmlSpaceClass = 4;
// Classes of the ASCII units, which are nearly all a track file holds.
extern const std::array<std::uint8_t, 128> kXmlAsciiClasses;
bool isWideXmlNameStartChar(char16_t c);
bool isWideXmlNameChar(char16_t c);
} // namespace detail

inline bool isXmlWhiteSpace(char16_t c)
{
    return c < 128 && (detail::kXmlAsciiClasses[c] & detail::kXmlSpaceClass) != 0;
}

inline bool isXmlNameStartChar(char16_t c)
{
    return c < 128 ? (detail::kXmlAsciiClasses[c] & detail::kXmlNameStartClass) != 0
                   : detail::isWideXmlNameStartChar(c);
}

inline bool isXmlNameChar(char16_t c)
{
    return c < 128 ? (detail::kXmlAsciiClasses[c] & detail::kXmlNameClass) != 0
                   : detail::isWideXmlNameChar(c);
}

class XmlPushTokenizer
{
public:
    XmlPushTokenizer(IXmlPushHandler& handler, std::u16string_view text);

    // The unit at `at` of the text; 0 to go on, non-zero when it is rejected.
    int feed(std::size_t at);
    // Feeds the units from `at` on, one by one as feed does, up to the first rejected one;
    // answers its position, or the size of the text when none was rejected.
    std::size_t feedFrom(std::size_t at);
    // Elements open now.
    int depth() const { return m_depth; }
    // False while a tag, comment, declaration or processing instruction is unfinished.
    bool betweenMarkup() const;

private:
    enum class State
    {
        Prolog,
        TagOpen,
        PiOpen,
        PiTarget,
        PiData,
        PiAttrName,
        PiAfterName,
        PiBeforeValue,
        PiValueStart,
        PiValue,
        PiClose,
        Bang,
        Declaration,
        ElementName,
        InTag,
        AttrName,
        AfterAttrName,
        BeforeValue,
        ValueStart,
        Value,
        EmptyTagClose,
        EndTagOpen,
        EndTagName,
        EndTagClose,
        Content,
        Text,
        CdataKeyword,
        Cdata,
        CommentOpen,
        CommentStart,
        Comment,
        CommentDash,
        CommentDashDash,
    };

    std::size_t run(std::size_t at, std::size_t end);
    int feedChange(char16_t c, std::size_t at);
    int feedMarkup(char16_t c, std::size_t at);
    int feedProcessingInstruction(char16_t c);
    int feedBang(char16_t c);
    int feedComment(char16_t c);
    void feedCdata(char16_t c, std::size_t at);
    bool endTag(std::size_t& at, State next);
    void openTag(State returnTo);

    IXmlPushHandler& m_handler;
    std::u16string_view m_text;
    State m_state = State::Prolog;
    State m_returnState = State::Prolog;
    std::size_t m_tokenStart = 0;
    // Units of "CDATA[" seen after "<!["; in a CDATA section -1 at its first unit, then the count
    // of the ']' just before the current unit.
    int m_keyword = 0;
    bool m_keywordMismatch = false;
    bool m_textHasContent = false;
    int m_depth = 0;
    char16_t m_quote = u'"';
};

} // namespace ryn
