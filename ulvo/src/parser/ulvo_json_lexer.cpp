/*
 * Turns the bytes of relaxed JSON into lexemes, each a symbol with the range of its bytes and the
 * range of its text. `scan` takes the common tokens straight after ASCII white space and leaves
 * comments, include ends, non-ASCII characters and the end of input to `scanOther`. The scanners
 * run raw pointers over the current source and move the lexer's own position once a token's end is
 * known, through `finish` or `skipTo`. A string stays a view of the source until something in it
 * needs decoding; from there DecodedText writes into the lexeme's own storage. `readToken` puts
 * the same path behind the Token interface.
 */
#include "ulvo_json_lexer.h"

#include "ulvo_parser_chars.h"
#include "ulvo_parser_symbols.h"
#include "ulvo_parser_utf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

namespace ulvo::parsers::lang_jsonx
{
namespace
{

bool startsIdentifier(char32_t c)
{
    return isLetter(c) || c == U'$' || c == U'_';
}

// Bare names may hold '-' and '.' after their first character, so a-b.c is one identifier, while a
// leading '-' starts a number.
bool continuesIdentifier(char32_t c)
{
    return startsIdentifier(c) || isDigit(c) || c == U'-' || c == U'.';
}

bool isHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

// A string's decoded text, written through a cursor into storage that grows ahead of it.
class DecodedText
{
public:
    // Starts with the `length` bytes at `first`.
    DecodedText(std::string& text, const char* first, std::size_t length) : m_text(text), m_at(length)
    {
        // The 32 spare bytes let short strings finish without growing again. The string belongs to
        // the lexeme, so capacity from earlier strings is reused.
        m_text.resize(length + 32);
        std::memcpy(m_text.data(), first, length);
    }
    // Two copies would write through separate cursors into the same string.
    DecodedText(const DecodedText&) = delete;
    DecodedText& operator=(const DecodedText&) = delete;

