/*
 * Checks the XML push tokenizer in two ways: unit by unit through feed(), and through
 * tokenizeGpsTrackText(), which also demands that the document is finished. tokenize() widens an
 * input string, feeds it in and stops at the first refused index, while a recording handler turns
 * the events into strings; readsWhole() gives the same input to the reader and keeps only its
 * verdict. The tables compare refused index, events and depth. Later tests cover the reported
 * position and a file cut at each offset.
 */
#include "track_gpsfilereader.h"
#include "track_xmlpushtokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Every event as one line, with the text of its range.
class RecordingHandler : public ryn::IXmlPushHandler
{
public:
    // Only a view is kept, so the string behind it must outlive the handler. It must also be the
    // text the tokenizer reads, since ranges are turned back into characters through it.
    explicit RecordingHandler(std::u16string_view text) : m_text(text) {}

    // Each callback tags its range with a kind of its own, so a sequence of calls compares as a
    // list of strings. For <a x=''/> the list is start(a), name(x), value(), end().
    void startElement(ryn::XmlRange name) override { add("start", name); }
    void attributeName(ryn::XmlRange name) override { add("name", name); }
    void attributeValue(ryn::XmlRange value) override { add("value", value); }
    void endElement(ryn::XmlRange name) override { add("end", name); }
    void text(ryn::XmlRange text) override { add("text", text); }
    void cdata(ryn::XmlRange content) override { add("cdata", content); }

    std::vector<std::string> events;

private:
    void add(const char* kind, ryn::XmlRange range)
    {
        const std::u16string_view units = range.in(m_text);
        // Narrows each unit to one char, undoing the widening in units(). An empty range leaves a
        // bare pair of brackets, as in end() for an empty-element tag.
        events.push_back(std::string(kind) + "(" + std::string(units.begin(), units.end()) + ")");
    }

    std::u16string_view m_text;
};

struct Tokenized
{
    std::vector<std::string> events;
    // The first rejected unit, or npos.
    std::size_t rejectedAt = std::string::npos;
    // Elements still open where feeding stopped; 0 after a balanced document.
    int depth = 0;
};

