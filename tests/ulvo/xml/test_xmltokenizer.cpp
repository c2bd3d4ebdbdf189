/*
 * Feeds short XML texts to the tokenizer and checks which events it reports, with which ranges,
 * and at which character it refuses the input. Recorder turns the events into one trace string,
 * which is compared with the table in eventCases() twice: fed character by character through
 * tokenize(), and fed as two runs cut at every possible place. RefusingHandler makes the handler
 * itself refuse, to compare both ways of feeding again. The remaining tests look at the
 * tokenizer's state between characters and at wide input.
 */
#include "ulvo_xmltokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Writes every event as "kind(range text)" into one trace.
template<class Text>
class Recorder : public ulvo::XmlTokenHandler
{
public:
    explicit Recorder(const Text& input) : m_input(input) {}

    void elementName(std::size_t b, std::size_t e) override { add("name", b, e); }
    void attributeName(std::size_t b, std::size_t e) override { add("attr", b, e); }
    void attributeValue(std::size_t b, std::size_t e) override { add("value", b, e); }
    void elementEnd(std::size_t b, std::size_t e) override { add("end", b, e); }
    void text(std::size_t b, std::size_t e) override { add("text", b, e); }
    void cdata(std::size_t b, std::size_t e) override { add("cdata", b, e); }
    void comment(std::size_t b, std::size_t e) override { add("comment", b, e); }
    void instructionAttributeName(std::size_t b, std::size_t e) override { add("piattr", b, e); }
    void instructionAttributeValue(std::size_t b, std::size_t e) override { add("pivalue", b, e); }

    std::string trace;

private:
    // An empty range still leaves its mark, as in "end()" for a self-closing tag, so it differs
    // from an event that never came.
    void add(const char* kind, std::size_t b, std::size_t e)
    {
        trace += kind;
        trace += '(';
        for (std::size_t i = b; i < e; ++i)
            trace += static_cast<char>(m_input[i]);
        trace += ')';
    }

    // Held by reference: the input must outlive the recorder, and the positions fed to the
    // tokenizer must be indexes into this same text.
    const Text& m_input;
};

struct Result
{
    std::string trace;
    // Position of the first rejected character, or -1.
    long rejectedAt = -1;
};

template<class Tokenizer, class Text>
Result tokenize(const Text& input)
{
    Recorder<Text> recorder(input);
    Tokenizer tokenizer(recorder);
    Result result;
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        // Nonzero means the character was refused; nothing after it is fed.
        if (tokenizer.feed(input[i], i) != 0)
        {
            result.rejectedAt = static_cast<long>(i);
            break;
        }
    }
    result.trace = recorder.trace;
    return result;
}

Result bytes(const std::string& input)
{
    return tokenize<ulvo::XmlTokenizer>(input);
}

struct EventCase
{
    std::string input;
    std::string trace;
    long rejectedAt;
};

const std::vector<EventCase>& eventCases()
{
    // Empty attribute values and whitespace-only text report no event. An unquoted value ends at a
    // space but not at '>', so "<a b=c>" is refused at 6. The first '>' closes a DOCTYPE, so in
    // the ENTITY row the ']' at 28 is refused.
    static const std::vector<EventCase> cases = {
        {"<a/>", "name(a)end()", -1},
        {"<a b='1' c=\"x y\"/>", "name(a)attr(b)value(1)attr(c)value(x y)end()", -1},
        {"<a b='1'c='2'>", "name(a)attr(b)value(1)attr(c)value(2)", -1},
        {"<a b=''>", "name(a)attr(b)", -1},
        {"<a b=c d='1'>", "name(a)attr(b)value(c)attr(d)value(1)", -1},
        {"<a b=c>", "name(a)attr(b)", 6},
        {"<a b='<&>'>", "name(a)attr(b)value(<&>)", -1},
        {"<a>x &amp;amp; y</a >", "name(a)text(x &amp;amp; y)end(a)", -1},
        {"<a> \n\t </a>", "name(a)end(a)", -1},
        {"<a><!-- c - d --></a>", "name(a)comment( c - d )end(a)", -1},
        {"<a><!----></a>", "name(a)comment()end(a)", -1},
        {"<a><!-- x -- y --></a>", "name(a)", 12},
        {"<a><![CDATA[x]]]>y<![CDATA[]]></a>", "name(a)cdata(x])text(y)cdata()end(a)", -1},
        {"<a><![CDATA[>]>]]></a>", "name(a)cdata(>]>)end(a)", -1},
        {"<a><![CDATX[", "name(a)", 11},
        {"<?xml version=\"1.0\" encoding='UTF-8'?><a/>",
         "piattr(version)pivalue(1.0)piattr(encoding)pivalue(UTF-8)name(a)end()", -1},
        {"<?xml?><a/>", "", 6},
        {"<!DOCTYPE a><a/>", "name(a)end()", -1},
        {"<!DOCTYPE a [<!ENTITY e 'x'>]><a/>", "", 28},
        {"<a></b><c/>", "name(a)end(b)name(c)end()", -1},
        {"\xEF\xBB\xBF<a/>", "", 0},
        {"< a/>", "", 1},
        {"<a\xC3\xA9/>", "", 2},
        {"</>", "", 2},
    };
    return cases;
}

