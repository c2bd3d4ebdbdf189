/*
 * Checks how documents are turned into XML and back, in text and in byte streams. The helpers
 * carry most tests: written() turns a tree into bytes and also has them checked by xmllint where
 * it is installed, read() and parse() go the other way. Round trips compare the values that come
 * back, while other tests pin the exact characters written, the position reported for bad input,
 * the encodings and the nesting limit. Streams and texts differ in two ways that matter here: by
 * default a failed stream read throws, and a text parse adds to the tree it is given.
 */
#include "ulvo_domxml.h"
#include "ulvo_fs_file.h"

#include "test_fs_support.h"

#include <gtest/gtest.h>

#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <vector>

using namespace ulvo;

namespace
{

// Runs the program once and keeps the answer for the whole process, since written() asks on every
// call. Without xmllint the tests still run, with the outside check left out.
bool haveXmllint()
{
    static const bool found = testsupport::runProgram({"xmllint", "--version"}, "/tmp") == 0;
    if (!found)
    {
        // The comma expression prints and then yields true. As the initializer of a static it runs
        // once, so the notice appears a single time.
        static const bool told = (std::cerr << "xmllint not installed: written files are not checked by a "
                                               "standard XML reader\n",
                                  true);
        (void)told;
    }
    return found;
}

// A standard XML reader must accept everything the writer produces.
void expectStandardXml(const std::string& bytes)
{
    if (!haveXmllint())
        return;
    const testsupport::TempFolder folder;
    const std::string path = folder / "written.xml";
    fs::writeFile(path, bytes.data(), bytes.size());
    // A refusal is recorded without stopping the test, and the bytes are shown with it.
    EXPECT_EQ(testsupport::runProgram({"xmllint", "--noout", path}, folder.path().string()), 0) << bytes;
}

// Output passed through here must be legal for any XML reader, not just for the one in this
// library. A test that writes something else has to use another way, such as toString().
std::string written(const Dom& dom, const DomXmlFormat& format = DomXmlFormat())
{
    std::ostringstream out;
    format.writeStream(dom, out);
    expectStandardXml(out.str());
    return out.str();
}

// The stream read replaces what the tree held, so a test can use one Dom for several reads.
DomXmlParseResult read(Dom& dom, const std::string& bytes, DomXmlFormat format = DomXmlFormat())
{
    std::istringstream in(bytes);
    return format.readStream(dom, in);
}

DomXmlParseResult parse(Dom& dom, const String& text)
{
    // parseText adds to the existing children, so the tree is emptied first and documentElement()
    // then finds the new content.
    dom.clear();
    return DomXmlFormat().parseText(dom, text);
}

// The first child must exist and be an element, because neither pointer is checked. Tests
// therefore assert a successful read before calling this.
const DomElement& documentElement(const Dom& dom)
{
    return *dom.document().childAt(0)->asElement();
}

// Texts whose every character must come back after writing and reading.
const String kTexts[] = {
    "plain",
    "two  spaces",
    "   three",
    "line\nfeed",
    "crlf\r\nand\ttab",
    "\n",
    " ",
    " lead",
    "trail ",
    "&lt;",
    "&amp;lt;",
    "<tag> & \"double\" 'single'",
    L"\u00E9\u20AC\u00A0\u00FF",
    L"\U0001F600 \U00010348",
    "]]>",
    "AT&T; x",
};

// The width of 2 shows with spaces, two per level; with tabs the output has one tab per level.
DomXmlFormat withLineBreaks(bool tabs)
{
    DomXmlFormat format;
    format.setLineBreaks(true);
    format.setUseTabs(tabs);
    format.setIndentWidth(2);
    return format;
}

// The writer names this code page ISO-8859-1 in the declaration, and writes characters it can't
// hold as references.
DomXmlFormat latin1()
{
    DomXmlFormat format;
    format.setCodePage(28591);
    return format;
}

class RoundTrip : public ::testing::TestWithParam<const char*>
{
protected:
    static DomXmlFormat format()
    {
        // Copied into a std::string so that the comparisons below look at the characters and not
        // at the pointers.
        const std::string name = GetParam();
        if (name == "Tabs")
            return withLineBreaks(true);
        if (name == "Spaces")
            return withLineBreaks(false);
        if (name == "Latin1")
            return latin1();
        // Reached for Compact, the plain default format. A new name in the list of values also
        // ends up here until it gets its own branch.
        return DomXmlFormat();
    }
};

TEST_P(RoundTrip, TextsAndAttributesComeBackAsWritten)
{
    for (const String& value : kTexts)
    {
        Dom dom;
        DomElement* top = dom.document().appendChild(new DomElement("r"));
        top->setAttribute("v", value);
        // The value goes in as an attribute, as the lone text of an element, and as text in front
        // of a sibling element. With line breaks on, layout must not leak into the values compared
        // below.
        top->appendChild(new DomElement("only"))->appendChild(new DomText(value));
        DomElement* mixed = top->appendChild(new DomElement("mixed"));
        mixed->appendChild(new DomText(value));
        mixed->appendChild(new DomElement("e"))->setAttribute("w", value);

        Dom back;
        // Writer and reader get the same format, and the assertion matters because the lines after
        // it dereference the nodes they look up.
        ASSERT_TRUE(read(back, written(dom, format()), format()).ok) << value;
        const DomElement& r = documentElement(back);
        EXPECT_EQ(r.attribute("v"), value);
        EXPECT_EQ(r.findElement("only")->childAt(0)->asText()->text(), value);
        EXPECT_EQ(r.findElement("mixed/e")->attribute("w"), value);
    }
}

// The parameter doubles as the test's name suffix, so it may contain just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::Values("Compact", "Tabs", "Spaces", "Latin1"),
                         [](const auto& info) { return std::string(info.param); });

