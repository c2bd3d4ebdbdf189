// Geometry, layout, headers and scrolling of the owner-drawn grid.
#include "ulvo_gridaxisvariable.h"
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_columnwidths.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_variant.h"

#include "shown_frame_fixture.h"

#include <wx/panel.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace
{

using ulvo::GuardedPtr;
using ulvo::gui::wx::AbstractGrid;
using ulvo::gui::wx::GridHeader;

// Spans keyed by cell; missing cells span 1 × 1.
class SpanGrid : public AbstractGrid
{
public:
    explicit SpanGrid(wxWindow* parent)
        : AbstractGrid(parent, new ulvo::gui::GridAxisVariable, nullptr, wxBORDER_NONE)
    {
    }

    // Part of the span contract with the grid: a span of 0 marks a cell as covered by another one,
    // which the span origin test relies on.
    int columnSpan(int row, int column) const override
    {
        const auto found = spans.find({row, column});
        return found == spans.end() ? AbstractGrid::columnSpan(row, column) : found->second.first;
    }
    int rowSpan(int row, int column) const override
    {
        const auto found = spans.find({row, column});
        return found == spans.end() ? AbstractGrid::rowSpan(row, column) : found->second.second;
    }

    // The key is row then column, but the value is column span then row span, so {2, 1} = {3, 2}
    // makes the cell at row 2, column 1 cover 3 columns and 2 rows.
    std::map<std::pair<int, int>, std::pair<int, int>> spans;
};

// A header that records what the grid tells it.
class RecordingHeader : public GridHeader
{
public:
    // The panel is a child of the given parent, and wxWidgets deletes child windows with their
    // parent, so this class never deletes it.
    RecordingHeader(wxWindow* parent, int orientation, int items, wxSize size)
        : m_window(new wxPanel(parent, wxID_ANY, wxDefaultPosition, size)), m_orientation(orientation),
          m_items(items)
    {
    }

    wxWindow* window() const override { return m_window; }
    void setGridModel(ulvo::Model*) override {}
    int orientation() const override { return m_orientation; }
    wxSize headerSize() const override { return m_window->GetSize(); }
    int itemCount() const override { return m_items; }
    void setItemSize(int index, float size) override { sizes[index] = size; }
    void setUniformItemSize(float size) override { uniform = size; }
    void setHeaderRect(const wxRect& rect) override { m_window->SetSize(rect); }
    void setScrollOffset(int pixels) override { offset = pixels; }

    // Holds entries just for items the grid has reported, so a test can also see which items were
    // left out.
    std::map<int, float> sizes;
    // Starts at -1, as does the offset, to tell a header that was never informed from one that was
    // given a real value.
    float uniform = -1.0f;
    int offset = -1;

private:
    wxWindow* m_window;
    int m_orientation;
    int m_items;
};

// GoogleTest builds a new fixture for each test, so spans, widths and locks do not carry over from
// one to the next.
class AbstractGridTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        // Must run first, because the panel below is created inside the frame.
        ShownFrameFixture::SetUp();
        panel = new wxPanel(frame);
        frame->SetClientSize(420, 320);
        grid = new SpanGrid(panel);
        // Smaller than the content of 5 * 120 = 600 by 50 * 16 = 800 pixels, so there is room to
        // scroll in both directions.
        grid->SetSize(0, 0, 300, 200);
        grid->setColumnCount(5);
        for (int i = 0; i < 5; ++i)
            grid->columnAxis()->setItemSize(i, 120.0f);
        grid->setRowCount(50);
        grid->setFixedAxisSize(16.0f);
        grid->setGridLineWidth(1);
        settle();
    }

    wxPanel* panel = nullptr;
    SpanGrid* grid = nullptr;
};

TEST_F(AbstractGridTest, CellRectanglesLeaveTheGridLineOut)
{
    grid->spans[{2, 1}] = {3, 2};
    struct Case
    {
        int row, column;
        wxRect expected;
    };
    // Each rectangle is one pixel short of its extent, for the line. The span at (2, 1) gives 3 *
    // 120 - 1 = 359 by 2 * 16 - 1 = 31, and column -1 stands for the whole row, 5 * 120 - 1 = 599.
    for (const Case& c : {Case{0, 0, wxRect(0, 0, 119, 15)}, Case{1, 1, wxRect(120, 16, 119, 15)},
                          Case{3, -1, wxRect(0, 48, 599, 15)}, Case{2, 1, wxRect(120, 32, 359, 31)}})
        EXPECT_EQ(grid->cellRect(c.row, c.column), c.expected) << c.row << "," << c.column;
}

