#include "ulvo_decodingwindow.h"
#include "ulvo_domxml.h"
#include "ulvo_domxmlreader.h"
#include "ulvo_storageerror.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using ulvo::Dom;
using ulvo::DomNode;
using ulvo::DomXmlParseResult;
using ulvo::String;

// Every node with its kind, name, attributes and text, comments included.
void dumpReaderNode(const DomNode& node, std::wstring& out)
{
    out += L'(';
    out += static_cast<wchar_t>(L'0' + static_cast<int>(node.kind()));
    if (const auto* element = node.asElement())
    {
        out += element->name().wc_str();
        for (const auto& [name, value] : element->attributes())
            out += L" " + std::wstring(name.wc_str()) + L"=" + std::wstring(value.wc_str());
    }
    else if (const auto* text = node.asText())
        out += text->text().wc_str();
    else if (const auto* cdata = node.asCDATA())
        out += cdata->text().wc_str();
    else if (const auto* comment = node.asComment())
        out += comment->text().wc_str();
    if (const auto* composite = node.asComposite())
    {
        for (const auto& child : composite->children())
            dumpReaderNode(*child, out);
    }
    out += L')';
}

std::wstring dumpReaderTree(const Dom& dom)
{
    std::wstring out;
    dumpReaderNode(dom.root(), out);
    return out;
}

// The whole text decoded at once and parsed in one go.
DomXmlParseResult parseWhole(Dom& dom, const String& text)
{
    return ulvo::DomXmlFormat().parseText(dom, text);
}

// The bytes decoded and parsed `piece` bytes at a time.
DomXmlParseResult readInPieces(Dom& dom, const std::string& bytes, std::size_t piece)
{
    std::istringstream in(bytes);
    ulvo::DecodingWindow window(in, 65001, piece);
    ulvo::DomXmlReader reader(dom.document(), true);
    while (window.next(reader.pendingStart()))
    {
        if (!reader.read(window.data(), window.position(), window.fresh(), window.end()))
            break;
    }
    return reader.result();
}

void expectSameResult(const DomXmlParseResult& actual, const DomXmlParseResult& expected,
                      const std::string& bytes)
{
    EXPECT_EQ(actual.ok, expected.ok) << bytes;
    EXPECT_EQ(actual.line, expected.line) << bytes;
    EXPECT_EQ(actual.column, expected.column) << bytes;
}

TEST(DomXmlReader, ReadStreamCutsLongDocumentsAnywhere)
{
    // Pieces of 64 KiB end inside names, values, references, texts, comments, CDATA and UTF-8
    // sequences as the padding moves the content along.
    for (int padding = 0; padding < 6; ++padding)
    {
        std::string bytes = "<r><!--" + std::string(static_cast<std::size_t>(padding), '-' + 1) + "-->\n";
        for (int i = 0; i < 1200; ++i)
        {
            const std::string n = std::to_string(i);
            bytes += "<item name_" + n + "='value &amp; " + n +
                     "' t=\"\xE2\x82\xAC\xF0\x9F\x98\x80\">\r\n  text " + n +
                     " &#x20AC;&lt;  </item><!-- note " + n + " --><![CDATA[ raw ]] " + n + " ]]>\n";
        }
        bytes += padding == 5 ? "</r>\n<bad<" : "</r>";
        ASSERT_GT(bytes.size(), 2u * 64 * 1024);

        Dom expected;
        const DomXmlParseResult whole = parseWhole(expected, String::FromUTF8(bytes.data(), bytes.size()));
        EXPECT_EQ(whole.ok, padding != 5);
        Dom actual;
        std::istringstream in(bytes);
        ulvo::DomXmlFormat format;
        format.setThrowOnError(false);
        expectSameResult(format.readStream(actual, in), whole, "padding " + std::to_string(padding));
        EXPECT_EQ(dumpReaderTree(actual), dumpReaderTree(expected));
    }
}

const char* const kReaderSeeds[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root a=\"1\" b='two  words' c=unq >\n\t<item "
    "name=\"caf\xC3\xA9 &amp; &#x20AC;\">Text &lt;here&gt; &#xD83D;&#xDE00;</item>\n\t<!-- a - note -->\n"
    "\t<![CDATA[raw <data> ]] ]]><![CDATA[more]]>\n\t<empty/>\n</root>",
    "<!DOCTYPE x><x>\r\n  <y z=\"&cr;&lf;&tab;&nbsp;\">  a  \t b  </y><y z='dup' z=\"again\" w/></x  >",
    "<?pi x='1' y=\"\"?><a>&unknown; & AT&T; &#; &#65;&#x42;</a><b/>trailing",
    "<a><b><c><d><e f='&quot;&apos;'>deep</e></d></c></b></a>",
    "<\xC3\xA9l\xC3\xA8ve \xCE\xB1\xC2\xB7-1='v'>\xF0\x9F\x98\x80 \xE2\x82\xAC</\xC3\xA9l\xC3\xA8ve>",
};

