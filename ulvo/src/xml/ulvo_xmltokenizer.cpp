/*
 * Reads XML handed over in pieces and reports tags, attributes, text, comments and CDATA sections
 * to a handler as ranges of offsets. feed repeats feedMarkup, which picks the method for the
 * current state; what a construct needs to go on in the next piece is kept in members, such as the
 * start mark, the open quote and the bracket count. Tags that lie whole in the input take a
 * shortcut, the feedWhole methods, which return null with nothing reported or changed when they
 * cannot finish, and the states then read the same characters again. Both ways stop at the same
 * character when the handler rejects an event.
 */
#include "ulvo_xmltokenizer.h"

#include "ulvo_xmlscan.h"
#include "ulvo_xmlutf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

namespace ulvo
{
namespace
{

template<class Char>
bool isBlank(Char c)
{
    return c == Char(' ') || c == Char('\t') || c == Char('\n') || c == Char('\r');
}

// Name characters below 128, looked up rather than compared: names are most of what a tag holds.
enum NameClass : unsigned char
{
    kNotName = 0,
    kNameChar = 1,
    // Holds the bit of kNameChar too: a character that may start a name may also stand inside one.
    kNameStart = 3,
};

constexpr std::array<unsigned char, 128> kAsciiNameClass = []
{
    std::array<unsigned char, 128> table{};
    for (int c = 0; c < 128; ++c)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':')
            table[c] = kNameStart;
        else if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            table[c] = kNameChar;
    }
    return table;
}();

// The table has 128 entries and no bounds check, so callers test for values below 0x80 first.
bool isAsciiNameStart(unsigned long c)
{
    return kAsciiNameClass[c] == kNameStart;
}

bool isAsciiNameChar(unsigned long c)
{
    return kAsciiNameClass[c] != kNotName;
}

bool isNameStart(char c)
{
    // Plain char may be signed: without the cast a byte such as 0xE9 would be negative, pass the
    // test below 0x80 and index before the table.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && isAsciiNameStart(u);
}

bool isNameChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && isAsciiNameChar(u);
}

