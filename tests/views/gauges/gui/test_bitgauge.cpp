/*
 * Feeds made-up cursor values to a bit gauge, draws it into a bitmap and compares the pixels with
 * the expected bits, without a project behind it. Values go in through FakeBitGauge::add(), reach
 * the gauge by cursorValues(), and come back as strings of 1 and 0 from cellsOfRow(). That helper
 * relies on the gauge's own row and cell geometry, so a draw has to come first. Other tests cover
 * value conversion, dropped and renamed names, the title and the XML round trip.
 */
#include "gauges_bitgauge.h"
#include "gauges_renderer.h"

#include "../../../app/project/gui/project_test_frame.h"

#include "log_cursordata.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvocom_var.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{

using ulvo::String;
using ulvocom::Var;

// A bit gauge reading its cursor values from the test instead of a project.
class FakeBitGauge : public ryn::BitGauge
{
public:
    FakeBitGauge() : BitGauge(nullptr)
    {
        // The five colours differ from one another, so a pixel tells which part of the gauge
        // painted it. cellsOfRow() repeats the on and off colours by value, so both places must
        // change together.
        setBackgroundColour(ulvo::gui::wx::SmartColour(wxColour(10, 20, 30)));
        setOnColour(ulvo::gui::wx::SmartColour(wxColour(250, 200, 0)));
        setOffColour(ulvo::gui::wx::SmartColour(wxColour(40, 40, 40)));
        setLineColour(ulvo::gui::wx::SmartColour(wxColour(128, 128, 128)));
        setLabelColour(ulvo::gui::wx::SmartColour(wxColour(255, 255, 255)));
    }

    void add(const wchar_t* name, const Var& value, std::uint32_t bytes)
    {
        // The byte count is independent of the value's type, which lets a test declare a double as
        // a 2-byte sample.
        ryn::CursorChannelValue entry;
        entry.name = name;
        entry.rawValue = value;
        entry.value = value;
        entry.rawWidth = bytes;
        values.push_back(entry);
    }

    std::vector<ryn::CursorChannelValue> values;

protected:
    const std::vector<ryn::CursorChannelValue>* cursorValues() const override { return &values; }
};

std::vector<std::string> namesOf(const ryn::BitGauge& gauge)
{
    std::vector<std::string> names;
    for (const ryn::BitGaugeChannel& channel : gauge.channels())
        names.push_back(channel.name.text().utf8_string());
    return names;
}

wxImage drawn(ryn::BitGauge& gauge, const wxSize& size)
{
    wxBitmap target(size.x, size.y, 24);
    // The rectangle starts at 0, 0, so positions reported by the gauge are also positions in the
    // image.
    gauge.setRect(wxRect(size));
    gauge.draw(target, ryn::GaugeDrawFlags());
    return target.ConvertToImage();
}

bool pixelIs(const wxImage& image, int x, int y, const wxColour& colour)
{
    return image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
           image.GetBlue(x, y) == colour.Blue();
}

// "1" for a lit cell and "0" for a clear one, read at each cell's centre, left to right.
std::string cellsOfRow(const wxImage& image, const ryn::BitGauge& gauge, int row)
{
    std::string cells;
    // With cells starting at 1, 1, steps of 49 and 12 and a cell of 11 x 47, row 1 is read at y =
    // 1 + 49 + 23 = 73 and cell 2 at x = 1 + 24 + 5 = 30.
    const int y = gauge.cellsRect().y + row * gauge.rowStep() + gauge.rowHeight() / 2;
    for (int i = 0; i < gauge.bitCount(); ++i)
    {
        const int x = gauge.cellsRect().x + i * gauge.cellStep() + gauge.cellWidth() / 2;
        // A colour that is neither of the two gives a question mark, so a wrong geometry shows in
        // the compared string instead of passing for a clear cell.
        if (pixelIs(image, x, y, wxColour(250, 200, 0)))
            cells += '1';
        else if (pixelIs(image, x, y, wxColour(40, 40, 40)))
            cells += '0';
        else
            cells += '?';
    }
    return cells;
}

