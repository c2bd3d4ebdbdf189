/*
 * Splits the text of a formula into tokens, one per call of Lexer::next. After blanks are skipped,
 * next looks at the first character and hands over to one reading function, which takes the
 * characters of the token and sets its symbol and text in the shared token(). consume() takes a
 * character into the token's view while advance() passes it without keeping it, so beginToken()
 * has to come after the blanks and before the first consume(). Names and operators are looked up
 * in two tries built on first use.
 */
#include "ulvo_a2lformula.h"

#include <functional>

#include "ulvo_parser_chars.h"
#include "ulvo_parser_symbols.h"
#include "ulvo_parser_utf8.h"

namespace ulvo::parsers::lang_formula_a2l
{
namespace
{

const Trie& keywords()
{
    static const Trie trie{{"sysc", Sysc},
                           {"option", OptionReference},
                           {"table", TableReference},
                           {"map", MapReference},
                           {"channel", ChannelReference}};
    return trie;
}

// Longest match decides between operators that share a start: "<<" and "<=" win over "<".
const Trie& operators()
{
    static const Trie trie{{"(", LeftParen},   {")", RightParen}, {">>", ShiftRight}, {"<<", ShiftLeft},
                           {"&&", LogicalAnd}, {"||", LogicalOr}, {"<=", LeOp},       {">=", GeOp},
                           {"==", EqOp},       {"!=", NeOp},      {",", Comma},       {":", Colon},
                           {"&", And},         {"!", Bang},       {"-", Minus},       {"+", Plus},
                           {"*", Star},        {"/", Slash},      {"%", Percent},     {"<", LtOp},
                           {">", GtOp},        {"^", Xor},        {"|", BitOr},       {"?", Question}};
    return trie;
}

bool isBlank(char32_t c)
{
    return c == U' ' || (c >= U'\t' && c <= U'\r');
}

bool continuesName(char32_t c)
{
    return isLetter(c) || isDigit(c) || c == U'_';
}

// False when nothing is left from `from` on, so "X0x" without digits is no input variable.
bool allOf(const std::string& text, std::size_t from, bool (*test)(char32_t))
{
    for (std::size_t i = from; i < text.size(); ++i)
    {
        // The cast keeps bytes from 0x80 up positive; a negative char would turn into a huge
        // char32_t.
        if (!test(static_cast<unsigned char>(text[i])))
            return false;
    }
    return from < text.size();
}

bool isDecimalDigit(char32_t c)
{
    return isDigit(c);
}

bool isHexadecimalDigit(char32_t c)
{
    return isHexDigit(c);
}

// "X" alone, or "X" and a number that fills the rest of the name: decimal, or hexadecimal after
// "0x", of at most 63 characters.
bool isInputVariable(const std::string& name)
{
    if (name.empty() || name[0] != 'X' || name.size() > 64)
        return false;
    if (name.size() == 1)
        return true;
    // "X0x1F" is tested from index 3 as hexadecimal, "X12" from index 1 as decimal; "X1a" fails
    // and becomes an Identifier.
    if (name.compare(1, 2, "0x") == 0)
        return allOf(name, 3, isHexadecimalDigit);
    return allOf(name, 1, isDecimalDigit);
}

char32_t escaped(char32_t c)
{
    switch (c)
    {
    case U'"':
    case U'\'':
    case U'?':
    case U'\\':
        return c;
    case U'a':
        return 7;
    case U'b':
        return 8;
    case U'f':
        return 12;
    case U'n':
        return 10;
    case U'r':
        return 13;
    case U't':
        return 9;
    case U'v':
        return 11;
    default:
        // Zero tells readString that the escape is unknown.
        return 0;
    }
}

} // namespace

const std::string& symbolName(Symbol symbol)
{
    // The names stand in the order of Symbol, counted from 0: a symbol added to the enum needs its
    // name at the same place here.
    static const EnumNames names(
        "Undefined, EndInclude, Comment, IntLiteral, DoubleLiteral, StringLiteral, Identifier, OPERATOR_MIN, "
        "BRACKET_OPERATOR_MIN, LeftParen, RightParen, BRACKET_OPERATOR_MAX, ShiftRight, ShiftLeft, "
        "LogicalAnd, "
        "LogicalOr, LeOp, GeOp, EqOp, NeOp, Comma, Colon, And, Bang, Minus, Plus, Star, Slash, Percent, "
        "LtOp, "
        "GtOp, Xor, BitOr, Question, OPERATOR_MAX, KEYWORD_MIN, Sysc, OptionReference, TableReference, "
        "MapReference, ChannelReference, KEYWORD_MAX, FunctionCall, InputVariable, ObjectReference, Negate, "
        "LogicalNot, Number, Expression, ArgumentList, JumpIfZero, Jump, LAST");
    return names[symbol];
}

Lexer::Lexer(SourceStack& source, Reporter* reporter) : LexerBase(source, reporter)
{
    if (!atEndOfInput())
        nextToken();
}

bool Lexer::next()
{
    while (isBlank(character()))
        advance();
    // Resetting before the end test leaves an Undefined token with empty text at the end of the
    // input.
    beginToken();
    token().text.clear();
    token().symbol = Undefined;
    if (atEndOfInput())
        return false;
    const char32_t c = character();
    if (c == kEndOfInclude)
    {
        token().symbol = EndInclude;
        advance();
    }
    else if (c == U'/')
        readDivideOrComment();
    else if (c == U'"' || c == U'\'')
        readString();
    else if (isDigit(c))
        readNumber();
    else if (isLetter(c) || c == U'_')
        readName();
    else
        readOperator();
    // True also for a character no rule knows: the token is then Undefined, and the caller has to
    // look at the symbol.
    return true;
}

void Lexer::readDivideOrComment()
{
    if (character() != U'/')
        throw InternalException("readDivideOrComment invalid state");
    consume();
    if (character() == U'/')
    {
        commentKind_ = CommentKind::Line;
        while (!atEndOfInput() && !isLineBreak(character()))
            consume();
        // The line end is passed, not kept.
        if (!atEndOfInput())
            advance();
    }
    else if (character() == U'*')
    {
        commentKind_ = CommentKind::Block;
        consume();
        while (!atEndOfInput())
        {
            const bool star = character() == U'*';
            consume();
            if (star && character() == U'/')
            {
                consume();
                break;
            }
        }
    }
    else
    {
        token().symbol = Slash;
        token().text = token().view.text();
        return;
    }
    token().symbol = Comment;
    token().text = token().view.text();
}

void Lexer::readString()
{
    const char32_t quote = character();
    token().symbol = StringLiteral;
    consume();
    std::string& text = token().text;
    while (!atEndOfInput())
    {
        const char32_t c = character();
        // Consumed before the test, so the closing quote belongs to the token's view but not to
        // its decoded text.
        consume();
        if (c == quote)
            return;
        if (c != U'\\')
            encodeUtf8(c, text);
        else if (!atEndOfInput())
        {
            // An unknown escape is dropped with its backslash.
            if (const char32_t value = escaped(character()))
                encodeUtf8(value, text);
            consume();
        }
    }
}

void Lexer::readNumber()
{
    const bool leadingZero = character() == U'0';
    consume();
    bool hexadecimal = false;
    bool point = false;
    bool exponent = false;
    if (leadingZero && (character() == U'x' || character() == U'X'))
    {
        hexadecimal = true;
        consume();
    }
    for (;;)
    {
        // A point counts once and only before the exponent, and a sign only straight after the e:
        // "1.5e-3" is one DoubleLiteral, "1-3" stops at the minus. After "0x" the letter e is a
        // digit.
        const char32_t c = character();
        if (hexadecimal ? isHexDigit(c) : isDigit(c))
            consume();
        else if (!hexadecimal && c == U'.' && !point && !exponent)
        {
            point = true;
            consume();
        }
        else if (!hexadecimal && (c == U'e' || c == U'E') && !exponent)
        {
            exponent = true;
            consume();
            if (isSign(character()))
                consume();
        }
        else
            break;
    }
    Token& token = this->token();
    token.symbol = !hexadecimal && (point || exponent) ? DoubleLiteral : IntLiteral;
    if (isLetter(character()))
    {
        // A letter touching the number, as in "12a", joins the token's text for the message.
        // Symbol and text are set before the report because reportAt may throw.
        includeCurrent();
        token.symbol = Undefined;
        token.text = token.view.text();
        reportAt("Invalid character in numeric literal", source().location(token.view));
        return;
    }
    token.text = token.view.text();
}

void Lexer::readName()
{
    while (continuesName(character()))
        consume();
    Token& token = this->token();
    token.text = token.view.text();
    const char* const end = token.text.data() + token.text.size();
    const auto keyword = keywords().longestMatch(token.text.data(), end);
    // "mapping" begins with the keyword "map", but the match ends before the name does, so it
    // stays an Identifier.
    if (keyword && keyword->end == end)
        token.symbol = keyword->symbol;
    else
        token.symbol = isInputVariable(token.text) ? InputVariable : Identifier;
}

void Lexer::readOperator()
{
    const auto match = operators().longestMatch(characterPosition(), source().currentSource()->end());
    token().symbol = match ? match->symbol : Undefined;
    // One character is taken even without a match, so that the lexer moves on; for "<=" the loop
    // then takes the second.
    consume();
    while (match && !atEndOfInput() && std::less<const char*>()(characterPosition(), match->end))
        consume();
    token().text = token().view.text();
}

void Lexer::includeCurrent()
{
    // Letters are single bytes.
    token().view.setLast(characterPosition() + 1);
}

} // namespace ulvo::parsers::lang_formula_a2l