// NameStartChar of XML 1.0, fifth edition.
bool isNameStart(wchar_t c)
{
    // A negative wchar_t becomes a value above the last range and is no name character. The gaps
    // between ranges count as well: 0xD7 lies between 0xD6 and 0xD8 and is turned down.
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

template<class Char>
const Char* skipBlanks(const Char* p, const Char* end)
{
    if constexpr (std::is_same_v<Char, char8_t>)
        return skipXmlBlankBytes(p, end);
    else
    {
        while (p != end && isBlank(*p))
            ++p;
        return p;
    }
}

// The character, or null. Values and texts are mostly short: a few characters are compared in
// turn before the library's search takes over.
template<class Char>
const Char* findXmlChar(const Char* p, const Char* end, Char c)
{
    // The block scan already deals with short input, so UTF-8 text needs no loop of its own.
    if constexpr (std::is_same_v<Char, char8_t>)
        return findXmlByte(p, end, c);
    for (int i = 0; i < 16; ++i, ++p)
    {
        if (p == end)
            return nullptr;
        if (*p == c)
            return p;
    }
    // When exactly 16 characters were left, p is now at end and the search over zero characters
    // gives null.
    return std::char_traits<Char>::find(p, static_cast<std::size_t>(end - p), c);
}

// The closing quote of a value, or null; `plain` tells whether the value is printable ASCII
// without "&" or two spaces in a row, which decoding leaves as it is. Only UTF-8 text is
// classified on the way; other values are never called plain.
template<class Char>
const Char* findXmlValueEnd(const Char* p, const Char* end, Char quote, bool& plain)
{
    // Set before the branch, because the search for the other character types does not touch it.
    plain = false;
    if constexpr (std::is_same_v<Char, char8_t>)
        return findXmlQuotedValueEnd(p, end, quote, plain);
    else
        return findXmlChar(p, end, quote);
}

// The units of the character at `p`: more than one only for a UTF-8 sequence, which always lies
// whole before `end`.
template<class Char>
std::size_t characterAt(const Char* p)
{
    if constexpr (std::is_same_v<Char, char8_t>)
        return xmlUtf8Length(*p);
    else
        return 1;
}

// The units of a character beyond ASCII at `p` when it may start a name (or, with `start` false,
// be part of one), else 0. Rare, so kept out of the tag scanning loops.
[[gnu::noinline]] std::size_t utf8NameUnitsAt(const char8_t* p, bool start)
{
    std::uint32_t code = 0;
    const unsigned length = decodeXmlUtf8(p, code);
    // The cast picks the wchar_t overloads below; those for char turn down everything from 0x80
    // on.
    const auto c = static_cast<wchar_t>(code);
    return (start ? isNameStart(c) : isNameChar(c)) ? length : 0;
}

// The units of the character at `p` when it may start a name, else 0.
template<class Char>
std::size_t nameStartAt(const Char* p)
{
    // The result serves both as the answer and as the step to take: 1 for an ASCII letter, 2 for a
    // letter such as "é" in UTF-8, 0 for a character that cannot start a name.
    if constexpr (std::is_same_v<Char, char8_t>)
        return *p < 0x80 ? (isAsciiNameStart(*p) ? 1 : 0) : utf8NameUnitsAt(p, true);
    else
        return isNameStart(*p) ? 1 : 0;
}

// The units of the character at `p` when it may be part of a name, else 0.
template<class Char>
std::size_t nameCharAt(const Char* p)
{
    if constexpr (std::is_same_v<Char, char8_t>)
        return *p < 0x80 ? (isAsciiNameChar(*p) ? 1 : 0) : utf8NameUnitsAt(p, false);
    else
        return isNameChar(*p) ? 1 : 0;
}

template<class Char>
[[gnu::always_inline]] inline const Char* skipNameChars(const Char* p, const Char* end)
{
    if constexpr (std::is_same_v<Char, char8_t>)
    {
        // ASCII runs a block at a time; other characters decoded one at a time.
        while (true)
        {
            p = skipXmlAsciiNameBytes(p, end);
            // An ASCII byte that stopped the run is no name character, so the name ends here. Only
            // a byte from 0x80 on needs decoding: in "naïve" the run stops after "na", "ï" adds
            // two units, and the next run takes "ve".
            if (p == end || *p < 0x80)
                return p;
            const std::size_t units = utf8NameUnitsAt(p, false);
            if (units == 0)
                return p;
            p += units;
        }
    }
    else
    {
        while (p != end && isNameChar(*p))
            ++p;
        return p;
    }
}

// skipNameChars for a name that mostly ends at `stop` or `otherStop`.
template<class Char>
[[gnu::always_inline]] inline const Char* skipNameCharsTo(const Char* p, const Char* end, char stop,
                                                          char otherStop)
{
    if constexpr (std::is_same_v<Char, char8_t>)
    {
        p = skipXmlAsciiNameBytesTo(p, end, stop, otherStop);
        // Stopping at an ASCII byte or at end is final; at a longer sequence the general loop
        // takes over from where this scan stopped.
        return p == end || *p < 0x80 ? p : skipNameChars(p, end);
    }
    else
        return skipNameChars(p, end);
}

} // namespace

// Returns how many characters were taken: all of them, or on a rejection the index of the
// character where reading stopped. The state outlives the call, so the next piece goes on in the
// middle of a name or a value.
template<class Char>
std::size_t BasicXmlTokenizer<Char>::feed(const Char* begin, const Char* end, std::size_t position)
{
    // Set before the first step, since the offsets given to the handler must count from
    // `position`, the place of `begin` in the whole document.
    m_begin = begin;
    m_origin = position;
    const Char* p = begin;
    while (p != end)
    {
        p = feedMarkup(p, end);
        // Checked after each step, so a step must return soon after an event that the handler
        // rejects, or further events would follow it.
        if (m_rejected || m_handlerRejected)
        {
            // Every event comes with the last character a step read.
            if (!m_rejected)
                --p;
            // Both flags are cleared for the next call; the state is left as the last step set it.
            m_rejected = false;
            m_handlerRejected = false;
            return static_cast<std::size_t>(p - begin);
        }
    }
    return static_cast<std::size_t>(end - begin);
}