TEST(XmlTokenizer, EventTable)
{
    for (const auto& c : eventCases())
    {
        const Result result = bytes(c.input);
        EXPECT_EQ(result.trace, c.trace) << c.input;
        EXPECT_EQ(result.rejectedAt, c.rejectedAt) << c.input;
    }
}

// Runs of characters take the fast paths; a run may end anywhere inside a token.
TEST(XmlTokenizer, RunsGiveTheSameEventsWhereverTheyAreCut)
{
    for (const auto& c : eventCases())
    {
        // The cuts 0 and size() make one of the two runs empty, which must change nothing.
        for (std::size_t cut = 0; cut <= c.input.size(); ++cut)
        {
            Recorder<std::string> recorder(c.input);
            ulvo::XmlTokenizer tokenizer(recorder);
            const char* text = c.input.data();
            // The last argument is the position of the run's first character, and the result
            // counts accepted characters. The second run is fed only if the first went through
            // whole, so the sum is also the index of a refused character.
            std::size_t accepted = tokenizer.feed(text, text + cut, 0);
            if (accepted == cut)
                accepted += tokenizer.feed(text + cut, text + c.input.size(), cut);
            const long rejectedAt = accepted == c.input.size() ? -1 : static_cast<long>(accepted);
            EXPECT_EQ(recorder.trace, c.trace) << c.input << " cut at " << cut;
            EXPECT_EQ(rejectedAt, c.rejectedAt) << c.input << " cut at " << cut;
        }
    }
}

// Refuses the character that completes its n-th event.
class RefusingHandler : public ulvo::XmlTokenHandler
{
public:
    RefusingHandler(int refused) : m_refused(refused) {}

    void elementName(std::size_t, std::size_t) override { count(); }
    void attributeName(std::size_t, std::size_t) override { count(); }
    void attributeValue(std::size_t, std::size_t) override { count(); }
    void elementEnd(std::size_t, std::size_t) override { count(); }

    // Set after construction, because the tokenizer needs its handler first, and before the first
    // feed, because count() calls through it.
    ulvo::XmlTokenizer* tokenizer = nullptr;

private:
    void count()
    {
        if (++m_events == m_refused)
            tokenizer->reject();
    }

    int m_refused;
    int m_events = 0;
};

std::size_t acceptedUntilRefused(const std::string& input, int refused, bool whole)
{
    RefusingHandler handler(refused);
    ulvo::XmlTokenizer tokenizer(handler);
    handler.tokenizer = &tokenizer;
    if (whole)
        return tokenizer.feed(input.data(), input.data() + input.size(), 0);
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        if (tokenizer.feed(input[i], i) != 0)
            return i;
    }
    return input.size();
}

// A tag read whole stops at the character a character-by-character reading stops at.
TEST(XmlTokenizer, HandlerRefusalsStopWholeTagsAtTheSameCharacter)
{
    const std::string input = "<a b='1' c=\"\" d='xy'/><e f='2'></e>";
    // The input yields eleven events, as the empty value of c reports none; 1 to 10 refuses each
    // of them but the last, the end of e.
    for (int refused = 1; refused <= 10; ++refused)
        EXPECT_EQ(acceptedUntilRefused(input, refused, true), acceptedUntilRefused(input, refused, false))
            << "event " << refused;
}

TEST(XmlTokenizer, PendingStartCoversWhatLaterEventsReport)
{
    const std::string input = "<abc x='12345'>text<!--note--><![CDATA[raw]]></abc>";
    Recorder<std::string> recorder(input);
    ulvo::XmlTokenizer tokenizer(recorder);
    std::string pending;
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        tokenizer.feed(input[i], i);
        const std::size_t start = tokenizer.pendingStart();
        // '-' when nothing is pending, else the distance back to the pending start, modulo 10. In
        // "note-->" the two dashes still count as 4 and 5: only the '>' settles that they are not
        // comment text.
        pending += start == std::string::npos ? '-' : static_cast<char>('0' + (i - start) % 10);
    }
    EXPECT_EQ(pending, "-012-0--01234--0123----012345----------01234---012-");
}

TEST(XmlTokenizer, WideNamesFollowTheXmlNameRules)
{
    const std::wstring input = L"<\u00E9l\u00E8ve \u03B1\u00B7-1='v'>\U0001F600</\u00E9l\u00E8ve>";
    const auto result = tokenize<ulvo::WideXmlTokenizer>(input);
    EXPECT_EQ(result.rejectedAt, -1);
    EXPECT_EQ(result.trace.find("name("), 0u);
    EXPECT_NE(result.trace.find("text("), std::string::npos);

    // U+00B7 may continue a name, as in the attribute above, but may not start one.
    EXPECT_EQ(tokenize<ulvo::WideXmlTokenizer>(std::wstring(L"<\u00B7a/>")).rejectedAt, 1);
}

TEST(XmlTokenizer, BetweenMarkupOnlyOutsideTags)
{
    ulvo::XmlTokenHandler ignore;
    ulvo::XmlTokenizer tokenizer(ignore);
    const std::string input = "<a>text<b";
    std::string states;
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        tokenizer.feed(input[i], i);
        // Taken after the character is fed, so '<' already gives 'M' and the closing '>' gives
        // '-'.
        states += tokenizer.betweenMarkup() ? '-' : 'M';
    }
    EXPECT_EQ(states, "MM-----MM");
}

} // namespace
