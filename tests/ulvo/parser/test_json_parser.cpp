/*
 * Drives the JSON reader layer by layer: the lexer's tokens, the number conversions of a token,
 * the pull parser, and finally JsonValue. Lexer tests run a whole text through lex(), while most
 * parser tests share a fixture that owns the source, the reporter and the parser and hands out a
 * started parser. Errors show up as diagnostics in a ListReporter or, when a parser has no
 * reporter, as exceptions. Lines and columns in the expectations count from 1.
 */
#include "ulvo_json.h"
#include "ulvo_json_parser.h"
#include "ulvo_stringconversion.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// Inside the namespace under test so that its names win over other lexers' names.
namespace ulvo::parsers::lang_jsonx
{

namespace
{

// Holds its own copies of the token texts, because the lexer and the source are gone once lex()
// returns.
struct Lexed
{
    std::vector<std::pair<std::int32_t, std::string>> tokens; // symbol and text
    Diagnostic error;
};

// Pulls tokens until nextToken() returns false, which happens both at the end of the text and on
// an error. Callers tell the two apart by error.code, which is 0 after a clean end.
Lexed lex(const std::string& text, bool skipComments = true)
{
    SourceStack source;
    source.pushSource(text.data(), text.data() + text.size(), "t.json");
    ListReporter reporter;
    Lexer lexer(source, &reporter);
    // Must come before the first nextToken(), or a comment at the very start would be handled
    // under the default setting.
    lexer.setSkipComments(skipComments);
    Lexed lexed;
    while (lexer.nextToken())
        lexed.tokens.emplace_back(lexer.token().symbol, lexer.token().text);
    lexed.error = lexer.lastDiagnostic();
    return lexed;
}

// A parser over its own text that collects its errors.
class ParserFixture : public ::testing::Test
{
protected:
    // Call it once per test: a second call would push another text onto the same source_ and keep
    // the diagnostics of the first. The text is often a temporary that dies when this returns,
    // while the parser reads on later, so the source must not merely point into it.
    Parser& parse(const std::string& text)
    {
        source_.pushSource(text.data(), text.data() + text.size(), "t.json");
        parser_ = std::make_unique<Parser>(source_, &reporter_);
        parser_->start();
        return *parser_;
    }
    // Returns an empty string when nothing was reported, so that a missing error fails the
    // comparison instead of calling back() on an empty list.
    std::string lastMessage() const
    {
        return reporter_.diagnostics().empty() ? std::string() : reporter_.diagnostics().back().message;
    }