TEST(DomXml, ControlCharactersSurviveOurOwnReader)
{
    const String text = String(L"a\x01") + String(L"\x1B b");
    Dom dom;
    dom.document().appendChild(new DomElement("r"))->setAttribute("v", text);
    // Uses toString() and not written(), because XML 1.0 forbids these characters even as
    // references and xmllint would refuse them.
    const String xml = dom.toString();
    EXPECT_NE(xml.find("&#x1;&#x1B;"), String::npos);
    Dom back;
    ASSERT_TRUE(back.parse(xml).ok);
    EXPECT_EQ(documentElement(back).attribute("v"), text);
}

TEST(DomXml, WrittenForms)
{
    Dom dom;
    DomElement* r = dom.document().appendChild(new DomElement("r"));
    r->setAttribute("q", "say \"hi\"\n");
    r->appendChild(new DomElement("t"))->appendChild(new DomText(L"\"caf\u00E9\" \u20AC"));
    // Comments are left out of the output, as the expected strings show.
    r->appendChild(new DomComment("gone"));
    // The text contains the mark that ends a CDATA section. The writer ends the section after the
    // two brackets and opens another for the rest.
    r->appendChild(new DomCDATA("x]]>y"));
    EXPECT_EQ(written(dom), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"
                            "<r q=\"say &quot;hi&quot;&#xA;\"><t>\"caf\xC3\xA9\" \xE2\x82\xAC</t>"
                            "<![CDATA[x]]]]><![CDATA[>y]]></r>");
    // In this code page the accented letter is the single byte E9, while the euro sign doesn't fit
    // and becomes &#x20AC;. The CDATA split stays the same.
    EXPECT_EQ(written(dom, latin1()), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\" ?>"
                                      "<r q=\"say &quot;hi&quot;&#xA;\"><t>\"caf\xE9\" &#x20AC;</t>"
                                      "<![CDATA[x]]]]><![CDATA[>y]]></r>");
}

