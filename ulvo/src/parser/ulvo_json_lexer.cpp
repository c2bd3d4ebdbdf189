#include "ulvo_json_lexer.h"

#include "ulvo_parser_chars.h"
#include "ulvo_parser_symbols.h"
#include "ulvo_parser_utf8.h"

#include <functional>

namespace ulvo::parsers::lang_jsonx
{
namespace
{

const Trie& keywords()
{
    static const Trie trie{{"true", True}, {"false", False}, {"null", Null}};
    return trie;
}

const Trie& operators()
{
    static const Trie trie{{"{", BeginObject}, {"}", EndObject}, {"[", BeginArray},
                           {"]", EndArray},    {",", Comma},     {":", Colon}};
    return trie;
}

bool isQuote(char32_t c)
{
    return c == U'"' || c == U'\'' || c == U'`';
}

bool startsIdentifier(char32_t c)
{
    return isLetter(c) || c == U'$' || c == U'_';
}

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

// A high surrogate waits for its low half; anything else after it turns it into U+FFFD.
void put(char32_t c, std::string& text, char32_t& high)
{
    if (high != 0 && isLowSurrogate(c))
        c = 0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00);
    else if (high != 0)
        encodeUtf8(kReplacementCharacter, text);
    high = 0;
    if (isHighSurrogate(c))
        high = c;
    else
        encodeUtf8(isLowSurrogate(c) ? kReplacementCharacter : c, text);
}

Symbol numberSymbol(const std::string& text)
{
    if (text.find_first_of("xXbBoO") != std::string::npos)
        return IntegerLiteral;
    return text.find_first_of(".eE") != std::string::npos ? DoubleLiteral : IntegerLiteral;
}

} // namespace

const std::string& symbolName(Symbol symbol)
{
    static const EnumNames names(
        "Undefined, EndInclude, Comment, IntegerLiteral, DoubleLiteral, StringLiteral, Identifier, "
        "OPERATOR_MIN, "
        "BeginObject, EndObject, BeginArray, EndArray, Comma, Colon, OPERATOR_MAX, KEYWORD_MIN, True, False, "
        "Null, KEYWORD_MAX, Key, NumericLiteral, StringLiteralOrNumber, ObjectOrArray, Value, LAST");
    return names[symbol];
}

Lexer::Lexer(SourceStack& source, Reporter* reporter) : LexerBase(source, reporter) {}

bool Lexer::readToken()
{
    for (;;)
    {
        while (isWhiteSpace(character()))
            advance();
        beginToken();
        token().text.clear();
        if (atEndOfInput())
            return false;
        const char32_t c = character();
        if (c == U'#' || c == U'/')
        {
            if (skipComment())
                continue;
            return true;
        }
        if (c == kEndOfInclude)
        {
            token().symbol = EndInclude;
            advance();
            return true;
        }
        if (isQuote(c))
            return readString();
        if (startsIdentifier(c))
            readIdentifier();
        else if (isDigit(c) || isSign(c))
            readNumber();
        else
            readOperator();
        return true;
    }
}

bool Lexer::skipComment()
{
    if (character() == U'#')
        readLineComment();
    else
    {
        consume();
        if (character() == U'/')
            readLineComment();
        else if (character() == U'*')
            readBlockComment();
        else
        {
            token().symbol = Undefined;
            token().text = token().view.text();
            return false;
        }
    }
    token().symbol = Comment;
    token().text = token().view.text();
    return skipComments_;
}

void Lexer::readLineComment()
{
    while (!atEndOfInput() && !isLineBreak(character()))
        consume();
}

void Lexer::readBlockComment()
{
    consume();
    while (!atEndOfInput())
    {
        const bool star = character() == U'*';
        consume();
        if (star && character() == U'/')
        {
            consume();
            return;
        }
    }
}

bool Lexer::readString()
{
    const char32_t quote = character();
    token().symbol = StringLiteral;
    consume();
    std::string& text = token().text;
    char32_t high = 0;
    while (!atEndOfInput())
    {
        const char32_t c = character();
        if (c == quote)
        {
            consume();
            break;
        }
        if (quote != U'`' && c == U'\n')
            return fail(translate("Newline character encountered in non-backtick delimited string."));
        if (quote != U'`' && c == U'\r')
            return fail(translate("Carriage return character encountered in non-backtick delimited string."));
        consume();
        if (c == U'\\')
        {
            if (!readEscape(text, high))
                return false;
        }
        else if (c != U'\r')
            put(c, text, high);
    }
    if (high != 0)
        encodeUtf8(kReplacementCharacter, text);
    return true;
}

bool Lexer::readEscape(std::string& text, char32_t& high)
{
    if (atEndOfInput())
        return true;
    const char32_t c = character();
    consume();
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
    case U'\n':
        return true;
    case U'\r':
        if (character() == U'\n')
        {
            consume();
            return true;
        }
        break;
    case U'u':
    {
        char32_t value = 0;
        for (int digit = 0; digit < 4; ++digit)
        {
            if (!isHexDigit(character()))
                return fail(translate("Escape sequence \\u expected 4 hexadecimal digits."));
            value = value << 4 | static_cast<char32_t>(hexValue(character()));
            consume();
        }
        put(value, text, high);
        return true;
    }
    default:
        break;
    }
    return fail(translate("Unknown escape sequence \\%0.").arg(String(std::wstring(1, wchar_t(toAscii(c))))));
}

void Lexer::readIdentifier()
{
    while (continuesIdentifier(character()))
        consume();
    Token& token = this->token();
    token.text = token.view.text();
    const auto keyword = keywords().longestMatch(token.text.data(), token.text.data() + token.text.size());
    token.symbol =
        keyword && keyword->end == token.text.data() + token.text.size() ? keyword->symbol : Identifier;
}

void Lexer::readNumber()
{
    char32_t previous = character();
    consume();
    for (char32_t c = character();; c = character())
    {
        const bool exponentSign = isSign(c) && (previous == U'e' || previous == U'E');
        if (!isDigit(c) && !isLetter(c) && c != U'.' && !exponentSign)
            break;
        previous = c;
        consume();
    }
    token().text = token().view.text();
    token().symbol = numberSymbol(token().text);
}

void Lexer::readOperator()
{
    const char* end = source().currentSource()->end();
    const auto match = operators().longestMatch(characterPosition(), end);
    token().symbol = match ? match->symbol : Undefined;
    consume();
    while (match && !atEndOfInput() && std::less<const char*>()(characterPosition(), match->end))
        consume();
    token().text = token().view.text();
}

bool Lexer::fail(const String& message)
{
    reportAt(toUtf8(message), source().location(token().position()));
    return false;
}

} // namespace ulvo::parsers::lang_jsonx
