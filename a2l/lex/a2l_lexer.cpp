/*
 * Cuts the source into tokens with one token of look-ahead: next() makes the look-ahead current
 * and scan() fills it again. scan() picks a scanning method by the first character; that method
 * sets the kind and text and moves the reader behind the token, after which the raw text is
 * measured. An include takes three scans: the directive sets a flag, the next scan reads the path,
 * and the one after it opens the file. Errors are thrown, or reported when there is a reporter,
 * and then scanning can go on.
 */
#include "a2l_lexer.h"

#include "a2l_errors.h"
#include "ulvo_parser_utf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

namespace A2L
{
namespace
{

// Limits the whole identifier, while kMaxPartialIdentifier limits each stretch between two resets
// of the count in scanIdentifier.
constexpr std::size_t kMaxIdentifier = 1024;
constexpr int kMaxPartialIdentifier = 128;
constexpr char32_t kEndOfIncludeMark = 3;

bool isA2lSpace(unsigned char c)
{
    // A fixed set that does not depend on the locale, as the tests for letters and digits do not
    // either.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isA2lLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isA2lDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isA2lNameChar(unsigned char c)
{
    return isA2lLetter(c) || isA2lDigit(c) || c == '_';
}

// Names are most of a description's bytes: their characters are looked up, not tested by rule.
constexpr std::array<bool, 256> kA2lNameChars = []
{
    // Must hold the same set as isA2lNameChar: scanIdentifier takes runs by this table, while
    // stepA2lIdentifier judges single characters by the function.
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    return table;
}();

bool isA2lHexDigit(unsigned char c)
{
    return isA2lDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The nine characters that end a bare include name and cannot start one.
bool isA2lIncludeStop(unsigned char c)
{
    return c == '<' || c == '>' || c == ':' || c == '"' || c == '/' || c == '\\' || c == '|' || c == '?' ||
           c == '*';
}

struct A2lIdentStep
{
    int state; // -1: the character is not allowed
    // True when the count of the current partial starts again at 0 after this character.
    bool reset;
};

// The identifier states: 0 after ".", 1 in a name part, 2 after "[", 3 symbolic index, 4 index
// starting with 0, 5 decimal index, 6 after "0x", 7 hexadecimal index, 8 after "]".
A2lIdentStep stepA2lIdentifier(int state, unsigned char c)
{
    // For "a.b[0x1F]" the caller starts in state 1 for "a"; then "." gives 0, "b" 1, "[" 2, "0" 4,
    // "x" 6, "1" and "F" 7, and "]" 8.
    switch (state)
    {
    case 0:
        return {isA2lNameChar(c) ? 1 : -1, false};
    case 1:
        if (isA2lNameChar(c))
            return {1, false};
        // A "." starts a new partial but "[" does not, so a first index counts together with the
        // name before it.
        return {c == '.' ? 0 : c == '[' ? 2 : -1, c == '.'};
    case 2:
        if (c == '0')
            return {4, false};
        if (isA2lDigit(c))
            return {5, false};
        return {isA2lLetter(c) || c == '_' ? 3 : -1, false};
    case 3:
        return {isA2lNameChar(c) ? 3 : c == ']' ? 8 : -1, false};
    case 4:
        if (isA2lDigit(c))
            return {4, false};
        return {c == 'x' || c == 'X' ? 6 : c == ']' ? 8 : -1, false};
    case 5:
        return {isA2lDigit(c) ? 5 : c == ']' ? 8 : -1, false};
    case 6:
        // At least one digit must follow "0x", so "[0x]" is refused at the bracket.
        return {isA2lHexDigit(c) ? 7 : -1, false};
    case 7:
        return {isA2lHexDigit(c) ? 7 : c == ']' ? 8 : -1, false};
    case 8:
        // After an index both "." and a further "[" start a new count.
        return {c == '.' ? 0 : c == '[' ? 2 : -1, true};
    default:
        throw InternalError("Invalid IdentState");
    }
}

Symbol a2lPunctuation(unsigned char c)
{
    // Blanks, quotes, slashes, letters, digits, "_" and "-" do not get here, as scan() sends them
    // to other methods first.
    switch (c)
    {
    case '&':
        return Symbol::ampersand;
    case '(':
        return Symbol::lparen;
    case ')':
        return Symbol::rparen;
    case '*':
        return Symbol::star;
    case '+':
        return Symbol::plus;
    case ',':
        return Symbol::comma;
    case '.':
        return Symbol::dot;
    case ';':
        return Symbol::semicolon;
    case '=':
        return Symbol::equals;
    case '[':
        return Symbol::lbracket;
    case ']':
        return Symbol::rbracket;
    case '^':
        return Symbol::caret;
    case '{':
        return Symbol::lbrace;
    case '|':
        return Symbol::pipe;
    case '}':
        return Symbol::rbrace;
    case '~':
        return Symbol::tilde;
    default:
        return Symbol::undefined;
    }
}

void appendA2lCodePoint(char32_t c, std::string& out)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        // U+20AC becomes 0xE2 0x82 0xAC: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

Lexer::Lexer(SourceReader& reader, Mode mode, Reporter* reporter)
    : m_reader(reader), m_mode(mode), m_reporter(reporter)
{
    // A false result leaves the kind for the caller to set, here as in next().
    if (!scan())
        m_lookKind = Symbol::undefined;
}

void Lexer::next()
{
    m_text = m_lookText;
    m_raw = m_lookRaw;
    // Only strings and include paths carry a value.
    if (!m_value.empty() || !m_lookValue.empty())
        std::swap(m_value, m_lookValue);
    // After stop() nothing more is scanned, and the look-ahead turns into an empty token of
    // undefined kind.
    if (m_running && scan())
        return;
    m_lookKind = Symbol::undefined;
    m_lookText = SourceView();
    m_lookRaw = SourceView();
    // The swap above may have put the previous token's value here.
    m_lookValue.clear();
}

void Lexer::expect(Symbol kind)
{
    if (m_lookKind == kind)
    {
        next();
        return;
    }
    // Stopped before reporting because the report may throw; either way a later next() scans no
    // further.
    stop();
    reportUnexpected(kind);
}

Location Lexer::location() const
{
    // The look-ahead is already scanned, so between tokens this lies behind it, not at its start.
    return m_reader.sources().locate(position());
}

void Lexer::report(std::int32_t code, std::string message)
{
    // Needs a reporter, which the callers check. The location has to be taken before the includes
    // are dropped, since that can change the reading position.
    m_reporter->report(makeDiagnostic(code, location(), std::move(message)));
    m_reader.stack().dropIncludes();
}

void Lexer::reportSyntaxError(const std::string& message)
{
    if (!m_reporter)
        throw SyntaxError(location(), message);
    report(kSyntaxError, message);
}

void Lexer::reportUnexpected(Symbol expected)
{
    const std::string text = m_lookText.text();
    if (!m_reporter)
        throw UnexpectedSymbolError(location(), expected, m_lookKind, text);
    report(kUnexpectedSymbol, unexpectedSymbolMessage(expected, m_lookKind, text));
}

void Lexer::reportIllegalIdentifier(const char* first, const char* stop, const std::string& detail)
{
    // Callers move the reader behind this text before they report, so the location given is the
    // end of the text, not its start.
    const std::string text(first, stop);
    const std::string suffix = detail.empty() ? std::string() : ": " + detail;
    if (!m_reporter)
        throw IllegalIdentifierError(location(), text + suffix);
    report(kIllegalIdentifier, "Illegal identifier after:" + text + suffix);
}

bool Lexer::scan()
{
    // Opened here, not when the path is scanned, so that the path token and its raw text are still
    // measured in the including file.
    if (!m_pendingInclude.empty())
        openPendingInclude();
    // scanString and appendA2lEscape append to the value, so it has to start empty.
    m_lookValue.clear();
    // Zero characters are passed over; a character that is still 0 when advance() fails means the
    // end of all input.
    while (current() == 0 && advance())
    {
    }
    const char32_t c = current();
    if (c == 0)
        return false;
    const char* rawStart = position();
    const Source* rawSource = m_reader.stack().currentSource();
    if (c == kEndOfIncludeMark)
    {
        scanEndOfInclude();
        // Both views are empty, so this token adds nothing when raw texts are laid end to end.
        m_lookRaw = m_lookText;
        return true;
    }
    if (m_includeFlag)
    {
        // These blanks give no whitespace token, but rawStart lies before them, so they stay in
        // the raw text.
        while (current() < 0x80 && isA2lSpace(static_cast<unsigned char>(current())))
            advance();
        scanIncludePath();
        // The path was refused and reported. The flag is already cleared, so the nested call scans
        // an ordinary token.
        if (m_lookKind != Symbol::include_path)
            return scan();
        setLookAheadRaw(rawStart, rawSource);
        return true;
    }
    // The test for ASCII must come before the cast: U+0141 cut to one byte would be 0x41 and pass
    // for the letter "A".
    if (c < 0x80 && isA2lSpace(static_cast<unsigned char>(c)))
        scanWhitespace();
    else if (c == '"')
        scanString(m_mode == Mode::A2ML);
    else if (c == '/')
        scanSlash();
    else if (c < 0x80 && (isA2lLetter(static_cast<unsigned char>(c)) || c == '_'))
        m_mode == Mode::A2L ? scanIdentifier() : scanAmlIdentifier();
    else if (c < 0x80 && (isA2lDigit(static_cast<unsigned char>(c)) || c == '-'))
        scanNumber();
    else
        scanPunctuation();
    setLookAheadRaw(rawStart, rawSource);
    return true;
}

void Lexer::setLookAheadRaw(const char* rawStart, const Source* rawSource)
{
    // A report while scanning may have dropped the include being read: the raw text then ends
    // with the token's text.
    const char* stop = position();
    const Source* source = m_reader.stack().currentSource();
    // std::less orders pointers even when they point into different buffers, for which the plain
    // operator gives no guarantee.
    if (source == nullptr || (source != rawSource && !source->contains(rawStart)) ||
        std::less<const char*>()(stop, rawStart))
        stop = std::max(m_lookText.last(), rawStart, std::less<const char*>());
    m_lookRaw = SourceView(rawStart, stop);
}

void Lexer::openPendingInclude()
{
    const std::string path = std::move(m_pendingInclude);
    // A moved-from string has no promised content. Clearing it before the include also keeps a
    // failure from being tried again by the next scan.
    m_pendingInclude.clear();
    // Any code but 0 is a failure; with a reporter, scanning then goes on without that file.
    if (const std::int32_t code = m_reader.include(path))
    {
        if (!m_reporter)
            throw IncludeError(location(), code, path);
        report(code, "including file: \"" + path + "\"");
    }
}

void Lexer::scanEndOfInclude()
{
    m_lookKind = Symbol::end_include;
    m_lookText = SourceView(position(), position());
    // Steps over the mark, which the next scan would otherwise deliver again.
    advance();
}

void Lexer::scanIncludePath()
{
    const char32_t c = current();
    if (c == '"')
    {
        // Raw, so backslashes in a quoted path stay as written. The kind it sets is replaced by
        // include_path below.
        scanString(true);
    }
    else if (c <= 0x20 || (c < 0x80 && isA2lIncludeStop(static_cast<unsigned char>(c))))
    {
        // Scanning goes on normally after the report, so a bad name cannot stall the lexer.
        m_includeFlag = false;
        // scan() recognises the refused path by this kind.
        m_lookKind = Symbol::undefined;
        reportSyntaxError("Expected a valid include file name or quoted path.");
        return;
    }
    else
    {
        const char* first = position();
        const char* stop = first;
        const char* end = sourceEnd();
        // Bytes from 0x80 up pass both tests, so a bare name may contain non-ASCII characters.
        while (stop != end && !isA2lSpace(static_cast<unsigned char>(*stop)) &&
               !isA2lIncludeStop(static_cast<unsigned char>(*stop)))
            ++stop;
        m_lookText = SourceView(first, stop);
        m_lookValue.assign(first, stop);
        moveTo(stop);
    }
    m_lookKind = Symbol::include_path;
    m_includeFlag = false;
    // A copy, because next() hands the value on to the current token before scan() opens the file.
    // An empty quoted path leaves nothing pending, so no file is opened.
    m_pendingInclude = m_lookValue;
}

void Lexer::scanWhitespace()
{
    const char* first = position();
    // The caller has already seen that the first character is a blank. The whole run becomes one
    // token instead of being dropped.
    const char* stop = first + 1;
    const char* end = sourceEnd();
    while (stop != end && isA2lSpace(static_cast<unsigned char>(*stop)))
        ++stop;
    m_lookKind = Symbol::whitespace;
    m_lookText = SourceView(first, stop);
    moveTo(stop);
}

void Lexer::scanString(bool raw)
{
    // The text is the source between the quotes, the value its meaning. In the raw form both are
    // the same and the first quote ends the string; otherwise escapes are resolved, so a backslash
    // followed by "t" is two bytes of text but one tab in the value.
    const char* first = position() + 1;
    const char* end = sourceEnd();
    const char* at = first;
    if (raw)
    {
        const void* quote = std::memchr(first, '"', static_cast<std::size_t>(end - first));
        at = quote ? static_cast<const char*>(quote) : end;
        m_lookValue.assign(first, at);
    }
    while (!raw && at != end)
    {
        const auto b = static_cast<unsigned char>(*at);
        if (b == '"')
        {
            // A doubled quote stays in the string, both quotes kept.
            if (at + 1 == end || at[1] != '"')
                break;
            m_lookValue += "\"\"";
            at += 2;
        }
        else if (b == '\\')
            appendA2lEscape(at, end);
        else if (b >= 0x80)
            appendA2lCodePoint(ulvo::parsers::decodeUtf8(at, end), m_lookValue);
        else
        {
            const char* run = at;
            // The first byte has failed the tests above, so the run holds at least one byte and
            // the outer loop moves on.
            while (at != end && static_cast<unsigned char>(*at) < 0x80 && *at != '"' && *at != '\\')
                ++at;
            m_lookValue.append(run, at);
        }
    }
    m_lookKind = Symbol::string;
    m_lookText = SourceView(first, at);
    // Without a closing quote the string runs to the end of the source, and there is no quote to
    // step over.
    moveTo(at == end ? end : at + 1);
}

// After a backslash: the escaped character's meaning; any other escaped character is dropped.
void Lexer::appendA2lEscape(const char*& at, const char* end)
{
    // Moves from the backslash to the escaped character; a backslash that ends the source adds
    // nothing.
    if (++at == end)
        return;
    switch (*at)
    {
    case '"':
    case '\'':
    case '\\':
        m_lookValue += *at++;
        break;
    case 'n':
        m_lookValue += '\n';
        ++at;
        break;
    case 'r':
        m_lookValue += '\r';
        ++at;
        break;
    case 't':
        m_lookValue += '\t';
        ++at;
        break;
    default:
        // Called to move behind the whole character, which may have several bytes; the result is
        // not used.
        ulvo::parsers::decodeUtf8(at, end);
    }
}

void Lexer::scanSlash()
{
    const char* first = position() + 1;
    const char* end = sourceEnd();
    // 0 stands in when the slash is the last character, so that no byte behind the source is read.
    const auto next = first == end ? 0 : static_cast<unsigned char>(*first);
    if (first != end && isA2lSpace(next))
    {
        // A slash before a blank is a token of its own, with empty text; the blank is left for the
        // next scan.
        m_lookKind = Symbol::slash;
        m_lookText = SourceView(first, first);
        moveTo(first);
        return;
    }
    const char* stop = first;
    if (next == '*' || next == '/')
    {
        const std::string_view rest(first + 1, static_cast<std::size_t>(end - first - 1));
        const auto found = next == '*' ? rest.find("*/") : rest.find_first_of("\r\n");
        stop = found == std::string_view::npos ? end : first + 1 + found + (next == '*' ? 2 : 0);
        m_lookKind = next == '*' ? Symbol::block_comment : Symbol::line_comment;
        m_lookText = SourceView(stop, stop);
        moveTo(stop);
        return;
    }
    while (stop != end && !isA2lSpace(static_cast<unsigned char>(*stop)))
        ++stop;
    const std::string_view word(first, static_cast<std::size_t>(stop - first));
    // The word reaches to the next blank, so "/begin" directly followed by other characters is
    // undefined.
    m_lookKind = word == "begin"     ? Symbol::begin
                 : word == "end"     ? Symbol::end
                 : word == "include" ? Symbol::include
                                     : Symbol::undefined;
    m_includeFlag = m_lookKind == Symbol::include;
    m_lookText = SourceView(first, stop);
    moveTo(stop);
}

void Lexer::scanIdentifier()
{
    const char* first = position();
    const char* end = sourceEnd();
    const char* at = first + 1;
    int state = 1;
    int partial = 1;
    // Set before any check, so an identifier that is reported as illegal still arrives as an ident
    // token.
    m_lookKind = Symbol::ident;
    while (at != end && !isA2lSpace(static_cast<unsigned char>(*at)))
    {
        if (state == 1)
        {
            // A run of name characters keeps the state: taken at once, up to the partial limit.
            const char* run = at;
            while (at != end && kA2lNameChars[static_cast<unsigned char>(*at)])
                ++at;
            // The run is measured before it is counted, so its length is not yet in partial.
            if (partial + (at - run) > kMaxPartialIdentifier)
            {
                // Puts the end one character over the limit, where the check further down would
                // stop too. For a name of 200 letters partial is 1 and run is first + 1, so the
                // text gets 129 characters.
                at = run + (kMaxPartialIdentifier - partial) + 1;
                m_lookText = SourceView(first, at);
                moveTo(at);
                reportIllegalIdentifier(first, at, "Partial exceeds MAX_PARTIAL_IDENT (128) chars");
                return;
            }
            partial += static_cast<int>(at - run);
            if (at == end || isA2lSpace(static_cast<unsigned char>(*at)))
                break;
        }
        const A2lIdentStep step = stepA2lIdentifier(state, static_cast<unsigned char>(*at));
        // Until a blank or the end of the source, each character has to fit. For "ab,c" the text
        // is "ab" and the reader is moved to the comma.
        if (step.state < 0)
        {
            m_lookText = SourceView(first, at);
            moveTo(at);
            reportIllegalIdentifier(first, at, {});
            return;
        }
        ++at;
        state = step.state;
        // "ab[12]" counts to 6, brackets included; the character that causes a reset is not
        // counted.
        partial = step.reset ? 0 : partial + 1;
        if (partial > kMaxPartialIdentifier)
        {
            m_lookText = SourceView(first, at);
            moveTo(at);
            reportIllegalIdentifier(first, at, "Partial exceeds MAX_PARTIAL_IDENT (128) chars");
            return;
        }
    }
    m_lookText = SourceView(first, at);
    moveTo(at);
    finishIdentifier(state, first, at);
}

void Lexer::finishIdentifier(int state, const char* first, const char* stop)
{
    // The two checks are independent, so with a reporter one identifier can give two reports.
    if (static_cast<std::size_t>(stop - first) > kMaxIdentifier)
        reportIllegalIdentifier(first, stop, "Exceeds MAX_IDENT (1024) chars");
    // Only a name part or a closed index may end an identifier: "a." ends in state 0 and "a[3" in
    // state 5, and both are reported.
    if (state != 1 && state != 8)
        reportIllegalIdentifier(first, stop, "Invalid array specifier");
}

void Lexer::scanAmlIdentifier()
{
    const char* first = position();
    const char* end = sourceEnd();
    const char* at = first + 1;
    // Any other character simply ends the name, so "abc{" gives an identifier and then a brace,
    // with no length limit.
    while (at != end && isA2lNameChar(static_cast<unsigned char>(*at)))
        ++at;
    m_lookKind = Symbol::ident;
    m_lookText = SourceView(first, at);
    moveTo(at);
}

void Lexer::scanNumber()
{
    const char* first = position();
    const char* end = sourceEnd();
    const char* at = first + 1;
    while (at != end)
    {
        const auto c = static_cast<unsigned char>(*at);
        // A sign belongs to the number only behind an "e": "1e-5" is one token, while "1-5" gives
        // "1" and "-5".
        const bool exponentSign = (c == '+' || c == '-') && (at[-1] == 'e' || at[-1] == 'E');
        if (!(c == '.' || isA2lDigit(c) || isA2lLetter(c) || exponentSign))
            break;
        ++at;
    }
    // The token is classified, not checked: letters and dots are taken in any order. Hex needs the
    // bare lower-case prefix, so a signed number counts as decimal.
    m_lookKind = at - first >= 2 && first[0] == '0' && first[1] == 'x' ? Symbol::hex : Symbol::decimal;
    m_lookText = SourceView(first, at);
    moveTo(at);
}

void Lexer::scanPunctuation()
{
    const char32_t c = current();
    const char* first = position();
    // The end of the whole character, so a multi-byte one becomes a single undefined token and is
    // not split.
    const char* stop = m_reader.stack().currentCharacterEnd();
    m_lookKind = c < 0x80 ? a2lPunctuation(static_cast<unsigned char>(c)) : Symbol::undefined;
    m_lookText = SourceView(first, stop);
    moveTo(stop);
}

} // namespace A2L