TEST(DomXml, ValuesNeedingNoReferenceAreWrittenAsTheyAre)
{
    // One value with its two expected spellings. They differ for the double quote alone, which
    // needs a reference inside an attribute but not in a text.
    struct Case
    {
        const wchar_t* value;
        const wchar_t* attribute;
        const wchar_t* text;
    };
    // A space stays plain between two other characters. It becomes a reference at either end or
    // after another space, where the reader would otherwise collapse it: two spaces between
    // letters give one plain space and one &#x20;.
    const Case cases[] = {
        {L"a b", L"a b", L"a b"},
        {L"a  b", L"a &#x20;b", L"a &#x20;b"},
        {L" a", L"&#x20;a", L"&#x20;a"},
        {L"a ", L"a&#x20;", L"a&#x20;"},
        {L" ", L"&#x20;", L"&#x20;"},
        {L"   ", L"&#x20;&#x20;&#x20;", L"&#x20;&#x20;&#x20;"},
        {L"a\tb\n", L"a&#x9;b&#xA;", L"a&#x9;b&#xA;"},
        {L"x\"y'z", L"x&quot;y'z", L"x\"y'z"},
        {L"<&>", L"&lt;&amp;&gt;", L"&lt;&amp;&gt;"},
        {L"\u00E9\U0001F600", L"\u00E9\U0001F600", L"\u00E9\U0001F600"},
        {L"", L"", L""},
    };
    // In the empty case the element still has a child, an empty text, so a separate end tag is
    // expected and not the short form.
    for (const Case& c : cases)
    {
        DomElement element("e");
        element.setAttribute("v", c.value);
        element.appendChild(new DomText(c.value));
        String text;
        DomXmlFormat().nodeToText(element, text);
        EXPECT_EQ(text, "<e v=\"" + String(c.attribute) + "\">" + String(c.text) + "</e>") << String(c.value);
    }
}

TEST(DomXml, DocumentsLongerThanTheWritersChunksAreWrittenWhole)
{
    // Short pieces across many chunk ends, and one value longer than a chunk.
    Dom dom;
    DomElement* r = dom.document().appendChild(new DomElement("r"));
    // The expected text grows beside the tree. The 3000 short elements come to 37890 characters:
    // nine fixed ones each, plus 10890 digits in all.
    String expected = "<r>";
    for (int i = 0; i < 3000; ++i)
    {
        const String value = String::number(i);
        r->appendChild(new DomElement("e"))->setAttribute("n", value);
        expected += "<e n=\"" + value + "\"/>";
    }
    const String longValue(std::wstring(20000, L'\u00E9'));
    r->appendChild(new DomElement("long"))->setAttribute("v", longValue);
    expected += "<long v=\"" + longValue + "\"/></r>";
    String text;
    // Writes the children of the document without an XML declaration, which is why the expected
    // text starts with the element.
    DomXmlFormat().contentToText(dom.document(), text);
    EXPECT_EQ(text, expected);
}

