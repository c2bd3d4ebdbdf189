#include "track_xmlpushtokenizer.h"

namespace ryn
{
namespace
{

constexpr std::array<std::uint8_t, 128> makeAsciiClasses()
{
    using namespace detail;
    std::array<std::uint8_t, 128> classes{};
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[c] = kXmlNameStartClass | kXmlNameClass;
    for (int c = 'a'; c <= 'z'; ++c)
        classes[c] = kXmlNameStartClass | kXmlNameClass;
    for (int c = '0'; c <= '9'; ++c)
        classes[c] = kXmlNameClass;
    classes[':'] = classes['_'] = kXmlNameStartClass | kXmlNameClass;
    classes['-'] = classes['.'] = kXmlNameClass;
    classes['\t'] = classes['\n'] = classes['\r'] = classes[' '] = kXmlSpaceClass;
    return classes;
}

constexpr int kUnitAccepted = 0;
constexpr int kUnitRejected = 1;

} // namespace

namespace detail
{

constinit const std::array<std::uint8_t, 128> kXmlAsciiClasses = makeAsciiClasses();

bool isWideXmlNameStartChar(char16_t c)
{
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD);
}

bool isWideXmlNameChar(char16_t c)
{
    return isWideXmlNameStartChar(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

} // namespace detail

XmlPushTokenizer::XmlPushTokenizer(IXmlPushHandler& handler, std::u16string_view text)
    : m_handler(handler), m_text(text)
{
}

bool XmlPushTokenizer::betweenMarkup() const
{
    return m_state == State::Prolog || m_state == State::Content || m_state == State::Text;
}

void XmlPushTokenizer::openTag(State returnTo)
{
    m_returnState = returnTo;
    m_state = State::TagOpen;
}

int XmlPushTokenizer::feed(std::size_t at)
{
    return run(at, at + 1) > at ? kUnitAccepted : kUnitRejected;
}

std::size_t XmlPushTokenizer::feedFrom(std::size_t at)
{
    return run(at, m_text.size());
}

// Most units keep the state they find. The states most units are fed in pass over their runs
// in tight loops and change on the unit after it here, without a second dispatch. Answers `end`,
// or the position of the rejected unit.
std::size_t XmlPushTokenizer::run(std::size_t at, std::size_t end)
{
    const char16_t* units = m_text.data();
    while (at < end)
        switch (m_state)
        {
        case State::Text:
            for (; !m_textHasContent && at < end && units[at] != u'<'; ++at)
                m_textHasContent = !isXmlWhiteSpace(units[at]);
            while (at < end && units[at] != u'<')
                ++at;
            if (at == end)
                continue;
            if (m_textHasContent)
                m_handler.text({m_tokenStart, at});
            openTag(State::Content);
            ++at;
            continue;
        case State::ElementName:
            while (at < end && isXmlNameChar(units[at]))
                ++at;
            if (at == end)
                continue;
            if (units[at] == u'>')
            {
                ++m_depth;
                m_state = State::Content;
            }
            else if (units[at] == u'/')
                m_state = State::EmptyTagClose;
            else if (isXmlWhiteSpace(units[at]))
                m_state = State::InTag;
            else
                return at;
            m_handler.startElement({m_tokenStart, at++});
            continue;
        case State::InTag:
            while (at < end && isXmlWhiteSpace(units[at]))
                ++at;
            if (at == end)
                continue;
            if (isXmlNameChar(units[at]))
            {
                m_tokenStart = at;
                m_state = State::AttrName;
            }
            else if (units[at] == u'/')
                m_state = State::EmptyTagClose;
            else if (units[at] == u'>')
            {
                ++m_depth;
                m_state = State::Content;
            }
            else
                return at;
            ++at;
            continue;
        case State::AttrName:
            while (at < end && isXmlNameChar(units[at]))
                ++at;
            if (at == end)
                continue;
            if (units[at] == u'=')
                m_state = State::BeforeValue;
            else if (isXmlWhiteSpace(units[at]))
                m_state = State::AfterAttrName;
            else
                return at;
            m_handler.attributeName({m_tokenStart, at++});
            continue;
        case State::ValueStart:
            m_tokenStart = at;
            m_state = State::Value;
            [[fallthrough]];
        case State::Value:
            while (at < end && units[at] != m_quote)
                ++at;
            if (at == end)
                continue;
            m_handler.attributeValue({m_tokenStart, at++});
            m_state = State::InTag;
            continue;
        case State::EndTagName:
            while (at < end && isXmlNameChar(units[at]))
                ++at;
            if (at == end)
                continue;
            if (units[at] != u'>' && !isXmlWhiteSpace(units[at]))
                return at;
            if (!endTag(at, units[at] == u'>' ? State::Content : State::EndTagClose))
                return at;
            continue;
        case State::Content:
            // A text starts here; the Text case reads it from its first unit.
            if (units[at] == u'<')
            {
                openTag(State::Content);
                ++at;
                continue;
            }
            m_tokenStart = at;
            m_textHasContent = false;
            m_state = State::Text;
            continue;
        case State::TagOpen:
            if (units[at] == u'/')
                m_state = State::EndTagOpen;
            else if (units[at] == u'?')
                m_state = State::PiOpen;
            else if (units[at] == u'!')
                m_state = State::Bang;
            else if (isXmlNameStartChar(units[at]))
            {
                m_tokenStart = at;
                m_state = State::ElementName;
            }
            else
                return at;
            ++at;
            continue;
        case State::EndTagOpen:
            if (!isXmlNameStartChar(units[at]))
                return at;
            m_tokenStart = at;
            m_state = State::EndTagName;
            ++at;
            continue;
        default:
            if (feedChange(units[at], at) != kUnitAccepted)
                return at;
            ++at;
            continue;
        }
    return at;
}

int XmlPushTokenizer::feedChange(char16_t c, std::size_t at)
{
    switch (m_state)
    {
    case State::Prolog:
        if (c == u'<')
            openTag(State::Prolog);
        return c == u'<' || isXmlWhiteSpace(c) ? kUnitAccepted : kUnitRejected;
    case State::AfterAttrName:
        if (c == u'=')
            m_state = State::BeforeValue;
        return c == u'=' || isXmlWhiteSpace(c) ? kUnitAccepted : kUnitRejected;
    case State::BeforeValue:
        // Unquoted values are not XML.
        if (c == u'"' || c == u'\'')
        {
            m_quote = c;
            m_state = State::ValueStart;
        }
        return c == u'"' || c == u'\'' || isXmlWhiteSpace(c) ? kUnitAccepted : kUnitRejected;
    case State::EmptyTagClose:
        if (c != u'>')
            return kUnitRejected;
        m_handler.endElement({at, at});
        m_state = State::Content;
        return kUnitAccepted;
    case State::EndTagClose:
        if (c == u'>')
            m_state = State::Content;
        return c == u'>' || isXmlWhiteSpace(c) ? kUnitAccepted : kUnitRejected;
    default:
        return feedMarkup(c, at);
    }
}

int XmlPushTokenizer::feedMarkup(char16_t c, std::size_t at)
{
    switch (m_state)
    {
    case State::PiOpen:
    case State::PiTarget:
    case State::PiData:
    case State::PiAttrName:
    case State::PiAfterName:
    case State::PiBeforeValue:
    case State::PiValueStart:
    case State::PiValue:
    case State::PiClose:
        return feedProcessingInstruction(c);
    case State::Bang:
    case State::Declaration:
    case State::CdataKeyword:
        return feedBang(c);
    case State::Cdata:
        feedCdata(c, at);
        return kUnitAccepted;
    case State::CommentOpen:
    case State::CommentStart:
    case State::Comment:
    case State::CommentDash:
    case State::CommentDashDash:
        return feedComment(c);
    default:
        return kUnitRejected;
    }
}

// An end tag with no element open would let a later start tag balance the count.
bool XmlPushTokenizer::endTag(std::size_t& at, State next)
{
    if (m_depth == 0)
        return false;
    m_handler.endElement({m_tokenStart, at++});
    --m_depth;
    m_state = next;
    return true;
}

// Pseudo-attributes are read to check their form; nothing uses them.
int XmlPushTokenizer::feedProcessingInstruction(char16_t c)
{
    switch (m_state)
    {
    case State::PiOpen:
        m_state = State::PiTarget;
        return isXmlNameStartChar(c) ? kUnitAccepted : kUnitRejected;
    case State::PiTarget:
        if (isXmlNameChar(c))
            return kUnitAccepted;
        if (c == u'?')
            m_state = State::PiClose;
        else if (isXmlWhiteSpace(c))
            m_state = State::PiData;
        else
            return kUnitRejected;
        return kUnitAccepted;
    case State::PiData:
        if (isXmlNameChar(c))
            m_state = State::PiAttrName;
        else if (c == u'?')
            m_state = State::PiClose;
        else if (!isXmlWhiteSpace(c))
            return kUnitRejected;
        return kUnitAccepted;
    case State::PiAttrName:
        if (c == u'=')
            m_state = State::PiBeforeValue;
        else if (isXmlWhiteSpace(c))
            m_state = State::PiAfterName;
        else if (!isXmlNameChar(c))
            return kUnitRejected;
        return kUnitAccepted;
    case State::PiAfterName:
        if (c == u'=')
            m_state = State::PiBeforeValue;
        return c == u'=' || isXmlWhiteSpace(c) ? kUnitAccepted : kUnitRejected;
    case State::PiBeforeValue:
        if (c == u'"' || c == u'\'')
        {
            m_quote = c;
            m_state = State::PiValueStart;
        }
        return c == u'"' || c == u'\'' || isXmlWhiteSpace(c) ? kUnitAccepted : kUnitRejected;
    case State::PiValueStart:
    case State::PiValue:
        if (c == u'<')
            return kUnitRejected;
        m_state = c == m_quote ? State::PiData : State::PiValue;
        return kUnitAccepted;
    default:
        if (c == u'>')
            m_state = m_returnState;
        return kUnitAccepted;
    }
}

int XmlPushTokenizer::feedBang(char16_t c)
{
    static constexpr std::u16string_view kCdataKeyword = u"CDATA[";
    switch (m_state)
    {
    case State::Bang:
        if (c == u'-')
            m_state = State::CommentOpen;
        else if (c == u'[')
        {
            m_keyword = 0;
            m_keywordMismatch = false;
            m_state = State::CdataKeyword;
        }
        else if (isXmlNameStartChar(c))
            m_state = State::Declaration;
        else
            return kUnitRejected;
        return kUnitAccepted;
    case State::CdataKeyword:
        // Another keyword is rejected once it is as long as this one.
        m_keywordMismatch = m_keywordMismatch || c != kCdataKeyword[static_cast<std::size_t>(m_keyword)];
        if (++m_keyword < static_cast<int>(kCdataKeyword.size()))
            return kUnitAccepted;
        if (m_keywordMismatch)
            return kUnitRejected;
        m_keyword = -1;
        m_state = State::Cdata;
        return kUnitAccepted;
    default:
        if (c == u'>')
            m_state = m_returnState;
        return kUnitAccepted;
    }
}

// m_keyword is -1 at the first unit of the content, then the count of ']' just before this unit;
// a '>' after two of them ends the section, and any ']' before those two is content.
void XmlPushTokenizer::feedCdata(char16_t c, std::size_t at)
{
    if (m_keyword < 0)
    {
        m_tokenStart = at;
        m_keyword = 0;
    }
    if (c == u'>' && m_keyword >= 2)
    {
        m_handler.cdata({m_tokenStart, at - 2});
        m_state = m_returnState;
        return;
    }
    m_keyword = c == u']' ? m_keyword + 1 : 0;
}

int XmlPushTokenizer::feedComment(char16_t c)
{
    switch (m_state)
    {
    case State::CommentOpen:
        m_state = State::CommentStart;
        return c == u'-' ? kUnitAccepted : kUnitRejected;
    case State::CommentStart:
        m_state = c == u'-' ? State::CommentDash : State::Comment;
        return kUnitAccepted;
    case State::Comment:
        if (c == u'-')
            m_state = State::CommentDash;
        return kUnitAccepted;
    case State::CommentDash:
        m_state = c == u'-' ? State::CommentDashDash : State::Comment;
        return kUnitAccepted;
    default:
        if (c != u'>')
            return kUnitRejected;
        m_state = m_returnState;
        return kUnitAccepted;
    }
}

} // namespace ryn
