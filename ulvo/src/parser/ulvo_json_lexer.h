#pragma once
// The lexer of the relaxed JSON of definition files: comments, three quote styles, bare
// identifiers, base-prefixed numbers.
#include "ulvo_parser_lexer.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ulvo::parsers::lang_jsonx
{

enum Symbol : std::int32_t
{
    Undefined, // also the end of input
    EndInclude,
    Comment,
    IntegerLiteral,
    DoubleLiteral,
    StringLiteral,
    Identifier,
    OPERATOR_MIN,
    BeginObject,
    EndObject,
    BeginArray,
    EndArray,
    Comma,
    Colon,
    OPERATOR_MAX,
    KEYWORD_MIN,
    True,
    False,
    Null,
    KEYWORD_MAX,
    Key,
    NumericLiteral,
    StringLiteralOrNumber,
    ObjectOrArray,
    Value,
    LAST,
};

const std::string& symbolName(Symbol symbol);

class DecodedText;

// The symbol of each punctuation character, Undefined for the other ASCII characters.
inline constexpr std::array<Symbol, 128> kPunctuation = []
{
    std::array<Symbol, 128> symbols{};
    symbols['{'] = BeginObject;
    symbols['}'] = EndObject;
    symbols['['] = BeginArray;
    symbols[']'] = EndArray;
    symbols[','] = Comma;
    symbols[':'] = Colon;
    return symbols;
}();

// A token as the lexer finds it, before any text is copied out of the source: the parser works on
// these and fills a Token only for what its callers look at.
struct Lexeme
{
    Symbol symbol = Undefined;
    const char* first = nullptr;
    const char* last = nullptr;
    // The token's text: its own bytes, the bytes between a string's quotes, or `decoded` for a
    // string with escapes or characters that needed decoding.
    const char* textFirst = nullptr;
    const char* textLast = nullptr;
    std::string decoded;
    // As in Token; set for numbers only.
    bool decimal = false;
    std::uint64_t magnitude = 0;

    bool isEnd() const { return symbol == Undefined && first == last; }
    std::string_view text() const { return {textFirst, static_cast<std::size_t>(textLast - textFirst)}; }
    // Copies it all into the token, reusing the token's storage.
    void fill(Token& token) const;
};

class Lexer final : public LexerBase
{
public:
    Lexer(SourceStack& source, Reporter* reporter);

    Symbol symbol() const { return static_cast<Symbol>(token().symbol); }
    bool skipsComments() const { return m_skipComments; }
    void setSkipComments(bool skip) { m_skipComments = skip; }

    // The next token as a lexeme, leaving token() alone; false when inactive or at the end of
    // input, where the lexeme is the end. Punctuation straight after the last token, the most
    // common case, is read here.
    bool next(Lexeme& lexeme)
    {
        const char32_t c = character();
        if (c < kPunctuation.size() && kPunctuation[c] != Undefined && isActive())
        {
            const char* const at = characterPosition();
            lexeme.symbol = kPunctuation[c];
            lexeme.first = lexeme.textFirst = at;
            finish(lexeme, at + 1);
            return true;
        }
        return scan(lexeme);
    }

protected:
    bool readToken() override;

private:
    // The scanners read the bytes of the current source from the token's first byte and move past
    // what they took.
    bool scan(Lexeme& lexeme);
    bool scanOther(Lexeme& lexeme);
    void skipWhiteSpace();
    // False when a token (a comment, or a lone slash) is to be delivered.
    bool skipComment(Lexeme& lexeme);
    bool scanString(Lexeme& lexeme, const char* first);
    bool decodeString(Lexeme& lexeme, const char* at, char quote);
    // Reads the escape whose backslash `at` points to and moves `at` past it; false after an error.
    bool readEscape(const char*& at, DecodedText& text, char32_t& high, const char* tokenStart);
    void scanIdentifier(Lexeme& lexeme, const char* first);
    void scanNumber(Lexeme& lexeme, const char* first);
    // The rest of a number whose leading digits end at `at`, where a character continues it.
    void scanNumberTail(Lexeme& lexeme, const char* at);
    void scanUndefined(Lexeme& lexeme);
    // Moves past the token, which ends at `last`, with its own bytes as its text.
    void finish(Lexeme& lexeme, const char* last)
    {
        lexeme.last = lexeme.textLast = last;
        skipTo(last);
    }
    bool fail(const String& message, const char* tokenStart);
    bool failHexEscape(const char* tokenStart);
    bool failEscape(char32_t c, const char* tokenStart);

    bool m_skipComments = true;
    Lexeme m_scanned;
};

} // namespace ulvo::parsers::lang_jsonx
