#include "a2l_errors.h"
#include "a2l_lexer.h"
#include "a2l_page_filling.h"
#include "a2l_source.h"
#include "a2l_token_dump.h"
#include "scratch_folder.h"
#include "ulvo_parser_diagnostic.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace
{

using A2lTokenList = std::vector<std::string>;

// The UTF-8 text converted by iconv, with the given byte order mark put before it.
std::string iconvA2lFixture(const ulvo::testing::ScratchFolder& folder, const std::string& utf8,
                            const std::string& encoding, const std::string& mark)
{
    const std::string input = folder.write("fixture-in.txt", utf8);
    const std::string output = folder / "fixture-out.txt";
    const std::string command = "iconv -f UTF-8 -t " + encoding + " '" + input + "' > '" + output + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("iconv failed for " + encoding);
    std::ifstream in(output, std::ios::binary);
    return mark + std::string(std::istreambuf_iterator<char>(in), {});
}

A2lTokenList lexA2lFile(const std::string& path, A2L::Reporter* reporter)
{
    A2L::SourceSet sources;
    EXPECT_EQ(sources.open(path).code, 0) << path;
    return ulvo::testing::lexA2lTokens(sources, reporter);
}

std::string decodedA2l(const std::string& bytes)
{
    const std::vector<char> text = A2L::decodeA2lBytes(bytes);
    return std::string(text.begin(), text.end());
}

} // namespace

TEST(A2lSources, EveryEncodingGivesTheSameTokens)
{
    const ulvo::testing::ScratchFolder folder;
    const std::string utf8 = "/begin PROJECT P \"Pr\xC3\xBC"
                             "fstand \xC3\xA9t\xC3\xA9\"\n"
                             "  /* K\xC3\xBChler */ CHANNEL_1 0x1F -2.5e3 ; /end PROJECT\n";
    const A2lTokenList expected = ulvo::testing::lexA2lText(utf8);
    ASSERT_EQ(expected.size(), 22u);
    const struct
    {
        const char* encoding;
        std::string mark;
    } cases[] = {
        {"UTF-8", ""},
        {"UTF-8", "\xEF\xBB\xBF"},
        {"UTF-16LE", "\xFF\xFE"},
        {"UTF-16BE", "\xFE\xFF"},
        {"UTF-32LE", std::string("\xFF\xFE\0\0", 4)},
        {"UTF-32BE", std::string("\0\0\xFE\xFF", 4)},
        {"ISO-8859-1", ""},
    };
    for (const auto& c : cases)
    {
        const std::string bytes = iconvA2lFixture(folder, utf8, c.encoding, c.mark);
        const std::string path =
            folder.write(std::string(c.encoding) + "-" + std::to_string(c.mark.size()), bytes);
        EXPECT_EQ(lexA2lFile(path, nullptr), expected) << c.encoding << " mark " << c.mark.size();
    }
}

TEST(A2lSources, DecodingByMarkAndContent)
{
    const struct
    {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"a\xE9", "a\xC3\xA9"}, // Latin-1 without a mark
        {"\xEF\xBB\xBF"
         "a\xE9",
         "a\xE9"},                                                        // marked UTF-8 is kept as it is
        {"a\xC3\xA9\xE9", "a\xC3\x83\xC2\xA9\xC3\xA9"},                   // not valid UTF-8: Latin-1
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"}, // surrogate pair
        {std::string("\xFF\xFE\x3D\xD8\x41\x00\x42\x00", 8), "\xEF\xBF\xBD"
                                                             "B"},
        {std::string("\xFF\xFE\x41\x00\x00\x00\x42\x00", 8), "A"}, // stops at code point 0
        {std::string("\xFF\xFE\x41", 3), ""},                      // short file, half a unit
        {"\xFE\xFF", ""},
        {"ab", "ab"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodedA2l(c.bytes), c.text);

    EXPECT_THROW(decodedA2l(std::string("\xFF\xFE\x00\xDC", 4)), A2L::EncodingError);
    EXPECT_THROW(decodedA2l(std::string("\0\0\xFE\xFF\0\x11\0\0", 8)), A2L::EncodingError);
    try
    {
        decodedA2l(std::string("\xFF\xFE\x41\x00\x00\xDC", 6));
    }
    catch (const A2L::EncodingError& e)
    {
        EXPECT_STREQ(e.what(), "EncodingError: Can't UTF8 encode a UTF16 surrogate character");
        EXPECT_EQ(e.code, 1002);
    }

    // A stray byte in marked UTF-8 becomes U+FFFD in a string's value.
    A2L::SourceSet sources;
    sources.addText("\"a\xE9\"");
    EXPECT_EQ(ulvo::testing::lexA2lTokens(sources, nullptr), (A2lTokenList{"string:a\xE9=a\xEF\xBF\xBD"}));
}

