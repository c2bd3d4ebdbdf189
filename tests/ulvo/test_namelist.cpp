/*
 * Checks how text is split into a list of names and joined again, including the limit on their
 * number.
 */
#include "ulvo_namelist.h"

#include "string_printer.h"

#include <gtest/gtest.h>

using namespace ulvo;

namespace
{

using Names = std::vector<String>;

TEST(NameList, TextSplitsAtTabsLineEndsAndCommas)
{
    // Adjacent separators give no name, but a blank between two commas is trimmed to one empty
    // name.
    const struct
    {
        const wchar_t* text;
        Names names;
    } cases[] = {
        {L"a, b\r\nc\td", {"a", "b", "c", "d"}},
        {L"a\r\n\r\nb,,c\t\td", {"a", "b", "c", "d"}},
        {L", ,", {""}},
        {L"  Engine Speed \t Lambda 1  ", {"Engine Speed", "Lambda 1"}},
        {L"", {}},
        {L"\r\n,\t", {}},
        {L"Dr\u00fcck \U0001F600", {L"Dr\u00fcck \U0001F600"}},
    };
    for (const auto& c : cases)
    {
        // The old entry must vanish even when the text holds no names.
        Names names{"old"};
        EXPECT_TRUE(splitNameList(c.text, names));
        EXPECT_EQ(names, c.names) << toUtf8(c.text);
    }
}

TEST(NameList, TooManyNamesAreRefusedAndTheListKept)
{
    String text;
    // The <= makes one name more than the limit.
    for (std::size_t i = 0; i <= kNameListMaxNames; ++i)
        text += L"x,";
    Names names{"kept"};
    EXPECT_FALSE(splitNameList(text, names));
    EXPECT_EQ(names, Names{"kept"});

    // Dropping one "x," leaves a trailing comma, which adds no name.
    text.RemoveLast(2); // exactly the limit
    EXPECT_TRUE(splitNameList(text, names));
    EXPECT_EQ(names.size(), kNameListMaxNames);
}

TEST(NameList, JoinedWithLineEnds)
{
    EXPECT_EQ(joinNameList({"x", "y"}), String(L"x\r\ny"));
    EXPECT_EQ(joinNameList({"x"}), String(L"x"));
    EXPECT_EQ(joinNameList({}), String());
}

} // namespace