TEST(BitGaugeBits, RealsAreTruncatedWithNaNAsZeroAndSaturationPastTheSignedRange)
{
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    constexpr auto kMin = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::min());
    const double infinity = std::numeric_limits<double>::infinity();
    // Truncation goes toward zero: -1.5 gives -1, whose two's complement has all 64 bits set. 2^63
    // is one more than the largest signed value and saturates, while -2^63 is exactly the
    // smallest. An unsigned word with the top bit set keeps its bits, unlike the double of the
    // same value, which ends at kMax.
    const struct
    {
        const char* name;
        Var value;
        std::uint64_t bits;
    } rows[] = {
        {"3.9", Var::fromDouble(3.9), 3},
        {"-1.5", Var::fromDouble(-1.5), ~std::uint64_t{0}},
        {"a float 2.5", Var::fromFloat(2.5f), 2},
        {"NaN", Var::fromDouble(std::nan("")), 0},
        {"infinity", Var::fromDouble(infinity), kMax},
        {"minus infinity", Var::fromDouble(-infinity), kMin},
        {"2^63", Var::fromDouble(9223372036854775808.0), kMax},
        {"-2^63 is still inside", Var::fromDouble(-9223372036854775808.0), kMin},
        {"-1e300", Var::fromDouble(-1e300), kMin},
        {"a byte 5", Var::fromUnsigned(5, Var::kU8), 5},
        {"the top bit of a 64-bit word", Var::fromUnsigned(kMin, Var::kU64), kMin},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ryn::bitGaugeBits(row.value), row.bits) << row.name;
}

TEST(BitGaugeBits, TheBitCountIsTheSampleSizeInBitsUpToSixtyFour)
{
    // Eight bits a byte until the cap: 8 bytes reach 64 exactly, and 255 bytes would be 2040 but
    // stay at 64.
    const std::pair<std::uint32_t, int> rows[] = {{0, 0}, {1, 8}, {2, 16}, {8, 64}, {16, 64}, {255, 64}};
    for (const auto& [bytes, bits] : rows)
        EXPECT_EQ(ryn::bitGaugeBitCount(bytes), bits) << bytes << " bytes";
}

TEST(BitGauge, AByteBesideAWordShowsSixteenCellsWithTheLowBitsOfTheByteLit)
{
    FakeBitGauge gauge;
    gauge.setShowLabels(false);
    gauge.setChannelNames({L"A", L"B"});
    gauge.add(L"A", Var::fromUnsigned(5, Var::kU8), 1);
    gauge.add(L"B", Var::fromUnsigned(0x8001, Var::kU16), 2);
    const wxImage image = drawn(gauge, wxSize(200, 100));
    // The widest sample, here 2 bytes, sets the cell count for both rows. Another count would make
    // the widths below meaningless.
    ASSERT_EQ(gauge.bitCount(), 16);
    // Inside 198 x 98: two slots of 49, 16 cells of 12 in 198.
    EXPECT_EQ(gauge.rowHeight(), 47);
    // Each slot of 98 / 2 = 49 gives up 2 pixels to leave the row height. 198 / 16 is 12 rounded
    // down, of which 1 pixel is the gap, so 6 pixels stay unused at the right.
    EXPECT_EQ(gauge.rowStep(), 49);
    EXPECT_EQ(gauge.cellWidth(), 11);
    EXPECT_EQ(gauge.cellStep(), 12);
    // The rectangle covers the first row only, hence the height of 47; later rows are found by
    // adding the row step.
    EXPECT_EQ(gauge.cellsRect(), wxRect(1, 1, 198, 47));
    EXPECT_EQ(cellsOfRow(image, gauge, 0), "0000000000000101");
    EXPECT_EQ(cellsOfRow(image, gauge, 1), "1000000000000001");
    // The outlines of the first two cells, the 1-pixel gap between them and the inset around.
    EXPECT_TRUE(pixelIs(image, 1, 2, wxColour(128, 128, 128)));
    EXPECT_TRUE(pixelIs(image, 11, 2, wxColour(128, 128, 128)));
    EXPECT_TRUE(pixelIs(image, 12, 2, wxColour(10, 20, 30)));
    EXPECT_TRUE(pixelIs(image, 13, 2, wxColour(128, 128, 128)));
    EXPECT_TRUE(pixelIs(image, 0, 2, wxColour(10, 20, 30)));
}