// Text counts as well, for a run of text has no closing mark of its own and is known to be over
// only at the next "<".
template<class Char>
bool BasicXmlTokenizer<Char>::betweenMarkup() const
{
    return m_state == State::Prolog || m_state == State::Content || m_state == State::Text;
}

// The offset that an event still to come may reach back to, or npos when no range is open. States
// such as ValueStart, CommentStart and CdataStart are not listed because the mark is set only with
// the next character. A new state that relies on m_mark across pieces belongs in this list.
template<class Char>
std::size_t BasicXmlTokenizer<Char>::pendingStart() const
{
    switch (m_state)
    {
    case State::ElementName:
    case State::AttrName:
    case State::Value:
    case State::UnquotedValue:
    case State::EndTagName:
    case State::Text:
    case State::Comment:
    case State::CommentDash:
    case State::CommentEnd:
    case State::Cdata:
    case State::PiAttr:
    case State::PiValue:
        return m_mark;
    default:
        return std::string::npos;
    }
}

// Needs p != end, as most states read *p at once. The methods called here treat the last of their
// states as the default of their own switch, so a state listed under the wrong method would be
// taken for that one.
template<class Char>
const Char* BasicXmlTokenizer<Char>::feedMarkup(const Char* p, const Char* end)
{
    switch (m_state)
    {
    case State::Prolog:
        p = skipBlanks(p, end);
        if (p == end)
            return p;
        if (*p != Char('<'))
            return refuse(p);
        // Comments, CDATA sections and declarations go back to the state kept here, so that a
        // comment before the first element leaves the prolog a prolog. Element tags lead to
        // Content instead.
        m_returnState = State::Prolog;
        m_state = State::TagOpen;
        return p + 1;
    case State::Content:
    case State::Text:
        return feedText(p, end);
    case State::TagOpen:
    case State::ElementName:
    case State::InTag:
    case State::EmptyEnd:
    case State::EndTagOpen:
    case State::EndTagName:
    case State::AfterEndName:
    case State::Bang:
    case State::Declaration:
        return feedTag(p, end);
    case State::AttrName:
    case State::AfterName:
    case State::AfterEquals:
    case State::ValueStart:
    case State::Value:
    case State::UnquotedValue:
        return feedAttribute(p, end);
    case State::CommentOpen:
    case State::CommentStart:
    case State::Comment:
    case State::CommentDash:
    case State::CommentEnd:
        return feedComment(p, end);
    case State::CdataOpen:
    case State::CdataStart:
    case State::Cdata:
        return feedCdata(p, end);
    default:
        return feedInstruction(p, end);
    }
}