TEST(A2lSources, OpeningRefusesWhatIsNoReadableRegularFile)
{
    const ulvo::testing::ScratchFolder folder;
    const std::string fifo = folder / "pipe.a2l";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = folder.write("big.a2l", std::string(100, 'x'));

    A2L::SourceSet sources(64);
    EXPECT_EQ(sources.open(fifo).code, 3001);
    EXPECT_EQ(sources.open(folder / "missing.a2l").code, 3000);
    EXPECT_EQ(sources.open(folder.path().string()).code, 3001);
    EXPECT_EQ(sources.open(big).code, 3001);
    EXPECT_EQ(sources.size(), 0u);

    const std::string small = folder.write("small.a2l", "x");
    const auto first = sources.open(small);
    EXPECT_EQ(first.code, 0);
    folder.write("small.a2l", "changed");
    EXPECT_EQ(sources.open(small).source, first.source);
}

TEST(A2lSources, IncludesAreLexedInPlaceAndReadOnce)
{
    const ulvo::testing::ScratchFolder folder;
    folder.write("sub.a2l", "S");
    folder.write("dir/sub.a2l", "D");
    const std::string main =
        folder.write("main.a2l", "/include sub.a2l\n/include \"dir\\sub.a2l\" /include sub.a2l");
    A2L::SourceSet sources;
    ASSERT_EQ(sources.open(main).code, 0);
    EXPECT_EQ(ulvo::testing::lexA2lTokens(sources, nullptr),
              (A2lTokenList{"include:include", "include_path:sub.a2l=sub.a2l", "ident:S", "end_include:",
                            "whitespace:\n", "include:include", "include_path:dir\\sub.a2l=dir\\sub.a2l",
                            "ident:D", "end_include:", "whitespace: ", "include:include",
                            "include_path:sub.a2l=sub.a2l", "ident:S"}));
    EXPECT_EQ(sources.size(), 3u);
}

TEST(A2lSources, IncludeNamesMatchCaseOnlyWhenMissing)
{
    const ulvo::testing::ScratchFolder folder;
    folder.write("Parts/Sub.A2L", "CASE");
    folder.write("twin.a2l", "LOWER");
    folder.write("TWIN.A2L", "UPPER");
    folder.write("Twin.a2l", "EXACT");
    folder.write("only/a.a2l", "A");
    folder.write("only/A.A2L", "B");
    const struct
    {
        std::string include;
        A2lTokenList tail; // the tokens after the include path, or the reported code
        int code;
    } cases[] = {
        {"parts/sub.a2l", {"ident:CASE"}, 0},
        {"Twin.a2l", {"ident:EXACT"}, 0},
        {"only/A.a2l", {}, 3000},
    };
    for (const auto& c : cases)
    {
        const std::string main = folder.write("main.a2l", "/include \"" + c.include + "\"");
        ulvo::parsers::ListReporter reporter;
        A2lTokenList tokens = lexA2lFile(main, &reporter);
        tokens.erase(tokens.begin(), tokens.begin() + 2);
        EXPECT_EQ(tokens, c.tail) << c.include;
        EXPECT_EQ(reporter.ok() ? 0 : reporter.diagnostics().front().code, c.code) << c.include;
    }
}

