/*
 * Builds small pages directly in storage and checks where the layout puts their gauges and bits,
 * without opening a window. Each test adds nodes under one page, calls collectItems() with fixed
 * metrics and then asks for cells, rectangles or hits. Cells are settled first, from stored
 * positions or by overflow, and the rectangles follow from the cells and the client size. The
 * layout keeps its state between calls, so a test that changes storage or metrics must collect
 * again before it asks.
 */
#include "kpspages_pidashlayout.h"

#include "kps_test_tree.h"

#include <gtest/gtest.h>

namespace ryn::testing
{
namespace
{

constexpr std::uint16_t kPage = 105;
constexpr std::uint16_t kGauge = 109;
constexpr std::uint16_t kBit = 136;

// A page built value by value; the layout reads nothing but the storage.
class PiDashLayoutTest : public ::testing::Test
{
protected:
    // Column -2 means that no position is written at all, while -1 is written and has to be
    // rejected by the layout. A span of 0 is likewise left out of storage.
    Node gauge(int column, int row, int span = 0)
    {
        const Node made = page.add(kGauge);
        if (column != -2)
            made.i16(1022, static_cast<std::int16_t>(column)).i16(1023, static_cast<std::int16_t>(row));
        if (span > 0)
            made.i16(1020, static_cast<std::int16_t>(span));
        return made;
    }
    // The length decides how a bit is drawn: 1 gives a compact half line box, 4 a full item. The
    // last bit added is returned, or an empty node when count is 0.
    static Node bits(const Node& of, int count, std::uint8_t length = 1)
    {
        Node last;
        for (int i = 0; i < count; ++i)
            last = of.add(kBit).u8(6074, length);
        return last;
    }
    // Returns the direct children of one type in storage order, so indexes in the tests match the
    // order of creation.
    std::vector<BL5_Item> children(BL5_Item of, std::uint16_t type)
    {
        std::vector<BL5_Item> items;
        for (int i = 0; i < BL5_getItemCount(of, type); ++i)
            items.push_back(BL5_getItem(of, type, i));
        return items;
    }
    void build() { layout.collectItems(page, metrics); }

    // Must stay declared before the page, whose initialiser uses the session's handle; members are
    // initialised in order of declaration.
    Brindle5::Session document;
    Node page = rootOf(document.handle()).add(kPage);
    PiDashLayout::Metrics metrics{16, wxSize(800, 600), 120, 2};
    PiDashLayout layout;
};

TEST_F(PiDashLayoutTest, ItemsWithoutAValidCellOverflowBelowThePlacedRows)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> cells; // {-2, 0}: no position stored
        std::vector<PiDashCell> expected;
        int columns;
        int rows;
    };
    // The grid has at least three columns. Unplaced items start in the row after the last placed
    // one: with a placed item in row 1, the seventh item of the second case lands in {0, 2}. With
    // nothing placed they start in row 0, so four of them need two rows.
    const Case cases[] = {
        {"unplaced fill rows of three",
         {{-2, 0}, {-2, 0}, {-2, 0}, {-2, 0}},
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}},
         3,
         2},
        {"six placed columns and one unplaced",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {-2, 0}},
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {0, 2}},
         6,
         3},
        {"column 8, row 10 and -1 are unplaced",
         {{1, 1}, {8, 0}, {0, 10}, {-1, -1}},
         {{1, 1}, {0, 2}, {1, 2}, {2, 2}},
         3,
         3},
        {"placed only leaves an empty row below", {{0, 0}}, {{0, 0}}, 3, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one page, so the gauges of the previous case have to go first.
        BL5_deleteItems(page, kGauge);
        for (const auto& [column, row] : c.cells)
            gauge(column, row);
        build();
        std::vector<PiDashCell> cells;
        for (BL5_Item item : layout.drawnItems())
            cells.push_back(layout.cellOf(item));
        EXPECT_EQ(cells, c.expected);
        EXPECT_EQ(layout.columns(), c.columns);
        EXPECT_EQ(layout.rows(), c.rows);
    }
}

TEST_F(PiDashLayoutTest, ABitTakesItsGaugesCellUnlessItHasItsOwn)
{
    const Node lights = gauge(2, 3);
    // Only a column is stored here, so the row still comes from the gauge: column and row are
    // inherited separately, giving {4, 3}.
    const Node own = lights.add(kBit).u8(6074, 1).i16(1022, 4);
    const Node inherited = lights.add(kBit).u8(6074, 1);
    EXPECT_EQ(PiDashLayout::itemCell(own), (PiDashCell{4, 3}));
    EXPECT_EQ(PiDashLayout::itemCell(inherited), (PiDashCell{2, 3}));
    EXPECT_EQ(PiDashLayout::drawnItemsOf(page), (std::vector<BL5_Item>{own, inherited}))
        << "a gauge with bits is drawn as its bits";
}