template<class Char>
const Char* BasicXmlTokenizer<Char>::feedTag(const Char* p, const Char* end)
{
    switch (m_state)
    {
    case State::TagOpen:
        // A null result has left the state at TagOpen and reported nothing, so the same character
        // can be read again below.
        if (const Char* after = feedWholeTag(p, end))
            return after;
        if (*p == Char('/'))
            m_state = State::EndTagOpen;
        else if (const std::size_t units = nameStartAt(p))
        {
            m_mark = at(p);
            m_state = State::ElementName;
            return p + units;
        }
        else if (*p == Char('?'))
            m_state = State::PiOpen;
        else if (*p == Char('!'))
            m_state = State::Bang;
        else
            return refuse(p);
        return p + 1;
    case State::ElementName:
        p = skipNameChars(p, end);
        // The piece ended inside the name, or just after it, which cannot be told apart yet: the
        // state and the mark stay, and the next piece decides.
        if (p == end)
            return p;
        if (!isBlank(*p) && *p != Char('/') && *p != Char('>'))
            return refuse(p);
        // Reported only once the character after the name is known to be allowed, so a refused
        // name never reaches the handler.
        m_handler->elementName(m_mark, at(p));
        m_state = isBlank(*p) ? State::InTag : *p == Char('/') ? State::EmptyEnd : State::Content;
        return p + 1;
    case State::InTag:
        p = skipBlanks(p, end);
        if (p == end)
            return p;
        if (const std::size_t units = nameCharAt(p))
        {
            m_mark = at(p);
            m_state = State::AttrName;
            return p + units;
        }
        if (*p == Char('/'))
            m_state = State::EmptyEnd;
        else if (*p == Char('>'))
            m_state = State::Content;
        else
            return refuse(p);
        return p + 1;
    case State::EmptyEnd:
        if (*p != Char('>'))
            return refuse(p);
        // An empty range tells the handler that the element was closed by "/>" and no name was
        // repeated.
        m_handler->elementEnd(at(p), at(p));
        m_state = State::Content;
        return p + 1;
    case State::EndTagOpen:
    {
        const std::size_t units = nameStartAt(p);
        if (units == 0)
            return refuse(p);
        m_mark = at(p);
        m_state = State::EndTagName;
        return p + units;
    }
    case State::EndTagName:
        p = skipNameChars(p, end);
        if (p == end)
            return p;
        if (*p != Char('>') && !isBlank(*p))
            return refuse(p);
        // The event comes at the end of the name, not at the ">": in "</a >" the blank triggers
        // it, and AfterEndName only checks what follows.
        m_handler->elementEnd(m_mark, at(p));
        m_state = *p == Char('>') ? State::Content : State::AfterEndName;
        return p + 1;
    case State::AfterEndName:
        p = skipBlanks(p, end);
        if (p == end)
            return p;
        if (*p != Char('>'))
            return refuse(p);
        m_state = State::Content;
        return p + 1;
    case State::Bang:
        if (*p == Char('-'))
            m_state = State::CommentOpen;
        else if (*p == Char('['))
        {
            // feedCdata collects the keyword one character at a time and counts from here, so a
            // count left by an earlier section must not remain.
            m_keywordLength = 0;
            m_state = State::CdataOpen;
        }
        else if (const std::size_t units = nameStartAt(p))
        {
            m_state = State::Declaration;
            return p + units;
        }
        else
            return refuse(p);
        return p + 1;
    default:
    {
        // Declaration: a document type declaration ends at its first ">".
        const Char* close = Traits::find(p, static_cast<std::size_t>(end - p), Char('>'));
        if (close == nullptr)
            return end;
        m_state = m_returnState;
        return close + 1;
    }
    }
}

// Expects p just after "<" with at least one character to read. Returns the place after what it
// took, or null to leave it to the states. An instruction, starting with "?", is left to them
// without a try.
template<class Char>
const Char* BasicXmlTokenizer<Char>::feedWholeTag(const Char* p, const Char* end)
{
    if (nameStartAt(p) != 0)
        return feedWholeStartTag(p, end);
    if (*p == Char('/'))
        return feedWholeEndTag(p, end);
    return *p == Char('!') ? feedWholeMarkupOpen(p, end) : nullptr;
}

template<class Char>
const Char* BasicXmlTokenizer<Char>::feedWholeMarkupOpen(const Char* p, const Char* end)
{
    const auto holds = [p, end](const char* text)
    {
        const std::size_t length = std::strlen(text);
        // The length is compared first, so a piece that ends within the opening, such as after
        // "!-", is no match and is put together by the states.
        return static_cast<std::size_t>(end - p) >= length &&
               std::equal(text, text + length, p, [](char a, Char b) { return Char(a) == b; });
    };
    if (holds("!--"))
    {
        // Only the opening is taken here; the body is left to feedComment, which can stop and go
        // on anywhere.
        m_state = State::CommentStart;
        return p + 3;
    }
    if (!holds("![CDATA["))
        return nullptr;
    // A section that ends in this input is reported at once; the states take the others.
    const Char* text = p + 8;
    for (const Char* bracket = findXmlChar(text, end, Char(']')); bracket != nullptr;
         bracket = findXmlChar(bracket + 1, end, Char(']')))
    {
        // No room is left for "]]>", and a later bracket would have even less.
        if (end - bracket < 3)
            break;
        // The search moves on by a single bracket, so "x]]]>" fails at the first one and matches
        // at the second, which leaves "x]" as the content.
        if (bracket[1] == Char(']') && bracket[2] == Char('>'))
        {
            m_handler->cdata(at(text), at(bracket));
            m_state = m_returnState;
            return bracket + 3;
        }
    }
    // The end is not in this piece. The section is scanned again from its first character, because
    // the states must set the mark and count the brackets that may lie at the end of the piece.
    m_state = State::CdataStart;
    return p + 8;
}