TEST(BitGauge, EachCellShowsItsBitNumberInTheLowerHalfWhereItFits)
{
    FakeBitGauge gauge;
    gauge.setShowLabels(false);
    gauge.setChannelNames({L"A"});
    gauge.add(L"A", Var::fromUnsigned(5, Var::kU8), 1);
    const wxImage image = drawn(gauge, wxSize(400, 60));
    ASSERT_EQ(gauge.bitCount(), 8);
    EXPECT_EQ(cellsOfRow(image, gauge, 0), "00000101") << "the centres keep the state";
    // Black on the bright "on" colour, white on the dark "off" one; cell i shows bit 7 - i.
    std::vector<std::vector<bool>> inks;
    for (int i = 0; i < 8; ++i)
    {
        // 5 is binary 101, bits 2 and 0, which are cells 7 - 2 = 5 and 7 - 0 = 7.
        const bool set = i == 5 || i == 7;
        // Antialiased: nearer the text's colour than the fill's.
        const int text = set ? 0 : 255;
        // Brightness is the mean of red and green: 225 for the lit fill against black text, 40 for
        // the dark fill against white text.
        const int fill = set ? (250 + 200) / 2 : 40;
        const int left = gauge.cellsRect().x + i * gauge.cellStep();
        std::vector<bool> ink;
        // The scan stays below the centre line and off the outline. Each cell gives an area of the
        // same size, so the masks can be compared element by element.
        for (int y = gauge.cellsRect().y + gauge.rowHeight() / 2 + 1; y < gauge.cellsRect().GetBottom(); ++y)
            for (int x = left + 1; x < left + gauge.cellWidth() - 1; ++x)
                ink.push_back(std::abs((image.GetRed(x, y) + image.GetGreen(x, y)) / 2 - text) <
                              std::abs((image.GetRed(x, y) + image.GetGreen(x, y)) / 2 - fill));
        EXPECT_GT(std::count(ink.begin(), ink.end(), true), 4) << "cell " << i;
        inks.push_back(ink);
    }
    // Both bits are clear, so these cells share fill and text colour and their masks can differ
    // only by the digit.
    EXPECT_NE(inks[6], inks[4]) << "bits 1 and 3 read differently";

    // Cells too small for a digit show their state alone.
    FakeBitGauge narrow;
    narrow.setShowLabels(false);
    narrow.setChannelNames({L"A"});
    narrow.add(L"A", Var::fromUnsigned(0, Var::kU64), 8);
    const wxImage small = drawn(narrow, wxSize(200, 30));
    ASSERT_EQ(narrow.bitCount(), 64);
    // The whole column is read, not just the centre, because a digit would appear in the lower
    // half. 64 cells in 198 pixels leave 3 for each.
    for (int y = narrow.cellsRect().y + 1; y < narrow.cellsRect().GetBottom(); ++y)
        EXPECT_TRUE(pixelIs(small, narrow.cellsRect().x + narrow.cellWidth() / 2, y, wxColour(40, 40, 40)))
            << y;
}

TEST(BitGauge, RealValuesLightTheirTruncatedBitsAndAWideSampleStopsAtSixtyFourCells)
{
    FakeBitGauge gauge;
    gauge.setShowLabels(false);
    gauge.setChannelNames({L"Real", L"Negative", L"NaN", L"Wide"});
    gauge.add(L"Real", Var::fromDouble(3.9), 2);
    gauge.add(L"Negative", Var::fromDouble(-1.5), 2);
    gauge.add(L"NaN", Var::fromDouble(std::nan("")), 2);
    // 16 bytes would be 128 bits; the cap holds the gauge at 64, and this widest row sets that
    // number for the other three.
    gauge.add(L"Wide", Var::fromUnsigned(1, Var::kU64), 16);
    const wxImage image = drawn(gauge, wxSize(700, 100));
    ASSERT_EQ(gauge.bitCount(), 64);
    EXPECT_EQ(cellsOfRow(image, gauge, 0), std::string(62, '0') + "11");
    // -1 fills all 64 cells although its sample is declared as 2 bytes: a row is not cut to its
    // own width.
    EXPECT_EQ(cellsOfRow(image, gauge, 1), std::string(64, '1'));
    EXPECT_EQ(cellsOfRow(image, gauge, 2), std::string(64, '0'));
    EXPECT_EQ(cellsOfRow(image, gauge, 3), std::string(63, '0') + "1");
}