// Worked by hand at a = 16 and 800 x 600 with three columns: u = (784 / 3 - 16) even = 244,
// line 24, full item 48, gap 8; every stack ends at y + t, so each cell moves down to it.
TEST_F(PiDashLayoutTest, RectanglesFollowTheCellFormulas)
{
    // All three stacks end at y = 128. Two gauges take 48 + 8 + 48 = 104 and start at 24, a single
    // one starts at 128 - 48 = 80, and two lines of bits take 24 + 8 + 24 = 56 and start at 72.
    // Columns are 244 + 16 = 260 apart, hence x = 16, 276 and 536.
    gauge(0, 0);
    gauge(0, 0);
    gauge(1, 0);
    const Node lights = gauge(2, 0);
    bits(lights, 3);
    build();
    const std::vector<BL5_Item> gauges = children(page, kGauge);
    const std::vector<BL5_Item> lamps = children(lights, kBit);
    EXPECT_EQ(layout.itemRect(gauges[0]), wxRect(16, 24, 244, 48));
    EXPECT_EQ(layout.itemRect(gauges[1]), wxRect(16, 80, 244, 48)) << "stacked half a line apart";
    EXPECT_EQ(layout.itemRect(gauges[2]), wxRect(276, 80, 244, 48));
    // Two bits share the column's width less one gap, (244 - 8) / 2 = 118, so the second starts at
    // 536 + 118 + 8 = 662.
    EXPECT_EQ(layout.itemRect(lamps[0]), wxRect(536, 72, 118, 24)) << "two bits to a line";
    EXPECT_EQ(layout.itemRect(lamps[1]), wxRect(662, 72, 118, 24));
    EXPECT_EQ(layout.itemRect(lamps[2]), wxRect(536, 104, 118, 24));
    EXPECT_EQ(layout.cell(0, 0)->rect, wxRect(16, 16, 244, 112));
    EXPECT_EQ(layout.itemAt({16, 24}), gauges[0]) << "top left corner";
    // The last pixel inside is 16 + 244 - 1 = 259 across and 24 + 48 - 1 = 71 down; one further in
    // either direction misses the gauge.
    EXPECT_EQ(layout.itemAt({259, 71}), gauges[0]) << "bottom right corner";
    EXPECT_EQ(layout.itemAt({260, 71}), nullptr);
    EXPECT_EQ(layout.itemAt({16, 72}), nullptr) << "the gap between stacked gauges";
}

TEST_F(PiDashLayoutTest, SpanningGaugesPackMoreBitsToALine)
{
    const Node four = gauge(0, 0, 2);
    bits(four, 5);
    const Node dense = gauge(0, 1, 2);
    bits(dense, 10);
    build();
    // Span 2: width (244 + 16) * 2 - 16 = 504, four to a line.
    const std::vector<BL5_Item> spanned = children(four, kBit);
    EXPECT_EQ(layout.itemRect(spanned[3]).y, layout.itemRect(spanned[0]).y);
    EXPECT_GT(layout.itemRect(spanned[4]).y, layout.itemRect(spanned[0]).y);
    // Four boxes and three gaps of 8 fill 504, so each box is (504 + 8) / 4 - 8 = 120 wide.
    EXPECT_EQ(layout.itemRect(spanned[0]).width, 512 / 4 - 8);
    // Eight or more: all on one line, 2 pixels apart.
    const std::vector<BL5_Item> packed = children(dense, kBit);
    for (BL5_Item bit : packed)
        EXPECT_EQ(layout.itemRect(bit).y, layout.itemRect(packed[0]).y);
    EXPECT_EQ(layout.itemRect(packed[0]), wxRect(16, layout.itemRect(packed[0]).y, 48, 24));
    EXPECT_EQ(layout.itemRect(packed[1]).x, 16 + 50);
    // At steps of 50 the tenth box starts at 466 and with a width of 48 would end at 514. It has
    // to reach 520, the end of the span, so the last box takes up the rounding remainder.
    EXPECT_EQ(layout.itemRect(packed[9]).GetRight(), 16 + 504 - 1);
}

TEST_F(PiDashLayoutTest, CompactBitsComeFirstAndFullItemsTakeTheCellWidth)
{
    const Node mixed = gauge(0, 0);
    // Stored before the lamp but drawn under it, because compact bits are stacked first whatever
    // their order in storage.
    const Node field = mixed.add(kBit).u8(6074, 4);
    const Node lamp = mixed.add(kBit).u8(6074, 1);
    build();
    EXPECT_EQ(layout.itemRect(lamp), wxRect(16, 24, 118, 24));
    EXPECT_EQ(layout.itemRect(field), wxRect(16, 56, 244, 48)) << "below the line of compact bits";
}

TEST_F(PiDashLayoutTest, NarrowViewsKeepTheMinimumColumnWidth)
{
    gauge(0, 0);
    gauge(1, 0);
    // Three columns in 200 pixels would leave about (200 - 16) / 3 - 16 = 45 each, far below the
    // minimum of 120. The columns keep 120 and simply run past the right edge, the second starting
    // 120 + 16 = 136 after the first.
    metrics.client = wxSize(200, 100);
    build();
    const std::vector<BL5_Item> gauges = children(page, kGauge);
    EXPECT_EQ(layout.itemRect(gauges[0]).width, 120);
    EXPECT_EQ(layout.itemRect(gauges[1]).x, 16 + 136);
}

TEST_F(PiDashLayoutTest, TheGridIsRebuiltOnlyWhenItemsOrCellsChange)
{
    const Node first = gauge(0, 0);
    build();
    const PiDashLayout::LayoutItem* box = layout.box(first);
    // The result tells whether anything changed. A second pass over the same storage returns
    // false, and moving the gauge by one column makes it true again.
    EXPECT_FALSE(layout.collectItems(page, metrics));
    first.i16(1022, 1);
    EXPECT_TRUE(layout.collectItems(page, metrics));
    EXPECT_EQ(layout.box(first), box) << "boxes are reused for the same item";
    EXPECT_EQ(layout.itemRect(first).x, 16 + 260);
    // A null page is valid input: it empties the layout, and items known before then get an empty
    // rectangle.
    layout.collectItems(nullptr, metrics);
    EXPECT_TRUE(layout.drawnItems().empty());
    EXPECT_EQ(layout.itemRect(first), wxRect());
}

} // namespace
} // namespace ryn::testing