template<class Char>
const Char* BasicXmlTokenizer<Char>::feedWholeStartTag(const Char* p, const Char* end)
{
    // Tags with more attributes, unquoted values or blanks around "=" take the states.
    constexpr std::size_t kMostAttributes = 32;
    // Ranges are gathered first and reported after the tag's end is found; an event given earlier
    // would be repeated by the states if the tag turned out to be incomplete.
    XmlAttributeRange attributes[kMostAttributes];
    std::size_t count = 0;
    // The first character, which may start a name, may also be part of one.
    const Char* nameEnd = skipNameCharsTo(p, end, ' ', '>');
    if (nameEnd == end || (!isBlank(*nameEnd) && *nameEnd != Char('/') && *nameEnd != Char('>')))
        return nullptr;
    const Char* q = nameEnd;
    while (true)
    {
        if constexpr (std::is_same_v<Char, char8_t>)
        {
            XmlShortAttribute found;
            // The block load reads 16 bytes whatever the tag's length, so that many must be left
            // in the input. A full array falls through to the test below, which still lets the tag
            // end after exactly 32 attributes.
            if (end - q >= 16 && count != kMostAttributes && findXmlShortAttribute(q, found))
            {
                const Char* value = q + found.value;
                bool plain = found.plain;
                // For a tag going on with ` unit="km/h"` the name ends at 5, the value starts at 7
                // and its closing quote is at 11. With 16 the quote lies beyond the block: the
                // value is searched from its start, value[-1] being the opening quote, and `plain`
                // is worked out anew.
                const Char* valueEnd =
                    found.valueEnd != 16 ? q + found.valueEnd : findXmlValueEnd(value, end, value[-1], plain);
                if (valueEnd == nullptr)
                    return nullptr;
                attributes[count++] =
                    XmlAttributeRange{at(q + 1), at(q + found.nameEnd), at(value), at(valueEnd), plain};
                q = valueEnd + 1;
                continue;
            }
        }
        // Mostly one space between attributes.
        q = end - q > 1 && *q == Char(' ') && !isBlank(q[1]) ? q + 1 : skipBlanks(q, end);
        if (q == end)
            return nullptr;
        if (*q == Char('>'))
            break;
        if (*q == Char('/'))
        {
            // The ">" has to be in this piece too; a "/" at its end is left for EmptyEnd to
            // complete.
            if (q + 1 == end || q[1] != Char('>'))
                return nullptr;
            break;
        }
        if (nameCharAt(q) == 0 || count == kMostAttributes)
            return nullptr;
        const Char* name = q;
        q = skipNameCharsTo(q, end, '=', '=');
        // The opening quote must follow the "=" directly and be in this piece, as q[1] is read
        // here and again for the search.
        if (q == end || *q != Char('=') || q + 1 == end || !isQuote(q[1]))
            return nullptr;
        bool plain = false;
        const Char* valueEnd = findXmlValueEnd(q + 2, end, q[1], plain);
        if (valueEnd == nullptr)
            return nullptr;
        attributes[count++] = XmlAttributeRange{at(name), at(q), at(q + 2), at(valueEnd), plain};
        q = valueEnd + 1;
    }
    // From here on the tag counts as taken and null is no longer returned. The state must be
    // Content before returning, since feedText looks at it to decide whether to go on.
    m_state = State::Content;
    const bool empty = *q == Char('/');
    // True means the handler took the tag in one call and no separate events may follow. If it
    // rejected the tag, reading ends just after the character that follows the name, from which
    // feed steps back by one.
    if (m_handler->startTag(at(p), at(nameEnd), attributes, count, empty))
        return m_handlerRejected ? nameEnd + 1 : q + (empty ? 2 : 1);
    // The events as the states would give them; after one the handler rejects, the step that read
    // its last character ends.
    m_handler->elementName(at(p), at(nameEnd));
    if (m_handlerRejected)
        return nameEnd + 1;
    for (std::size_t i = 0; i < count; ++i)
    {
        const XmlAttributeRange& attribute = attributes[i];
        m_handler->attributeName(attribute.name, attribute.nameEnd);
        if (m_handlerRejected)
            return from(attribute.nameEnd) + 1;
        // An empty value gives no event, just as the states pass from ValueStart to InTag without
        // one.
        if (attribute.value != attribute.valueEnd)
            m_handler->attributeValue(attribute.value, attribute.valueEnd);
        if (m_handlerRejected)
            return from(attribute.valueEnd) + 1;
    }
    if (!empty)
        return q + 1;
    // The empty range lies at the ">", the same offset that EmptyEnd reports.
    m_handler->elementEnd(at(q + 1), at(q + 1));
    return q + 2;
}

