#include "a2l_errors.h"
#include "a2l_lexer.h"
#include "a2l_token_dump.h"
#include "ulvo_parser_diagnostic.h"

#include <gtest/gtest.h>

namespace
{

using A2lTokens = std::vector<std::string>;

struct A2lLexCase
{
    std::string text;
    A2lTokens tokens;
};

} // namespace

TEST(A2lLexer, CutsTextIntoTokens)
{
    const A2lLexCase cases[] = {
        {"/begin  PROJECT", {"begin:begin", "whitespace:  ", "ident:PROJECT"}},
        {"/end X", {"end:end", "whitespace: ", "ident:X"}},
        {"/* c */ x // l", {"block_comment:", "whitespace: ", "ident:x", "whitespace: ", "line_comment:"}},
        {"// l\r\nx", {"line_comment:", "whitespace:\r\n", "ident:x"}},
        {"a.b[0x1F].c[3][i]", {"ident:a.b[0x1F].c[3][i]"}},
        {"T[i][j] X[012]", {"ident:T[i][j]", "whitespace: ", "ident:X[012]"}},
        {"-1.5e-3", {"decimal:-1.5e-3"}},
        {"0x1f", {"hex:0x1f"}},
        {"0X1f", {"decimal:0X1f"}},
        {"0x", {"hex:0x"}},
        {"1,2", {"decimal:1", ",:,", "decimal:2"}},
        {"- 12abc", {"decimal:-", "whitespace: ", "decimal:12abc"}},
        {"->", {"decimal:-", "undefined:>"}},
        {";={}()[]*+,.|&^~",
         {";:;", "=:=", "{:{", "}:}", "(:(", "):)", "[:[", "]:]", "*:*", "+:+", ",:,", ".:.", "|:|", "&:&",
          "^:^", "~:~"}},
        {"/ x", {"/:", "whitespace: ", "ident:x"}},
        {"/BEGIN /foo(", {"undefined:BEGIN", "whitespace: ", "undefined:foo("}},
        {"\xC3\xA9#", {"undefined:\xC3\xA9", "undefined:#"}},
        {"\"a\\tb\"", {"string:a\\tb=a\tb"}},
        {"\"a\\qb\"", {"string:a\\qb=ab"}},
        {"\"a\"\"b\"", {"string:a\"\"b=a\"\"b"}},
        {"\"\\\"\\'\\\\\\n\\r\"", {"string:\\\"\\'\\\\\\n\\r=\"'\\\n\r"}},
        {"\"\" x", {"string:", "whitespace: ", "ident:x"}},
        {"\"abc", {"string:abc=abc"}},
        {"/* abc", {"block_comment:"}},
    };
    for (const auto& c : cases)
    {
        ulvo::parsers::ListReporter reporter;
        EXPECT_EQ(ulvo::testing::lexA2lText(c.text, &reporter), c.tokens) << c.text;
        EXPECT_TRUE(reporter.ok()) << c.text;
    }
}

TEST(A2lLexer, MetaLanguageModeReadsPlainNamesAndRawStrings)
{
    const A2lLexCase cases[] = {
        {"struct A_1;", {"ident:struct", "whitespace: ", "ident:A_1", ";:;"}},
        {"taggedunion{\"K\"", {"ident:taggedunion", "{:{", "string:K=K"}},
        {"\"a\\tb\"", {"string:a\\tb=a\\tb"}},
        {"x.y", {"ident:x", ".:.", "ident:y"}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ulvo::testing::lexA2lText(c.text, nullptr, A2L::Lexer::Mode::A2ML), c.tokens) << c.text;
    }
}

