#include "ulvo_entities.h"

#include <gtest/gtest.h>

using ulvo::String;

namespace
{

String unitText(wchar_t c)
{
    return String(&c, 1);
}

TEST(Entities, NeedsEscapeForMarkupAndControlCharactersOnly)
{
    for (const wchar_t c : {L'"', L'&', L'\'', L'<', L'>', L'\x01', L'\x1B', L'\x1F'})
        EXPECT_TRUE(ulvo::needsEntityEscape(c)) << int(c);
    for (const wchar_t c : {L'\t', L'\n', L'\r', L' ', L'$', L'a', L'\x7F', L'\xA0', L'\xE9', L'\x20AC'})
        EXPECT_FALSE(ulvo::needsEntityEscape(c)) << int(c);
}

TEST(Entities, EscapeTable)
{
    const struct
    {
        String input;
        String expected;
    } cases[] = {
        {"", ""},
        {"a<b & c", "a&lt;b &amp; c"},
        {"\"'<>&", "&quot;&apos;&lt;&gt;&amp;"},
        {"\t\n\r\x7F $", "\t\n\r\x7F $"},
        {unitText(1), "&#x1;"},
        {unitText(0x1B), "&#x1B;"},
        // Above 127 nothing is escaped: documents are UTF-8 and HTML names are not XML.
        {L"\u00A0\u00E9\u20AC\u0100", L"\u00A0\u00E9\u20AC\u0100"},
        {L"\U0001F600<", L"\U0001F600&lt;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ulvo::escapeEntities(c.input), c.expected) << c.input;
}

TEST(Entities, KeepListLeavesItsCharactersAlone)
{
    const wchar_t keep[] = {L'\'', L'"', 0};
    EXPECT_EQ(ulvo::escapeEntities("'a' \"b\" <c>", keep), "'a' \"b\" &lt;c&gt;");
}

TEST(Entities, UnescapeTable)
{
    const struct
    {
        String input;
        String expected;
    } cases[] = {
        {"", ""},
        {"a&lt;b &amp; c", "a<b & c"},
        {"&nbsp;", " "},
        {"&#65;&#x41;&#65xyz;", "AAA"},
        {"&eacute;&euro;&dollar;&apos;", L"\u00E9\u20AC$'"},
        {"&#-1;", "&#-1;"},
        // Characters above the Basic Multilingual Plane, also as the surrogate pairs that UTF-16
        // writers produced.
        {"&#x1F600;", L"\U0001F600"},
        {"&#xD83D;&#xDE00;!", L"\U0001F600!"},
        {"&#55357;&#56832;", L"\U0001F600"},
        // Each of these names nothing and stays as written.
        {"&#X41;", "&#X41;"},
        {"&#;&#x;", "&#;&#x;"},
        {"&bogus;", "&bogus;"},
        {"&AMP;", "&AMP;"},
        {"&#x110000;", "&#x110000;"},
        {"&#99999999999;", "&#99999999999;"},
        {"&#xD83D;", "&#xD83D;"},
        {"&#xDE00;&#xD83D;", "&#xDE00;&#xD83D;"},
        {"a & b", "a & b"},
        {"a &", "a &"},
        // The lone ampersand pairs with the ";" of the reference, which therefore stays.
        {"a & b &amp; c", "a & b &amp; c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ulvo::unescapeEntities(c.input), c.expected) << c.input;
}

TEST(Entities, EveryEscapedTextUnescapesToItself)
{
    String text = L"x\"&'<>\t\n\r \u00E9\U0001F600";
    for (wchar_t c = 1; c < 32; ++c)
        text += c;
    EXPECT_EQ(ulvo::unescapeEntities(ulvo::escapeEntities(text)), text);
}

TEST(Entities, EscapeMarkupWritesTheFiveReservedCharactersOnly)
{
    EXPECT_EQ(ulvo::escapeMarkup(L"<i>Tom's & \"Jo\"</i>"),
              "&lt;i&gt;Tom&apos;s &amp; &quot;Jo&quot;&lt;/i&gt;");
    // End spaces, control characters and text above 127 pass unchanged.
    EXPECT_EQ(ulvo::escapeMarkup(L" a\tb \u00e9 "), L" a\tb \u00e9 ");
    EXPECT_EQ(ulvo::unescapeEntities(ulvo::escapeMarkup(L"a<b>'c'&d")), "a<b>'c'&d");
}

} // namespace