template<class Char>
const Char* BasicXmlTokenizer<Char>::feedWholeEndTag(const Char* p, const Char* end)
{
    if (p + 1 == end || nameStartAt(p + 1) == 0)
        return nullptr;
    const Char* nameEnd = skipNameCharsTo(p + 1, end, '>', '>');
    // A blank before the ">" or a name cut off by the end of the piece goes to the states.
    if (nameEnd == end || *nameEnd != Char('>'))
        return nullptr;
    m_state = State::Content;
    m_handler->elementEnd(at(p + 1), at(nameEnd));
    return nameEnd + 1;
}

template<class Char>
const Char* BasicXmlTokenizer<Char>::feedAttribute(const Char* p, const Char* end)
{
    switch (m_state)
    {
    case State::AttrName:
        p = skipNameChars(p, end);
        if (p == end)
            return p;
        // Given before the next character is checked, so in "<a b/>" the handler hears of "b" and
        // the "/" is refused after that.
        m_handler->attributeName(m_mark, at(p));
        if (isBlank(*p))
            m_state = State::AfterName;
        else if (*p == Char('='))
            m_state = State::AfterEquals;
        else
            return refuse(p);
        return p + 1;
    case State::AfterName:
        p = skipBlanks(p, end);
        if (p == end)
            return p;
        // Any other character ends an attribute without a value and is consumed.
        m_state = *p == Char('=') ? State::AfterEquals : State::InTag;
        // Steps over a whole UTF-8 sequence, because InTag may decode at the next position and
        // must not start in its middle.
        return p + characterAt(p);
    case State::AfterEquals:
        p = skipBlanks(p, end);
        if (p == end)
            return p;
        if (isQuote(*p))
        {
            // Kept in a member, as the closing quote may come in a later piece; the other kind of
            // quote is then part of the value.
            m_quote = *p;
            m_state = State::ValueStart;
        }
        else if (isMarkupSpecial(*p))
            return refuse(p);
        else
        {
            // The first character of an unquoted value is already known and belongs to the value,
            // so the mark is set here rather than in the next state.
            m_mark = at(p);
            m_state = State::UnquotedValue;
        }
        return p + 1;
    case State::ValueStart:
        if (*p == m_quote)
            m_state = State::InTag;
        else
        {
            m_mark = at(p);
            m_state = State::Value;
        }
        // One unit is enough even in a longer UTF-8 sequence: the search that follows looks for an
        // ASCII quote, which no later byte of a sequence can equal.
        return p + 1;
    case State::Value:
    {
        const Char* quote = Traits::find(p, static_cast<std::size_t>(end - p), m_quote);
        // The mark still points at the start of the value, so the event will cover it whole even
        // when it runs over several pieces.
        if (quote == nullptr)
            return end;
        m_handler->attributeValue(m_mark, at(quote));
        m_state = State::InTag;
        return quote + 1;
    }
    default: // UnquotedValue: ends at the first blank.
        for (; p != end; ++p)
        {
            // "/" and "=" are not among these, so "a=b/c " gives the value "b/c".
            if (isMarkupSpecial(*p))
                return refuse(p);
            if (isBlank(*p))
            {
                m_handler->attributeValue(m_mark, at(p));
                m_state = State::InTag;
                return p + 1;
            }
        }
        return end;
    }
}