TEST(BitGauge, LabelsOffGiveTheCellsTheFullWidthAndOneRowTheHeightLessFour)
{
    FakeBitGauge gauge;
    gauge.setChannelNames({L"Status"});
    gauge.add(L"Status", Var::fromUnsigned(1, Var::kU16), 2);
    drawn(gauge, wxSize(200, 100));
    EXPECT_EQ(gauge.labelRect().x, 1);
    EXPECT_GT(gauge.labelRect().width, 2) << "the name's width and 2";
    EXPECT_EQ(gauge.cellsRect().x, 1 + gauge.labelRect().width);
    gauge.setShowLabels(false);
    drawn(gauge, wxSize(200, 100));
    // The layout is renewed by drawing, hence the second draw above. The single slot of 98 gives
    // up 2 pixels, the same as each slot of 49 in the two-row case.
    EXPECT_EQ(gauge.cellsRect(), wxRect(1, 1, 198, 96));
    EXPECT_EQ(gauge.rowHeight(), 100 - 4);
}

TEST(BitGauge, WithoutValuesOnlyTheBackgroundShowsAndAMissingChannelKeepsItsBitCount)
{
    FakeBitGauge gauge;
    gauge.setShowLabels(false);
    const wxImage empty = drawn(gauge, wxSize(50, 40));
    EXPECT_EQ(gauge.bitCount(), 0);
    EXPECT_TRUE(pixelIs(empty, 25, 20, wxColour(10, 20, 30)));
    gauge.setChannelNames({L"Gone"});
    const wxImage missing = drawn(gauge, wxSize(200, 40));
    EXPECT_EQ(gauge.bitCount(), 16) << "a new row's 16 bits";
    EXPECT_EQ(cellsOfRow(missing, gauge, 0), std::string(16, '0'));
}

TEST(BitGauge, DropsAppendNewNamesInOrderWithinTheirLimits)
{
    const String longest(std::wstring(ryn::BitGauge::kMaxDroppedNameLength, L'x'));
    const String tooLong(std::wstring(ryn::BitGauge::kMaxDroppedNameLength + 1, L'y'));
    std::vector<String> many;
    // N0 to N299 go past the limit of one drop, so N256 and later are left out.
    for (int i = 0; i < 300; ++i)
        many.push_back(String::Format(L"N%d", i));
    const struct
    {
        const char* name;
        std::vector<String> before;
        std::vector<String> dropped;
        std::size_t count;
        std::vector<std::string> first;
    } rows[] = {
        {"new names after the old", {L"B", L"C"}, {L"A", L"B"}, 3, {"B", "C", "A"}},
        {"a repeated name once", {L"A", L"B"}, {L"A", L"E", L"E"}, 3, {"A", "B", "E"}},
        {"empty and too long names skipped",
         {},
         {String(), tooLong, longest, L"Z"},
         2,
         {longest.utf8_string(), "Z"}},
        {"the first 256 names of a drop", {}, many, 256, {"N0", "N1"}},
    };
    for (const auto& row : rows)
    {
        FakeBitGauge gauge;
        gauge.setChannelNames(row.before);
        ulvo::gui::wx::DragInfo info;
        ulvo::gui::wx::DragDropEvent event(ulvo::gui::wx::EVT_DRAG_DROP, &info);
        EXPECT_EQ(gauge.dropChannels(row.dropped, event, wxDragMove), wxDragMove) << row.name;
        const std::vector<std::string> names = namesOf(gauge);
        EXPECT_EQ(names.size(), row.count) << row.name;
        // Taking first.size() names from a shorter list would run past its end; the count check
        // above has already reported the failure.
        if (names.size() < row.first.size())
            continue;
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + row.first.size()), row.first)
            << row.name;
    }
}

