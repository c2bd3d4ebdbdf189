/*
 * Exercises two ways of carrying a list of names: as text, split by splitNameList and joined by
 * joinNameList, and as bytes, written by nameListBytes and read by readNameListBytes. The helpers
 * build the byte form by hand, so its layout is pinned apart from the writer. Both readers return
 * a bool and fill the caller's list, which many tests seed with a marker to tell a replaced list
 * from an untouched one.
 */
#include "ulvo_namelist.h"

#include "hex_text.h"
#include "string_printer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace ulvo;

namespace
{

using Names = std::vector<String>;

std::string bytesOf(std::string_view hex)
{
    const std::vector<std::uint8_t> bytes = rytest::fromHex(hex);
    return std::string(bytes.begin(), bytes.end());
}

std::string le32(std::uint32_t value)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// A version and a count followed by `names` empty names.
std::string emptyNames(std::uint32_t count, std::int32_t version = 0)
{
    std::string bytes = le32(static_cast<std::uint32_t>(version)) + le32(count);
    // An empty name takes five bytes, a zero length and a zero flag byte, so a count of 2 gives 8
    // + 10 = 18 bytes in all.
    for (std::uint32_t i = 0; i < count; ++i)
        bytes += le32(0) + '\0';
    return bytes;
}

TEST(NameList, TextSplitsAtTabsLineEndsAndCommas)
{
    // Empty pieces are dropped before trimming. In ", ," the lone space is a piece that trims to
    // one empty name, while "\r\n,\t" holds no piece and gives an empty list.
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
        // The old entry must vanish even when the text yields no names.
        Names names{"old"};
        EXPECT_TRUE(splitNameList(c.text, names));
        EXPECT_EQ(names, c.names) << toUtf8(c.text);
    }
}

TEST(NameList, TooManyNamesAreRefusedAndTheListKept)
{
    String text;
    // The <= makes one name more than the limit; the trailing comma adds none.
    for (std::size_t i = 0; i <= kNameListMaxNames; ++i)
        text += L"x,";
    Names names{"kept"};
    EXPECT_FALSE(splitNameList(text, names));
    EXPECT_EQ(names, Names{"kept"});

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

TEST(NameList, PrivateFormIsVersionCountAndTexts)
{
    // After version and count, a name is its length, a flag byte and its text, so "ab" becomes
    // 02000000 00 6162.
    EXPECT_EQ(nameListBytes({"ab", ""}), bytesOf("00000000"
                                                 "02000000"
                                                 "02000000"
                                                 "00"
                                                 "6162"
                                                 "00000000"
                                                 "00"));
    EXPECT_EQ(nameListBytes({}), bytesOf("0000000000000000"));
}

TEST(NameList, PrivateFormRoundTrip)
{
    // Names may hold commas and line ends here, because the byte form stores lengths and has no
    // separators.
    const Names cases[] = {
        {},
        {"Engine Speed", "", "Lambda 1"},
        {L"Dr\u00fcck", L"\U0001F600 x", L"a,b\r\nc"},
        Names(1000, "RPM"),
    };
    for (const Names& names : cases)
    {
        Names read{"old"};
        EXPECT_TRUE(readNameListBytes(nameListBytes(names), read));
        EXPECT_EQ(read, names);
    }
}

TEST(NameList, LaterVersionIsAcceptedAndLeavesTheList)
{
    Names names{"kept"};
    // The bytes after a version above 0 are not parsed, so arbitrary text still counts as success.
    EXPECT_TRUE(readNameListBytes(le32(1) + "anything at all", names));
    EXPECT_EQ(names, Names{"kept"});

    // A version below 0 still carries the list.
    EXPECT_TRUE(readNameListBytes(emptyNames(2, -1), names));
    EXPECT_EQ(names, (Names{"", ""}));
}

TEST(NameList, MalformedPrivateFormIsRefusedAndTheListKept)
{
    const std::string good = nameListBytes({"alpha", L"\U0001F600"});
    std::vector<std::string> cases = {
        "",
        le32(0) + le32(0xFFFFFFFF),                          // count beyond the bytes
        le32(0) + le32(1) + le32(0x7FFFFFFF) + '\0' + "abc", // text beyond the bytes
        le32(0) + le32(1) + le32(0x7FFFFFFF) + '\1' + "abc", // wide text beyond the bytes
        emptyNames(static_cast<std::uint32_t>(kNameListMaxNames) + 1),
        good + std::string(kNameListMaxBytes, 'x'),
    };
    // The loop adds the proper prefixes of a good form, so cuts inside a length or a text are
    // refused as well as cuts between fields.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        cases.push_back(good.substr(0, cut));
    for (const std::string& bytes : cases)
    {
        Names names{"kept"};
        EXPECT_FALSE(readNameListBytes(bytes, names)) << bytes.size();
        EXPECT_EQ(names, Names{"kept"});
    }

    // The limit itself is accepted, so the refusal above is due to the one extra name.
    Names names;
    EXPECT_TRUE(readNameListBytes(emptyNames(static_cast<std::uint32_t>(kNameListMaxNames)), names));
    EXPECT_EQ(names.size(), kNameListMaxNames);
}

} // namespace
