/*
 * Drives the lexer base class through a tiny subclass that turns letters into tokens and "@name;"
 * into an include request. The fixture gives the lexer a source stack and a file table that share
 * one store, so an include can be served from memory. Characters flow from the stack through
 * readToken, while nextToken opens the requested source and reports a failure either to a reporter
 * or by an exception. The last test checks the character helpers on their own, mostly at the edges
 * of their ranges.
 */
#include "ulvo_parser_chars.h"
#include "ulvo_parser_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ulvo::parsers;

namespace
{

enum TestSymbol : std::int32_t
{
    Letter = 3,
    Directive = 4,
};

// Letters are tokens; "@name;" includes the source of that name.
class TestLexer : public LexerBase
{
public:
    using LexerBase::LexerBase;

protected:
    // Spaces are skipped before beginToken, so a token starts at its first real character.
    // Returning false tells the caller that no token was read.
    bool readToken() override
    {
        while (character() == U' ')
            advance();
        beginToken();
        if (atEndOfInput())
            return false;
        if (character() != U'@')
        {
            token().symbol = Letter;
            token().text = std::string(1, static_cast<char>(character()));
            consume();
            return true;
        }
        std::string name;
        // The first consume takes the "@" and each later one takes a character of the name. The
        // end-of-input test also stops the loop when the semicolon is absent.
        for (consume(); !atEndOfInput() && character() != U';'; consume())
            name += static_cast<char>(character());
        token().symbol = Directive;
        // The name is only noted here, so the consume that follows still takes the semicolon from
        // the outer source. Reading can then resume right behind the directive once the include
        // has ended.
        setPendingInclude(name);
        consume();
        return true;
    }
};

struct Fixture
{
    explicit Fixture(const std::string& text)
    {
        const std::string included = "xy";
        files->add(std::vector<char>(included.begin(), included.end()), "inc");
        stack.pushSource(text.data(), text.data() + text.size(), "outer");
    }

    std::vector<std::string> tokens(TestLexer& lexer)
    {
        std::vector<std::string> read;
        // A directive sets no text, so it shows up as an empty string in the result.
        while (lexer.nextToken())
            read.push_back(lexer.token().symbol == kEndIncludeSymbol ? "<end>" : lexer.token().text);
        return read;
    }

    // Must be declared before the stack, whose initializer uses it.
    std::shared_ptr<SourceFiles> files = std::make_shared<SourceFiles>();
    SourceStack stack{files};
    ListReporter reporter;
};

} // namespace

// Shows the order of an include: the directive comes first, then the included letters, then an end
// symbol, then the rest of the outer text. Once the input has ended, previousToken still gives the
// last real token.
TEST(ParserLexerBase, ReadsIncludedSourcesInPlace)
{
    Fixture f("a @inc; b");
    TestLexer lexer(f.stack, &f.reporter);
    EXPECT_EQ(f.tokens(lexer), (std::vector<std::string>{"a", "", "x", "y", "<end>", "b"}));
    EXPECT_TRUE(f.reporter.ok());
    EXPECT_TRUE(lexer.atEndOfInput());
    EXPECT_EQ(lexer.previousToken().text, "b");
}

TEST(ParserLexerBase, AFailedIncludeStopsTheLexer)
{
    Fixture f("a @missing; b");
    TestLexer lexer(f.stack, &f.reporter);
    EXPECT_EQ(f.tokens(lexer), (std::vector<std::string>{"a", ""}));
    ASSERT_EQ(f.reporter.diagnostics().size(), 1u);
    const Diagnostic& report = f.reporter.diagnostics().front();
    EXPECT_EQ(report.code, kFailedToOpenFile);
    EXPECT_EQ(report.message, "including file: \"missing\"");
    // Columns count from 1: "a" is 1, "@" is 3 and the semicolon is 11, so the failure is located
    // at the end of the directive.
    EXPECT_EQ(report.location.column, 11);
    EXPECT_FALSE(lexer.isActive());
    EXPECT_EQ(lexer.lastDiagnostic().code, kFailedToOpenFile);

    Fixture throwing("@missing;");
    TestLexer thrower(throwing.stack, nullptr);
    try
    {
        // The very first call throws, so the include is opened in the same call that reads the
        // directive.
        thrower.nextToken();
        FAIL() << "no exception";
    }
    catch (const IncludeError& e)
    {
        EXPECT_EQ(e.fileName(), "missing");
        EXPECT_EQ(ulvo::toUtf8(e.message()), "outer (1,9): including file: \"missing\"");
    }
}

TEST(ParserLexerBase, ThrowsTheExceptionOfTheCode)
{
    Fixture f("abc");
    TestLexer lexer(f.stack, nullptr);
    EXPECT_TRUE(lexer.isThrowing());
    lexer.nextToken();
    EXPECT_THROW(lexer.reportHere("bad"), SyntaxError);
    // One letter has been read, so the report points at the next one, "b" in column 2.
    EXPECT_EQ(lexer.lastDiagnostic().location.column, 2);
    EXPECT_EQ(lexer.lastDiagnostic().message, "bad");
    EXPECT_FALSE(lexer.nextToken());
    EXPECT_THROW(lexer.report(Diagnostic("id", kIllegalIdentifier, {})), IllegalIdentifierError);
    try
    {
        lexer.report(Diagnostic("run", 1, {}));
    }
    catch (const SyntaxError&)
    {
        FAIL() << "a syntax error for code 1";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(e.code(), 1);
    }

    Fixture quiet("abc");
    TestLexer silent(quiet.stack, nullptr);
    // With no reporter and throwing switched off, the error is still kept as the last diagnostic
    // and still stops the lexer.
    silent.setThrowing(false);
    silent.reportHere("kept");
    EXPECT_EQ(silent.lastDiagnostic().message, "kept");
    EXPECT_FALSE(silent.isActive());
}

TEST(ParserCharacterClasses, Members)
{
    for (const char32_t c :
         {9u, 13u, 32u, 160u, 0xFEFFu, 0x1680u, 0x2000u, 0x200Au, 0x202Fu, 0x205Fu, 0x3000u})
        EXPECT_TRUE(isWhiteSpace(c)) << static_cast<unsigned>(c);
    for (const char32_t c : {8u, 14u, 0x200Bu, 0x2060u, 0u})
        EXPECT_FALSE(isWhiteSpace(c)) << static_cast<unsigned>(c);
    EXPECT_FALSE(isAsciiSpace(160));
    EXPECT_TRUE(isHexLetter(U'F'));
    EXPECT_FALSE(isHexLetter(U'7'));
    EXPECT_EQ(hexValue(U'b'), 11);
    EXPECT_EQ(hexValue(U'9'), 9);
    EXPECT_TRUE(inRange(U'q', 'a', 'z'));
    EXPECT_FALSE(inRange(U'Q', 'a', 'z'));
    EXPECT_EQ(toAscii(U'~'), U'~');
    // Values that do not fit give a fixed substitute: 255 outside ASCII, and 0xFFFD both above
    // 0xFFFF and for a lone surrogate such as 0xDC00.
    EXPECT_EQ(toAscii(0xE9), 255u);
    EXPECT_EQ(toUcs2(0xFFFF), 0xFFFFu);
    EXPECT_EQ(toUcs2(0x1F600), 0xFFFDu);
    EXPECT_EQ(toUcs2(0xDC00), 0xFFFDu);
}
