/*
 * Checks the pieces a parser is built from: diagnostics and their texts, the exceptions and
 * reporters that carry them, UTF-8 coding, and symbol names and matching. Most error checks
 * compare the complete message, so a change in wording, punctuation or location format fails here.
 * The JSON symbols serve as the sample type for the error templates.
 */
#include "ulvo_json_lexer.h"
#include "ulvo_parser_diagnostic.h"
#include "ulvo_parser_errors.h"
#include "ulvo_parser_symbols.h"
#include "ulvo_parser_utf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace ulvo::parsers;
using JsonSymbol = ulvo::parsers::lang_jsonx::Symbol;

namespace
{

SourceLocation at(const char* file, int line, int column)
{
    SourceLocation location;
    location.file = file;
    location.line = line;
    location.column = column;
    return location;
}

// Takes the common base class, so one helper serves every exception type used here.
std::string textOf(const ulvo::Exception& e)
{
    return ulvo::toUtf8(e.message());
}

} // namespace

TEST(ParserDiagnostic, ErrorNamesAndLocatedTexts)
{
    EXPECT_STREQ(errorName(0), "None");
    EXPECT_STREQ(errorName(1000), "SyntaxError");
    EXPECT_STREQ(errorName(1001), "Unexpected Symbol");
    EXPECT_STREQ(errorName(3000), "Failed to open file");
    EXPECT_STREQ(errorName(3010), "Required object");
    EXPECT_STREQ(errorName(3011), "Illegal identifier");
    EXPECT_STREQ(errorName(4007), "Invalid format string");
    EXPECT_STREQ(errorName(4008), "Ignored IF_DATA");
    EXPECT_STREQ(errorName(4009), "Invalid String Length");
    // A code without a name of its own falls back to the general "Error".
    EXPECT_STREQ(errorName(1234), "Error");

    EXPECT_EQ(formatLocated(at("a.json", 3, 7), "x"), "a.json (3,7): x");
    // A zero in either line or column marks the location as unknown, and then the file name is
    // dropped too.
    EXPECT_EQ(formatLocated(at("a.json", 0, 7), "x"), "x");
    EXPECT_EQ(formatLocated(at("a.json", 3, 0), "x"), "x");
}

TEST(ParserDiagnostic, ExceptionTextsCarryTheLocation)
{
    // The exception text is put together from location, error name and message, while the stored
    // diagnostic keeps the bare message.
    const SyntaxError syntax(Diagnostic("x", kSyntaxError, at("a.json", 3, 7)));
    EXPECT_EQ(textOf(syntax), "a.json (3,7): SyntaxError: x");
    EXPECT_EQ(syntax.diagnostic().message, "x");
    EXPECT_EQ(syntax.code(), 1000);
    EXPECT_EQ(textOf(SyntaxError(Diagnostic("x", kSyntaxError, at("a.json", 0, 0)))), "SyntaxError: x");
    // ErrorException adds no error name, so an empty message leaves only the location and its
    // separator.
    EXPECT_EQ(textOf(ErrorException(Diagnostic("", 7, at("f", 1, 1)))), "f (1,1): ");

    const IllegalIdentifierError illegal(at("f", 2, 4), "9lives");
    EXPECT_EQ(textOf(illegal), "f (2,4): SyntaxError: Illegal Identifier: \"9lives\"");
    EXPECT_EQ(illegal.code(), kIllegalIdentifier);

    const UnexpectedSymbolError<JsonSymbol> unexpected(at("f", 1, 2), lang_jsonx::Colon, ":");
    EXPECT_EQ(textOf(unexpected), "f (1,2): SyntaxError: Unexpected symbol: Colon \":\".");
    EXPECT_EQ(unexpected.code(), kUnexpectedSymbol);
    EXPECT_EQ(unexpected.symbol(), lang_jsonx::Colon);

    // The expected symbol comes before the found one in the arguments, but after it in the text.
    const ExpectedSymbolError<JsonSymbol> expected(at("f", 1, 2), lang_jsonx::EndObject, lang_jsonx::Comma,
                                                   ",");
    EXPECT_EQ(textOf(expected), "f (1,2): SyntaxError: Unexpected symbol: Comma \",\". Expected EndObject");
    // With Undefined as the found symbol, the part about an unexpected symbol is left out.
    EXPECT_EQ(
        textOf(ExpectedSymbolError<JsonSymbol>(at("f", 0, 0), lang_jsonx::Value, lang_jsonx::Undefined, "")),
        "SyntaxError: Expected Value");

    // The location is the place of the include, whereas the quoted name is the included file. The
    // code is not part of the text.
    const IncludeError include(at("f", 5, 1), kFailedToOpenFile, "x.inc");
    EXPECT_EQ(textOf(include), "f (5,1): including file: \"x.inc\"");
    EXPECT_EQ(include.code(), kFailedToOpenFile);
    EXPECT_EQ(include.fileName(), "x.inc");

    EXPECT_EQ(textOf(EncodingException("bad")), "EncodingError: bad");
}

