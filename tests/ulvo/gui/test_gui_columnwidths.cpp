/*
 * Checks how the column widths of a grid axis are written to XML text and read back at another
 * display resolution. The text holds the widths twice: in pixels, and in a form independent of
 * resolution that is scaled by the resolution over 96. Reading prefers the independent form and
 * falls back to pixels. The tests then cover short, long, extreme and malformed lists, and the
 * stricter mode that accepts only a list as long as the axis.
 */
#include "ulvo_archivexml.h"
#include "ulvo_gridaxisvariable.h"
#include "ulvo_gui_wx_columnwidths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using ulvo::gui::GridAxisVariable;
using ulvo::gui::wx::applyColumnWidthsText;
using ulvo::gui::wx::columnWidthsText;

std::vector<float> widthsOf(const ulvo::gui::GridAxis& axis)
{
    std::vector<float> widths;
    for (int k = 0; k < axis.count(); ++k)
        widths.push_back(axis.itemSize(k));
    return widths;
}

// The count is set first, so that the axis already has its columns when their sizes arrive.
GridAxisVariable axisOf(const std::vector<int>& widths)
{
    GridAxisVariable axis;
    axis.setCount(static_cast<int>(widths.size()));
    axis.setSizes(widths.data(), widths.size());
    return axis;
}

ulvo::String colsText(const wchar_t* attributes)
{
    // The first literal is made a String because two wide literals cannot be joined with +. The
    // attributes go in unescaped, so callers must pass valid XML.
    return ulvo::String(L"<?xml version=\"1.0\"?><cols ") + attributes + L"/>";
}

TEST(ColumnWidthsTest, TextKeepsPixelAndIndependentForms)
{
    GridAxisVariable axis = axisOf({120, 85});
    // At 144 the independent widths are two thirds of the pixels: 120 becomes 80, 85 becomes
    // 56.6667 and the total of 205 becomes 136.666...
    const ulvo::String text = columnWidthsText(axis, 144);
    EXPECT_NE(text.find(L"total=\"205\""), ulvo::String::npos) << text;
    EXPECT_NE(text.find(L"widths=\"120;85\""), ulvo::String::npos) << text;
    EXPECT_NE(text.find(L"widths_dp=\"80;56.6667\""), ulvo::String::npos) << text;
    // Left without a closing quote, since the last digits depend on rounding.
    EXPECT_NE(text.find(L"total_dp=\"136.66666666666"), ulvo::String::npos) << text;
}

TEST(ColumnWidthsTest, EmptyAxisWritesZeroTotalsAndEmptyLists)
{
    GridAxisVariable axis;
    const ulvo::String text = columnWidthsText(axis, 96);
    EXPECT_NE(text.find(L"total=\"0\""), ulvo::String::npos) << text;
    EXPECT_NE(text.find(L"total_dp=\"0\""), ulvo::String::npos) << text;
    EXPECT_NE(text.find(L"widths=\"\""), ulvo::String::npos) << text;
    EXPECT_NE(text.find(L"widths_dp=\"\""), ulvo::String::npos) << text;
}

TEST(ColumnWidthsTest, SavedAt96RestoresScaledAt144)
{
    GridAxisVariable saved = axisOf({100, 40, 60});
    const ulvo::String text = columnWidthsText(saved, 96);
    // Starts from other widths than the saved ones, so that a restore that did nothing would be
    // noticed.
    GridAxisVariable restored = axisOf({50, 50, 50});
    ASSERT_TRUE(applyColumnWidthsText(restored, 144, text));
    // 144 / 96 = 1.5, so 100, 40 and 60 become 150, 60 and 90. The way back below must return the
    // original numbers without drift.
    EXPECT_EQ(widthsOf(restored), (std::vector<float>{150, 60, 90}));

    GridAxisVariable back = axisOf({50, 50, 50});
    ASSERT_TRUE(applyColumnWidthsText(back, 96, columnWidthsText(restored, 144)));
    EXPECT_EQ(widthsOf(back), (std::vector<float>{100, 40, 60}));
}