template<class Char>
const Char* BasicXmlTokenizer<Char>::feedText(const Char* p, const Char* end)
{
    // Content and whole tags alternate here until a tag needs the states: most of a document
    // never goes back through feedMarkup.
    while (true)
    {
        if (m_state == State::Content)
        {
            if (*p == Char('<'))
            {
                m_returnState = State::Content;
                m_state = State::TagOpen;
                return p + 1;
            }
            // The mark includes leading blanks: for "  hi<" the text is reported with both of
            // them, although they alone would not have made it a text.
            m_mark = at(p);
            m_textHasContent = false;
            m_state = State::Text;
        }
        // Kept in a member because the blanks may fill one piece and the first other character
        // come in the next; once it is true, later pieces search for "<" straight away.
        if (!m_textHasContent)
        {
            p = skipBlanks(p, end);
            if (p == end)
                return p;
            m_textHasContent = *p != Char('<');
        }
        // Blanks that end at a tag are no text: the tag is where they stopped.
        const Char* open = m_textHasContent ? findXmlChar(p, end, Char('<')) : p;
        if (open == nullptr)
            return end;
        if (m_textHasContent)
            m_handler->text(m_mark, at(open));
        m_returnState = State::Content;
        m_state = State::TagOpen;
        // After a rejected text feed steps back from here to the "<". The second test protects
        // feedWholeTag, which reads a character without checking for the end.
        if (m_handlerRejected || open + 1 == end)
            return open + 1;
        const Char* after = feedWholeTag(open + 1, end);
        // The state is already TagOpen, so the next step starts at the character after "<" with
        // the text before it reported just once.
        if (after == nullptr)
            return open + 1;
        // Another state than Content means that only an opening was taken, as with a comment, and
        // its own method has to go on. At end there is nothing for the loop to read.
        if (m_handlerRejected || m_state != State::Content || after == end)
            return after;
        p = after;
    }
}

template<class Char>
const Char* BasicXmlTokenizer<Char>::feedComment(const Char* p, const Char* end)
{
    switch (m_state)
    {
    case State::CommentOpen:
        if (*p != Char('-'))
            return refuse(p);
        m_state = State::CommentStart;
        return p + 1;
    case State::CommentStart:
        // Set on the first character of the body rather than with the opening, as that character
        // may come with the next piece.
        m_mark = at(p);
        m_state = State::Comment;
        [[fallthrough]];
    case State::Comment:
    {
        const Char* dash = Traits::find(p, static_cast<std::size_t>(end - p), Char('-'));
        if (dash == nullptr)
            return end;
        // Every dash may be the first of the closing two, so its offset is kept as the possible
        // end. In "a-b-->" the dash at 1 is followed by "b" and dropped; the one at 3 replaces it
        // and ends the comment.
        m_markEnd = at(dash);
        m_state = State::CommentDash;
        return dash + 1;
    }
    case State::CommentDash:
        m_state = *p == Char('-') ? State::CommentEnd : State::Comment;
        return p + 1;
    default: // CommentEnd: "--" must close the comment.
        if (*p != Char('>'))
            return refuse(p);
        // An empty comment is reported as well: in "<!---->" the mark and its end are the same
        // offset.
        m_handler->comment(m_mark, m_markEnd);
        m_state = m_returnState;
        return p + 1;
    }
}

