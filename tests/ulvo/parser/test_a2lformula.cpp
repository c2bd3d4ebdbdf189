/*
 * Feeds short formula texts to the A2L formula Lexer and compares the symbols, token texts and
 * diagnostics that come back. The lexer reads its first token while it is being constructed, and
 * nextToken moves on until it returns false. Comments arrive as tokens, blanks do not, and
 * characters without a meaning become Undefined tokens. Only a malformed number is checked as an
 * error: it goes to the reporter if there is one and is thrown as SyntaxError otherwise.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ulvo_a2lformula.h"

using namespace ulvo::parsers;
using namespace ulvo::parsers::lang_formula_a2l;

namespace
{

using Tokens = std::vector<std::pair<Symbol, std::string>>;

// Every token the lexer delivers, with its symbol and text (the decoded value for strings).
Tokens lex(const std::string& text, ListReporter* reporter = nullptr)
{
    // Stands in when the caller passes no reporter, so that an error ends the token list instead
    // of throwing out of the helper.
    ListReporter quiet;
    SourceStack source;
    source.pushSource(text.data(), text.data() + text.size(), "formula");
    Lexer lexer(source, reporter ? reporter : &quiet);
    Tokens tokens;
    // The constructor has already read a token, so it must be taken before the first nextToken or
    // it would be lost. An empty view means that the text held no token at all.
    if (!lexer.token().view.empty())
        tokens.emplace_back(lexer.symbol(), lexer.token().text);
    while (lexer.nextToken())
        tokens.emplace_back(lexer.symbol(), lexer.token().text);
    return tokens;
}

TEST(A2lFormulaLexer, SymbolsKeepTheirNumbersAndNames)
{
    EXPECT_EQ(9, LeftParen);
    EXPECT_EQ(33, Question);
    EXPECT_EQ(36, Sysc);
    EXPECT_EQ(43, InputVariable);
    EXPECT_EQ(52, LAST);
    EXPECT_EQ("BRACKET_OPERATOR_MAX", symbolName(BRACKET_OPERATOR_MAX));
    EXPECT_EQ("ChannelReference", symbolName(ChannelReference));
    EXPECT_EQ("LAST", symbolName(LAST));
}

TEST(A2lFormulaLexer, NamesKeywordsAndInputVariables)
{
    // An input variable is a capital X followed by decimal digits, or by a lower-case 0x and hex
    // digits, right to the end of the name. Anything else, such as X1a or X0x without digits,
    // falls back to Identifier. Keywords match whole words in exact case, so Sysc and mapping are
    // plain names.
    const struct
    {
        const char* text;
        Symbol symbol;
    } cases[] = {
        {"X", InputVariable},      {"X1", InputVariable},   {"X0x1F", InputVariable},
        {"X007", InputVariable},   {"X1a", Identifier},     {"Xa", Identifier},
        {"Y1", Identifier},        {"x1", Identifier},      {"X0x", Identifier},
        {"X0X1F", Identifier},     {"sysc", Sysc},          {"option", OptionReference},
        {"table", TableReference}, {"map", MapReference},   {"channel", ChannelReference},
        {"Sysc", Identifier},      {"mapping", Identifier}, {"_a_1", Identifier},
    };
    for (const auto& c : cases)
        EXPECT_EQ((Tokens{{c.symbol, c.text}}), lex(c.text)) << c.text;
    // With 64 characters the name is still an input variable; one more digit turns it into an
    // Identifier.
    const std::string longest = "X" + std::string(63, '9');
    EXPECT_EQ(InputVariable, lex(longest)[0].first);
    EXPECT_EQ(Identifier, lex(longest + "9")[0].first);
}

TEST(A2lFormulaLexer, Numbers)
{
    // After 0x an E is a digit, not an exponent. A second point ends the number, so "1.2.3" splits
    // after 1.2, and an underscore starts a new name.
    const struct
    {
        const char* text;
        Tokens tokens;
    } cases[] = {
        {"12", {{IntLiteral, "12"}}},
        {"0x1F", {{IntLiteral, "0x1F"}}},
        {"0xEE", {{IntLiteral, "0xEE"}}},
        {"0X1f", {{IntLiteral, "0X1f"}}},
        {"1.5", {{DoubleLiteral, "1.5"}}},
        {"1e3", {{DoubleLiteral, "1e3"}}},
        {"2.5E-2", {{DoubleLiteral, "2.5E-2"}}},
        {"1e+3", {{DoubleLiteral, "1e+3"}}},
        {"1.2.3", {{DoubleLiteral, "1.2"}, {Undefined, "."}, {IntLiteral, "3"}}},
        {"12)", {{IntLiteral, "12"}, {RightParen, ")"}}},
        {"1+2", {{IntLiteral, "1"}, {Plus, "+"}, {IntLiteral, "2"}}},
        {"12_a", {{IntLiteral, "12"}, {Identifier, "_a"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.tokens, lex(c.text)) << c.text;
}

TEST(A2lFormulaLexer, LettersThatCannotContinueANumberAreErrors)
{
    // The failing token includes the first letter that does not fit and nothing after it, so
    // "12ab" yields "12a". The column counts from 1 and points at the start of the number: in "a +
    // 7x" that is 5.
    const struct
    {
        const char* text;
        const char* token;
        int column;
    } cases[] = {
        {"12ab", "12a", 1},  {"1e5e", "1e5e", 1}, {"0x1G", "0x1G", 1},
        {"1.5f", "1.5f", 1}, {"a + 7x", "7x", 5},
    };
    for (const auto& c : cases)
    {
        ListReporter reporter;
        const Tokens tokens = lex(c.text, &reporter);
        // Reading ends at the error.
        EXPECT_EQ((std::pair<Symbol, std::string>(Undefined, c.token)), tokens.back()) << c.text;
        // ASSERT is needed because front() on an empty list is undefined.
        ASSERT_EQ(1u, reporter.diagnostics().size()) << c.text;
        const Diagnostic& error = reporter.diagnostics().front();
        EXPECT_EQ(kSyntaxError, error.code);
        EXPECT_EQ("Invalid character in numeric literal", error.message);
        EXPECT_EQ(1, error.location.line);
        EXPECT_EQ(c.column, error.location.column) << c.text;
    }
    // Without a reporter the error is thrown, and since the first token is read during
    // construction, the constructor itself throws.
    SourceStack source;
    const std::string text = "12ab";
    source.pushSource(text.data(), text.data() + text.size(), "formula");
    EXPECT_THROW(Lexer lexer(source), SyntaxError);
}

TEST(A2lFormulaLexer, OperatorsTakeTheLongestSpelling)
{
    // Matching is greedy from the left: "<<<" gives << and then <, while "!!=" gives a single !
    // first because !! is no operator. A lone = is Undefined, and the two UTF-8 bytes of one
    // character stay together in one token.
    const struct
    {
        const char* text;
        Tokens tokens;
    } cases[] = {
        {"a<=b", {{Identifier, "a"}, {LeOp, "<="}, {Identifier, "b"}}},
        {"a==b", {{Identifier, "a"}, {EqOp, "=="}, {Identifier, "b"}}},
        {"a=b", {{Identifier, "a"}, {Undefined, "="}, {Identifier, "b"}}},
        {">>=", {{ShiftRight, ">>"}, {Undefined, "="}}},
        {"<<<", {{ShiftLeft, "<<"}, {LtOp, "<"}}},
        {"!!=", {{Bang, "!"}, {NeOp, "!="}}},
        {"&&&|||", {{LogicalAnd, "&&"}, {And, "&"}, {LogicalOr, "||"}, {BitOr, "|"}}},
        {"; [ $ \xC3\xA9", {{Undefined, ";"}, {Undefined, "["}, {Undefined, "$"}, {Undefined, "\xC3\xA9"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.tokens, lex(c.text)) << c.text;
    // Spelt alone, each operator must give exactly one token, which also shows that no spelling is
    // split.
    const std::pair<const char*, Symbol> spellings[] = {
        {"(", LeftParen},  {")", RightParen}, {">>", ShiftRight}, {"<<", ShiftLeft}, {"&&", LogicalAnd},
        {"||", LogicalOr}, {"<=", LeOp},      {">=", GeOp},       {"==", EqOp},      {"!=", NeOp},
        {",", Comma},      {":", Colon},      {"&", And},         {"!", Bang},       {"-", Minus},
        {"+", Plus},       {"*", Star},       {"/", Slash},       {"%", Percent},    {"<", LtOp},
        {">", GtOp},       {"^", Xor},        {"|", BitOr},       {"?", Question},
    };
    for (const auto& [text, symbol] : spellings)
        EXPECT_EQ((Tokens{{symbol, text}}), lex(text)) << text;
}

TEST(A2lFormulaLexer, CommentsAndBlanks)
{
    // The text of a line comment stops before the line ending, be it \n or \r\n. A block comment
    // that is never closed runs to the end of the text as one Comment token.
    const struct
    {
        const char* text;
        Tokens tokens;
    } cases[] = {
        {"// comment\nx", {{Comment, "// comment"}, {Identifier, "x"}}},
        {"// comment\r\nx", {{Comment, "// comment"}, {Identifier, "x"}}},
        {"/* block */", {{Comment, "/* block */"}}},
        {"/* ** */x", {{Comment, "/* ** */"}, {Identifier, "x"}}},
        {"/* open", {{Comment, "/* open"}}},
        {"6/2", {{IntLiteral, "6"}, {Slash, "/"}, {IntLiteral, "2"}}},
        {"\t\v\f\r\n x ", {{Identifier, "x"}}},
        {" \n ", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.tokens, lex(c.text)) << c.text;

    SourceStack source;
    const std::string text = "/*a*/ //b";
    source.pushSource(text.data(), text.data() + text.size(), "formula");
    Lexer lexer(source);
    // commentKind describes the current token, so it is already set after construction; once
    // nextToken has run, previousSymbol still tells of the block comment.
    EXPECT_EQ(CommentKind::Block, lexer.commentKind());
    lexer.nextToken();
    EXPECT_EQ(CommentKind::Line, lexer.commentKind());
    EXPECT_EQ(Comment, lexer.previousSymbol());
}