TEST_F(AbstractGridTest, PointsOnCoveredCellsBelongToTheSpanOrigin)
{
    // A 2 × 2 span: cells to its right have no column span, cells below it no row span.
    grid->spans[{2, 1}] = {2, 2};
    grid->spans[{2, 2}] = {0, 2};
    grid->spans[{3, 1}] = {2, 0};
    grid->spans[{3, 2}] = {0, 0};
    struct Case
    {
        int x, y, row, column;
    };
    // Pixel (250, 40) falls on row 2, column 2, whose column span of 0 leads left to column 1.
    // Pixel (300, 63) falls on row 3, column 2, where both spans are 0, and leads left and up.
    // Points outside give -1 before the start and the counts, 50 and 5, past the end.
    for (const Case& c : {Case{250, 40, 2, 1}, Case{130, 50, 2, 1}, Case{300, 63, 2, 1}, Case{130, 20, 1, 1},
                          Case{-5, -5, -1, -1}, Case{700, 900, 50, 5}})
    {
        int row = 0;
        int column = 0;
        grid->spanOrigin(c.x, c.y, &row, &column);
        EXPECT_EQ(std::pair(row, column), std::pair(c.row, c.column)) << c.x << "," << c.y;
    }
}

TEST_F(AbstractGridTest, StretchColumnTakesTheFreeWidthButNeverLessThanFive)
{
    for (int i = 0; i < 5; ++i)
        grid->columnAxis()->setItemSize(i, 20.0f);
    grid->setStretchColumn(1);
    // Read from the window and not assumed to be 300, since scrollbars may take part of the width.
    const int viewport = grid->viewport()->GetSize().x;
    // The four other columns count with 20 pixels plus 1 each, and one more pixel is left out: a
    // viewport of 300 would give 300 - 1 - 84 = 215.
    EXPECT_EQ(int(grid->columnAxis()->itemSize(1)), viewport - 1 - 4 * 21);
    // Wider than the viewport, so no free width remains and the lower bound of 5 comes into play.
    grid->columnAxis()->setItemSize(0, 2000.0f);
    grid->fitStretchColumn(1);
    EXPECT_EQ(grid->columnAxis()->itemSize(1), 10.0f) << "the axis minimum raises the 5";
    // With the axis minimum down at 1, the 5 is no longer raised and shows up as it is.
    grid->setColumnMinimumWidth(1.0f);
    grid->fitStretchColumn(1);
    EXPECT_EQ(grid->columnAxis()->itemSize(1), 5.0f);
}

TEST_F(AbstractGridTest, ColumnWidthsBelowTheMinimumSnapTheHeaderBack)
{
    auto* header = new RecordingHeader(grid, wxHORIZONTAL, 5, wxSize(300, 20));
    // The test keeps its raw pointer next to the GuardedPtr to read what the grid records in the
    // header.
    grid->setColumnHeader(GuardedPtr<GridHeader>(header));
    std::vector<std::pair<int, int>> resized;
    grid->columnResized.connect([&](int column, int width) { resized.emplace_back(column, width); });

    grid->setColWidth(2, 3.0f);
    EXPECT_EQ(grid->columnAxis()->itemSize(2), 10.0f);
    // The signal carries the width the column really got, 10, and not the 3 that was asked for.
    EXPECT_EQ(resized, (std::vector<std::pair<int, int>>{{2, 10}}));
    // Puts the header in the state after a drag to 3, while the column itself stands at 10. The
    // correction comes from a posted step, so it shows after runPosted and not before.
    header->sizes[2] = 3.0f;
    runPosted();
    EXPECT_EQ(header->sizes[2], 10.0f) << "a later re-sync shows the minimum";

    resized.clear();
    // Differs from the present 10 by 0.00005, which is too little to count as a change. The next
    // call asks for 3, is raised to 10 and so changes nothing either.
    grid->setColWidth(2, 10.00005f);
    grid->setColWidth(2, 3.0f);
    EXPECT_TRUE(resized.empty()) << "no change, and a clamp to the width it already has";
}