TEST(ColumnWidthsTest, ReadsTheFormsTheTextHolds)
{
    struct Case
    {
        const wchar_t* attributes;
        std::vector<float> widths;
    };
    const Case cases[] = {
        // Pixel widths alone, unscaled.
        {L"total=\"90\" widths=\"30;60\"", {30, 60, 50}},
        {L"total=\"90\" widths=\"30;60\" widths_dp=\"\"", {30, 60, 50}},
        // The independent form wins, scaled by 150 %.
        {L"widths=\"1;1\" widths_dp=\"20;40\"", {30, 60, 50}},
        // Empty pieces shift nothing; extra entries set no extra columns.
        {L"widths=\";;30;;60\"", {30, 60, 50}},
        {L"widths_dp=\"20;40;20;80;100\"", {30, 60, 30}},
        // Text after a number is ignored.
        {L"widths=\" 30px;60\"", {30, 60, 50}},
    };
    for (const Case& c : cases)
    {
        // Three columns, while most lists name two: the third keeps its 50, which shows that a
        // short list changes only the columns it covers.
        GridAxisVariable axis = axisOf({50, 50, 50});
        EXPECT_TRUE(applyColumnWidthsText(axis, 144, colsText(c.attributes))) << c.attributes;
        EXPECT_EQ(widthsOf(axis), c.widths) << c.attributes;
    }
}

TEST(ColumnWidthsTest, HostileWidthsStayWithinBounds)
{
    struct Case
    {
        const wchar_t* attributes;
        std::vector<float> widths;
    };
    // Widths are held between 10 and this limit. At 96 the scale is 1, so the expected numbers are
    // those limits themselves.
    const float most = ulvo::gui::wx::kMaximumColumnWidth;
    const Case cases[] = {
        {L"widths=\"-40;0;5\"", {10, 10, 10}},
        {L"widths=\"1e30;2e9\" total=\"-7\"", {most, most, 50}},
        {L"widths_dp=\"1e300;-1e300\" total_dp=\"1e300\"", {most, 10, 50}},
    };
    for (const Case& c : cases)
    {
        GridAxisVariable axis = axisOf({50, 50, 50});
        applyColumnWidthsText(axis, 96, colsText(c.attributes));
        EXPECT_EQ(widthsOf(axis), c.widths) << c.attributes;
        // The sum of very wide columns must not wrap round to a negative total.
        EXPECT_GE(axis.totalSize(), 0) << c.attributes;
    }
    // NaN cannot be ordered against limits, so it needs an answer of its own: the second argument.
    // Infinity is cut to the maximum like any other large number.
    EXPECT_EQ(ulvo::gui::wx::boundedColumnWidth(std::numeric_limits<float>::quiet_NaN(), 10), 10);
    EXPECT_EQ(ulvo::gui::wx::boundedColumnWidth(std::numeric_limits<float>::infinity(), 10), most);
}

TEST(ColumnWidthsTest, OnePerColumnTakesOnlyAListOfTheAxisLength)
{
    struct Case
    {
        const wchar_t* attributes;
        std::vector<float> widths;
    };
    const Case cases[] = {
        {L"total=\"90\" widths=\"30;60;20\"", {30, 60, 20}},
        {L"widths=\"1;1\" widths_dp=\"20;40;60\"", {30, 60, 90}},
        // Stored from another column set.
        {L"total=\"90\" widths=\"30;60\"", {50, 50, 50}},
        {L"widths_dp=\"20;40;20;80\"", {50, 50, 50}},
        {L"total=\"0\" widths=\"\"", {50, 50, 50}},
    };
    for (const Case& c : cases)
    {
        GridAxisVariable axis = axisOf({50, 50, 50});
        ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
        archive.fromString(colsText(c.attributes));
        // The name has to match the element that colsText() writes. With OnePerColumn a list of
        // another length is refused as a whole, where applyColumnWidthsText() would use the part
        // that fits.
        const bool read = ulvo::gui::wx::serializeColumnWidths(L"cols", axis, 144, archive,
                                                               ulvo::gui::wx::StoredWidths::OnePerColumn);
        // The expected result is derived from the widths: success means that they changed. This
        // works only while no accepted case restores 50, 50, 50, so keep that in mind when adding
        // one.
        EXPECT_EQ(read, c.widths != widthsOf(axisOf({50, 50, 50}))) << c.attributes;
        EXPECT_EQ(widthsOf(axis), c.widths) << c.attributes;
    }
}

TEST(ColumnWidthsTest, BadTextsChangeNothing)
{
    // One bad piece rejects the whole list, so the valid 30 before "abc" is not applied either.
    // "1e999" is too large for a double, and the last text has the wrong element name.
    const ulvo::String texts[] = {
        L"",
        L"not xml at all",
        colsText(L"widths=\"30;abc;60\""),
        colsText(L"widths=\"nan;30\""),
        colsText(L"widths=\"1e999\""),
        L"<?xml version=\"1.0\"?><other widths=\"30;60\"/>",
    };
    for (const ulvo::String& text : texts)
    {
        GridAxisVariable axis = axisOf({50, 50, 50});
        EXPECT_FALSE(applyColumnWidthsText(axis, 96, text)) << text;
        EXPECT_EQ(widthsOf(axis), (std::vector<float>{50, 50, 50})) << text;
    }
}

} // namespace