TEST(DomXml, RandomAttributeValuesComeBackAsSet)
{
    // Each character is one the writer may have to escape or mark, or a plain one.
    const wchar_t alphabet[] = L"a  \t\n\r\"'&<>\u00E9\U0001F600";
    // A fixed seed gives the same 400 values on every run, so a failure can be repeated.
    std::mt19937 random(7);
    Dom dom;
    DomElement* r = dom.document().appendChild(new DomElement("r"));
    std::vector<String> values;
    for (int i = 0; i < 400; ++i)
    {
        std::wstring value;
        // Lengths run from 0 to 7, so empty values occur too. The size less one leaves out the
        // terminating null, and the space stands twice in the alphabet to make runs of spaces
        // likelier.
        for (std::size_t n = random() % 8; n != 0; --n)
            value += alphabet[random() % (std::size(alphabet) - 1)];
        values.emplace_back(value);
        r->appendChild(new DomElement("e"))->setAttribute("v", values.back());
    }
    Dom back;
    ASSERT_TRUE(read(back, written(dom)).ok);
    const DomElement& top = documentElement(back);
    // Must hold before the loop, which dereferences a child for each value.
    ASSERT_EQ(top.childCount(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(top.childAt(i)->asElement()->attribute("v"), values[i]) << i;
}

TEST(DomXml, LayoutWithLineBreaks)
{
    Dom dom;
    DomElement* recent = dom.document().appendChild(new DomElement("recent_files"));
    recent->setAttribute("last_file", "/data/b.vmf");
    DomElement* files = recent->appendChild(new DomElement("files"));
    files->setAttribute("length", "2");
    files->appendChild(new DomElement("item"))->appendChild(new DomText("/data/a.vmf"));
    files->appendChild(new DomElement("item"))->appendChild(new DomText("/data/b.vmf"));
    // An element that holds just a text stays on one line, since a break inside it would become
    // part of the text. Elements that hold elements are spread out and indented.
    EXPECT_EQ(written(dom, withLineBreaks(false)),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<recent_files last_file=\"/data/b.vmf\">\n"
              "  <files length=\"2\">\n"
              "    <item>/data/a.vmf</item>\n"
              "    <item>/data/b.vmf</item>\n"
              "  </files>\n"
              "</recent_files>\n");
    DomXmlFormat tabs = withLineBreaks(true);
    String text;
    // Indentation counts from the node that is written: files lies one level down in the tree but
    // starts at the margin here, and no declaration comes before it.
    tabs.nodeToText(*files, text);
    EXPECT_EQ(text,
              "<files length=\"2\">\n\t<item>/data/a.vmf</item>\n\t<item>/data/b.vmf</item>\n</files>\n");
}

TEST(DomXml, TextsWrittenAsStored)
{
    Dom dom;
    DomElement* r = dom.document().appendChild(new DomElement("r"));
    DomText* markup = r->appendChild(new DomElement("html"))->appendChild(new DomText("<i>x</i> &amp;"));
    // Goes out as it is stored, so the author of the text answers for its markup: the i tags stay
    // tags and &amp; is not escaped a second time.
    markup->setEscaped(false);
    DomText* verbatim = r->appendChild(new DomElement("pre"))->appendChild(new DomText("a  b\n"));
    // Keeps the double space and the line feed as plain characters. As the text ends with a line
    // feed, the end tag starts a new line and gets the indentation of its element.
    verbatim->setVerbatim(true);
    EXPECT_EQ(written(dom, withLineBreaks(false)),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<r>\n"
              "  <html><i>x</i> &amp;</html>\n"
              "  <pre>a  b\n"
              "  </pre>\n"
              "</r>\n");
}

TEST(DomXml, DecodeText)
{
    // Plain white space collapses to one space, while spaces given as references all survive.
    // Decoding makes a single pass, so &amp;lt; gives &lt; and no further. What isn't a known
    // reference stays as typed. Two surrogate references join into one character: D83D and DE00
    // give 10000 + 3D * 400 + 200 = 1F600, all in hexadecimal.
    const struct
    {
        String input;
        String expected;
    } cases[] = {
        {"a \n\t  b", "a b"},
        {"&amp;lt;", "&lt;"},
        {"&lt;&gt;&quot;&apos;&amp;", "<>\"'&"},
        {"&#x20;&#x20;&#32;", "   "},
        {"&cr;&lf;&tab;&nbsp;", "\r\n\t "},
        {"&eacute;&euro;", L"\u00E9\u20AC"},
        {"a & b &amp; c", "a & b & c"},
        {"AT&T", "AT&T"},
        {"x&unknown;y&#;", "x&unknown;y&#;"},
        {"&#xD83D;&#xDE00;", L"\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DomXmlFormat::decodeText(c.input), c.expected) << c.input;
}

TEST(DomXml, EscapeHelpers)
{
    const DomXmlFormat format;
    // This helper follows the writer's rules for texts: quotes stay, and spaces that would be lost
    // become &#x20;.
    EXPECT_EQ(format.escapeText(" a  b \"q\" 'x' <\n"), "&#x20;a &#x20;b \"q\" 'x' &lt;&#xA;");
    EXPECT_EQ(format.escapeText(""), "");
    // The static helper differs: it also escapes both kinds of quote and marks spaces with &nbsp;.
    // Of the two spaces after "both", the first stays plain and the last is marked.
    const struct
    {
        const wchar_t* text;
        const wchar_t* escaped;
    } cases[] = {
        {L"it's <\u00E9>", L"it&apos;s &lt;\u00E9&gt;"},
        {L"\"a\" & b", L"&quot;a&quot; &amp; b"},
        {L" lead", L"&nbsp;lead"},
        {L"trail ", L"trail&nbsp;"},
        {L" both  ", L"&nbsp;both &nbsp;"},
        {L" ", L"&nbsp;"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DomXmlFormat::escapeXmlText(c.text), ulvo::String(c.escaped)) << ulvo::String(c.text);
}

TEST(DomXml, ReaderResults)
{
    // Line and column are 0 on success. The reader is lenient about a wrong end tag, several top
    // elements, trailing text and unquoted values, but not about input that stops inside an open
    // element. Lines count from 1 at each line feed. A lone carriage return starts no line and
    // adds no column, so the case with two of them reports column 2.
    const struct
    {
        String text;
        bool ok;
        int line;
        int column;
    } cases[] = {
        {"", false, 1, 0},
        {"<a/>", true, 0, 0},
        {"<a></b>", true, 0, 0},
        {"<a/><b/>trailing", true, 0, 0},
        {"<?pi x='1'?> <!DOCTYPE a> <a x=1 y='2'z=\"3\"/>", true, 0, 0},
        {"<a>\n<b>", false, 2, 3},
        {"<a>\r\n<b<", false, 2, 2},
        {"<a\r\r<", false, 1, 2},
        {"<a/><b", false, 1, 6},
        {"<a><!-- open", false, 1, 12},
        {"</a>", false, 1, 4},
        {"<?xml?><a/>", false, 1, 6},
    };
    for (const auto& c : cases)
    {
        // A fresh tree for each case, so nothing carries over from one that failed halfway.
        Dom dom;
        const DomXmlParseResult result = parse(dom, c.text);
        EXPECT_EQ(result.ok, c.ok) << c.text;
        EXPECT_EQ(result.line, c.line) << c.text;
        EXPECT_EQ(result.column, c.column) << c.text;
    }
}

TEST(DomXml, ParsedTree)
{
    Dom dom;
    // Covers the three ways to give a value: single quotes, double quotes and none, the last
    // ending at the space.
    ASSERT_TRUE(parse(dom, "<a x='1' y=\"\" z=v >one<!--c-->two<![CDATA[p]]><![CDATA[q]]>"
                           "<b/>  <c></c></a>")
                    .ok);
    const DomElement& a = documentElement(dom);
    EXPECT_EQ(a.attribute("x"), "1");
    EXPECT_EQ(a.attribute("z"), "v");
    bool found = false;
    // An attribute with an empty value is still found; the flag tells it from a missing one.
    EXPECT_EQ(a.attribute("y", &found), "");
    EXPECT_TRUE(found);
    // The six are text, comment, text, CDATA, b and c. The two spaces between b and c make no
    // node.
    ASSERT_EQ(a.childCount(), 6u);
    EXPECT_EQ(a.childAt(0)->asText()->text(), "one");
    EXPECT_EQ(a.childAt(1)->asComment()->text(), "c");
    EXPECT_EQ(a.childAt(2)->asText()->text(), "two");
    // Adjoining sections are joined into one node, so a section the writer had to split comes back
    // whole.
    EXPECT_EQ(a.childAt(3)->asCDATA()->text(), "pq");
    EXPECT_EQ(a.childAt(4)->asElement()->name(), "b");
    EXPECT_FALSE(a.childAt(5)->hasChildren());
}

TEST(DomXml, DeeplyNestedDocumentsAreRefused)
{
    const auto nested = [](int depth)
    {
        String text;
        for (int i = 0; i < depth; ++i)
            text += "<n>";
        for (int i = 0; i < depth; ++i)
            text += "</n>";
        return text;
    };
    Dom dom;
    // 1000 levels are the most that is accepted. Both depths are tested so that a shift of the
    // limit by one is noticed.
    EXPECT_TRUE(parse(dom, nested(1000)).ok);
    const DomXmlParseResult refused = parse(dom, nested(1001));
    EXPECT_FALSE(refused.ok);
    // A thousand tags of three characters fill 3000 columns, and the refused tag adds the two
    // before its closing bracket: 3002.
    EXPECT_EQ(refused.column, 1001 * 3 - 1);
}

TEST(DomXml, WithoutEscapingNothingIsDecoded)
{
    DomXmlFormat raw;
    // Turns the conversion off in both directions. The reference is neither decoded on reading nor
    // escaped again on writing, and the spaces and the line feed stay, so the element comes out as
    // it went in.
    raw.setEscape(false);
    Dom dom;
    ASSERT_TRUE(raw.parseText(dom, "<a v='x &amp;  y'>a\nb</a>").ok);
    EXPECT_EQ(documentElement(dom).attribute("v"), "x &amp;  y");
    EXPECT_EQ(documentElement(dom).childAt(0)->asText()->text(), "a\nb");
    String text;
    raw.writeText(dom, text);
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><a v=\"x &amp;  y\">a\nb</a>");
}

TEST(DomXml, StreamEncodings)
{
    Dom dom;
    // With no declaration and the default format, the two bytes are read as UTF-8.
    ASSERT_TRUE(read(dom, "<a v=\"\xC3\xA9\"/>").ok);
    EXPECT_EQ(documentElement(dom).attribute("v"), L"\u00E9");

    // The declaration wins over the default of the format: the single byte E9 would not be valid
    // UTF-8.
    ASSERT_TRUE(read(dom, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xE9\"/>").ok);
    EXPECT_EQ(documentElement(dom).attribute("v"), L"\u00E9");

    // Here no declaration exists, so the code page of the format decides.
    ASSERT_TRUE(read(dom, "<a v=\"\xE9\"/>", latin1()).ok);
    EXPECT_EQ(documentElement(dom).attribute("v"), L"\u00E9");

    ASSERT_TRUE(read(dom, "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n<a/>", latin1()).ok);
    EXPECT_EQ(documentElement(dom).name(), "a");

    ASSERT_TRUE(read(dom, "").ok);
    EXPECT_FALSE(dom.document().hasChildren());
}

TEST(DomXml, StreamErrors)
{
    Dom dom;
    const std::string bad = "<?xml version=\"1.0\"?>\n<a>\n<b<";
    try
    {
        read(dom, bad);
        // Reached when the read doesn't throw, which by default it must.
        FAIL() << "no exception";
    }
    catch (const DomXmlException& e)
    {
        // The message carries the same numbers as a parse result. On the third line two characters
        // come before the bracket that doesn't belong there.
        EXPECT_EQ(e.message(), "Parse failed at line: 3, column: 2");
    }
    // What was read before the error stays in the tree, so callers that catch the exception must
    // not take the tree for complete or empty.
    EXPECT_EQ(documentElement(dom).name(), "a");

    DomXmlFormat quiet;
    // With this off, the same input reports its failure through the result alone, so the caller
    // has to check it.
    quiet.setThrowOnError(false);
    const DomXmlParseResult result = read(dom, bad, quiet);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, 3);

    std::ostringstream broken;
    // The stream is already failed before the call; the writer must report that and not return as
    // if the document had been saved.
    broken.setstate(std::ios::badbit);
    EXPECT_THROW(DomXmlFormat().writeStream(dom, broken), Exception);
}

TEST(DomXml, DocumentShortcuts)
{
    DomPtr dom(new Dom);
    ASSERT_TRUE(dom->parse("<a><b x='1'>t</b></a>").ok);
    // The member parse replaces the tree, even when it fails: the b element from before is gone
    // and the unfinished a is what remains.
    EXPECT_FALSE(dom->parse("<a>").ok);
    EXPECT_EQ(dom->toString(), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><a/>");
    // The static function adds to the document instead, so c becomes its second child.
    ASSERT_TRUE(Dom::parseText(*dom, "<c/>").ok);
    EXPECT_EQ(dom->document().childCount(), 2u);

    // Filled beforehand to show that toText replaces the string and doesn't append to it;
    // contentToText below does the same.
    String text = "old";
    Dom::toText(*dom->document().childAt(1), text);
    EXPECT_EQ(text, "<c/>");
    DomXmlFormat().contentToText(dom->document(), text);
    EXPECT_EQ(text, "<a/><c/>");
    EXPECT_EQ(writeDomXml(*dom), dom->toString());
}

} // namespace