    // Room for `count` bytes at the cursor.
    char* room(std::size_t count)
    {
        // The size runs ahead of the cursor, so bytes from m_at on are filler until advance()
        // claims them. Growing may move the storage: a pointer from room() holds only until the
        // next call.
        if (m_text.size() - m_at < count)
            m_text.resize(std::max(2 * m_text.size(), m_at + count));
        return m_text.data() + m_at;
    }
    void advance(std::size_t count) { m_at += count; }
    void append(const char* first, const char* last)
    {
        const auto count = static_cast<std::size_t>(last - first);
        // The source range must not lie inside m_text, since room() may reallocate before the
        // copy.
        std::memcpy(room(count), first, count);
        m_at += count;
    }
    void appendUtf8(char32_t c)
    {
        std::string bytes;
        encodeUtf8(c, bytes);
        append(bytes.data(), bytes.data() + bytes.size());
    }
    // The text ends at the cursor.
    std::string& finish()
    {
        // Cuts off the spare bytes. Without this call the string would still carry filler after
        // the decoded text.
        m_text.resize(m_at);
        return m_text;
    }

private:
    std::string& m_text;
    std::size_t m_at;
};

namespace
{

// A high surrogate waits for its low half; anything else after it turns it into U+FFFD.
void putCodePoint(char32_t c, DecodedText& text, char32_t& high)
{
    // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high half followed by
    // anything else is written as U+FFFD first, and then `c` is handled on its own.
    if (high != 0 && isLowSurrogate(c))
        c = 0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00);
    else if (high != 0)
        text.appendUtf8(kReplacementCharacter);
    // Zero means that no half is waiting. A second high surrogate in a row takes the place of the
    // first; a low one without a partner becomes U+FFFD.
    high = 0;
    if (isHighSurrogate(c))
        high = c;
    else
        text.appendUtf8(isLowSurrogate(c) ? kReplacementCharacter : c);
}

// The common characters, below U+0800 with no surrogate waiting, are encoded here.
inline void put(char32_t c, DecodedText& text, char32_t& high)
{
    // A waiting half must be settled before any other character is written, even an ASCII one, or
    // the order of the text would change.
    if (high != 0 || c >= 0x800)
        return putCodePoint(c, text, high);
    char* out = text.room(2);
    if (c < 0x80)
    {
        out[0] = static_cast<char>(c);
        return text.advance(1);
    }
    // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3 and 0xE9 & 0x3F is 0x29.
    out[0] = static_cast<char>(0xC0 | c >> 6);
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    text.advance(2);
}

// Bytes that end a run of string text taken as it is: quotes, backslash, line ends and the bytes
// of characters from U+0080 up.
constexpr std::array<bool, 256> kStringRunStops = []
{
    std::array<bool, 256> stops{};
    for (std::size_t byte = 0x80; byte < stops.size(); ++byte)
        stops[byte] = true;
    // Line ends stop a run because they are an error in two of the quote styles, and backtick
    // strings drop carriage returns. The cast to unsigned char keeps the index from going negative
    // where char is signed.
    for (const char c : {'"', '\'', '`', '\\', '\n', '\r'})
        stops[static_cast<unsigned char>(c)] = true;
    return stops;
}();

// Returns `end` or a pointer to a stop byte, so callers must test for `end` before they read
// through the result.
const char* stringRunEnd(const char* at, const char* end)
{
    while (at != end && !kStringRunStops[static_cast<unsigned char>(*at)])
        ++at;
    return at;
}

// Just after the "*/" that closes a block comment whose text starts at `at`; the end of input for
// one left open.
const char* blockCommentEnd(const char* at, const char* end)
{
    for (; at != end; ++at)
    {
        if (*at == '*' && at + 1 != end && at[1] == '/')
            return at + 2;
    }
    return end;
}

// The line break itself is left unread and goes as white space before the next token.
const char* lineCommentEnd(const char* at, const char* end)
{
    while (at != end && !isLineBreak(static_cast<unsigned char>(*at)))
        ++at;
    return at;
}

// Characters that continue a number after its leading digits: letters, digits, '.' and signs (the
// signs only after an exponent mark).
constexpr std::array<bool, 256> kNumberContinues = []
{
    std::array<bool, 256> continues{};
    for (int c = 0; c < 256; ++c)
        continues[c] = isLetter(static_cast<char32_t>(c)) || isDigit(static_cast<char32_t>(c)) || c == '.' ||
                       c == '+' || c == '-';
    return continues;
}();

// Whether a run of more than 19 decimal digits fits 64 bits.
bool decimalFits(const char* first, const char* last)
{
    // Tests before multiplying, so `value` never wraps. For 18446744073709551615 the last step
    // compares 1844674407370955161 with (max - 5) / 10, which is equal, and it fits; with a final
    // 6 the limit drops to 1844674407370955160 and the number is refused.
    std::uint64_t value = 0;
    for (; first != last; ++first)
    {
        const unsigned digit = static_cast<unsigned>(*first - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

const char* digitsEnd(const char* at, const char* end)
{
    while (at != end && isDigit(static_cast<unsigned char>(*at)))
        ++at;
    return at;
}

// The end of a number whose leading digits end at `at`, where a character continues it, and its
// symbol.
const char* numberTailEnd(const char* at, const char* end, Symbol& symbol)
{
    // The usual shape first: a fraction and an exponent of plain digits.
    const char* plain = *at == '.' ? digitsEnd(at + 1, end) : at;
    // Setting bit 0x20 folds an ASCII capital to its small letter, so E and e both match.
    if (plain != end && (*plain | 0x20) == 'e')
    {
        ++plain;
        if (plain != end && isSign(static_cast<unsigned char>(*plain)))
            ++plain;
        plain = digitsEnd(plain, end);
    }
    // 12.5e-3 is finished here. 0x1F is not, as `plain` never moved from the x, and neither is a
    // number with a further continuing character behind the plain part; those are read again from
    // `at` by the loop below.
    if (plain != at && (plain == end || !kNumberContinues[static_cast<unsigned char>(*plain)]))
    {
        symbol = DoubleLiteral;
        return plain;
    }
    bool baseMarker = false;
    bool fraction = false;
    // Reading at[-1] stays inside the token, because scanNumber has already passed a sign or a
    // digit before `at`.
    for (; at != end && kNumberContinues[static_cast<unsigned char>(*at)]; ++at)
    {
        const char lower = static_cast<char>(*at | 0x20);
        // A sign only directly after an exponent mark.
        if (isSign(static_cast<unsigned char>(*at)) && (at[-1] | 0x20) != 'e')
            break;
        baseMarker = baseMarker || lower == 'x' || lower == 'b' || lower == 'o';
        fraction = fraction || lower == 'e' || *at == '.';
    }
    // The base marker outweighs the exponent mark: in 0x1E the E sets `fraction`, but the x makes
    // it an IntegerLiteral.
    symbol = baseMarker || !fraction ? IntegerLiteral : DoubleLiteral;
    return at;
}

// The match is exact and case-sensitive, so True is a plain Identifier.
Symbol keywordSymbol(std::string_view text)
{
    if (text == "true")
        return True;
    if (text == "false")
        return False;
    return text == "null" ? Null : Identifier;
}

} // namespace

const std::string& symbolName(Symbol symbol)
{
    // Indexed by the symbol's value, so the names must stay in the order of the Symbol enum,
    // markers such as OPERATOR_MIN included. The table is built on the first call.
    static const EnumNames names(
        "Undefined, EndInclude, Comment, IntegerLiteral, DoubleLiteral, StringLiteral, Identifier, "
        "OPERATOR_MIN, "
        "BeginObject, EndObject, BeginArray, EndArray, Comma, Colon, OPERATOR_MAX, KEYWORD_MIN, True, False, "
        "Null, KEYWORD_MAX, Key, NumericLiteral, StringLiteralOrNumber, ObjectOrArray, Value, LAST");
    return names[symbol];
}

void Lexeme::fill(Token& token) const
{
    token.symbol = symbol;
    token.view = SourceView(first, last);
    token.text.assign(textFirst, textLast);
    // Lexemes are reused and only numbers write `decimal` and `magnitude`, so a string may still
    // carry the values of an earlier number. The test of the symbol keeps those out of the token.
    token.decimal = decimal && symbol == IntegerLiteral;
    token.magnitude = token.decimal ? magnitude : 0;
}

Lexer::Lexer(SourceStack& source, Reporter* reporter) : LexerBase(source, reporter) {}

// One pass finds the number's end, its symbol and, for plain decimal digits, its value.
inline void Lexer::scanNumber(Lexeme& lexeme, const char* first)
{
    const char* const end = sourceEnd();
    // The sign stays in the token's text but not in the magnitude: -42 gives 42.
    const char* const digits = isSign(static_cast<unsigned char>(*first)) ? first + 1 : first;
    std::uint64_t magnitude = 0;
    const char* at = digits;
    // The unsigned subtraction wraps for bytes below '0', so one comparison tests both ends of the
    // range. With 20 or more digits the product may wrap too; the value is kept only if
    // decimalFits agrees.
    for (unsigned digit = 0; at != end && (digit = static_cast<unsigned char>(*at) - 0x30u) < 10; ++at)
        magnitude = magnitude * 10 + digit;
    if (at != end && kNumberContinues[static_cast<unsigned char>(*at)])
        return scanNumberTail(lexeme, at);
    // Up to 19 digits always fit.
    const bool decimal = at != digits && (at - digits < 20 || decimalFits(digits, at));
    finish(lexeme, at);
    lexeme.symbol = IntegerLiteral;
    lexeme.decimal = decimal;
    lexeme.magnitude = decimal ? magnitude : 0;
}

// Takes fractions, exponents and base prefixes. No value is worked out for them: with `decimal`
// false, fill() gives the token a magnitude of 0 and the text is what counts.
void Lexer::scanNumberTail(Lexeme& lexeme, const char* at)
{
    Symbol symbol = IntegerLiteral;
    finish(lexeme, numberTailEnd(at, sourceEnd(), symbol));
    lexeme.symbol = symbol;
    lexeme.decimal = false;
}

// The common tokens are read here from the bytes after any ASCII white space; the rest, and
// anything that is not plain ASCII, goes through scanOther.
bool Lexer::scan(Lexeme& lexeme)
{
    if (!isActive()) [[unlikely]]
    {
        lexeme.symbol = Undefined;
        lexeme.first = lexeme.last = lexeme.textFirst = lexeme.textLast = nullptr;
        return false;
    }
    const char* at = characterPosition();
    char32_t c = character();
    const bool spaced = c == U' ' || c == U'\n' || c == U'\r' || c == U'\t';
    // Only the local `at` moves over the white space; the lexer's own position follows when the
    // token is finished.
    if (spaced)
    {
        const char* const end = sourceEnd();
        do
            ++at;
        while (at != end && isAsciiSpace(static_cast<unsigned char>(*at)));
        // From here `c` may be a raw byte instead of a whole character. That is enough for the
        // ASCII cases below; 0 and bytes from 0x80 up match none of them and end in scanOther.
        c = at == end ? 0 : static_cast<unsigned char>(*at);
    }
    // Set before the switch because finish() fills in only the two end pointers, and decodeString
    // counts from lexeme.first.
    lexeme.first = lexeme.textFirst = at;
    switch (c)
    {
    case U'{':
    case U'}':
    case U'[':
    case U']':
    case U',':
    case U':':
        lexeme.symbol = kPunctuation[c];
        finish(lexeme, at + 1);
        return true;
    case U'"':
    case U'\'':
    case U'`':
        return scanString(lexeme, at);
    case U'+':
    case U'-':
    case U'0':
    case U'1':
    case U'2':
    case U'3':
    case U'4':
    case U'5':
    case U'6':
    case U'7':
    case U'8':
    case U'9':
        scanNumber(lexeme, at);
        return true;
    default:
        break;
    }
    if (c < 0x80 && c > U' ' && startsIdentifier(c))
    {
        scanIdentifier(lexeme, at);
        return true;
    }
    // scanOther starts from the lexer's position, which still stands before the white space passed
    // here.
    if (spaced)
        skipTo(at);
    return scanOther(lexeme);
}

bool Lexer::readToken()
{
    // The token is filled even when nothing was read, so that it then shows the end and not the
    // token before. The lexeme is a member to keep its string storage between calls.
    const bool read = next(m_scanned);
    m_scanned.fill(token());
    return read;
}

bool Lexer::scanOther(Lexeme& lexeme)
{
    // Goes round again only after a skipped comment.
    for (;;)
    {
        skipWhiteSpace();
        const char* const at = characterPosition();
        // Presets the result for the end of input and for scanUndefined, which sets no symbol
        // itself. The two differ in length: the end is empty, an undefined character is not.
        lexeme.symbol = Undefined;
        lexeme.first = lexeme.last = lexeme.textFirst = lexeme.textLast = at;
        if (atEndOfInput())
            return false;
        const char32_t c = character();
        // `c` is a full code point here, so the size test must come before the index.
        if (c < kPunctuation.size() && kPunctuation[c] != Undefined)
        {
            finish(lexeme, at + 1);
            lexeme.symbol = kPunctuation[c];
            return true;
        }
        switch (c)
        {
        case U'#':
        case U'/':
            if (skipComment(lexeme))
                continue;
            return true;
        case kEndOfInclude:
            // An empty token, but not the end: isEnd() also asks for the symbol Undefined.
            lexeme.symbol = EndInclude;
            advance();
            return true;
        case U'"':
        case U'\'':
        case U'`':
            return scanString(lexeme, at);
        default:
            break;
        }
        if (startsIdentifier(c))
            scanIdentifier(lexeme, at);
        else if (isDigit(c) || isSign(c))
            scanNumber(lexeme, at);
        else
            scanUndefined(lexeme);
        return true;
    }
}

void Lexer::skipWhiteSpace()
{
    const char32_t c = character();
    // Leaves at once for visible ASCII, the usual case after a token.
    if ((c > U' ' && c < 0x80) || !isWhiteSpace(c))
        return;
    const char* at = characterPosition();
    const char* const end = sourceEnd();
    while (at != end)
    {
        if (static_cast<unsigned char>(*at) < 0x80)
        {
            if (!isAsciiSpace(static_cast<unsigned char>(*at)))
                break;
            ++at;
            continue;
        }
        // decodeUtf8 moves the pointer it is given, so it gets a copy; a character that is not
        // white space has to stay unread.
        const char* next = at;
        if (!isWhiteSpace(decodeUtf8(next, end)))
            break;
        at = next;
    }
    skipTo(at);
}

bool Lexer::skipComment(Lexeme& lexeme)
{
    const char* const first = characterPosition();
    const char* const end = sourceEnd();
    const bool slash = *first == '/';
    // A slash at the end of input is caught before first[1] is read. The test also guarantees two
    // bytes for the `first + 2` below.
    if (slash && (first + 1 == end || (first[1] != '/' && first[1] != '*')))
    {
        scanUndefined(lexeme);
        return false;
    }
    finish(lexeme, slash && first[1] == '*' ? blockCommentEnd(first + 2, end) : lineCommentEnd(first, end));
    // A skipped comment leaves no symbol, so that the end of input after it is a plain end.
    if (m_skipComments)
        return true;
    lexeme.symbol = Comment;
    return false;
}

// The text of a string with nothing to decode is the bytes between its quotes.
bool Lexer::scanString(Lexeme& lexeme, const char* first)
{
    lexeme.symbol = StringLiteral;
    const char quote = *first;
    const char* const end = sourceEnd();
    const char* const inside = first + 1;
    const char* at = stringRunEnd(inside, end);
    // Quotes of the other kinds are plain text.
    while (at != end && *at != quote && (*at == '"' || *at == '\'' || *at == '`'))
        at = stringRunEnd(at + 1, end);
    // What stopped the run is a backslash, a line end or a byte from 0x80 up, and the string needs
    // decoding from there on.
    if (at != end && *at != quote)
        return decodeString(lexeme, at, quote);
    lexeme.textFirst = inside;
    lexeme.textLast = at;
    // A string left open runs to the end of input and has no closing quote to step over.
    lexeme.last = at == end ? end : at + 1;
    skipTo(lexeme.last);
    return true;
}

bool Lexer::decodeString(Lexeme& lexeme, const char* at, char quote)
{
    const char* const end = sourceEnd();
    // A string that fails is an empty token at its start.
    lexeme.last = lexeme.textLast = lexeme.first;
    // Takes over the plain bytes already scanned, without the opening quote: with the backslash at
    // offset 3 from the quote, 3 - 0 - 1 = 2 bytes are copied.
    DecodedText text(lexeme.decoded, lexeme.first + 1, static_cast<std::size_t>(at - lexeme.first - 1));
    char32_t high = 0;
    while (at != end)
    {
        const char* const run = at;
        at = stringRunEnd(at, end);
        if (at != run)
        {
            if (std::exchange(high, 0) != 0)
                text.appendUtf8(kReplacementCharacter);
            text.append(run, at);
            continue;
        }
        const char c = *at;
        if (c == quote)
        {
            ++at;
            break;
        }
        if (c == '\\')
        {
            if (!readEscape(at, text, high, lexeme.first))
                return false;
        }
        else if (c == '\n' || c == '\r')
        {
            if (quote != '`')
                return fail(
                    c == '\n'
                        ? translate("Newline character encountered in non-backtick delimited string.")
                        : translate(
                              "Carriage return character encountered in non-backtick delimited string."),
                    lexeme.first);
            // Backtick strings keep their line feeds and drop their carriage returns.
            if (c == '\n')
                put(U'\n', text, high);
            ++at;
        }
        else if (static_cast<unsigned char>(c) < 0x80)
        {
            // Reached by the quotes of the other two kinds, which stop a run but are ordinary text
            // here.
            put(static_cast<unsigned char>(c), text, high);
            ++at;
        }
        else
            put(decodeUtf8(at, end), text, high);
    }
    if (high != 0)
        text.appendUtf8(kReplacementCharacter);
    const std::string& decoded = text.finish();
    // The text now points into lexeme.decoded and holds until that lexeme takes another decoded
    // string.
    lexeme.textFirst = decoded.data();
    lexeme.textLast = decoded.data() + decoded.size();
    lexeme.last = at;
    skipTo(at);
    return true;
}

inline bool Lexer::readEscape(const char*& at, DecodedText& text, char32_t& high, const char* tokenStart)
{
    const char* const end = sourceEnd();
    // A backslash at the end of input ends the string.
    if (++at == end)
        return true;
    // Both branches move `at` past the character, so the cases below find it on the byte after.
    const char32_t c =
        static_cast<unsigned char>(*at) < 0x80 ? static_cast<unsigned char>(*at++) : decodeUtf8(at, end);
    switch (c)
    {
    case U'b':
        put(8, text, high);
        return true;
    case U'f':
        put(12, text, high);
        return true;
    case U'n':
        put(10, text, high);
        return true;
    case U'r':
        put(13, text, high);
        return true;
    case U't':
        put(9, text, high);
        return true;
    case U'"':
    case U'/':
    case U'\\':
    case U'`':
        put(c, text, high);
        return true;
    // An escaped line feed joins two lines and adds nothing to the text; a carriage return and
    // line feed together do the same. A lone carriage return falls through to the error.
    case U'\n':
        return true;
    case U'\r':
        if (at != end && *at == '\n')
        {
            ++at;
            return true;
        }
        break;
    case U'u':
    {
        char32_t value = 0;
        for (int digit = 0; digit < 4; ++digit, ++at)
        {
            if (at == end || !isHexDigit(static_cast<unsigned char>(*at)))
                return failHexEscape(tokenStart);
            value = value << 4 | static_cast<char32_t>(hexValue(static_cast<unsigned char>(*at)));
        }
        put(value, text, high);
        return true;
    }
    default:
        break;
    }
    return failEscape(c, tokenStart);
}

bool Lexer::failHexEscape(const char* tokenStart)
{
    return fail(translate("Escape sequence \\u expected 4 hexadecimal digits."), tokenStart);
}

bool Lexer::failEscape(char32_t c, const char* tokenStart)
{
    return fail(translate("Unknown escape sequence \\%0.").arg(String(std::wstring(1, wchar_t(toAscii(c))))),
                tokenStart);
}

// Only the bytes after the first are tested, so callers must have checked that one with
// startsIdentifier. Keywords are told apart once the whole word is known, which keeps nullable an
// Identifier.
void Lexer::scanIdentifier(Lexeme& lexeme, const char* first)
{
    const char* const end = sourceEnd();
    const char* at = first + 1;
    while (at != end && continuesIdentifier(static_cast<unsigned char>(*at)))
        ++at;
    finish(lexeme, at);
    lexeme.symbol = keywordSymbol(std::string_view(first, static_cast<std::size_t>(at - first)));
}

void Lexer::scanUndefined(Lexeme& lexeme)
{
    const char* const first = characterPosition();
    const char* next = first;
    // Takes one whole character, so that the next token doesn't start in the middle of a UTF-8
    // sequence.
    decodeUtf8(next, sourceEnd());
    finish(lexeme, next);
}

// The error is placed at the opening quote, not at the offending character. The constant false
// lets callers report and return in one statement.
bool Lexer::fail(const String& message, const char* tokenStart)
{
    reportAt(toUtf8(message), source().location(tokenStart));
    return false;
}

} // namespace ulvo::parsers::lang_jsonx
