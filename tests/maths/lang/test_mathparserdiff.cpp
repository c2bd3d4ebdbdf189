/*
 * Checks `parseMathText` on generated scripts in two ways. One test turns each script into a text
 * outcome, either the builder's trace or the failure's position, length and message, and compares
 * it with what a Python reader of the same scripts prints. The other feeds random and shortened
 * text to the parser and checks only that positions and references stay within the script. Both
 * draw on the same two generators, one joining token pieces and one editing valid scripts, with a
 * fixed seed. Scripts and answers pass between the processes as lines of hex, matched by their
 * order.
 */
#include "math_recording_builder.h"
#include "maths_mathparser.h"
#include "scratch_folder.h"
#include "ulvo_string.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{

// Pieces the script generator joins; the odd ones sit next to longer or shorter look-alikes.
const std::vector<std::wstring> kMathScriptPieces = {
    L"1",     L"2.5",     L".5",      L"12.",   L"1e3",      L"1e999", L"1e-999",     L"4.9e-324",
    L"0x1F",  L"0X1",     L"0x",      L"nan",   L"NaN(q)",   L"inf",   L"info",       L"Infinity",
    L"x",     L"Y",       L"pi",      L"layer", L"layers",   L"$1",    L"$0",         L"$99999999999",
    L"$a_1",  L"$",       L"'Speed'", L"'a b'", L"'\u00e9'", L"[m]",   L"[]",         L"[",
    L"'",     L"(",       L")",       L",",     L";",        L"+",     L"-",          L"*",
    L"**",    L"/",       L"%",       L"<<",    L">>",       L"<<=",   L">>=",        L"<",
    L">",     L"<=",      L">=",      L"==",    L"!=",       L"=",     L"+=",         L"-=",
    L"*=",    L"/=",      L"%=",      L"&",     L"&&",       L"&=",    L"|",          L"||",
    L"|=",    L"^",       L"^=",      L"!",     L"~",        L" ",     L"\t",         L"\n",
    L"# c\n", L"#\u20ac", L"@f",      L"_",     L"max(",     L"f()",   L"\U0001F600",
};

// Pieces are joined with no separator, so neighbours can merge into another token: `1` then `2.5`
// reads as `12.5`, and `<` then `<=` as `<<=`.
std::wstring mathRandomScript(std::mt19937& random)
{
    std::uniform_int_distribution<std::size_t> piece(0, kMathScriptPieces.size() - 1);
    std::wstring script;
    const int count = std::uniform_int_distribution<int>(1, 12)(random);
    for (int i = 0; i < count; ++i)
        script += kMathScriptPieces[piece(random)];
    return script;
}

// Valid scripts with one character inserted, dropped or changed reach the deeper error paths.
std::wstring mathMutatedScript(std::mt19937& random)
{
    static const std::vector<std::wstring> seeds = {
        L"layer(2) 'Speed' [km/h] * 2 + max($1, y, 0x10) ** -x",
        L"$a = 1; $a <<= 2 & ~$a | nan(1) ^ 1.5e3; f( ( 2 ) ) [s]",
        L"if(x >= 1 && !(y != 2) || z == 3, -inf, .5) % 4 / w # end",
    };
    static const std::wstring characters = L"'[]()$,;+-*/%<>=!~&|^#.xe0129 \n\u00e9";
    std::wstring script = seeds[random() % seeds.size()];
    for (int edits = 1 + random() % 3; edits > 0; --edits)
    {
        // `at` may equal the length. An insertion then appends, while a drop or a change finds no
        // character there and leaves the script as it is.
        const std::size_t at = random() % (script.size() + 1);
        const wchar_t c = characters[random() % characters.size()];
        switch (random() % 3)
        {
        case 0:
            script.insert(at, 1, c);
            break;
        case 1:
            if (at < script.size())
                script.erase(at, 1);
            break;
        default:
            if (at < script.size())
                script[at] = c;
        }
    }
    return script;
}

// Hex keeps a newline inside a script from ending its line in the exchange.
std::string mathHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // The unsigned type keeps bytes above 127 from becoming negative indexes: 0xe9 gives 14 and 9,
    // so `e9`.
    for (unsigned char c : bytes)
        hex += {digits[c >> 4], digits[c & 15]};
    return hex;
}

