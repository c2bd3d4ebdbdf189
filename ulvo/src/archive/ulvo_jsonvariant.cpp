/*
 * Converts between JSON text and Variants. The reader is a push parser: feed takes one byte,
 * filters comments out and drives a state machine, which reports names, values and the begin and
 * end of containers to a handler through send. VariantJsonBuilder turns these events into a
 * Variant with a stack of the places being filled, and parseJson joins the two. The list, map and
 * value functions wrap parseJson and differ in what they return on failure. Writing goes the other
 * way, with appendJson walking the Variant recursively.
 */
#include "ulvo_jsonvariant.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <utility>

#include "ulvo_json.h"
#include "ulvo_parser_lexer.h"
#include "ulvo_parser_utf8.h"
#include "ulvo_textconv.h"

namespace ulvo
{
namespace
{

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A \u escape takes any character as a digit; one that is not hexadecimal counts as 0.
std::uint32_t hexValue(char c)
{
    if (isDigit(c))
        return static_cast<std::uint32_t>(c - '0');
    // Setting bit 0x20 turns an ASCII capital into its small letter, so 'B' and 'b' both give 11.
    if (isHexDigit(c))
        return static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
    return 0;
}

String decodeUtf8(std::string_view text)
{
    std::wstring wide;
    wide.reserve(text.size());
    // The loop has no step of its own because decodeUtf8 moves "at" past the bytes it has read.
    for (const char* at = text.data(); at != text.data() + text.size();)
        wide.push_back(static_cast<wchar_t>(parsers::decodeUtf8(at, text.data() + text.size())));
    return String(wide);
}

// The C library's reading of a real (hexadecimal after "0x" too), in the classic locale whatever
// the desktop has set, over the whole text.
double readReal(std::string_view text)
{
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", nullptr);
    // strtod_l reads up to a terminating null, which a string_view does not promise.
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, classic);
}

// Chooses the kind by sign and size: "-5" becomes an Int32, "-3000000000" an Int64 and "7" a
// UInt64. A text with a point or an exponent is a Double even when its value is whole, as in
// "1.0". The text must not be empty, because its first character is looked at.
void setNumber(Variant& target, std::string_view text)
{
    if (text.find_first_of(".eE") == std::string_view::npos)
    {
        parsers::Token token;
        token.text = text;
        bool ok = false;
        if (text.front() == '-')
        {
            const std::int64_t value = token.toInteger(&ok);
            if (ok && value >= std::numeric_limits<std::int32_t>::min())
                target.setInt32(static_cast<std::int32_t>(value));
            else if (ok)
                target.setInt64(value);
        }
        else
        {
            const std::uint64_t value = token.toUInt64(&ok);
            if (ok)
                target.setUInt64(value);
        }
        if (ok)
            return;
    }
    // Integers beyond 64 bits keep their magnitude as the nearest real, never a clamped integer.
    target.setDouble(readReal(text));
}

// The shortest text that reads back to the same value, always with a fraction or an exponent so
// that it reads back as a real; null for values JSON cannot hold.
template<class Real>
void appendReal(Real value, std::wstring& out)
{
    if (!std::isfinite(value))
    {
        out += L"null";
        return;
    }
    // The shortest form of a double takes at most 24 characters, so the buffer cannot run out and
    // the error code of to_chars is not looked at.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
    // 5.0 comes out of to_chars as "5" and becomes "5.0"; without this it would be read back as an
    // integer.
    if (std::string_view(text, end - text).find_first_of(".e") == std::string_view::npos)
        out += L".0";
}

void appendEscaped(std::wstring& out, const String& text)
{
    static const wchar_t digits[] = L"0123456789ABCDEF";
    const auto appendUnit = [&](std::uint32_t unit)
    {
        out += L"\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += digits[(unit >> shift) & 15];
    };
    for (const wchar_t c : text)
    {
        // Characters beyond ASCII and the remaining control characters are escaped, so the result
        // is plain ASCII and does not depend on the encoding it is stored in.
        const auto code = static_cast<std::uint32_t>(c);
        if (c == L'"' || c == L'\\')
            (out += L'\\') += c;
        else if (c == L'\t')
            out += L"\\t";
        else if (c == L'\n')
            out += L"\\n";
        else if (c == L'\r')
            out += L"\\r";
        else if (code > 0xFFFF)
        {
            // JSON escapes are UTF-16 units, so a larger character needs a surrogate pair. For
            // U+1F600 the offset is 0xF600: its upper bits 0x3D give D83D, its lower ten bits
            // 0x200 give DE00.
            appendUnit(0xD800 + ((code - 0x10000) >> 10));
            appendUnit(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else if (code < 32 || code > 127)
            appendUnit(code);
        else
            out += c;
    }
}

void appendQuoted(std::wstring& out, const String& text)
{
    out += L'"';
    appendEscaped(out, text);
    out += L'"';
}

} // namespace

// --- Reader -----------------------------------------------------------------------------------

template<class Token>
void BasicJsonStreamParser<Token>::reset(Handler handler, void* user)
{
    handler_ = handler;
    user_ = user;
    state_ = State::Start;
    comment_ = Comment::None;
    depth_ = 0;
    kinds_ = 0;
    inName_ = false;
    escapeStep_ = -1;
    escapeCode_ = 0;
    highSurrogate_ = 0;
    word_ = nullptr;
    wordType_ = JsonValueType::None;
    valueType_ = JsonValueType::None;
    failed_ = false;
    token_.clear();
}

// Answers 0 while the text is acceptable and 1 from the first error on, until reset. The end of
// the input is fed as a 0 byte. Numbers and words need it, since the byte after them is what ends
// them: "12" is reported when the 0 arrives.
template<class Token>
int BasicJsonStreamParser<Token>::feed(char c)
{
    if (failed_)
        return 1;
    bool passOn = true;
    // Inside strings the filter is passed by, so that a text such as "a//b" keeps its slashes.
    if (!inString() && !filterComment(c, passOn))
        failed_ = true;
    else if (passOn && !step(c))
        failed_ = true;
    return failed_ ? 1 : 0;
}

template<class Token>
bool BasicJsonStreamParser<Token>::inString() const
{
    return state_ == State::QuotedName || state_ == State::String;
}

// Comments never reach the grammar; a block comment is one space there, and a line comment ends
// with its line end, which the grammar sees as the white space it is.
template<class Token>
bool BasicJsonStreamParser<Token>::filterComment(char c, bool& passOn)
{
    passOn = false;
    switch (comment_)
    {
    case Comment::None:
        passOn = c != '/';
        if (!passOn)
            comment_ = Comment::Slash;
        return true;
    case Comment::Slash:
        if (c == '/')
            comment_ = Comment::Line;
        else if (c == '*')
            comment_ = Comment::Block;
        else
            return false;
        return c == '/' || step(' ');
    case Comment::Line:
        if (c == '\n' || c == '\r' || c == 0)
        {
            comment_ = Comment::None;
            passOn = true;
        }
        return true;
    case Comment::Block:
    case Comment::BlockStar:
        if (c == 0)
        {
            // The input may end inside a block comment. The 0 is still passed on, as the grammar
            // decides whether the text may end there.
            comment_ = Comment::None;
            passOn = true;
        }
        else if (comment_ == Comment::BlockStar && c == '/')
            comment_ = Comment::None;
        else
            comment_ = c == '*' ? Comment::BlockStar : Comment::Block;
        return true;
    }
    return false;
}

template<class Token>
bool BasicJsonStreamParser<Token>::step(char c)
{
    switch (state_)
    {
    case State::Start:
    case State::ArrayComma:
    case State::ValueExpected:
        return valueExpected(c);
    case State::AfterValue:
        return afterValue(c, JsonValueType::None);
    case State::ObjectBegun:
    case State::ObjectComma:
        return memberExpected(c);
    case State::QuotedName:
        return quotedName(c);
    case State::AfterName:
        return afterName(c);
    case State::UnquotedName:
        return unquotedName(c);
    case State::String:
        return stringValue(c);
    case State::Word:
        return word(c);
    // The number states share one function, which switches on them again.
    default:
        return number(c);
    }
}

template<class Token>
bool BasicJsonStreamParser<Token>::valueExpected(char c)
{
    if (isSpace(c))
        return true;
    // The token is emptied when a value begins and not when it ends, so the handler can still read
    // it during the event.
    token_.clear();
    const auto startWord = [this](const char* rest, JsonValueType type)
    {
        word_ = rest;
        wordType_ = type;
        state_ = State::Word;
        return true;
    };
    switch (c)
    {
    case '"':
        inName_ = false;
        state_ = State::String;
        return true;
    case '-':
        state_ = State::Minus;
        return append(c);
    case '0':
        state_ = State::Zero;
        return append(c);
    case 't':
        return startWord("rue", JsonValueType::True);
    case 'f':
        return startWord("alse", JsonValueType::False);
    case 'n':
        return startWord("ull", JsonValueType::Null);
    case '[':
        return open(true);
    case '{':
        return open(false);
    // ValueExpected also follows a colon and the "[" of a new array. After a colon the innermost
    // container is an object, so closeContainer refuses the bracket.
    case ']':
        // An array may be empty but may not end with a comma.
        return state_ != State::ArrayComma && closeArray(JsonValueType::None);
    default:
        // The 0 at the end of the input fails here too, so an empty text is an error.
        if (!isDigit(c))
            return false;
        state_ = State::Integer;
        return append(c);
    }
}

template<class Token>
bool BasicJsonStreamParser<Token>::memberExpected(char c)
{
    if (isSpace(c))
        return true;
    // An object may end with a comma.
    if (c == '}')
        return closeObject(JsonValueType::None);
    token_.clear();
    if (c == '"')
    {
        inName_ = true;
        state_ = State::QuotedName;
        return true;
    }
    // A name without quotes consists of ASCII letters, digits and underscores and may not begin
    // with a digit: {a1: 2} is read, {1a: 2} is not.
    if (!isLetter(c) && c != '_')
        return false;
    state_ = State::UnquotedName;
    return append(c);
}

template<class Token>
bool BasicJsonStreamParser<Token>::quotedName(char c)
{
    if (escapeStep_ >= 0)
        return escape(c);
    if (c == '"')
    {
        state_ = State::AfterName;
        // A high surrogate still waiting at the closing quote must go into the token before the
        // name is sent, or it would be lost and could turn up in a later token.
        return flushSurrogate() && send(JsonEvent::Name);
    }
    if (c == '\\')
    {
        escapeStep_ = 0;
        return true;
    }
    // Line breaks and other control bytes are taken as they are; a 0 means that the input ends
    // inside the name.
    return c != 0 && append(c);
}

template<class Token>
bool BasicJsonStreamParser<Token>::afterName(char c)
{
    if (c == ':')
        state_ = State::ValueExpected;
    return c == ':' || isSpace(c);
}

template<class Token>
bool BasicJsonStreamParser<Token>::unquotedName(char c)
{
    if (isLetter(c) || isDigit(c) || c == '_')
        return append(c);
    if (c != ':' && !isSpace(c))
        return false;
    // When the colon itself ended the name it is already consumed, so the value comes next; after
    // a space the colon is still awaited.
    state_ = c == ':' ? State::ValueExpected : State::AfterName;
    return send(JsonEvent::Name);
}

template<class Token>
bool BasicJsonStreamParser<Token>::stringValue(char c)
{
    if (escapeStep_ >= 0)
        return escape(c);
    if (c == '"')
    {
        state_ = State::AfterValue;
        return flushSurrogate() && sendValue(JsonValueType::String);
    }
    if (c == '\\')
    {
        escapeStep_ = 0;
        return true;
    }
    // The input ends inside the string.
    return c != 0 && append(c);
}

template<class Token>
bool BasicJsonStreamParser<Token>::escape(char c)
{
    if (c == 0)
        return false;
    if (escapeStep_ > 0)
    {
        escapeCode_ = escapeCode_ * 16 + hexValue(c);
        if (escapeStep_ < 4)
        {
            ++escapeStep_;
            return true;
        }
        escapeStep_ = -1;
        return appendCodeUnit(escapeCode_);
    }
    escapeStep_ = -1;
    switch (c)
    {
    case '"':
    case '/':
    case '\\':
        return append(c);
    case 'b':
        return append('\b');
    case 'f':
        return append('\f');
    case 'n':
        return append('\n');
    case 'r':
        return append('\r');
    case 't':
        return append('\t');
    case 'u':
        escapeStep_ = 1;
        escapeCode_ = 0;
        return true;
    default:
        return false;
    }
}

// Takes a byte that continues the number, or treats it as the byte after the number. The token
// collects the text unconverted, and the handler gets it when the number has ended.
template<class Token>
bool BasicJsonStreamParser<Token>::number(char c)
{
    const bool digit = isDigit(c);
    const bool exponent = c == 'e' || c == 'E';
    const auto next = [this, c](State state)
    {
        state_ = state;
        return append(c);
    };
    switch (state_)
    {
    case State::Minus:
        return digit && next(c == '0' ? State::Zero : State::Integer);
    case State::Zero:
    case State::Integer:
        // After a leading 0 no digit is taken, so "012" fails at the 1. An "x" is accepted only
        // there.
        if (digit && state_ == State::Integer)
            return append(c);
        if (c == 'x' && state_ == State::Zero)
            return next(State::Hex);
        // What may follow whole digits is nearly what may follow a fraction. The state is tested
        // again below so that a second point is refused. No digit has to follow the point: "1." is
        // a number.
        [[fallthrough]];
    case State::Fraction:
        if (digit && state_ == State::Fraction)
            return append(c);
        if (c == '.' && state_ != State::Fraction)
            return next(State::Fraction);
        if (exponent)
            return next(State::ExponentMark);
        break;
    case State::ExponentMark:
        // The mark and the sign both demand a digit, so "1e" and "1e+" fail instead of ending the
        // number.
        if (c == '+' || c == '-')
            return next(State::ExponentSign);
        return digit && next(State::Exponent);
    case State::ExponentSign:
        return digit && next(State::Exponent);
    case State::Exponent:
        if (digit)
            return append(c);
        break;
    case State::Hex:
        if (isHexDigit(c))
            return append(c);
        // "0x" needs at least one digit.
        if (token_.text().back() == 'x')
            return false;
        break;
    default:
        return false;
    }
    // The byte belongs to what follows the number; afterValue sends the number first and then acts
    // on the byte.
    return afterValue(c, JsonValueType::Number);
}

template<class Token>
bool BasicJsonStreamParser<Token>::word(char c)
{
    // The word is sent when the byte after it arrives, which is how "nullx" is refused although
    // its first four letters match.
    if (*word_ == 0)
        return afterValue(c, wordType_);
    if (c != *word_)
        return false;
    ++word_;
    return true;
}

// "pending" is the type of a number or word that this byte has just ended, or None when the value
// was already sent, as strings and containers are.
template<class Token>
bool BasicJsonStreamParser<Token>::afterValue(char c, JsonValueType pending)
{
    if (isSpace(c) || c == 0 || c == ',')
    {
        if (pending != JsonValueType::None && !sendValue(pending))
            return false;
        // The comma decides what must come next: in an array a value, in an object a name or its
        // closing brace.
        state_ = c != ',' ? State::AfterValue
                          : (depth_ > 0 && innermostIsArray() ? State::ArrayComma : State::ObjectComma);
        return true;
    }
    if (c == ']' || c == '}')
        return c == ']' ? closeArray(pending) : closeObject(pending);
    return false;
}

template<class Token>
bool BasicJsonStreamParser<Token>::open(bool array)
{
    if (depth_ == kMaxDepth)
        return false;
    // kinds_ holds one bit per nesting level, 1 for an array and 0 for an object, so kMaxDepth may
    // not exceed 64. Closing leaves the bit as it was, so an object has to clear it: in [[1],{}]
    // the inner array set the bit that the object then uses.
    const std::uint64_t bit = std::uint64_t(1) << depth_;
    kinds_ = array ? kinds_ | bit : kinds_ & ~bit;
    ++depth_;
    state_ = array ? State::ValueExpected : State::ObjectBegun;
    return send(array ? JsonEvent::ArrayBegins : JsonEvent::ObjectBegins);
}

template<class Token>
bool BasicJsonStreamParser<Token>::closeArray(JsonValueType pending)
{
    return closeContainer(true, pending);
}

template<class Token>
bool BasicJsonStreamParser<Token>::closeObject(JsonValueType pending)
{
    return closeContainer(false, pending);
}

template<class Token>
bool BasicJsonStreamParser<Token>::closeContainer(bool array, JsonValueType pending)
{
    // Refuses a bracket with nothing open and one of the wrong kind, as in "[1}".
    if (depth_ == 0 || innermostIsArray() != array)
        return false;
    // In "[7]" the bracket also ends the number. The value must be sent before the end of the
    // array, or it would reach the handler outside its container.
    if (pending != JsonValueType::None && !sendValue(pending))
        return false;
    --depth_;
    state_ = State::AfterValue;
    return send(array ? JsonEvent::ArrayEnds : JsonEvent::ObjectEnds);
}

template<class Token>
bool BasicJsonStreamParser<Token>::sendValue(JsonValueType type)
{
    // Set before the event goes out, so that the handler finds the type of this value in the
    // parser.
    valueType_ = type;
    return send(JsonEvent::Value);
}

template<class Token>
bool BasicJsonStreamParser<Token>::send(JsonEvent event)
{
    handler_(event, *this);
    // Read after the call, so that a handler which marks the parser as failed also stops the step
    // that sent the event.
    return !failed_;
}

template<class Token>
bool BasicJsonStreamParser<Token>::append(char c)
{
    // A waiting high surrogate is replaced first, which keeps the characters in order. A token
    // that cannot take the byte answers false, and that fails the parse.
    return flushSurrogate() && token_.append(c);
}

// A high surrogate waits for its low half; either half alone becomes U+FFFD.
template<class Token>
bool BasicJsonStreamParser<Token>::appendCodeUnit(std::uint32_t unit)
{
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (low && highSurrogate_ != 0)
    {
        // For D83D and DE00 the halves add 0xF400 and 0x200 to 0x10000, which gives U+1F600.
        const std::uint32_t high = std::exchange(highSurrogate_, 0);
        return appendCodePoint(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
    }
    // The unit is no partner for a waiting high surrogate, so that one becomes U+FFFD before this
    // unit is looked at. Of two high halves in a row, the second then waits in its place.
    if (!flushSurrogate())
        return false;
    if (unit >= 0xD800 && unit <= 0xDBFF)
    {
        highSurrogate_ = unit;
        return true;
    }
    return appendCodePoint(low ? parsers::kReplacementCharacter : unit);
}

template<class Token>
bool BasicJsonStreamParser<Token>::appendCodePoint(std::uint32_t codePoint)
{
    std::string bytes;
    parsers::encodeUtf8(codePoint, bytes);
    for (const char byte : bytes)
    {
        if (!token_.append(byte))
            return false;
    }
    return true;
}

template<class Token>
bool BasicJsonStreamParser<Token>::flushSurrogate()
{
    // The comma operator clears the surrogate first and then yields whether the replacement could
    // be appended.
    return highSurrogate_ == 0 || (highSurrogate_ = 0, appendCodePoint(parsers::kReplacementCharacter));
}

// The member functions are defined in this source file, so a further token type needs its own
// instantiation here, or the linker will not find them.
template class BasicJsonStreamParser<JsonGrowingToken>;
template class BasicJsonStreamParser<JsonFixedToken<127>>;

// --- Builder ----------------------------------------------------------------------------------

// The Variant a value or container goes to: a new element when the top is an open List.
Variant& VariantJsonBuilder::slot()
{
    Variant& top = *stack_.back();
    if (top.kind() != Variant::Kind::List)
        return top;
    // Adding an element may move the others, but no stack entry points to them: an element is
    // popped once it is complete, before the next one is added.
    top.payload_.list->emplace_back();
    Variant& element = top.payload_.list->back();
    element.setNull();
    stack_.push_back(&element);
    return element;
}

// The top of the stack is the place being filled. For {"a":[1]} the root becomes a Map, the name
// pushes its member, the array makes that member a List, and the 1 is pushed as an element, set
// and popped. The two ends then pop the member and the root, and the empty stack marks the value
// as complete.
bool VariantJsonBuilder::onEvent(JsonEvent event, JsonValueType type, std::string_view token)
{
    // Anything after the root value is complete.
    if (stack_.empty())
        return false;
    switch (event)
    {
    case JsonEvent::ObjectBegins:
        slot().setMap({});
        return true;
    case JsonEvent::ArrayBegins:
        slot().setList({});
        return true;
    case JsonEvent::ObjectEnds:
    case JsonEvent::ArrayEnds:
        stack_.pop_back();
        return true;
    case JsonEvent::Name:
    {
        Variant& top = *stack_.back();
        if (top.kind() != Variant::Kind::Map)
            throw VariantTypeException();
        // A name given twice keeps the last value.
        Variant& member = (*top.payload_.map)[decodeUtf8(token)];
        // Also needed for a repeated name: in {"a":[1],"a":2} the member would otherwise still be
        // a List, and slot would append the 2 to it.
        member.setNull();
        stack_.push_back(&member);
        return true;
    }
    case JsonEvent::Value:
        break;
    }
    Variant& target = slot();
    switch (type)
    {
    case JsonValueType::String:
        target.setString(decodeUtf8(token));
        break;
    case JsonValueType::Number:
        setNumber(target, token);
        break;
    case JsonValueType::True:
    case JsonValueType::False:
        target.setBool(type == JsonValueType::True);
        break;
    case JsonValueType::Null:
        target.setNull();
        break;
    default:
        throw JsonUnhandledValueType();
    }
    // slot leaves the target on top whether it pushed a new element or found a member or the root,
    // so one pop fits these cases.
    stack_.pop_back();
    return true;
}

void JsonTokenList::add(JsonEvent event, JsonValueType type, std::string_view token)
{
    // The token is copied because the parser empties and refills its own for the next name or
    // value.
    nodes_.push_back({event, std::string(token), type});
    if (event == JsonEvent::Name)
        currentKey_ = token;
}

// --- Entry points -----------------------------------------------------------------------------

JsonParseResult parseJson(std::string_view utf8, Variant& root)
{
    // The root must not be a List when it is pushed, or slot would append to it instead of filling
    // it. As it is emptied before reading, "utf8" must not view bytes the root holds. After an
    // error the root keeps what was read so far.
    root.clear();
    VariantJsonBuilder builder;
    builder.push(root);
    JsonStreamParser parser(&VariantJsonBuilder::handle<JsonStreamParser>, &builder);
    return parseJsonText(utf8.data(), utf8.data() + utf8.size(), parser);
}

// Wide text goes in as the UTF-8 bytes of its characters, so nothing is narrowed to a code page.
JsonParseResult parseJson(const String& text, Variant& root)
{
    // The temporary UTF-8 string lives until the call has returned, so the view into it stays
    // valid.
    return parseJson(std::string_view(toUtf8(text)), root);
}

namespace
{

// Succeeds only when the text parses and its root has the kind of the container; "{}" read as a
// list is a failure.
template<class Text, class Container>
void parseJsonContainer(const Text& text, Container& out, bool* ok)
{
    constexpr Variant::Kind kind =
        std::is_same_v<Container, VariantList> ? Variant::Kind::List : Variant::Kind::Map;
    Variant root;
    const bool good = parseJson(text, root).code == 0 && root.kind() == kind;
    // The container is emptied on failure too, so old content does not survive a bad text. This
    // comes after parsing, and "text" may therefore be part of "out".
    out.clear();
    if (good)
    {
        if constexpr (kind == Variant::Kind::List)
            root.toList(out);
        else
            root.toMap(out);
    }
    if (ok)
        *ok = good;
}

template<class Text>
Variant parseJsonValue(const Text& text, bool* ok)
{
    Variant root;
    const bool good = parseJson(text, root).code == 0;
    if (ok)
        *ok = good;
    // Unlike the list and map functions, this returns what was read before an error, so the caller
    // needs "ok" to tell a partial value from a whole one.
    return root;
}

} // namespace

void parseJsonList(const String& text, VariantList& list, bool* ok)
{
    parseJsonContainer(text, list, ok);
}

void parseJsonList(std::string_view utf8, VariantList& list, bool* ok)
{
    parseJsonContainer(utf8, list, ok);
}

void parseJsonMap(const String& text, VariantMap& map, bool* ok)
{
    parseJsonContainer(text, map, ok);
}

void parseJsonMap(std::string_view utf8, VariantMap& map, bool* ok)
{
    parseJsonContainer(utf8, map, ok);
}

Variant parseJsonVariant(const String& text, bool* ok)
{
    return parseJsonValue(text, ok);
}

Variant parseJsonVariant(std::string_view utf8, bool* ok)
{
    return parseJsonValue(utf8, ok);
}

JsonParseResult parseJsonText(Variant& target, const String& text)
{
    return parseJson(text, target);
}

JsonParseResult parseJsonText(Variant& target, std::string_view utf8)
{
    return parseJson(utf8, target);
}

VariantList jsonTextToList(const String& text, bool* ok)
{
    VariantList list;
    parseJsonContainer(text, list, ok);
    return list;
}

VariantList jsonTextToList(std::string_view utf8, bool* ok)
{
    VariantList list;
    parseJsonContainer(utf8, list, ok);
    return list;
}

VariantMap jsonTextToMap(const String& text, bool* ok)
{
    VariantMap map;
    parseJsonContainer(text, map, ok);
    return map;
}

VariantMap jsonTextToMap(std::string_view utf8, bool* ok)
{
    VariantMap map;
    parseJsonContainer(utf8, map, ok);
    return map;
}

void jsonTextToVariant(Variant& target, const String& text, bool* ok)
{
    const bool good = parseJson(text, target).code == 0;
    if (ok)
        *ok = good;
}

// --- Writer -----------------------------------------------------------------------------------

String escapeJsonText(const String& text)
{
    // The result has no quotes round it; appendQuoted adds them for strings and names.
    std::wstring out;
    appendEscaped(out, text);
    return String(out);
}

String Variant::toJson(bool* ok) const
{
    std::wstring out;
    const bool good = appendJson(out);
    if (ok)
        *ok = good;
    // Text written before the failure is dropped, so a failed call yields an empty String and not
    // half a document.
    return good ? String(out) : String();
}

// Appends to "out" and answers false at the first value whose kind has no JSON form. What was
// appended up to then stays in "out".
bool Variant::appendJson(std::wstring& out) const
{
    switch (kind_)
    {
    case Kind::Null:
    case Kind::Empty:
        out += L"null";
        return true;
    case Kind::Bool:
        out += payload_.boolean ? L"true" : L"false";
        return true;
    case Kind::Int32:
    case Kind::UInt32:
    case Kind::HexInteger:
        out += toString().wc_str();
        return true;
    case Kind::Double:
        appendReal(payload_.real, out);
        return true;
    case Kind::Float:
        // Written from the float itself, so 0.1f becomes 0.1; widened to double first it would be
        // 0.10000000149011612.
        appendReal(payload_.real32, out);
        return true;
    case Kind::Int64:
    case Kind::UInt64:
    case Kind::Colour:
    case Kind::String:
    case Kind::Utf8String:
    case Kind::Bytes:
        // These go out as quoted strings, the 64-bit integers included. That keeps their digits
        // exact for readers that hold numbers as doubles, which are exact only up to 2^53. Parsing
        // the text again gives Strings, not the former kinds.
        appendQuoted(out, toString());
        return true;
    case Kind::Map:
    {
        out += L'{';
        bool first = true;
        for (const auto& [name, value] : *payload_.map)
        {
            // exchange returns the old value, so the comma is left out before the first member and
            // written before the later ones.
            if (!std::exchange(first, false))
                out += L',';
            appendQuoted(out, name);
            out += L':';
            if (!value.appendJson(out))
                return false;
        }
        out += L'}';
        return true;
    }
    case Kind::List:
    {
        out += L'[';
        bool first = true;
        for (const Variant& element : *payload_.list)
        {
            if (!std::exchange(first, false))
                out += L',';
            if (!element.appendJson(out))
                return false;
        }
        out += L']';
        return true;
    }
    default:
        // One such value deep inside a list or map makes the whole conversion fail, as the callers
        // above pass the false on.
        return false;
    }
}

} // namespace ulvo