template<class Char>
const Char* BasicXmlTokenizer<Char>::feedCdata(const Char* p, const Char* end)
{
    switch (m_state)
    {
    case State::CdataOpen:
    {
        // A character of several units is one that the keyword does not hold.
        const std::size_t units = characterAt(p);
        // Zero equals none of the keyword's characters, so a longer sequence is bound to fail the
        // comparison.
        m_keyword[m_keywordLength++] = units == 1 ? *p : Char(0);
        for (int i = 0; i < m_keywordLength; ++i)
        {
            // A mismatch is refused only at the sixth character: "CDXTA[" differs from the third
            // on, but the steps up to the fifth just collect. The count thus stays within the
            // keyword's six characters.
            if (m_keyword[i] != Char(kCdataKeyword[i]))
                return m_keywordLength < 6 ? p + units : refuse(p);
        }
        if (m_keywordLength == 6)
            m_state = State::CdataStart;
        return p + 1;
    }
    case State::CdataStart:
        m_mark = at(p);
        m_brackets = 0;
        m_state = State::Cdata;
        [[fallthrough]];
    default:
        break;
    }
    // The section ends at the first "]]>".
    for (; p != end; ++p)
    {
        // Jumping to the next bracket is right only with none counted; after one or two, the very
        // next character decides.
        if (m_brackets == 0)
        {
            p = Traits::find(p, static_cast<std::size_t>(end - p), Char(']'));
            if (p == nullptr)
                return end;
        }
        // The count stops at 2, so any further bracket belongs to the content: "]]]>" still ends
        // the section, with one "]" kept in it.
        if (*p == Char(']'))
            m_brackets = m_brackets < 2 ? m_brackets + 1 : 2;
        else if (*p == Char('>') && m_brackets == 2)
        {
            // The two is taken from the offset and not from the pointer, since the brackets may
            // have come in an earlier piece and p - 2 would lie before it.
            m_handler->cdata(m_mark, at(p) - 2);
            m_state = m_returnState;
            return p + 1;
        }
        else
            m_brackets = 0;
    }
    return end;
}

// Takes one character a call, where the other methods scan whole runs; the instruction's target is
// read but not reported.
template<class Char>
const Char* BasicXmlTokenizer<Char>::feedInstruction(const Char* p, const Char* end)
{
    // Only for comparing with ASCII characters. The name tests are given p, as a UTF-8 character
    // may need several units.
    const Char c = *p;
    switch (m_state)
    {
    case State::PiOpen:
    {
        const std::size_t units = nameStartAt(p);
        if (units == 0)
            return refuse(p);
        m_state = State::PiTarget;
        return p + units;
    }
    case State::PiTarget:
        if (isBlank(c) || c == Char('?'))
        {
            m_state = State::PiBody;
            return p + 1;
        }
        if (const std::size_t units = nameCharAt(p))
            return p + units;
        return refuse(p);
    case State::PiBody:
        if (const std::size_t units = nameCharAt(p))
        {
            m_mark = at(p);
            m_state = State::PiAttr;
            return p + units;
        }
        if (c == Char('?'))
            m_state = State::PiClose;
        else if (!isBlank(c))
            return refuse(p);
        return p + 1;
    case State::PiAttr:
        if (const std::size_t units = nameCharAt(p))
            return p + units;
        if (c != Char('=') && !isBlank(c))
            return refuse(p);
        m_handler->instructionAttributeName(m_mark, at(p));
        m_state = c == Char('=') ? State::PiEquals : State::PiAfterName;
        return p + 1;
    case State::PiAfterName:
    case State::PiEquals:
        // The two states differ in what they let through besides blanks: a single "=" before it
        // has been seen, a quote after it. A second "=" or a quote without one is refused.
        if (m_state == State::PiAfterName && c == Char('='))
            m_state = State::PiEquals;
        else if (m_state == State::PiEquals && isQuote(c))
        {
            m_quote = c;
            m_state = State::PiValueStart;
        }
        else if (!isBlank(c))
            return refuse(p);
        return p + 1;
    case State::PiValueStart:
    case State::PiValue:
        if (c == Char('<'))
            return refuse(p);
        if (c == m_quote)
        {
            // Unlike an element's attribute, an empty value is reported here, as an empty range at
            // the closing quote: m_mark would still hold the start of the name.
            m_handler->instructionAttributeValue(m_state == State::PiValue ? m_mark : at(p), at(p));
            m_state = State::PiBody;
        }
        else if (m_state == State::PiValueStart)
        {
            m_mark = at(p);
            m_state = State::PiValue;
        }
        return p + 1;
    default: // PiClose: anything up to ">" is skipped, and the document goes on as a prolog.
        if (c == Char('>'))
            m_state = State::Prolog;
        return p + 1;
    }
}

// The member definitions are in this source file, so the character types other sources use have to
// be instantiated here.
template class BasicXmlTokenizer<char>;
template class BasicXmlTokenizer<char8_t>;
template class BasicXmlTokenizer<wchar_t>;

} // namespace ulvo