TEST(BitGauge, AnEqualListChangesNothingAndTheTitleFollowsTheFirstRow)
{
    projecttest::RecordingFrame frame;
    FakeBitGauge gauge;
    gauge.setSingleChannel(L"A");
    EXPECT_EQ(gauge.title().utf8_string(), "A") << "an untitled gauge takes its first channel";
    gauge.setChannelNames({L"A", L"B", L"A"});
    EXPECT_EQ(namesOf(gauge), (std::vector<std::string>{"A", "B", "A"})) << "duplicates kept";
    frame.calls.clear();
    gauge.setChannelNames({L"A", L"B", L"A"});
    EXPECT_EQ(frame.count("modified"), 0u);
    // Renaming reaches both rows called A, and the title follows because none has been set
    // explicitly yet.
    gauge.onChannelRenamed(L"A", L"Z");
    EXPECT_EQ(namesOf(gauge), (std::vector<std::string>{"Z", "B", "Z"}));
    EXPECT_EQ(gauge.title().utf8_string(), "Z");
    EXPECT_GT(frame.count("modified"), 0u);
    gauge.setTitle(L"Mine");
    gauge.setChannelNames({L"Q"});
    EXPECT_EQ(gauge.title().utf8_string(), "Mine");
}

ulvo::String savedChannels(ryn::BitGauge& gauge)
{
    // serialize() works inside the element entered here, and loadChannels() must enter the same
    // name to find it. The whole gauge is written, not only its channels.
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"gauge");
    gauge.serialize(out);
    out.leaveChild();
    String xml;
    out.toString(xml, false);
    return xml;
}

void loadChannels(ryn::BitGauge& gauge, const String& xml)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    // A failed assertion leaves only this helper; the caller goes on and compares a gauge that was
    // never read.
    ASSERT_TRUE(in.enterChild(L"gauge"));
    gauge.serialize(in);
    in.leaveChild();
}

TEST(BitGauge, TheChannelNamesRoundTripAndTheStoredLengthOnlyReserves)
{
    FakeBitGauge saved;
    saved.setChannelNames({L"A", L"B", L"C"});
    FakeBitGauge read;
    loadChannels(read, savedChannels(saved));
    EXPECT_EQ(namesOf(read), (std::vector<std::string>{"A", "B", "C"}));

    const struct
    {
        const char* name;
        const wchar_t* xml;
        std::vector<std::string> names;
    } rows[] = {
        {"length 5, three items",
         L"<gauge><channels length=\"5\"><item name=\"X\"/><item name=\"Y\"/><item "
         L"name=\"Z\"/></channels></gauge>",
         {"X", "Y", "Z"}},
        {"a length no memory holds",
         L"<gauge><channels length=\"4000000000\"><item name=\"X\"/></channels></gauge>",
         {"X"}},
        {"no channels element", L"<gauge/>", {"A", "B", "C"}},
        {"an empty element", L"<gauge><channels/></gauge>", {}},
    };
    for (const auto& row : rows)
    {
        FakeBitGauge gauge;
        // Starting with three names separates two cases: a missing channels element leaves the
        // list alone, while an empty one clears it.
        gauge.setChannelNames({L"A", L"B", L"C"});
        loadChannels(gauge, row.xml);
        EXPECT_EQ(namesOf(gauge), row.names) << row.name;
        // A stored length of 4000000000 must not turn into an allocation of that size.
        EXPECT_LE(gauge.channels().capacity(), ryn::BitGauge::kMaxReservedRows) << row.name;
    }
}

TEST(BitGauge, AChosenFontSizeOfTwelveComesBack)
{
    FakeBitGauge fresh;
    EXPECT_EQ(fresh.fontSize(), 8);
    for (const double size : {12.0, 8.0, 20.0})
    {
        FakeBitGauge saved;
        saved.setFontSize(size);
        // Labels are on in a new gauge, so reading back false shows that the flag was stored.
        saved.setShowLabels(false);
        FakeBitGauge read;
        loadChannels(read, savedChannels(saved));
        EXPECT_EQ(read.fontSize(), size);
        EXPECT_FALSE(read.showLabels());
    }
}

} // namespace