TEST(A2lLexer, IllegalIdentifiersAreReportedAndKeepTheirText)
{
    const std::string part128(128, 'p');
    const std::string part129(129, 'p');
    std::string dotted = "a";
    while (dotted.size() < 1025)
        dotted += ".b";
    const struct
    {
        std::string text;
        std::string firstToken;
        std::string message; // empty: no report
    } cases[] = {
        {"a[", "ident:a[", "Illegal identifier after:a[: Invalid array specifier"},
        {"a. ", "ident:a.", "Illegal identifier after:a.: Invalid array specifier"},
        {"a[0x]", "ident:a[0x", "Illegal identifier after:a[0x"},
        {"NAME)", "ident:NAME", "Illegal identifier after:NAME"},
        {"N/*c*/", "ident:N", "Illegal identifier after:N"},
        {part128, "ident:" + part128, ""},
        {part129, "ident:" + part129,
         "Illegal identifier after:" + part129 + ": Partial exceeds MAX_PARTIAL_IDENT (128) chars"},
        {"a[" + std::string(127, '1') + "]", "ident:a[" + std::string(127, '1'),
         "Illegal identifier after:a[" + std::string(127, '1') +
             ": Partial exceeds MAX_PARTIAL_IDENT (128) chars"},
        {dotted.substr(0, 1023), "ident:" + dotted.substr(0, 1023), ""},
        {dotted, "ident:" + dotted,
         "Illegal identifier after:" + dotted + ": Exceeds MAX_IDENT (1024) chars"},
    };
    for (const auto& c : cases)
    {
        ulvo::parsers::ListReporter reporter;
        const A2lTokens tokens = ulvo::testing::lexA2lText(c.text, &reporter);
        ASSERT_FALSE(tokens.empty()) << c.text;
        EXPECT_EQ(tokens.front(), c.firstToken) << c.text;
        if (c.message.empty())
        {
            EXPECT_TRUE(reporter.ok()) << c.text;
            continue;
        }
        ASSERT_EQ(reporter.diagnostics().size(), 1u) << c.text;
        EXPECT_EQ(reporter.diagnostics().front().code, 3011);
        EXPECT_EQ(reporter.diagnostics().front().message, c.message);
    }

    ulvo::parsers::ListReporter after;
    EXPECT_EQ(ulvo::testing::lexA2lText("NAME) x", &after),
              (A2lTokens{"ident:NAME", "):)", "whitespace: ", "ident:x"}));
    EXPECT_EQ(after.diagnostics().front().location.column, 5);
}

TEST(A2lLexer, WithoutReporterErrorsAreThrown)
{
    try
    {
        ulvo::testing::lexA2lText("x\n  NAME)");
        FAIL() << "no exception";
    }
    catch (const A2L::IllegalIdentifierError& e)
    {
        EXPECT_STREQ(e.what(), "string (2,7): A2L::IllegalIdentifier: \"NAME\"");
    }
    EXPECT_THROW(ulvo::testing::lexA2lText("/include <x>"), A2L::SyntaxError);
    A2L::ThrowingReporter throwing;
    EXPECT_THROW(ulvo::testing::lexA2lText("a[", &throwing), A2L::ReporterError);
}

TEST(A2lLexer, ExpectStopsAndReportsTheUnexpectedSymbol)
{
    A2L::SourceSet sources;
    sources.addText("/begin \"text\" x");
    A2L::SourceReader reader(sources);
    ulvo::parsers::ListReporter reporter;
    A2L::Lexer lexer(reader, A2L::Lexer::Mode::A2L, &reporter);
    lexer.expect(A2L::Symbol::begin);
    EXPECT_EQ(lexer.text().text(), "begin");
    lexer.expect(A2L::Symbol::whitespace);
    lexer.expect(A2L::Symbol::ident);
    EXPECT_FALSE(lexer.running());
    ASSERT_EQ(reporter.diagnostics().size(), 1u);
    EXPECT_EQ(reporter.diagnostics().front().code, 1001);
    EXPECT_EQ(reporter.diagnostics().front().message, "Unexpected symbol: string \"text\". Expected ident");
    lexer.next();
    EXPECT_EQ(lexer.value(), "text");
    EXPECT_EQ(lexer.lookAhead(), A2L::Symbol::undefined);
    EXPECT_TRUE(lexer.lookAheadText().empty());

    A2L::SourceReader again(sources);
    A2L::Lexer throwing(again, A2L::Lexer::Mode::A2L, nullptr);
    EXPECT_THROW(throwing.expect(A2L::Symbol::end), A2L::UnexpectedSymbolError);
}

TEST(A2lLexer, EmptyInputGivesNoToken)
{
    A2L::SourceSet sources;
    sources.addText("");
    A2L::SourceReader reader(sources);
    A2L::Lexer lexer(reader, A2L::Lexer::Mode::A2L, nullptr);
    EXPECT_TRUE(lexer.atEnd());
    EXPECT_EQ(lexer.lookAhead(), A2L::Symbol::undefined);
}

TEST(A2lSources, LocatesPositionsByLine)
{
    A2L::SourceSet sources;
    const A2L::Source& source = sources.addText("ab\r\ncd");
    const char* text = source.begin();
    EXPECT_EQ(sources.locate(text + 1).line, 1);
    EXPECT_EQ(sources.locate(text + 2).column, 3);
    EXPECT_EQ(sources.locate(text + 5).line, 2);
    EXPECT_EQ(sources.locate(text + 5).column, 2);
    EXPECT_EQ(sources.locate(text + 5).file, "string");
    EXPECT_EQ(sources.locate(nullptr).line, 0);
    EXPECT_TRUE(sources.locate(nullptr).file.empty());
}