std::string mathOutcomeOf(const std::wstring& script)
{
    ryn::test::MathRecordingBuilder builder;
    const ryn::MathCompileStatus status =
        ryn::parseMathText(script.data(), script.size(), builder, nullptr, nullptr);
    // The leading `!` below keeps a failure apart from a trace, and whatever was recorded before
    // the failure stays out of the comparison.
    if (status.ok)
        return builder.trace;
    return "!" + std::to_string(status.position) + "," + std::to_string(status.length) + " " +
           ulvo::toUtf8(status.message);
}

// The other reading's outcome of every script, in order.
std::vector<std::string> mathTwinOutcomes(const std::vector<std::wstring>& scripts)
{
    const ulvo::testing::ScratchFolder folder;
    const std::filesystem::path input = folder.path() / "scripts.txt";
    {
        // The inner scope closes the stream, and so flushes it, before the command opens the file.
        std::ofstream file(input);
        for (const std::wstring& script : scripts)
            file << mathHex(ulvo::toUtf8(ulvo::String(script))) << '\n';
    }
    const char* fixtures = std::getenv("RYN_TEST_FIXTURES");
    const std::string command = std::string("python3 ") + (fixtures ? fixtures : "tests/fixtures") +
                                "/maths/mathparse.py < " + input.string();
    std::vector<std::string> outcomes;
    // Without a pipe, or with a child that prints nothing, the result is shorter than `scripts`;
    // callers must compare the sizes before they index.
    if (std::FILE* pipe = ::popen(command.c_str(), "r"))
    {
        std::string line;
        for (int c; (c = std::fgetc(pipe)) != EOF;)
        {
            // Only a newline completes an outcome: a blank line counts as an empty one, and a last
            // line without its newline is dropped.
            if (c != '\n')
            {
                line += char(c);
                continue;
            }
            std::string bytes;
            for (std::size_t i = 0; i + 1 < line.size(); i += 2)
                bytes += char(std::stoi(line.substr(i, 2), nullptr, 16));
            outcomes.push_back(bytes);
            line.clear();
        }
        ::pclose(pipe);
    }
    return outcomes;
}

TEST(MathParserTwin, AgreesWithAnIndependentReadingOnGeneratedAndMutatedScripts)
{
    std::mt19937 random(20261218);
    std::vector<std::wstring> scripts = {L"a <<= 2", L"info", L"0X1", L"$99999999999", L"1e999"};
    for (int i = 0; i < 3000; ++i)
        scripts.push_back(i % 2 ? mathRandomScript(random) : mathMutatedScript(random));
    const std::vector<std::string> twin = mathTwinOutcomes(scripts);
    // Fatal, because the loop below indexes `twin` by script number.
    ASSERT_EQ(twin.size(), scripts.size());
    int parsed = 0;
    for (std::size_t i = 0; i < scripts.size(); ++i)
    {
        const std::string ours = mathOutcomeOf(scripts[i]);
        parsed += ours.ends_with("op53");
        EXPECT_EQ(ours, twin[i]) << ulvo::toUtf8(ulvo::String(scripts[i]));
    }
    // Both paths matter: a generator that only made errors would prove little.
    EXPECT_GT(parsed, 300);
    // With 5 + 3000 scripts the two bounds together let 301 to 2704 of them parse.
    EXPECT_GT(static_cast<int>(scripts.size()) - parsed, 300);
}

TEST(MathParserFuzz, RandomTextNeverEscapesTheParseOrPointsOutsideTheText)
{
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i)
    {
        std::wstring script = i % 2 ? mathRandomScript(random) : mathMutatedScript(random);
        // Every fifth script is cut at a random length, possibly to nothing, so that text also
        // ends inside a token, a quote or a bracket.
        if (i % 5 == 0)
            script.resize(random() % (script.size() + 1));
        ryn::test::MathRecordingBuilder builder;
        std::vector<ryn::MathTextReference> references;
        const ryn::MathCompileStatus status =
            ryn::parseMathText(script.data(), script.size(), builder, &references, nullptr);
        // `status.ok` is not consulted: these bounds hold for parsed and failed scripts alike. A
        // position equal to the size is allowed and means the end of the text.
        ASSERT_GE(status.position, 0);
        ASSERT_LE(static_cast<std::size_t>(status.position), script.size());
        ASSERT_EQ(status.length, 1);
        for (const ryn::MathTextReference& reference : references)
        {
            ASSERT_LE(reference.begin, reference.end);
            ASSERT_LE(reference.end, script.size());
        }
    }
}

} // namespace
