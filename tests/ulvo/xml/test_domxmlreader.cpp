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

} // namespace