    // Order matters: members are destroyed in reverse, so parser_ goes first, while the source and
    // reporter it was given still exist.
    SourceStack source_;
    ListReporter reporter_;
    std::unique_ptr<Parser> parser_;
};

TEST(JsonLexer, ClassifiesTokens)
{
    // Some rows guard against reading a prefix too eagerly: the E in 0xE5 is a hex digit and not
    // an exponent, and "nulls" is an identifier although it starts with a keyword. The last row is
    // a two-byte character, which comes back as a single Undefined token holding both bytes.
    const struct
    {
        const char* text;
        Symbol symbol;
    } cases[] = {
        {"12", IntegerLiteral},
        {"-12", IntegerLiteral},
        {"0x1F", IntegerLiteral},
        {"0b101", IntegerLiteral},
        {"0o17", IntegerLiteral},
        {"0xE5", IntegerLiteral},
        {"1e5", DoubleLiteral},
        {"2.5", DoubleLiteral},
        {"-1.5E+3", DoubleLiteral},
        {"true", True},
        {"false", False},
        {"null", Null},
        {"nulls", Identifier},
        {"$a_b-c.d", Identifier},
        {"\"s\"", StringLiteral},
        {"{", BeginObject},
        {"}", EndObject},
        {"[", BeginArray},
        {"]", EndArray},
        {",", Comma},
        {":", Colon},
        {"@", Undefined},
        {"/", Undefined},
        {"\xC3\xA9", Undefined},
    };
    for (const auto& c : cases)
    {
        const Lexed lexed = lex(c.text);
        ASSERT_EQ(lexed.tokens.size(), 1u) << c.text;
        EXPECT_EQ(lexed.tokens[0].first, c.symbol) << c.text;
        // A string token carries its decoded content without the quotes, so its text differs from
        // the source.
        if (c.symbol != StringLiteral)
        {
            EXPECT_EQ(lexed.tokens[0].second, c.text);
        }
    }
    // A sign belongs to the number after an exponent letter, but elsewhere it starts a new one:
    // "1e-5" stays whole, while "1+2" splits into "1" and "+2".
    const Lexed sequence = lex("1e-5,x 1+2");
    ASSERT_EQ(sequence.tokens.size(), 5u);
    EXPECT_EQ(sequence.tokens[0].second, "1e-5");
    EXPECT_EQ(sequence.tokens[2].second, "x");
    EXPECT_EQ(sequence.tokens[3].second, "1");
    EXPECT_EQ(sequence.tokens[4].second, "+2");
}

TEST(JsonLexer, SkipsOrDeliversComments)
{
    // The last comment is never closed. It runs to the end of the text and counts as a comment,
    // not as an error.
    const std::string text = "# hash\n1 // line\r\n2 /* block\n */ 3 /* open";
    const Lexed skipped = lex(text);
    ASSERT_EQ(skipped.tokens.size(), 3u);
    EXPECT_EQ(skipped.tokens[2].second, "3");
    EXPECT_EQ(skipped.error.code, 0);

    const Lexed kept = lex(text, false);
    std::vector<std::string> comments;
    for (const auto& [symbol, tokenText] : kept.tokens)
        if (symbol == Comment)
            comments.push_back(tokenText);
    // Line comments stop before the line ending, so "// line" has no trailing \r, whereas a block
    // comment keeps the newline inside it.
    EXPECT_EQ(comments, (std::vector<std::string>{"# hash", "// line", "/* block\n */", "/* open"}));
}

TEST(JsonLexer, DecodesStrings)
{
    // A surrogate pair joins into one code point: D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 =
    // 0x1F600, four bytes in UTF-8. A surrogate without its partner becomes EF BF BD and whatever
    // follows is still decoded, so in D83D D83D DE00 only the first is replaced. One expected text
    // is split in two literals because the A would otherwise be read as part of the hex escape
    // before it.
    const struct
    {
        const char* literal;
        std::string text;
    } cases[] = {
        {R"("a\b\f\n\r\tz")", "a\b\f\n\r\tz"},
        {R"("\"\/\\\`")", "\"/\\`"},
        {R"('say "hi"')", "say \"hi\""},
        {"`two\r\nlines`", "two\nlines"},
        {"\"line \\\ncontinued \\\r\nagain\"", "line continued again"},
        {R"("\u00e9\u00C9")", "\xC3\xA9\xC3\x89"},
        {R"("\u0000")", std::string(1, '\0')},
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
        {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
        {R"("\uD83Dx")", "\xEF\xBF\xBDx"},
        {R"("\uD83D\u0041")", "\xEF\xBF\xBD"
                              "A"},
        {R"("\uDE00")", "\xEF\xBF\xBD"},
        {R"("\uD83D")", "\xEF\xBF\xBD"},
        {R"("\uD83D\uD83D\uDE00")", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"\"\xF0\x9F\x98\x80 raw\"", "\xF0\x9F\x98\x80 raw"},
        {"\"open at the end", "open at the end"},
    };
    for (const auto& c : cases)
    {
        const Lexed lexed = lex(c.literal);
        ASSERT_EQ(lexed.tokens.size(), 1u) << c.literal;
        EXPECT_EQ(lexed.tokens[0].first, StringLiteral);
        EXPECT_EQ(lexed.tokens[0].second, c.text) << c.literal;
        // Lone surrogates and a string left open at the end of the text are accepted without a
        // diagnostic.
        EXPECT_EQ(lexed.error.code, 0) << c.literal;
    }
}

TEST(JsonLexer, ReportsBadStringsAtTheTokenStart)
{
    // Two blanks precede each literal, so the token starts at column 3. That is the column
    // expected below, even where the offending character comes later. A backslash before a lone \r
    // is an unknown escape, although before \n or \r\n it joins the lines.
    const struct
    {
        const char* literal;
        const char* message;
    } cases[] = {
        {"  \"\\u12\"", "Escape sequence \\u expected 4 hexadecimal digits."},
        {"  \"\\q\"", "Unknown escape sequence \\q."},
        {"  \"\\\xC3\xA9\"", "Unknown escape sequence \\\xC3\xBF."},
        {"  \"\\\rx\"", "Unknown escape sequence \\\r."},
        {"  \"a\nb\"", "Newline character encountered in non-backtick delimited string."},
        {"  'a\rb'", "Carriage return character encountered in non-backtick delimited string."},
    };
    for (const auto& c : cases)
    {
        const Lexed lexed = lex(c.literal);
        // The faulty string is not delivered as a token; nextToken() returns false right away.
        EXPECT_TRUE(lexed.tokens.empty()) << c.literal;
        EXPECT_EQ(lexed.error.code, kSyntaxError);
        EXPECT_EQ(lexed.error.message, c.message);
        EXPECT_EQ(lexed.error.location.file, "t.json");
        EXPECT_EQ(lexed.error.location.line, 1);
        EXPECT_EQ(lexed.error.location.column, 3);
    }
}

TEST(JsonToken, ConvertsNumbersWithTheirBase)
{
    // Sets the text alone, so the conversions are tested on the characters and not on a symbol
    // chosen by the lexer.
    const auto token = [](const char* text)
    {
        Token t;
        t.text = text;
        return t;
    };
    // The base comes from the prefix: 0x1F is 1 * 16 + 15 = 31, while 012 is plain decimal 12
    // because octal needs 0o. The whole text must be consumed, so 12abc fails, and a failure
    // yields 0. The magnitude 9223372036854775808 fits only with a minus sign, as INT64_MIN.
    const struct
    {
        const char* text;
        bool ok;
        std::int64_t value;
    } integers[] = {
        {"12", true, 12},
        {"-12", true, -12},
        {"+7", true, 7},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"-0x10", true, -16},
        {"0b101", true, 5},
        {"0o17", true, 15},
        {"012", true, 12},
        {"0x", false, 0},
        {"12abc", false, 0},
        {"0b102", false, 0},
        {"-", false, 0},
        {"", false, 0},
        {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775808", false, 0},
    };
    for (const auto& c : integers)
    {
        // Starts as the opposite of the expected result, so a conversion that never writes the
        // flag fails the check.
        bool ok = !c.ok;
        EXPECT_EQ(token(c.text).toInteger(&ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    bool ok = false;
    // This is 2^64 - 1, the largest value that fits. One more fails with 0, and -1 is refused
    // instead of wrapping around.
    EXPECT_EQ(token("18446744073709551615").toUInt64(&ok), UINT64_MAX);
    EXPECT_TRUE(ok);
    EXPECT_EQ(token("18446744073709551616").toUInt64(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(token("-1").toUInt64(&ok), 0u);
    EXPECT_FALSE(ok);

    // The only nonzero digit comes last, so a conversion that cut the text short would give zero
    // instead of -1e-78.
    const std::string longDouble =
        "-0.000000000000000000000000000000000000000000000000000000000000000000000000000001";
    EXPECT_EQ(token(longDouble.c_str()).toDouble(&ok), -1e-78);
    EXPECT_TRUE(ok);
    for (const char* bad : {"1e400", "1.5.3", "nan", "0x1p3", "1e", " 1"})
    {
        EXPECT_EQ(token(bad).toDouble(&ok), 0.0) << bad;
        EXPECT_FALSE(ok) << bad;
    }
    // Without a flag to write to, the same failures are thrown.
    EXPECT_THROW(token("x").toInteger(), ulvo::BadStringConversion);
    EXPECT_THROW(token("x").toDouble(), ulvo::BadStringConversion);
}

TEST_F(ParserFixture, ReadsRelaxedKeysAndOptionalCommas)
{
    // Leaves out the comma after the 2 and between array elements, and adds one before each
    // closing bracket.
    Parser& parser = parse("{a: 1, 'b': 2 `c`: [1 2 3,],}");
    ASSERT_TRUE(parser.beginObject());
    EXPECT_TRUE(parser.inObject());
    ASSERT_TRUE(parser.readKey("a"));
    EXPECT_EQ(parser.lastSymbol(), Key);
    EXPECT_EQ(parser.last().text, "a");
    EXPECT_TRUE(parser.readNumber());
    // A key that does not match is left in place and no error is reported, so readAnyKey() can
    // still take "b".
    EXPECT_FALSE(parser.readKey("c"));
    EXPECT_TRUE(parser.readAnyKey());
    EXPECT_EQ(parser.last().text, "b");
    EXPECT_TRUE(parser.expectNumber());
    EXPECT_TRUE(parser.readKey("c"));
    ASSERT_TRUE(parser.beginArray());
    EXPECT_TRUE(parser.inArray());
    std::vector<std::string> elements;
    // Returns false at the closing bracket without reporting anything; the trailing comma adds no
    // element.
    while (parser.readValueOf(IntegerLiteral))
        elements.push_back(parser.last().text);
    EXPECT_EQ(elements, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(parser.expectEndArray());
    EXPECT_TRUE(parser.expectEndObject());
    EXPECT_EQ(parser.depth(), 0u);
    EXPECT_TRUE(parser.ok());
    EXPECT_TRUE(reporter_.ok());
}

TEST_F(ParserFixture, KeyWithoutValueBeforeTheEnd)
{
    Parser& parser = parse("{\"a\": }");
    ASSERT_TRUE(parser.beginObject());
    ASSERT_TRUE(parser.readKey("a"));
    // The key still waits for its value, so the object cannot be closed here. The error points at
    // the brace in column 7.
    EXPECT_FALSE(parser.endObject());
    EXPECT_EQ(lastMessage(), "Unexpected symbol: EndObject \"}\".");
    EXPECT_EQ(reporter_.diagnostics().back().code, kUnexpectedSymbol);
    EXPECT_EQ(reporter_.diagnostics().back().location.column, 7);
    // Inert afterwards: reads fail, ends succeed without effect.
    EXPECT_FALSE(parser.readValue());
    EXPECT_TRUE(parser.endObject());
    // Later calls on the failed parser add no further diagnostics.
    EXPECT_EQ(reporter_.diagnostics().size(), 1u);
}

TEST_F(ParserFixture, EndCallsOutsideTheirScope)
{
    Parser& parser = parse("{\"a\": [1]}");
    ASSERT_TRUE(parser.beginObject());
    // The innermost open container is the object; the array lies ahead, behind its key, and has
    // not been entered.
    EXPECT_FALSE(parser.endArray());
    EXPECT_EQ(lastMessage(), "endArray called when not within array scope");
    EXPECT_EQ(reporter_.diagnostics().back().code, kSyntaxError);
}

TEST_F(ParserFixture, ExpectingFormsReportWhatWasMissing)
{
    Parser& parser = parse("[1 :]");
    ASSERT_TRUE(parser.beginArray());
    EXPECT_TRUE(parser.expectValue());
    EXPECT_FALSE(parser.expectValue());
    EXPECT_EQ(lastMessage(), "Unexpected symbol: Colon \":\". Expected Value");

    // At the end of the input there is no found symbol to name, so the message holds only what was
    // expected. Separate objects are used because the fixture's already contain the first text and
    // its error.
    SourceStack source;
    source.pushSource(std::vector<char>{'{'}, "end.json");
    ListReporter reporter;
    Parser atEnd(source, &reporter);
    atEnd.start();
    ASSERT_TRUE(atEnd.beginObject());
    EXPECT_FALSE(atEnd.expectKey());
    EXPECT_EQ(reporter.diagnostics().back().message, "Expected Key");
}

TEST_F(ParserFixture, StepWalksAnyDocument)
{
    Parser& parser = parse("{\"k\": [true, {\"n\": null}], x: 'y'}");
    std::vector<std::int32_t> symbols;
    // Begin and end of each container, keys and scalars each take one step; commas and colons are
    // consumed silently.
    while (parser.step())
        symbols.push_back(parser.last().symbol);
    EXPECT_EQ(symbols, (std::vector<std::int32_t>{BeginObject, Key, BeginArray, True, BeginObject, Key, Null,
                                                  EndObject, EndArray, Key, StringLiteral, EndObject}));
    EXPECT_TRUE(reporter_.ok());
    // The step that meets the end of the input also resets last(), so the final EndObject is no
    // longer visible.
    EXPECT_EQ(parser.last().symbol, Undefined);
}

TEST_F(ParserFixture, StepReadsALoneScalar)
{
    Parser& parser = parse("  42 ");
    ASSERT_TRUE(parser.step());
    EXPECT_EQ(parser.lastSymbol(), IntegerLiteral);
    EXPECT_EQ(parser.last().text, "42");
    EXPECT_EQ(parser.lastLocation().column, 3);
    EXPECT_FALSE(parser.step());
    EXPECT_TRUE(reporter_.ok());
}

TEST_F(ParserFixture, StepReportsTheEndOfInputInsideAContainer)
{
    Parser& parser = parse("{\"a\": [1, 2");
    while (parser.step())
        ;
    // Names the bracket of the innermost open container, the array, and not the brace. The text
    // has 11 characters, so column 12 is the position just past it.
    EXPECT_EQ(lastMessage(), "Unexpected end of input, expected ]");
    EXPECT_EQ(reporter_.diagnostics().back().location.column, 12);
}

TEST_F(ParserFixture, StepRefusesContentAfterTheRoot)
{
    Parser& parser = parse("[] [1]");
    EXPECT_TRUE(parser.step());
    EXPECT_TRUE(parser.step());
    // The first two steps take the opening and closing bracket of the root; the third meets a
    // second root value and reports it.
    EXPECT_FALSE(parser.step());
    EXPECT_EQ(lastMessage(), "Unexpected symbol: BeginArray \"[\".");
}

TEST_F(ParserFixture, StepAcceptsCommentsAfterTheRoot)
{
    Parser& parser = parse("[1] // tail\n# more\n/* and more */");
    int steps = 0;
    while (parser.step())
        ++steps;
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(reporter_.ok());
}

TEST_F(ParserFixture, SkipsValuesOfAnyDepth)
{
    // Reaches 1 + 500 + 1 = 502 levels, counting the outer object and the one in the middle, which
    // stays below the limit of 512.
    std::string deep =
        "{\"skip\": " + std::string(500, '[') + "{a: 1}" + std::string(500, ']') + ", \"keep\": 7}";
    Parser& parser = parse(deep);
    ASSERT_TRUE(parser.beginObject());
    ASSERT_TRUE(parser.readKey("skip"));
    EXPECT_TRUE(parser.skipValue());
    ASSERT_TRUE(parser.readKey("keep"));
    EXPECT_TRUE(parser.readNumber());
    EXPECT_EQ(parser.last().text, "7");
    EXPECT_TRUE(parser.expectEndObject());
    EXPECT_TRUE(reporter_.ok());
}

TEST_F(ParserFixture, CapsTheNesting)
{
    // The bracket in column 513 is the first one over the limit. It is reported there and not
    // entered, so depth() stays at the maximum.
    Parser& parser = parse(std::string(100000, '[') + std::string(100000, ']'));
    EXPECT_FALSE(parser.skipValue());
    EXPECT_EQ(lastMessage(), "Objects and arrays nested deeper than 512 levels.");
    EXPECT_EQ(reporter_.diagnostics().back().location.column, 513);
    EXPECT_EQ(parser.depth(), kMaxNesting);
}

TEST(JsonParser, ThrowsWithoutAReporter)
{
    const std::string text = "[1 }";
    SourceStack source;
    source.pushSource(text.data(), text.data() + text.size(), "t.json");
    Parser parser(source);
    // Reading before start() is misuse rather than bad input, hence a logic_error. The parser can
    // still be started normally afterwards.
    EXPECT_THROW(parser.beginArray(), std::logic_error);
    parser.start();
    ASSERT_TRUE(parser.beginArray());
    EXPECT_TRUE(parser.readValue());
    try
    {
        parser.expectEndArray();
        FAIL() << "no exception";
    }
    catch (const ExpectedSymbolError<Symbol>& e)
    {
        EXPECT_EQ(ulvo::toUtf8(e.message()),
                  "t.json (1,4): SyntaxError: Unexpected symbol: EndObject \"}\". Expected EndArray");
        EXPECT_EQ(e.expected(), EndArray);
        EXPECT_EQ(e.found(), EndObject);
    }
    // The failure is also remembered in the parser after the exception has left it.
    EXPECT_FALSE(parser.ok());

    const std::string bad = "[\"\\q\"]";
    SourceStack other;
    other.pushSource(bad.data(), bad.data() + bad.size(), "bad.json");
    Parser lexing(other);
    // The faulty string is the second token, yet start() already throws, so it reads ahead past
    // the opening bracket.
    EXPECT_THROW(lexing.start(), SyntaxError);
}

// Random edits of small documents, each read from a buffer of exactly its size so that a read past
// the end shows under the address sanitizer. Every token lies inside the text in order, every read
// ends with a value or a diagnostic, and a value read back from its own JSON text is read again.
TEST(JsonParser, MutatedDocumentsEndCleanly)
{
    // The long integer in the last seed exceeds INT64_MAX but fits in 64 unsigned bits.
    const std::string seeds[] = {
        R"({"name":"Channel \"1\" \u00e9t\u00e9","id":12,"scale":0.001,"offset":-1.5e-3,"on":true,)"
        R"("s":[1,2,3],"u":null})",
        "// c\n{ bare: 'x', `b`: `two\r\nlines`, hex: 0x1F, n: [1 2 3,], e: 1e+5, $i-d.x: id } # tail",
        "[\"\\uD83D\\uDE00\", \"\\uD83D\", 'a\"b', -0, +7, 12345678901234567890, \"\xC3\xA9\", /* c */ "
        "2.5E-3]",
    };
    // Mixes structural characters, string and comment delimiters and pieces of numbers. The bytes
    // C3 and A9 are picked singly, so edits also produce broken UTF-8, and FF is never valid
    // there.
    const std::string alphabet = "{}[],:\"'`\\/#*-+.0123456789eExbou \n\r\t\xC3\xA9\xFF\x03";
    // The fixed seed makes a failing round repeat on every run.
    std::mt19937 random(2206);
    // Returns 0 to count - 1; count must not be zero, which is why positions are drawn from size()
    // + 1.
    const auto pick = [&random](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    for (int round = 0; round < 4000; ++round)
    {
        std::string text = seeds[round % std::size(seeds)];
        for (std::size_t edit = pick(4) + 1; edit > 0; --edit)
        {
            const std::size_t at = pick(text.size() + 1);
            const char c = alphabet[pick(alphabet.size())];
            // The position just past the end allows nothing but an insertion. Testing it first
            // keeps the erase and the overwrite below within the text.
            if (at == text.size() || pick(3) == 0)
                text.insert(at, 1, c);
            else if (pick(2) == 0)
                text.erase(at, 1);
            else
                text[at] = c;
        }
        // Every fourth round cuts the text at a random point. As the seeds rotate by three, each
        // of them gets its share of cuts.
        if (round % 4 == 0)
            text.resize(pick(text.size() + 1));
        const std::vector<char> bytes(text.begin(), text.end());
        const char* const first = bytes.data();
        const char* const last = first + bytes.size();

        SourceStack tokens;
        // In place, so that the token views point into bytes and can be compared with first and
        // last.
        tokens.pushSourceInPlace(first, last, "m.json");
        ListReporter lexerReports;
        Lexer lexer(tokens, &lexerReports);
        const char* previous = first;
        while (lexer.nextToken())
        {
            const SourceView& view = lexer.token().view;
            EXPECT_TRUE(view.first() >= previous && view.first() <= view.last() && view.last() <= last)
                << text;
            previous = view.last();
        }

        SourceStack skipped;
        skipped.pushSourceInPlace(first, last, "m.json");
        ListReporter parserReports;
        Parser parser(skipped, &parserReports);
        parser.start();
        // The return value is ignored, since an edited text may well be invalid; errors belong in
        // the reporter and must not escape as exceptions.
        EXPECT_NO_THROW(parser.skipValue()) << text;

        JsonValue value;
        Diagnostic result;
        EXPECT_NO_THROW(result = value.parse(first, last)) << text;
        EXPECT_TRUE(result.code == kNoError || result.code == kSyntaxError ||
                    result.code == kUnexpectedSymbol)
            << text;
        if (result.code != kNoError)
            continue;
        const std::string written = value.toString();
        JsonValue again;
        EXPECT_EQ(again.parse(written.data(), written.data() + written.size()).code, kNoError) << written;
        // Compares the kind of the root value and not its contents.
        EXPECT_EQ(again.kind(), value.kind()) << written;
    }
}

} // namespace

} // namespace ulvo::parsers::lang_jsonx