const char* const kReaderFragments[] = {
    "<",         ">",        "&",   ";",  "\"",   "'",    "]]>",  "<!--",         "-->",
    "<![CDATA[", "</a>",     "<a>", "/>", "\xF0", "\x9F", "\xC3", "\xED\xA0\x80", "\r\n",
    "&#x",       "&#xD83D;", "=",   " ",  "<?",   "?>",   "<!D",  "&amp",
};

// Random byte flips, cuts, insertions, deletions and copies of a valid document.
std::string mutateReaderSeed(std::mt19937& random)
{
    const auto pick = [&random](std::size_t count)
    { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    std::string bytes = kReaderSeeds[pick(std::size(kReaderSeeds))];
    const std::size_t mutations = 1 + pick(4);
    for (std::size_t m = 0; m < mutations && !bytes.empty(); ++m)
    {
        const std::size_t at = pick(bytes.size());
        switch (pick(5))
        {
        case 0:
            bytes[at] = static_cast<char>(pick(256));
            break;
        case 1:
            bytes.resize(at);
            break;
        case 2:
            bytes.insert(at, kReaderFragments[pick(std::size(kReaderFragments))]);
            break;
        case 3:
            bytes.erase(at, 1 + pick(8));
            break;
        default:
            bytes.insert(pick(bytes.size()), bytes.substr(at, 1 + pick(16)));
            break;
        }
    }
    return bytes;
}

std::size_t readerMutationCount()
{
    const char* configured = std::getenv("RYN_XML_MUTATIONS");
    return configured != nullptr ? std::strtoul(configured, nullptr, 10) : 50000;
}

// Whatever the bytes, reading them in small pieces gives what decoding and parsing them whole
// gives, and reading never crashes or hangs.
TEST(DomXmlReader, MutatedDocumentsReadTheSameInPieces)
{
    std::mt19937 random(20261217);
    const std::size_t count = readerMutationCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::string bytes = mutateReaderSeed(random);
        const String text = ulvo::decodeMarkedText(65001, bytes.data(), bytes.size());
        Dom whole;
        const DomXmlParseResult expected = parseWhole(whole, text);
        Dom pieces;
        const DomXmlParseResult actual =
            readInPieces(pieces, bytes, std::uniform_int_distribution<std::size_t>(4, 24)(random));
        if (!text.empty())
            expectSameResult(actual, expected, bytes);
        ASSERT_EQ(dumpReaderTree(pieces), dumpReaderTree(whole)) << bytes;

        std::istringstream in(bytes);
        ulvo::DomXmlFormat quiet;
        quiet.setThrowOnError(false);
        Dom streamed;
        quiet.readStream(streamed, in);
    }
}

// The stream read with the format's code page, never throwing.
DomXmlParseResult readBytes(Dom& dom, const std::string& bytes, int codePage = 65001)
{
    std::istringstream in(bytes);
    ulvo::DomXmlFormat format;
    format.setThrowOnError(false);
    format.setCodePage(codePage);
    return format.readStream(dom, in);
}

std::string utf16Bytes(const std::wstring& text, bool bigEndian)
{
    std::string bytes;
    for (const wchar_t c : text)
    {
        const auto code = static_cast<std::uint32_t>(c);
        std::vector<std::uint16_t> units;
        if (code >= 0x10000)
            units = {static_cast<std::uint16_t>(0xD800 + ((code - 0x10000) >> 10)),
                     static_cast<std::uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF))};
        else
            units = {static_cast<std::uint16_t>(code)};
        for (const std::uint16_t unit : units)
        {
            const char high = static_cast<char>(unit >> 8);
            const char low = static_cast<char>(unit & 0xFF);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
    }
    return bytes;
}