// One unit per byte, with no UTF-8 decoding, so an index into the result is also the byte offset
// in the literal. The two bytes of an accented letter become two units, and the handler narrows
// them to the same bytes again.
std::u16string units(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

Tokenized tokenize(const std::string& ascii)
{
    const std::u16string text = units(ascii);
    RecordingHandler handler(text);
    ryn::XmlPushTokenizer tokenizer(handler, text);
    Tokenized result;
    // feed() takes an index, not a character, and answers 0 for a unit it accepts. Events and
    // depth are those reached when the first other answer comes.
    for (std::size_t at = 0; at < text.size(); ++at)
        if (tokenizer.feed(at) != 0)
        {
            result.rejectedAt = at;
            break;
        }
    result.events = handler.events;
    result.depth = tokenizer.depth();
    return result;
}

bool readsWhole(const std::string& ascii)
{
    const std::u16string text = units(ascii);
    RecordingHandler handler(text);
    return ryn::tokenizeGpsTrackText(text, handler);
}

struct RejectCase
{
    const char* row;
    const char* input;
    // Zero-based index of the unit that feed() refuses; the units before it must all be accepted.
    std::size_t rejectedAt;
};

// One input for each row of the state table that rejects, and for the forms left open to us.
TEST(XmlPushTokenizer, RejectsAtTheUnitEachStateCannotTake)
{
    // The index is where the input is refused, not always where it goes wrong. In
    // <a><![CDATX[x]]></a> the X at 10 still passes and the [ at 11 is refused, because the
    // keyword is judged at its sixth unit. In </a><a> the end tag is refused at its >, index 3, as
    // no element is open.
    const RejectCase cases[] = {
        {"text before the root", "x<a/>", 0},
        {"white space after <", "< a/>", 1},
        {"digit after <", "<1a/>", 1},
        {"no target after <?", "<? x?>", 2},
        {"bad unit in the target", "<?x* a='1'?>", 3},
        {"bad unit in the pseudo-attributes", "<?x *?>", 4},
        {"bad unit in a pseudo-attribute name", "<?x a*='1'?>", 5},
        {"pseudo-attribute without =", "<?x a b='1'?>", 6},
        {"unquoted pseudo-attribute value", "<?x a=1?>", 6},
        {"< opening a pseudo-attribute value", "<?x a='<'?>", 7},
        {"< inside a pseudo-attribute value", "<?x a='1<'?>", 8},
        {"bad unit after <!", "<!*>", 2},
        {"bad unit in an element name", "<a*/>", 2},
        {"bad unit in a tag", "<a */>", 3},
        {"bad unit in an attribute name", "<a b*='1'/>", 4},
        {"attribute without =", "<a b c='1'/>", 5},
        {"> where a value starts", "<a b=>", 5},
        {"< where a value starts", "<a b=<'1'/>", 5},
        {"unquoted attribute value", "<a b=1/>", 5},
        {"/ not followed by >", "<a/ >", 3},
        {"bad unit after </", "<a></ a>", 5},
        {"bad unit in an end tag name", "<a></a*>", 6},
        {"bad unit after an end tag name", "<a></a b>", 7},
        {"another keyword after <![, at its sixth unit", "<a><![CDATX[x]]></a>", 11},
        {"a single dash after <!", "<!-x-->", 3},
        {"two dashes inside a comment", "<!-- a -- b -->", 9},
        {"an end tag with nothing open", "</a><a>", 3},
    };
    for (const RejectCase& c : cases)
    {
        const Tokenized result = tokenize(c.input);
        EXPECT_EQ(result.rejectedAt, c.rejectedAt) << c.row << ": " << c.input;
        // A refused unit must fail the reader too, whatever follows it.
        EXPECT_FALSE(readsWhole(c.input)) << c.row;
    }
}

struct EventCase
{
    const char* what;
    const char* input;
    std::vector<std::string> events;
};

TEST(XmlPushTokenizer, ReportsWhatTheDocumentHolds)
{
    // What is left out matters as much as what is listed: declarations, processing instructions,
    // comments, the document type and white space alone raise no event. Text is passed on raw,
    // with references unexpanded and outer spaces kept. In the CDATA ending x]]]> the last two
    // brackets close the section, so the first belongs to the content.
    const EventCase cases[] = {
        {"declaration and white space before the root",
         "<?xml version=\"1.0\" encoding='UTF-8'?>\n  <gpx></gpx>\n",
         {"start(gpx)", "end(gpx)"}},
        {"empty-element tag", "<a/>", {"start(a)", "end()"}},
        {"quotes of both kinds, each holding the other",
         "<a x='say \"hi\"' y=\"it's\"></a>",
         {"start(a)", "name(x)", "value(say \"hi\")", "name(y)", "value(it's)", "end(a)"}},
        {"empty value and white space around =", "<a x = ''/>", {"start(a)", "name(x)", "value()", "end()"}},
        {"only spaces", "<a>   </a>", {"start(a)", "end(a)"}},
        {"spaces around text", "<a> b </a>", {"start(a)", "text( b )", "end(a)"}},
        {"raw references", "<a>&amp;&#65;</a>", {"start(a)", "text(&amp;&#65;)", "end(a)"}},
        {"brackets before the end of CDATA", "<a><![CDATA[x]]]></a>", {"start(a)", "cdata(x])", "end(a)"}},
        {"markup inside CDATA", "<a><![CDATA[<b>]>]]></a>", {"start(a)", "cdata(<b>]>)", "end(a)"}},
        {"empty CDATA", "<a><![CDATA[]]></a>", {"start(a)", "cdata()", "end(a)"}},
        {"document type declaration", "<!DOCTYPE gpx SYSTEM \"gpx.dtd\"><gpx/>", {"start(gpx)", "end()"}},
        {"comment after the start tag", "<a><!-- c -->d</a>", {"start(a)", "text(d)", "end(a)"}},
        {"comment splitting text", "<a>b<!-- c -->d</a>", {"start(a)", "text(b)", "text(d)", "end(a)"}},
        {"dashes closing a comment", "<!----><a/>", {"start(a)", "end()"}},
        {"white space in an end tag", "<a></a  >", {"start(a)", "end(a)"}},
        {"processing instruction inside the root", "<a><?pi x='1'?>t</a>", {"start(a)", "text(t)", "end(a)"}},
        {"processing instruction without data", "<?pi?><a/>", {"start(a)", "end()"}},
        {"names beyond ASCII", "<\xC3\xA9l/>", {"start(\xC3\xA9l)", "end()"}},
        {"text and elements after the root",
         "<a/>t<b/>",
         {"start(a)", "end()", "text(t)", "start(b)", "end()"}},
    };
    for (const EventCase& c : cases)
    {
        const Tokenized result = tokenize(c.input);
        // The events alone would not show a refusal that comes after the last of them.
        EXPECT_EQ(result.rejectedAt, std::string::npos) << c.what;
        EXPECT_EQ(result.events, c.events) << c.what;
        EXPECT_EQ(result.depth, 0) << c.what;
    }
}

TEST(XmlPushTokenizer, DepthCountsStartTagsButNotEmptyElements)
{
    // The empty b adds nothing while a and c stay open, which makes 2. In the next input b is
    // closed again and only a is left.
    EXPECT_EQ(tokenize("<a><b/><c x='1'>").depth, 2);
    EXPECT_EQ(tokenize("<a><b></b>").depth, 1);
}

TEST(XmlPushTokenizer, SurrogatesAreNoNameUnits)
{
    // 0x3001 opens a range of name characters that ends at 0xD7FF, right before the surrogates
    // 0xD800 to 0xDFFF. 0xB7 may continue a name but not begin one, and the no-break space 0xA0 is
    // not XML white space.
    EXPECT_TRUE(ryn::isXmlNameStartChar(0x3001));
    EXPECT_FALSE(ryn::isXmlNameStartChar(0xD800));
    EXPECT_FALSE(ryn::isXmlNameChar(0xDFFF));
    EXPECT_TRUE(ryn::isXmlNameChar(0xB7));
    EXPECT_FALSE(ryn::isXmlNameStartChar(0xB7));
    EXPECT_FALSE(ryn::isXmlWhiteSpace(0xA0));
}

TEST(XmlPushTokenizer, ReaderFailsUnlessTheDocumentIsComplete)
{
    // Empty input fails while white space alone passes, so a pass does not prove that there was a
    // root element.
    EXPECT_FALSE(readsWhole(""));
    EXPECT_TRUE(readsWhole(" \r\n\t"));
    EXPECT_TRUE(readsWhole("<gpx></gpx>"));
    // Every unit is accepted, but an element is still open or a tag unfinished.
    EXPECT_FALSE(readsWhole("<gpx><trk>"));
    EXPECT_FALSE(readsWhole("<gpx/"));
    EXPECT_FALSE(readsWhole("<?xml version='1.0'"));
}

TEST(XmlPushTokenizer, ReaderGivesTheLineAndColumnOfTheRejectedUnit)
{
    // The refused * follows two spaces, <, b and a space on its line, so its column is 6 counted
    // from 1. The pair \r\n has to count as one line end, or the line would be 4.
    const std::u16string text = units("<gpx>\r\n<a>\n  <b *>");
    RecordingHandler handler(text);
    ryn::XmlTextPosition position;
    EXPECT_FALSE(ryn::tokenizeGpsTrackText(text, handler, &position));
    EXPECT_EQ(position.line, 3u);
    EXPECT_EQ(position.column, 6u);
}

// A file cut anywhere never brings the tokenizer down; once the root has begun it reads as whole
// only where nothing but white space was cut off, and wherever depth is not 0 it fails.
TEST(XmlPushTokenizer, FileCutAtEveryOffset)
{
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE gpx>\n<!-- made by hand -->\n"
        "<gpx version=\"1.1\" creator='test'>\n"
        "  <metadata><name>Ring &amp; Loop</name></metadata>\n"
        "  <wpt lat=\"47.5\" lon=\"8.25\"><name><![CDATA[Start]]]></name></wpt>\n"
        "  <trk><trkseg><trkpt lat='1' lon='2'/><trkpt lat='3' lon='4'><ele>5</ele></trkpt>"
        "</trkseg></trk>\n"
        "</gpx>\n";
    // Finds the root's start tag and not the document type, where gpx has no < in front of it.
    const std::size_t root = file.find("<gpx");
    // The length without the final newline; from here on the text is a whole document.
    const std::size_t complete = file.size() - 1;
    for (std::size_t cut = 0; cut <= file.size(); ++cut)
    {
        const std::string part = file.substr(0, cut);
        const Tokenized result = tokenize(part);
        const bool whole = readsWhole(part);
        if (cut > root)
        {
            EXPECT_EQ(whole, cut >= complete) << "cut at " << cut;
        }
        if (result.depth != 0)
        {
            EXPECT_FALSE(whole) << "cut at " << cut;
        }
        // A prefix of a well-formed file holds no unit to refuse, so being cut short shows only in
        // the reader's verdict.
        EXPECT_EQ(result.rejectedAt, std::string::npos) << "cut at " << cut;
    }
}

} // namespace