// The header and grid operations under the names other parts of the program use.
TEST_F(AbstractGridTest, TwinNamesReachTheSameOperations)
{
    auto* header = new RecordingHeader(grid, wxHORIZONTAL, 5, wxSize(300, 20));
    grid->setHeader(GuardedPtr<GridHeader>(header));
    EXPECT_EQ(grid->columnHeader(), header);
    // RecordingHeader does not define these names, so the calls come from the base class and must
    // end in the overrides that fill sizes, uniform and the window rectangle.
    header->setColumnWidth(1, 55.0f);
    header->applyWidth(33.0f);
    header->setGeometry(wxRect(0, 0, 120, 24));
    EXPECT_EQ(header->sizes[1], 55.0f);
    EXPECT_EQ(header->uniform, 33.0f);
    EXPECT_EQ(header->size(), wxSize(120, 24));
    EXPECT_EQ(header->count(), 5);

    grid->resizeColumnFromHeader(2, 70.0f);
    EXPECT_EQ(grid->columnAxis()->itemSize(2), 70.0f);
    // Emptied so that the 70 found below must come from syncHeaderWidths, which works at once
    // without runPosted.
    header->sizes.clear();
    grid->syncHeaderWidths();
    EXPECT_EQ(header->sizes[2], 70.0f);
}

TEST_F(AbstractGridTest, HeaderDragsOnTheStretchColumnMoveTheLastColumn)
{
    grid->setStretchColumn(1);
    const float stretch = grid->columnAxis()->itemSize(1);
    grid->resizeColumn(1, stretch + 30.0f);
    // A stretch column gets its width from what the others leave, so widening it by 30 is done by
    // narrowing the last column: 120 - 30 = 90.
    EXPECT_EQ(grid->columnAxis()->itemSize(4), 90.0f);

    grid->stretchLastColumn();
    const float last = grid->columnAxis()->itemSize(4);
    grid->resizeColumn(4, last + 30.0f);
    // When the last column is itself the stretch column, there is none after it to give up width,
    // and the drag has no effect.
    EXPECT_EQ(grid->columnAxis()->itemSize(4), last);
}

TEST_F(AbstractGridTest, EnsureVisibleScrollsOnlyWhenNeeded)
{
    std::vector<wxPoint> scrolls;
    grid->scrolled.connect([&](int x, int y) { scrolls.emplace_back(x, y); });
    // Row 2 covers pixels 32 to 47 and is already in view, so no scroll signal may arrive.
    grid->ensureCellVisible(2, 0);
    EXPECT_TRUE(scrolls.empty());

    grid->ensureCellVisible(30, 0);
    const wxRect cell = grid->cellRect(30, 0);
    const int view = grid->viewport()->GetClientSize().y;
    // Rounds up to whole rows of 16. The bottom of row 30 is 494, so the cell and its line end at
    // 496; a view of 200 pixels would need 296 more, and (296 + 15) / 16 = 19 rows, or 304 pixels.
    const int units = (cell.GetBottom() + 1 + 1 - view + 15) / 16;
    EXPECT_EQ(grid->scrollPosition().y, units * 16);
    EXPECT_EQ(scrolls.size(), 1u);
}

TEST_F(AbstractGridTest, LockedUpdatesLeaveTheLayoutAlone)
{
    grid->lockUpdates(true);
    // Locks are counted: two calls need two releases, and each release returns how many locks
    // remain.
    grid->lockUpdates(true);
    grid->columnAxis()->setCount(3);
    grid->updateLayout();
    // Still the width of five columns, 5 * 120, though the axis already has three.
    EXPECT_EQ(grid->viewport()->GetVirtualSize().x, 600);
    EXPECT_EQ(grid->lockUpdates(false), 1);
    EXPECT_EQ(grid->lockUpdates(false), 0);
    grid->updateLayout();
    // The layout now follows the axis: 3 * 120 = 360.
    EXPECT_EQ(grid->viewport()->GetVirtualSize().x, 360);
}

