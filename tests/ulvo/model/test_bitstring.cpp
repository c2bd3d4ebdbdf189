/*
 * Checks a table that turns bit values into texts by trying its items in priority order, and its
 * round trip through the XML archive. Items are appended to a list, but lookups use a sorted copy,
 * so sortItems has to run after a change before find sees it; loading does this itself.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ulvo_archive.h"
#include "ulvo_archivexml.h"
#include "ulvo_bitstring.h"

namespace
{

using ulvo::BitString;
using ulvo::String;

// Appended in the reverse of priority order, so a lookup that skipped the sort would return "Warm"
// where "Hot" is due.
BitString warmHot()
{
    BitString table;
    table.append({2, 0x04, "Warm"});
    table.append({1, 0x06, "Hot"});
    table.sortItems();
    return table;
}

// An item matches when all bits of its mask are set in the value. 0x07 contains 0x06 and gives
// "Hot"; 0x05 has only one of those two bits, so the search goes on to 0x04 and gives "Warm". A
// miss in text() also empties the output string.
TEST(BitString, FirstMatchInPriorityOrder)
{
    const BitString table = warmHot();
    EXPECT_EQ(std::optional<String>("Hot"), table.find(0x07));
    EXPECT_EQ(std::optional<String>("Warm"), table.find(0x05));
    EXPECT_EQ(std::nullopt, table.find(0x02));
    String out = "stale";
    EXPECT_FALSE(table.text(0x02, out));
    EXPECT_EQ(String(), out);
    EXPECT_TRUE(table.text(0x04, out));
    EXPECT_EQ(String("Warm"), out);
}

// A mask of 0 asks for no bits and so matches any value. With matching on value, the table's mask
// is applied first and the result must equal the item's: 0x31 becomes 0x01 and matches, 0x33
// becomes 0x03 and does not.
TEST(BitString, MasksAndMatchingOnValue)
{
    BitString table;
    table.append({0, 0, "any"});
    table.sortItems();
    EXPECT_EQ(std::optional<String>("any"), table.find(0x1234));
    EXPECT_TRUE(table.matches(0, table.items()[0]));

    BitString exact;
    exact.setMatchOnValue(true);
    exact.setMask(0x0F);
    exact.append({0, 0x01, "one"});
    exact.sortItems();
    EXPECT_EQ(std::optional<String>("one"), exact.find(0x31));
    EXPECT_EQ(std::nullopt, exact.find(0x33));
    // The item test alone ignores the table's mask.
    EXPECT_FALSE(exact.matches(0x31, exact.items()[0]));

    EXPECT_EQ(std::nullopt, BitString().find(0));
    // Lookups use the sorted copy: items added since are not seen until it is rebuilt.
    table.resize(0);
    EXPECT_EQ(std::optional<String>("any"), table.find(1));
    table.sortItems();
    EXPECT_EQ(std::nullopt, table.find(1));
    table.resize(2);
    EXPECT_EQ(0u, table.items()[1].mask);
}

// The last lookup needs both loaded settings: 0x36 is cut to 0x06 by the mask 0x0F and then equals
// the mask of "Hot".
TEST(BitString, SavedAndLoadedThroughXml)
{
    BitString table = warmHot();
    table.setMatchOnValue(true);
    table.setMask(0x0F);
    ulvo::ArchiveXml saving(ulvo::Archive::kSaving);
    ASSERT_TRUE(saving.enterChild(L"bits"));
    table.serialize(saving);
    saving.leaveChild();
    String text;
    saving.toString(text, false);
    EXPECT_NE(String::npos, text.find("match_on_value=\"1\""));
    EXPECT_NE(String::npos, text.find("<items length=\"2\">"));
    EXPECT_NE(String::npos, text.find("priority=\"2\""));
    EXPECT_NE(String::npos, text.find("string=\"Warm\""));

    ulvo::ArchiveXml loading(ulvo::Archive::kLoading);
    loading.fromString(text);
    ASSERT_TRUE(loading.enterChild(L"bits"));
    BitString loaded;
    loaded.serialize(loading);
    loading.leaveChild();
    EXPECT_TRUE(loaded.matchOnValue());
    EXPECT_EQ(0x0Fu, loaded.mask());
    ASSERT_EQ(2u, loaded.items().size());
    EXPECT_EQ(String("Warm"), loaded.items()[0].text);
    EXPECT_EQ(2, loaded.items()[0].priority);
    EXPECT_EQ(0x06u, loaded.items()[1].mask);
    // Loading rebuilds the lookup order.
    EXPECT_EQ(std::optional<String>("Hot"), loaded.find(0x36));
}

// A missing items element is read as an empty list, and a priority of 70000 is held at 65535, the
// largest 16-bit value, instead of wrapping to 4464.
TEST(BitString, LoadingWithoutItemsKeepsNoneAndOversizedPrioritiesSortLast)
{
    ulvo::ArchiveXml loading(ulvo::Archive::kLoading);
    loading.fromString("<?xml version=\"1.0\"?><bits match_on_value=\"0\" mask=\"0\"/>");
    BitString table;
    ASSERT_TRUE(loading.enterChild(L"bits"));
    table.serialize(loading);
    loading.leaveChild();
    EXPECT_TRUE(table.items().empty());

    ulvo::ArchiveXml big(ulvo::Archive::kLoading);
    big.fromString("<?xml version=\"1.0\"?><bits match_on_value=\"0\" mask=\"0\"><items length=\"1\">"
                   "<item priority=\"70000\" mask=\"1\" string=\"late\"/></items></bits>");
    ASSERT_TRUE(big.enterChild(L"bits"));
    table.serialize(big);
    big.leaveChild();
    ASSERT_EQ(1u, table.items().size());
    EXPECT_EQ(65535, table.items()[0].priority);
}

} // namespace
