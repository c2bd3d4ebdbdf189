#include "ulvo_xmltokenizer.h"

namespace ulvo
{
namespace
{

template<class Char>
bool isBlank(Char c)
{
    return c == Char(' ') || c == Char('\t') || c == Char('\n') || c == Char('\r');
}

bool isAsciiNameStart(unsigned long c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

bool isAsciiNameChar(unsigned long c)
{
    return isAsciiNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isNameStart(char c)
{
    return isAsciiNameStart(static_cast<unsigned char>(c));
}

bool isNameChar(char c)
{
    return isAsciiNameChar(static_cast<unsigned char>(c));
}

// NameStartChar of XML 1.0, fifth edition.
bool isNameStart(wchar_t c)
{
    const auto u = static_cast<unsigned long>(c);
    if (u < 0x80)
        return isAsciiNameStart(u);
    return (u >= 0xC0 && u <= 0xD6) || (u >= 0xD8 && u <= 0xF6) || (u >= 0xF8 && u <= 0x2FF) ||
           (u >= 0x370 && u <= 0x37D) || (u >= 0x37F && u <= 0x1FFF) || (u >= 0x200C && u <= 0x200D) ||
           (u >= 0x2070 && u <= 0x218F) || (u >= 0x2C00 && u <= 0x2FEF) || (u >= 0x3001 && u <= 0xD7FF) ||
           (u >= 0xF900 && u <= 0xFDCF) || (u >= 0xFDF0 && u <= 0xFFFD) || (u >= 0x10000 && u <= 0xEFFFF);
}

// NameChar of XML 1.0, fifth edition.
bool isNameChar(wchar_t c)
{
    const auto u = static_cast<unsigned long>(c);
    if (u < 0x80)
        return isAsciiNameChar(u);
    return isNameStart(c) || u == 0xB7 || (u >= 0x300 && u <= 0x36F) || (u >= 0x203F && u <= 0x2040);
}

template<class Char>
bool isQuote(Char c)
{
    return c == Char('"') || c == Char('\'');
}

template<class Char>
bool isMarkupSpecial(Char c)
{
    return isQuote(c) || c == Char('&') || c == Char('<') || c == Char('>');
}

constexpr char kCdataKeyword[] = "CDATA[";

} // namespace

template<class Char>
int BasicXmlTokenizer<Char>::feed(Char c, std::size_t position)
{
    bool accepted = false;
    switch (m_state)
    {
    case State::Prolog:
        accepted = isBlank(c) || c == Char('<');
        if (c == Char('<'))
        {
            m_returnState = State::Prolog;
            m_state = State::TagOpen;
        }
        break;
    case State::Content:
    case State::Text:
        accepted = feedContent(c, position);
        break;
    case State::TagOpen:
    case State::ElementName:
    case State::InTag:
    case State::EmptyEnd:
    case State::EndTagOpen:
    case State::EndTagName:
    case State::AfterEndName:
    case State::Bang:
    case State::Declaration:
        accepted = feedTag(c, position);
        break;
    case State::AttrName:
    case State::AfterName:
    case State::AfterEquals:
    case State::ValueStart:
    case State::Value:
    case State::UnquotedValue:
        accepted = feedAttribute(c, position);
        break;
    case State::CommentOpen:
    case State::CommentStart:
    case State::Comment:
    case State::CommentDash:
    case State::CommentEnd:
        accepted = feedComment(c, position);
        break;
    case State::CdataOpen:
    case State::CdataStart:
    case State::Cdata:
        accepted = feedCdata(c, position);
        break;
    default:
        accepted = feedInstruction(c, position);
        break;
    }
    return accepted ? 0 : 1;
}

template<class Char>
bool BasicXmlTokenizer<Char>::betweenMarkup() const
{
    return m_state == State::Prolog || m_state == State::Content || m_state == State::Text;
}

template<class Char>
bool BasicXmlTokenizer<Char>::feedTag(Char c, std::size_t position)
{
    switch (m_state)
    {
    case State::TagOpen:
        if (c == Char('/'))
            m_state = State::EndTagOpen;
        else if (isNameStart(c))
        {
            m_mark = position;
            m_state = State::ElementName;
        }
        else if (c == Char('?'))
            m_state = State::PiOpen;
        else if (c == Char('!'))
            m_state = State::Bang;
        else
            return false;
        return true;
    case State::ElementName:
        if (isNameChar(c))
            return true;
        if (!isBlank(c) && c != Char('/') && c != Char('>'))
            return false;
        m_handler->elementName(m_mark, position);
        m_state = isBlank(c) ? State::InTag : c == Char('/') ? State::EmptyEnd : State::Content;
        return true;
    case State::InTag:
        if (isNameChar(c))
        {
            m_mark = position;
            m_state = State::AttrName;
        }
        else if (c == Char('/'))
            m_state = State::EmptyEnd;
        else if (c == Char('>'))
            m_state = State::Content;
        else
            return isBlank(c);
        return true;
    case State::EmptyEnd:
        if (c != Char('>'))
            return false;
        m_handler->elementEnd(position, position);
        m_state = State::Content;
        return true;
    case State::EndTagOpen:
        if (!isNameStart(c))
            return false;
        m_mark = position;
        m_state = State::EndTagName;
        return true;
    case State::EndTagName:
        if (isNameChar(c))
            return true;
        if (c != Char('>') && !isBlank(c))
            return false;
        m_handler->elementEnd(m_mark, position);
        m_state = c == Char('>') ? State::Content : State::AfterEndName;
        return true;
    case State::AfterEndName:
        if (c == Char('>'))
            m_state = State::Content;
        return c == Char('>') || isBlank(c);
    case State::Bang:
        if (c == Char('-'))
            m_state = State::CommentOpen;
        else if (c == Char('['))
        {
            m_windowLength = 0;
            m_state = State::CdataOpen;
        }
        else if (isNameStart(c))
            m_state = State::Declaration;
        else
            return false;
        return true;
    default: // Declaration: a document type declaration ends at its first ">".
        if (c == Char('>'))
            m_state = m_returnState;
        return true;
    }
}

template<class Char>
bool BasicXmlTokenizer<Char>::feedAttribute(Char c, std::size_t position)
{
    switch (m_state)
    {
    case State::AttrName:
        if (isNameChar(c))
            return true;
        m_handler->attributeName(m_mark, position);
        if (isBlank(c))
            m_state = State::AfterName;
        else if (c == Char('='))
            m_state = State::AfterEquals;
        else
            return false;
        return true;
    case State::AfterName:
        // Any other character ends an attribute without a value and is consumed.
        if (c == Char('='))
            m_state = State::AfterEquals;
        else if (!isBlank(c))
            m_state = State::InTag;
        return true;
    case State::AfterEquals:
        if (isQuote(c))
        {
            m_quote = c;
            m_state = State::ValueStart;
        }
        else if (isMarkupSpecial(c))
            return false;
        else if (!isBlank(c))
        {
            m_mark = position;
            m_state = State::UnquotedValue;
        }
        return true;
    case State::ValueStart:
        if (c == m_quote)
            m_state = State::InTag;
        else
        {
            m_mark = position;
            m_state = State::Value;
        }
        return true;
    case State::Value:
        if (c == m_quote)
        {
            m_handler->attributeValue(m_mark, position);
            m_state = State::InTag;
        }
        return true;
    default: // UnquotedValue: ends at the first blank.
        if (isMarkupSpecial(c))
            return false;
        if (isBlank(c))
        {
            m_handler->attributeValue(m_mark, position);
            m_state = State::InTag;
        }
        return true;
    }
}

template<class Char>
void BasicXmlTokenizer<Char>::startText(Char c, std::size_t position)
{
    m_mark = position;
    m_textHasContent = !isBlank(c);
    m_state = State::Text;
}

template<class Char>
bool BasicXmlTokenizer<Char>::feedContent(Char c, std::size_t position)
{
    if (c == Char('<'))
    {
        if (m_state == State::Text && m_textHasContent)
            m_handler->text(m_mark, position);
        m_returnState = State::Content;
        m_state = State::TagOpen;
    }
    else if (m_state == State::Content)
        startText(c, position);
    else if (!isBlank(c))
        m_textHasContent = true;
    return true;
}

template<class Char>
bool BasicXmlTokenizer<Char>::feedComment(Char c, std::size_t position)
{
    switch (m_state)
    {
    case State::CommentOpen:
        if (c != Char('-'))
            return false;
        m_state = State::CommentStart;
        return true;
    case State::CommentStart:
        m_mark = position;
        [[fallthrough]];
    case State::Comment:
        if (c == Char('-'))
        {
            m_markEnd = position;
            m_state = State::CommentDash;
        }
        else
            m_state = State::Comment;
        return true;
    case State::CommentDash:
        m_state = c == Char('-') ? State::CommentEnd : State::Comment;
        return true;
    default: // CommentEnd: "--" must close the comment.
        if (c != Char('>'))
            return false;
        m_handler->comment(m_mark, m_markEnd);
        m_state = m_returnState;
        return true;
    }
}

template<class Char>
bool BasicXmlTokenizer<Char>::feedCdata(Char c, std::size_t position)
{
    switch (m_state)
    {
    case State::CdataOpen:
        if (m_windowLength == 6)
            return false;
        m_window[m_windowLength++] = c;
        for (int i = 0; i < m_windowLength; ++i)
        {
            if (m_window[i] != Char(kCdataKeyword[i]))
                return m_windowLength < 6;
        }
        if (m_windowLength == 6)
        {
            m_windowLength = 0;
            m_state = State::CdataStart;
        }
        return true;
    case State::CdataStart:
        m_mark = position;
        m_markEnd = position;
        m_windowLength = 0;
        if (c == Char(']'))
            m_window[m_windowLength++] = c;
        m_state = State::Cdata;
        return true;
    default:
        break;
    }
    // The window holds the last run of "]" and ">" (at most three), and the mark end its first
    // position: where the closing "]]>" begins once the window reads so.
    if (c != Char(']') && c != Char('>'))
    {
        m_windowLength = 0;
        return true;
    }
    if (m_windowLength == 0)
        m_markEnd = position;
    m_window[m_windowLength++] = c;
    if (m_windowLength > 3)
    {
        m_window[0] = m_window[1];
        m_window[1] = m_window[2];
        m_window[2] = m_window[3];
        m_windowLength = 3;
        ++m_markEnd;
    }
    if (m_windowLength == 3 && m_window[0] == Char(']') && m_window[1] == Char(']') &&
        m_window[2] == Char('>'))
    {
        m_handler->cdata(m_mark, m_markEnd);
        m_windowLength = 0;
        m_state = m_returnState;
    }
    return true;
}

template<class Char>
bool BasicXmlTokenizer<Char>::feedInstruction(Char c, std::size_t position)
{
    switch (m_state)
    {
    case State::PiOpen:
        if (!isNameStart(c))
            return false;
        m_state = State::PiTarget;
        return true;
    case State::PiTarget:
        if (isBlank(c) || c == Char('?'))
            m_state = State::PiBody;
        return isNameChar(c) || m_state == State::PiBody;
    case State::PiBody:
        if (isNameChar(c))
        {
            m_mark = position;
            m_state = State::PiAttr;
        }
        else if (c == Char('?'))
            m_state = State::PiClose;
        else
            return isBlank(c);
        return true;
    case State::PiAttr:
        if (isNameChar(c))
            return true;
        if (c != Char('=') && !isBlank(c))
            return false;
        m_handler->instructionAttributeName(m_mark, position);
        m_state = c == Char('=') ? State::PiEquals : State::PiAfterName;
        return true;
    case State::PiAfterName:
    case State::PiEquals:
        if (m_state == State::PiAfterName && c == Char('='))
            m_state = State::PiEquals;
        else if (m_state == State::PiEquals && isQuote(c))
        {
            m_quote = c;
            m_state = State::PiValueStart;
        }
        else
            return isBlank(c);
        return true;
    case State::PiValueStart:
    case State::PiValue:
        if (c == Char('<'))
            return false;
        if (c == m_quote)
        {
            m_handler->instructionAttributeValue(m_state == State::PiValue ? m_mark : position, position);
            m_state = State::PiBody;
        }
        else if (m_state == State::PiValueStart)
        {
            m_mark = position;
            m_state = State::PiValue;
        }
        return true;
    default: // PiClose: anything up to ">" is skipped, and the document goes on as a prolog.
        if (c == Char('>'))
            m_state = State::Prolog;
        return true;
    }
}

template class BasicXmlTokenizer<char>;
template class BasicXmlTokenizer<wchar_t>;

} // namespace ulvo