TEST(A2lSources, IncludeErrorsResumeInTheRootFile)
{
    const ulvo::testing::ScratchFolder folder;
    folder.write("a.a2l", "X /include missing.a2l Y");
    folder.write("self.a2l", "/include loop.a2l");
    folder.write("loop.a2l", "L /include self.a2l");
    folder.write("dir", "");
    ::mkfifo((folder / "pipe.a2l").c_str(), 0600);
    const struct
    {
        std::string text;
        A2lTokenList tokens;
        int code;
        std::string message;
    } cases[] = {
        {"/include a.a2l\nR",
         {"include:include", "include_path:a.a2l=a.a2l", "ident:X", "whitespace: ", "include:include",
          "include_path:missing.a2l=missing.a2l", "whitespace:\n", "ident:R"},
         3000,
         "including file: \"missing.a2l\""},
        {"/include self.a2l R",
         {"include:include", "include_path:self.a2l=self.a2l", "include:include",
          "include_path:loop.a2l=loop.a2l", "ident:L", "whitespace: ", "include:include",
          "include_path:self.a2l=self.a2l", "whitespace: ", "ident:R"},
         3000,
         "including file: \"self.a2l\""},
        {"/include pipe.a2l R",
         {"include:include", "include_path:pipe.a2l=pipe.a2l", "whitespace: ", "ident:R"},
         3001,
         "including file: \"pipe.a2l\""},
        {"/include dir/sub.a2l",
         {"include:include", "include_path:dir=dir", "end_include:", "undefined:sub.a2l"},
         0,
         ""},
        {"/include <x> R",
         {"include:include", "undefined:<", "ident:x", "undefined:>", "whitespace: ", "ident:R"},
         1000,
         "Expected a valid include file name or quoted path."},
    };
    for (const auto& c : cases)
    {
        const std::string main = folder.write("root.a2l", c.text);
        ulvo::parsers::ListReporter reporter;
        EXPECT_EQ(lexA2lFile(main, &reporter), c.tokens) << c.text;
        ASSERT_EQ(reporter.ok() ? 0 : reporter.diagnostics().front().code, c.code) << c.text;
        if (c.code != 0)
        {
            EXPECT_EQ(reporter.diagnostics().front().message, c.message);
        }
    }
}

TEST(A2lSources, IncludesThatFanOutStopAtTheReadingBudget)
{
    const ulvo::testing::ScratchFolder folder;
    const std::string padding = "/*" + std::string(1 << 20, ' ') + "*/";
    constexpr int kLevels = 10;
    for (int level = 0; level < kLevels; ++level)
    {
        const std::string next = "f" + std::to_string(level + 1) + ".a2l";
        folder.write("f" + std::to_string(level) + ".a2l",
                     level + 1 < kLevels ? "/include " + next + " /include " + next + " " + padding
                                         : padding);
    }
    ulvo::parsers::ListReporter reporter;
    const A2lTokenList tokens = lexA2lFile(folder / "f0.a2l", &reporter);
    ASSERT_FALSE(reporter.ok());
    EXPECT_EQ(reporter.diagnostics().back().code, 3001);
    EXPECT_LT(tokens.size(), 2000u);
}

TEST(A2lSources, LargeFilesAreReadWholeAndOutliveTheirSet)
{
    // Across the steps the reading takes, with and without pages filled ahead, and with a mark.
    const ulvo::testing::ScratchFolder folder;
    std::string text;
    for (int i = 0; text.size() < (std::size_t(3) << 20) + 17; ++i)
        text += "MEASUREMENT m" + std::to_string(i) + " \"\xC3\xA9\" UWORD\n";
    for (const bool filling : {false, true})
        for (const std::string mark : {"", "\xEF\xBB\xBF"})
        {
            const std::string path = folder.write("large.a2l", mark + text);
            std::optional<A2L::PageFilling> filler;
            if (filling)
                filler.emplace();
            A2L::SourceSet sources;
            ASSERT_EQ(sources.open(path).code, 0);
            const auto files = sources.files();
            sources.clear();
            const auto& source = *(*files)[0];
            EXPECT_EQ(
                std::string_view(source.begin(), static_cast<std::size_t>(source.end() - source.begin())),
                text)
                << filling << " " << mark.size();
        }
}
