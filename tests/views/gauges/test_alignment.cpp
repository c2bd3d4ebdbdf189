/*
 * Pins down how an alignment is packed into a number, written as text, archived and used to place
 * a rectangle. The horizontal half is in the lowest two bits (0 left, 1 centre, 2 right) and the
 * vertical half in the next two, so "RB" is 2 + 2 * 4 = 10. A half of 3 is no position: it has no
 * letter and moves nothing.
 */
#include "gauges_alignment.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

namespace
{

namespace Alignment = ryn::Alignment;
using ulvo::String;

TEST(Alignment, TextsReadInEitherCaseAndUnknownLettersAreLeftOrTop)
{
    const struct
    {
        const wchar_t* text;
        int packed;
    } rows[] = {
        {L"LT", 0},  {L"lt", 0}, {L"L", 0}, {L"", 0},   {L"XB", 8}, {L"Q", 0},  {L"RB", 10},
        {L"rb", 10}, {L"CC", 5}, {L"C", 1}, {L"CX", 1}, {L"cT", 1}, {L"RC", 6}, {L"LBxyz", 8},
    };
    // In "XB" the unknown letter counts as left and B adds 8. Letters after the second are
    // ignored, and a missing second one means top.
    for (const auto& row : rows)
        EXPECT_EQ(Alignment::fromText(row.text), row.packed) << String(row.text).utf8_string();
}

TEST(Alignment, BytesWriteUpperCaseLettersAndPassOverTheUnusedValue)
{
    const struct
    {
        int packed;
        const wchar_t* text;
    } rows[] = {{0, L"LT"}, {5, L"CC"}, {6, L"RC"}, {10, L"RB"}, {3, L"T"}, {12, L"L"}, {15, L""}};
    for (const auto& row : rows)
        EXPECT_EQ(Alignment::toText(static_cast<std::uint8_t>(row.packed)), row.text) << row.packed;
}

TEST(Alignment, HalvesAreReplacedAlone)
{
    // 10 is right and bottom, 2 + 8. Only the low half changes, which gives 1 + 8 = 9.
    EXPECT_EQ(Alignment::withHorizontal(10, Alignment::Centre), 9);
    EXPECT_EQ(Alignment::withVertical(9, Alignment::Top), 1);
    EXPECT_EQ(Alignment::horizontal(9), Alignment::Centre);
    EXPECT_EQ(Alignment::vertical(9), Alignment::Bottom);
}

TEST(Alignment, TheArchiveKeepsTheTextAndAnAbsentOrEmptyOneGivesTheDefault)
{
    std::uint8_t packed = 6;
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"gauge");
    Alignment::archive(out, packed, 0);
    out.leaveChild();
    String xml;
    out.toString(xml, false);
    EXPECT_NE(xml.find(L"align=\"RC\""), String::npos) << xml.utf8_string();

    const struct
    {
        const char* name;
        String xml;
        int packed;
    } rows[] = {
        {"written", xml, 6},
        {"absent", L"<gauge/>", 9},
        {"empty", L"<gauge align=\"\"/>", 9},
        {"lower case", L"<gauge align=\"rb\"/>", 10},
    };
    for (const auto& row : rows)
    {
        ulvo::ArchiveXml in(ulvo::Archive::kLoading);
        in.fromString(row.xml);
        ASSERT_TRUE(in.enterChild(L"gauge")) << row.name;
        // No row expects 1, so a value left unwritten is noticed.
        std::uint8_t read = 1;
        Alignment::archive(in, read, 9);
        EXPECT_EQ(read, row.packed) << row.name;
    }
}

TEST(Alignment, RectanglesArePlacedInTheFrameAndLargerOnesStickOut)
{
    const struct
    {
        int packed;
        wxRect rect, frame;
        wxPoint placed;
    } rows[] = {
        {5, wxRect(7, 7, 10, 10), wxRect(0, 0, 15, 15), wxPoint(2, 2)},
        {5, wxRect(7, 7, 20, 20), wxRect(0, 0, 15, 15), wxPoint(-2, -2)},
        {10, wxRect(0, 0, 10, 10), wxRect(5, 5, 100, 50), wxPoint(95, 45)},
        {0, wxRect(3, 4, 10, 10), wxRect(5, 6, 100, 50), wxPoint(5, 6)},
        // The unused value keeps the rectangle where it was.
        {15, wxRect(3, 4, 10, 10), wxRect(5, 6, 100, 50), wxPoint(3, 4)},
    };
    for (const auto& row : rows)
    {
        // Centring halves the free space and cuts towards zero: (15 - 10) / 2 is 2 and (15 - 20) /
        // 2 is -2. Right and bottom give 5 + 100 - 10 = 95 and 5 + 50 - 10 = 45.
        const wxRect placed =
            Alignment::placeRect(static_cast<std::uint8_t>(row.packed), row.rect, row.frame);
        EXPECT_EQ(placed.GetPosition(), row.placed) << row.packed;
        EXPECT_EQ(placed.GetSize(), row.rect.GetSize()) << row.packed;
    }
}

} // namespace