TEST(ParserDiagnostic, ReportersCollectOrThrow)
{
    ListReporter list;
    list.report(Diagnostic("fine", 0, {}));
    EXPECT_TRUE(list.ok());
    list.report(Diagnostic("warn", kWarning, {}));
    // A later success does not clear the earlier warning: ok() stays false, and entries with code
    // 0 are stored as well.
    list.report(Diagnostic("fine", 0, {}));
    EXPECT_FALSE(list.ok());
    ASSERT_EQ(list.diagnostics().size(), 3u);
    EXPECT_EQ(list.diagnostics()[1].message, "warn");

    ThrowingReporter throwing;
    EXPECT_NO_THROW(throwing.report(Diagnostic("", 0, {})));
    // Codes 0 and 4000 pass without an exception while 3999 throws, so the boundary lies directly
    // below 4000.
    EXPECT_NO_THROW(throwing.report(Diagnostic("", 4000, {})));
    try
    {
        throwing.report(Diagnostic("boom", 3999, at("f", 2, 3)));
        FAIL() << "no exception";
    }
    catch (const ReporterError& e)
    {
        EXPECT_EQ(textOf(e), "f (2,3): 3999: boom");
        EXPECT_EQ(e.diagnostic().code, 3999);
    }
}

TEST(ParserUtf8, EncodesByRangeAndRefusesSurrogates)
{
    // The values sit where the encoded length changes: 0x7F is the last one-byte code, 0x7FF the
    // last of two bytes, 0xFFFF the last of three and 0x10FFFF the last of all.
    const struct
    {
        char32_t c;
        std::string expected;
    } cases[] = {
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases)
    {
        std::string out;
        encodeUtf8(c.c, out);
        EXPECT_EQ(out, c.expected) << std::hex << static_cast<unsigned>(c.c);
        const char* position = out.data();
        EXPECT_EQ(decodeUtf8(position, out.data() + out.size()), c.c);
        // decodeUtf8() moves the position itself and must have consumed exactly the bytes written.
        EXPECT_EQ(position, out.data() + out.size());
    }
    std::string out;
    EXPECT_THROW(encodeUtf8(0xD800, out), EncodingException);
    EXPECT_THROW(encodeUtf8(0x110000, out), EncodingException);
    // A refused code point must leave no partial bytes in the output.
    EXPECT_TRUE(out.empty());
}

TEST(ParserUtf8, DecodesInvalidBytesAsReplacement)
{
    // In order: a byte that never occurs in UTF-8, an overlong slash, the surrogate D800, a
    // sequence cut short, a value above 0x10FFFF and a lone continuation byte.
    const std::string cases[] = {"\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80", "\x80"};
    for (const std::string& bytes : cases)
    {
        const char* position = bytes.data();
        EXPECT_EQ(decodeUtf8(position, bytes.data() + bytes.size()), kReplacementCharacter);
        // The position must advance even on invalid bytes, or a loop that decodes to the end would
        // never finish.
        EXPECT_GT(position, bytes.data());
    }
}

TEST(ParserSymbols, NamesAndTries)
{
    // Blanks and tabs around a name are trimmed. An index outside the list, negative or too large,
    // gives an empty name.
    const EnumNames names(" Alpha,Beta ,\tGamma ");
    EXPECT_EQ(names[0], "Alpha");
    EXPECT_EQ(names[2], "Gamma");
    EXPECT_EQ(names[3], "");
    EXPECT_EQ(names[-1], "");
    EXPECT_EQ(lang_jsonx::symbolName(lang_jsonx::StringLiteralOrNumber), "StringLiteralOrNumber");
    // Would fail if the name list and the enum got out of step before this entry.
    EXPECT_EQ(lang_jsonx::symbolName(lang_jsonx::LAST), "LAST");

    const Trie trie{{">", 1}, {">>", 2}, {">=", 3}, {"==", 4}};
    // Returns the symbol and the number of characters matched. No match becomes (0, 0), which no
    // entry can produce because the symbols start at 1.
    const auto match = [&trie](const std::string& text)
    {
        const auto found = trie.longestMatch(text.data(), text.data() + text.size());
        return found ? std::make_pair(found->symbol, found->end - text.data()) : std::make_pair(0, 0L);
    };
    // Both ">" and ">>" fit here and the longer one wins. In "=x" the "=" merely begins an entry,
    // so nothing matches.
    EXPECT_EQ(match(">>="), std::make_pair(2, 2L));
    EXPECT_EQ(match(">x"), std::make_pair(1, 1L));
    EXPECT_EQ(match("=="), std::make_pair(4, 2L));
    EXPECT_EQ(match("=x"), std::make_pair(0, 0L));
    EXPECT_EQ(match(""), std::make_pair(0, 0L));
}