TEST(A2lFormulaLexer, Strings)
{
    // The text of a string token is its decoded value without quotes. An unknown escape such as \q
    // vanishes together with its letter, an unclosed string keeps what was read, and a backslash
    // at the very end is dropped.
    const struct
    {
        const char* text;
        const char* value;
    } cases[] = {
        {"'say \"hi\"'", "say \"hi\""},
        {"\"it's\"", "it's"},
        {"\"a\\qb\"", "ab"},
        {"'\\a\\b\\f\\n\\r\\t\\v\\'\\\"\\?\\\\'", "\a\b\f\n\r\t\v'\"?\\"},
        {"'open", "open"},
        {"'ends in \\", "ends in "},
        {"'\xC3\xA9\xF0\x9F\x98\x80'", "\xC3\xA9\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ((Tokens{{StringLiteral, c.value}}), lex(c.text)) << c.text;
    EXPECT_EQ((Tokens{{StringLiteral, "a"}, {Identifier, "b"}}), lex("'a'b"));
}

TEST(A2lFormulaLexer, DeepNestingNeedsNoStack)
{
    // The lexer does not pair parentheses, so depth must cost it no recursion. The 100000 opening
    // ones take indexes 0 to 99999, which puts X1 at index kDepth.
    constexpr int kDepth = 100000;
    const Tokens tokens = lex(std::string(kDepth, '(').append("X1").append(kDepth, ')'));
    ASSERT_EQ(2u * kDepth + 1, tokens.size());
    EXPECT_EQ(InputVariable, tokens[kDepth].first);
    EXPECT_EQ(RightParen, tokens.back().first);
}

} // namespace