// One document in every encoding the reader takes gives the same tree as the decoded text.
TEST(DomXmlReader, EveryEncodingGivesTheSameTree)
{
    const std::wstring text =
        L"<caf\u00E9 \u00E9t\u00E9='\u00FF &#xE9; \u20AC \U0001F600' \u03B1\u00B7-1=\"x\">"
        L"\u4E2D\u6587 \U00010348 &amp; \u00E9<\u00E9l\u00E8ve/><!--\u20AC-->"
        L"<![CDATA[\U0001F600]]></caf\u00E9>";
    Dom expected;
    ASSERT_TRUE(parseWhole(expected, String(text)).ok);
    const std::string utf8 = String(text).utf8_string();
    for (const std::size_t piece : {std::size_t(4), std::size_t(5), std::size_t(7), std::size_t(64 * 1024)})
    {
        Dom pieces;
        EXPECT_TRUE(readInPieces(pieces, utf8, piece).ok) << piece;
        EXPECT_EQ(dumpReaderTree(pieces), dumpReaderTree(expected)) << piece;
    }
    const struct
    {
        std::string bytes;
        int codePage;
    } encodings[] = {
        {utf8, 65001},
        {utf16Bytes(text, false), 1200},
        {utf16Bytes(text, true), 1201},
    };
    for (const auto& encoding : encodings)
    {
        Dom dom;
        EXPECT_TRUE(readBytes(dom, encoding.bytes, encoding.codePage).ok) << encoding.codePage;
        EXPECT_EQ(dumpReaderTree(dom), dumpReaderTree(expected)) << encoding.codePage;
    }

    // Latin-1 carries only the characters up to U+00FF.
    const std::wstring latin = L"<caf\u00E9 \u00E9t\u00E9='\u00FF \u00A0'>\u00C0 \u00E9<\u00F8/></caf\u00E9>";
    std::string latinBytes;
    for (const wchar_t c : latin)
        latinBytes += static_cast<char>(c);
    Dom latinExpected;
    ASSERT_TRUE(parseWhole(latinExpected, String(latin)).ok);
    Dom latinRead;
    EXPECT_TRUE(readBytes(latinRead, latinBytes, 28591).ok);
    EXPECT_EQ(dumpReaderTree(latinRead), dumpReaderTree(latinExpected));
}

// Invalid UTF-8 becomes U+FFFD as the code-page conversions make it, in names too (U+FFFD is a
// name character), and errors count characters, not bytes.
TEST(DomXmlReader, InvalidUtf8AndErrorPositions)
{
    const struct
    {
        std::string bytes;
        std::wstring tree;
        bool ok;
        int line;
        int column;
    } cases[] = {
        {"<a\xE2\x82>\xFF</a\xE2\x82>", L"(0(0(1a\uFFFD(2\uFFFD))))", true, 0, 0},
        {"<a>\xED\xA0\x80\xC0\xAF</a>", L"(0(0(1a(2\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD))))", true, 0, 0},
        {"<a v='\xF4\x90\x80\x80'/>", L"(0(0(1a v=\uFFFD\uFFFD\uFFFD\uFFFD)))", true, 0, 0},
        {"<a>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</a><", L"(0(0(1a(2\u00E9\u20AC\U0001F600))))", false, 1,
         11},
        {"<\xC3\xA9 x='\xFF'>\r\n\xE2\x82\xAC<<", L"(0(0(1\u00E9 x=\uFFFD(2 \u20AC))))", false, 2, 2},
        {"<\xCC\x80/>", L"(0(0))", false, 1, 1},
        {"<a>\xF0\x9F", L"(0(0(1a)))", false, 1, 4},
        {"\xEF\xBB\xBF<a/>", L"(0(0))", false, 1, 0},
        {"<a><![\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x", L"(0(0(1a)))", false, 1, 11},
    };
    for (const auto& c : cases)
    {
        for (const std::size_t piece : {std::size_t(4), std::size_t(64 * 1024)})
        {
            Dom dom;
            const DomXmlParseResult result = readInPieces(dom, c.bytes, piece);
            expectSameResult(result, DomXmlParseResult{c.ok, c.line, c.column}, c.bytes);
            EXPECT_EQ(dumpReaderTree(dom), c.tree) << c.bytes;
        }
    }
}