TEST_F(AbstractGridTest, HeadersAndCornerSitAroundTheViewport)
{
    // Created under the panel on purpose, so that the parent check at the end proves
    // setCornerWindow moves it into the grid.
    auto* corner = new wxPanel(panel);
    grid->setCornerWindow(corner);
    // The corner fills the space where both headers meet, so it has no size while there are none.
    EXPECT_EQ(corner->GetRect(), wxRect(0, 0, 0, 0));

    // Has 3 items while the grid has 5 columns, so the grid must stop at the header's own count
    // when it sends the widths.
    auto* columns = new RecordingHeader(grid, wxHORIZONTAL, 3, wxSize(300, 22));
    grid->setColumnHeader(GuardedPtr<GridHeader>(columns));
    EXPECT_EQ(grid->viewport()->GetPosition(), wxPoint(0, 22));
    EXPECT_EQ(columns->sizes, (std::map<int, float>{{0, 120.0f}, {1, 120.0f}, {2, 120.0f}}));

    auto* rows = new RecordingHeader(grid, wxVERTICAL, 50, wxSize(30, 200));
    grid->setRowHeader(GuardedPtr<GridHeader>(rows));
    EXPECT_EQ(grid->viewport()->GetPosition(), wxPoint(30, 22));
    // Rows share one height, so the row header gets a single uniform size instead of one per item.
    EXPECT_EQ(rows->uniform, 16.0f);
    EXPECT_EQ(corner->GetRect(), wxRect(0, 0, 30, 22));
    EXPECT_EQ(corner->GetParent(), grid);

    grid->scrollToPosition(wxPoint(48, 32));
    // Each header follows its own direction: the column header gets x, the row header y.
    EXPECT_EQ(columns->offset, 48);
    EXPECT_EQ(rows->offset, 32);
}

TEST_F(AbstractGridTest, DeferredHeaderStepsOutliveNoGrid)
{
    grid->setColWidth(0, 1.0f);
    grid->setColWidth(1, 200.0f);
    // Destroy deletes a child window at once in wxWidgets, so steps still queued from the two
    // calls above run after the grid is gone and must not touch it.
    grid->Destroy();
    runPosted();
    // A second round catches steps that were posted while the first one ran.
    runPosted();
    SUCCEED();
}

TEST_F(AbstractGridTest, ColumnWidthsTravelAsAVariantList)
{
    using ulvo::Variant;
    grid->setColumnCount(3);
    grid->columnAxis()->setItemSize(1, 55.0f);
    const Variant saved = grid->columnWidthsVariant();
    const ulvo::VariantList widths = saved.toMap().at(ulvo::String(L"cols")).toList();
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_EQ(widths[1].kind(), Variant::Kind::Float);
    EXPECT_EQ(widths[1].toFloat(), 55.0f);

    // A saved list may hold other kinds than Float: a bool, an integer and a numeric string are
    // converted to widths too.
    const ulvo::VariantList restored{Variant(true), Variant(std::int64_t(70)), Variant(ulvo::String(L"34"))};
    EXPECT_TRUE(
        grid->setColumnWidthsVariant(Variant(ulvo::VariantMap{{ulvo::String(L"cols"), Variant(restored)}})));
    EXPECT_EQ(grid->columnAxis()->itemSize(0), 10.0f) << "true is 1, raised to the minimum";
    EXPECT_EQ(grid->columnAxis()->itemSize(1), 70.0f);
    EXPECT_EQ(grid->columnAxis()->itemSize(2), 34.0f);

    // Values that are no usable width do not make the call fail. NaN and -5 end at the minimum,
    // and 1e30 is cut to kMaximumColumnWidth.
    const ulvo::VariantList hostile{Variant(std::nan("")), Variant(1e30), Variant(ulvo::String(L"-5"))};
    EXPECT_TRUE(
        grid->setColumnWidthsVariant(Variant(ulvo::VariantMap{{ulvo::String(L"cols"), Variant(hostile)}})));
    EXPECT_EQ(grid->columnAxis()->itemSize(0), 10.0f);
    EXPECT_EQ(grid->columnAxis()->itemSize(1), ulvo::gui::wx::kMaximumColumnWidth);
    EXPECT_EQ(grid->columnAxis()->itemSize(2), 10.0f);
    // Gives column 1 a width that differs from both limits, so the last check can tell that the
    // two calls below left it alone.
    grid->columnAxis()->setItemSize(1, 70.0f);

    EXPECT_FALSE(grid->setColumnWidthsVariant(Variant(42)));
    // A map without the cols entry is accepted and changes nothing, while a value that is not a
    // map is refused.
    EXPECT_TRUE(grid->setColumnWidthsVariant(Variant(ulvo::VariantMap{})));
    EXPECT_EQ(grid->columnAxis()->itemSize(1), 70.0f);
}

} // namespace