// Wide text keeps every character, also those UTF-8 has no place for.
TEST(DomXmlReader, WideTextKeepsEveryCharacter)
{
    std::wstring odd = L"a";
    for (const std::uint32_t code :
         {0xD800u, 0xDFFFu, 0xFFFEu, 0x10FFFFu, 0x110000u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        odd += static_cast<wchar_t>(code);
    Dom dom;
    ASSERT_TRUE(parseWhole(dom, String(L"<e v='" + odd + L"'>" + odd + L"<!--" + odd + L"--></e>")).ok);
    EXPECT_EQ(dumpReaderTree(dom), L"(0(0(1e v=" + odd + L"(2" + odd + L")(4" + odd + L"))))");
    // Those that are no name characters are refused in names at their place.
    const DomXmlParseResult refused = parseWhole(dom, String(L"<e" + odd + L"/>"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.column, 3);
}

// Values are stored as they are only when decoding would not change them; a reference, a control
// character or two spaces anywhere, eight-byte words apart or across them, are decoded.
TEST(DomXmlReader, ValuesDecodeWhereverTheirSpecialCharactersLie)
{
    const std::string specials[] = {"  ", "\t", "\n", "\r", "&amp;", "&#x41;", "\x01", "\xC3\xA9", " "};
    for (const std::string& special : specials)
    {
        for (std::size_t at = 0; at < 18; ++at)
        {
            const std::string value = std::string(at, 'x') + special + std::string(at % 5, 'y');
            Dom dom;
            ASSERT_TRUE(readBytes(dom, "<e v='" + value + "'>" + value + "</e>").ok) << value;
            const String expected =
                ulvo::DomXmlFormat::decodeText(String::FromUTF8(value.data(), value.size()));
            const ulvo::DomElement& e = *dom.document().childAt(0)->asElement();
            EXPECT_EQ(e.attribute("v"), expected) << value;
            if (e.hasChildren())
            {
                EXPECT_EQ(e.childAt(0)->asText()->text(), expected) << value;
            }
        }
    }
}

// Random values of references, white space and loose "&" and ";" read as the decoding of the
// format decodes them.
TEST(DomXmlReader, RandomValuesReadAsDecoded)
{
    const char* const pieces[] = {
        "&",
        ";",
        "&amp;",
        "&lt;",
        "&#x41;",
        "&#65;",
        "&#xD83D;",
        "&#xDE00;",
        "&#x20;",
        " ",
        "  ",
        "\t",
        "\r\n",
        "&lt",
        "x",
        "\xC3\xA9",
        "&cr;",
        "&lf;",
        "&tab;",
        "&nbsp;",
        "&#x 41;",
        "&unknown;",
        "&\xC3\xA9;",
        "&#x110000;",
        "&#;",
        "&euro;",
        "&#x1F600;",
        "&#-1;",
        "&#x0000000000000000000000000000000041;",
    };
    std::mt19937 random(20261218);
    for (int i = 0; i < 3000; ++i)
    {
        std::string value;
        const int count = std::uniform_int_distribution<int>(1, 8)(random);
        for (int k = 0; k < count; ++k)
            value += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
        Dom dom;
        ASSERT_TRUE(readBytes(dom, "<e v='" + value + "'/>").ok) << value;
        EXPECT_EQ(dom.document().childAt(0)->asElement()->attribute("v"),
                  ulvo::DomXmlFormat::decodeText(String::FromUTF8(value.data(), value.size())))
            << value;
    }
}

// Texts and values with long runs that decoding keeps, white space of every kind between them and
// references and wider characters among them read as the decoding of the format decodes them.
TEST(DomXmlReader, LongRunsReadAsDecoded)
{
    const char* const pieces[] = {"abcdefghijk", "0123",   " ",        "  ",           "\t", " \n\t", "\r\n",
                                  "&amp;",       "&#x20;", "\xC3\xA9", "\xE2\x82\xAC", "&",  ";"};
    std::mt19937 random(20261219);
    for (int i = 0; i < 2000; ++i)
    {
        std::string value = "v";
        const int count = std::uniform_int_distribution<int>(1, 12)(random);
        for (int k = 0; k < count; ++k)
            value += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
        Dom dom;
        ASSERT_TRUE(readBytes(dom, "<e v='" + value + "'>" + value + "</e>").ok) << value;
        const String expected = ulvo::DomXmlFormat::decodeText(String::FromUTF8(value.data(), value.size()));
        const ulvo::DomElement& e = *dom.document().childAt(0)->asElement();
        EXPECT_EQ(e.attribute("v"), expected) << value;
        ASSERT_TRUE(e.hasChildren()) << value;
        EXPECT_EQ(e.childAt(0)->asText()->text(), expected) << value;
    }
}

// Attributes of every name and value length, in either quote, read the same wherever their
// quotes and the next attribute fall in the bytes after the tag's name.
TEST(DomXmlReader, AttributesOfEveryLengthReadWhole)
{
    const std::string values[] = {"", "1", "km/h", "two words", "a &amp; b", "x  y", "caf\xC3\xA9"};
    for (std::size_t nameLength = 1; nameLength <= 16; ++nameLength)
    {
        for (const std::string& value : values)
        {
            for (std::size_t padding = 0; padding < 8; ++padding)
            {
                for (const char quote : {'"', '\''})
                {
                    const std::string name(nameLength, 'n');
                    const std::string padded = value + std::string(padding, 'p');
                    const std::string tag = "<e " + name + "=" + quote + padded + quote + " b=\"z\"" +
                                            (padding % 2 ? "/>" : "></e>");
                    Dom dom;
                    ASSERT_TRUE(readBytes(dom, tag).ok) << tag;
                    const ulvo::DomElement& e = *dom.document().childAt(0)->asElement();
                    const ulvo::DomElement::Attributes expected = {
                        {String(name),
                         ulvo::DomXmlFormat::decodeText(String::FromUTF8(padded.data(), padded.size()))},
                        {"b", "z"}};
                    EXPECT_EQ(e.attributes(), expected) << tag;
                }
            }
        }
    }
}

// Elements of one name mostly repeat the attribute names of the one before; a name given twice
// still replaces the first value wherever the names part from those before, also in a tag cut by
// the end of a piece.
TEST(DomXmlReader, AttributesRepeatedAfterElementsOfTheSameName)
{
    const std::string bytes = "<r><e a='1' b='2' c='3'/><e a='4' b='5' a='6' c='7'/><e b='8' a='9' b='10'/>"
                              "<e a='1' b='2' c='3' d='4' c='5' a='6'/><e a='x' a='y'/></r>";
    using Attributes = ulvo::DomElement::Attributes;
    const Attributes expected[] = {
        {{"a", "1"}, {"b", "2"}, {"c", "3"}},
        {{"a", "6"}, {"b", "5"}, {"c", "7"}},
        {{"b", "10"}, {"a", "9"}},
        {{"a", "6"}, {"b", "2"}, {"c", "5"}, {"d", "4"}},
        {{"a", "y"}},
    };
    for (const std::size_t piece : {std::size_t(4), std::size_t(9), std::size_t(64 * 1024)})
    {
        Dom dom;
        ASSERT_TRUE(readInPieces(dom, bytes, piece).ok);
        const ulvo::DomComposite& root = *dom.document().childAt(0)->asComposite();
        ASSERT_EQ(root.childCount(), std::size(expected));
        for (std::size_t i = 0; i < std::size(expected); ++i)
            EXPECT_EQ(root.childAt(i)->asElement()->attributes(), expected[i]) << i << " " << piece;
    }
}

// A name of one-byte characters beyond ASCII is not taken for the name whose UTF-8 bytes its
// characters happen to be: "x\u00C2\u00B7" after "x\u00B7" (bytes 78 C2 B7), and the other way round.
TEST(DomXmlReader, NamesBeyondAsciiStayApartFromTheirBytes)
{
    const std::string bytes = "<r><e x\xC3\x82\xC2\xB7='1'/><e x\xC2\xB7='2'/><e x\xC3\x82\xC2\xB7='3'/></r>";
    Dom dom;
    ASSERT_TRUE(readBytes(dom, bytes).ok);
    const ulvo::DomComposite& root = *dom.document().childAt(0)->asComposite();
    const String names[] = {L"x\u00C2\u00B7", L"x\u00B7", L"x\u00C2\u00B7"};
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(root.childAt(i)->asElement()->attributes().front().first, names[i]) << i;
}

// Names that share their start, their end or all but one character stay apart, however many
// there are.
TEST(DomXmlReader, ManyNamesStayApart)
{
    std::vector<std::string> names;
    for (std::size_t length = 1; length <= 20; ++length)
    {
        const std::string base(length, 'n');
        names.push_back(base);
        for (std::size_t at = 0; at < length; ++at)
        {
            std::string changed = base;
            changed[at] = 'm';
            names.push_back(changed);
        }
    }
    std::string bytes = "<root>";
    for (std::size_t i = 0; i < names.size(); ++i)
        bytes += "<" + names[i] + " " + names[i] + "='" + std::to_string(i) + "' " +
                 names[(i + 1) % names.size()] + "='next'/>";
    bytes += "</root>";
    Dom dom;
    ASSERT_TRUE(readBytes(dom, bytes).ok);
    const ulvo::DomComposite& root = *dom.document().childAt(0)->asComposite();
    ASSERT_EQ(root.childCount(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const ulvo::DomElement& e = *root.childAt(i)->asElement();
        EXPECT_EQ(e.name(), String(names[i]));
        const ulvo::DomElement::Attributes expected = {{names[i], std::to_string(i)},
                                                       {names[(i + 1) % names.size()], "next"}};
        EXPECT_EQ(e.attributes(), expected) << names[i];
    }
}

} // namespace
