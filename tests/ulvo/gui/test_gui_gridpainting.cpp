// The grid painted into its viewport and read back by window capture; expected pixels come from
// the column widths and row height the test chose, not from the grid's axes.
#include "ulvo_gridaxisvariable.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_gridviewport.h"

#include "shown_frame_fixture.h"

#include <wx/panel.h>

#include <set>
#include <utility>
#include <vector>

// Colours as their channels in failure messages.
inline void PrintTo(const wxColour& colour, std::ostream* os)
{
    *os << colour.GetAsString(wxC2S_HTML_SYNTAX);
}

namespace
{

using ulvo::gui::wx::AbstractGrid;
using ulvo::gui::wx::GridCellRenderInfo;
using ulvo::gui::wx::SmartColour;

const wxColour kBackground(255, 255, 255);
const wxColour kLine(200, 0, 0);
const wxColour kSelection(0, 0, 200);
const wxColour kAlternate(0, 160, 0);
const std::vector<int> kWidths{50, 70, 40, 60, 90, 45, 75, 55};
constexpr int kRowHeight = 20;
constexpr int kRows = 100;

class PaintGrid : public AbstractGrid
{
public:
    explicit PaintGrid(wxWindow* parent)
        : AbstractGrid(parent, new ulvo::gui::GridAxisVariable, nullptr, wxBORDER_NONE)
    {
        setBackground(SmartColour(kBackground));
        setLineColour(SmartColour(kLine));
        setSelectionColour(SmartColour(kSelection));
        setAlternateRowColour(SmartColour(kAlternate));
        setColumnCount(int(kWidths.size()));
        for (int i = 0; i < int(kWidths.size()); ++i)
            columnAxis()->setItemSize(i, float(kWidths[i]));
        setRowCount(kRows);
        setFixedAxisSize(float(kRowHeight));
        setGridLineWidth(1);
    }

    bool isCellSelected(int row, int column) const override { return selected.count({row, column}) != 0; }
    int cellState(int row, int column) const override
    {
        return AbstractGrid::cellState(row, column) |
               (isCellSelected(row, column) ? ulvo::gui::wx::kCellSelected : 0);
    }

    void setAlternateRows(bool on) { m_alternateRows = on; }
    void setDimUnfocusedSelection(bool on) { m_dimUnfocusedSelection = on; }
    void setPlainUnfocusedSelection(bool on) { m_plainUnfocusedSelection = on; }
    void setHotTracking(bool on) { m_hotTracking = on; }
    using AbstractGrid::onFocusChanged;

    std::set<std::pair<int, int>> selected;
};

class GridPaintingTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        auto* panel = new wxPanel(frame);
        frame->SetClientSize(420, 320);
        grid = new PaintGrid(panel);
        grid->SetSize(0, 0, 300, 200);
        settle();
    }

    wxImage picture()
    {
        settle();
        return capture(grid->viewport());
    }

    // Independent geometry: where column j starts, and where row i starts, in content pixels.
    static int columnStart(int column)
    {
        int x = 0;
        for (int j = 0; j < column; ++j)
            x += kWidths[j];
        return x;
    }
    static int rowStart(int row) { return row * kRowHeight; }

    // The pixel of the viewport showing content point (x, y).
    wxColour at(const wxImage& image, int x, int y) const
    {
        const wxPoint scroll = grid->scrollPosition();
        return pixel(image, x - scroll.x, y - scroll.y);
    }

    // Lines at the last pixel of every visible column and row; cell interiors in `cellColour`.
    void expectGridAt(const wxImage& image, int firstRow, int lastRow, int firstColumn, int lastColumn,
                      const wxColour& cellColour)
    {
        for (int i = firstRow; i <= lastRow; ++i)
        {
            for (int j = firstColumn; j <= lastColumn; ++j)
            {
                const int x = columnStart(j);
                const int y = rowStart(i);
                SCOPED_TRACE(testing::Message() << "cell " << i << "," << j);
                EXPECT_EQ(at(image, x + kWidths[j] - 1, y + 5), kLine);
                EXPECT_EQ(at(image, x + 5, y + kRowHeight - 1), kLine);
                EXPECT_EQ(at(image, x + 3, y + 3), cellColour);
                EXPECT_EQ(at(image, x + kWidths[j] - 2, y + kRowHeight - 2), cellColour);
            }
        }
    }

    PaintGrid* grid = nullptr;
};

TEST_F(GridPaintingTest, LinesAndCellsLandWhereTheWidthsSay)
{
    const wxImage image = picture();
    expectGridAt(image, 0, 5, 0, 3, kBackground);
}

TEST_F(GridPaintingTest, ScrollingByRowsPagesAndPixelsShiftsTheImage)
{
    picture();
    struct Step
    {
        const char* what;
        std::function<void(PaintGrid&)> scroll;
    };
    const std::vector<Step> steps{
        {"one row down", [](PaintGrid& g) { g.ScrollLines(1); }},
        {"three rows down", [](PaintGrid& g) { g.ScrollLines(3); }},
        {"one page down", [](PaintGrid& g) { g.ScrollPages(1); }},
        {"one row up", [](PaintGrid& g) { g.ScrollLines(-1); }},
        {"16 pixels right", [](PaintGrid& g) { g.scrollToPosition(g.scrollPosition() + wxPoint(16, 0)); }},
        {"right and down together",
         [](PaintGrid& g) { g.scrollToPosition(g.scrollPosition() + wxPoint(32, 40)); }},
        {"back to the left", [](PaintGrid& g) { g.scrollToPosition(wxPoint(0, g.scrollPosition().y)); }},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        const wxPoint before = grid->scrollPosition();
        step.scroll(*grid);
        ASSERT_NE(grid->scrollPosition(), before);
        const wxImage image = picture();
        const wxPoint scroll = grid->scrollPosition();
        const wxSize view = grid->viewport()->GetClientSize();
        const int firstRow = scroll.y / kRowHeight;
        const int lastRow = (scroll.y + view.y) / kRowHeight - 1;
        int firstColumn = 0;
        while (columnStart(firstColumn + 1) <= scroll.x)
            ++firstColumn;
        int lastColumn = firstColumn;
        while (columnStart(lastColumn + 2) <= scroll.x + view.x)
            ++lastColumn;
        expectGridAt(image, firstRow + 1, lastRow, firstColumn + 1, lastColumn, kBackground);
        // What the shifted buffer shows is what a full repaint draws.
        grid->refreshAll();
        const wxImage repainted = picture();
        EXPECT_TRUE(std::equal(image.GetData(), image.GetData() + image.GetWidth() * image.GetHeight() * 3,
                               repainted.GetData()));
    }
}

TEST_F(GridPaintingTest, SelectionFillFollowsFocusOptions)
{
    grid->selected = {{1, 1}, {2, 3}};
    const wxColour halfTone((kSelection.Red() + kBackground.Red()) / 2,
                            (kSelection.Green() + kBackground.Green()) / 2,
                            (kSelection.Blue() + kBackground.Blue()) / 2);
    struct Case
    {
        const char* what;
        bool dim;
        bool plain;
        wxColour fill;
    };
    for (const Case& c : {Case{"half tone without focus", true, false, halfTone},
                          Case{"full colour when not dimmed", false, false, kSelection},
                          Case{"plain looks unselected", true, true, kBackground}})
    {
        SCOPED_TRACE(c.what);
        grid->setDimUnfocusedSelection(c.dim);
        grid->setPlainUnfocusedSelection(c.plain);
        grid->refreshAll();
        const wxImage image = picture();
        for (const auto& [row, column] : grid->selected)
        {
            const wxColour fill = at(image, columnStart(column) + 10, rowStart(row) + 10);
            EXPECT_NEAR(fill.Red(), c.fill.Red(), 1);
            EXPECT_NEAR(fill.Green(), c.fill.Green(), 1);
            EXPECT_NEAR(fill.Blue(), c.fill.Blue(), 1);
        }
        EXPECT_EQ(at(image, columnStart(2) + 10, rowStart(1) + 10), kBackground);
    }
}

TEST_F(GridPaintingTest, FocusInsideTheGridShowsTheFullSelectionColour)
{
    grid->selected = {{1, 1}};
    grid->onFocusChanged(nullptr, grid->viewport());
    EXPECT_EQ(at(picture(), columnStart(1) + 10, rowStart(1) + 10), kSelection);
    grid->onFocusChanged(grid->viewport(), frame);
    EXPECT_NE(at(picture(), columnStart(1) + 10, rowStart(1) + 10), kSelection);
}

TEST_F(GridPaintingTest, HotCellsLieHalfwayToTheSelectionColour)
{
    const auto near = [](const wxColour& a, const wxColour& b)
    {
        return std::abs(a.Red() - b.Red()) <= 1 && std::abs(a.Green() - b.Green()) <= 1 &&
               std::abs(a.Blue() - b.Blue()) <= 1;
    };
    const wxColour halfway((kSelection.Red() + kBackground.Red()) / 2,
                           (kSelection.Green() + kBackground.Green()) / 2,
                           (kSelection.Blue() + kBackground.Blue()) / 2);
    const auto hover = [this](int row, int column)
    {
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(wxPoint(columnStart(column) + 10, rowStart(row) + 5) - grid->scrollPosition());
        move.SetEventObject(grid->viewport());
        grid->viewport()->GetEventHandler()->ProcessEvent(move);
    };
    grid->setHotTracking(true);
    picture();
    hover(2, 1);
    wxImage image = picture();
    EXPECT_TRUE(near(at(image, columnStart(1) + 10, rowStart(2) + 10), halfway));
    EXPECT_EQ(at(image, columnStart(2) + 10, rowStart(2) + 10), kBackground);

    grid->setSelectionUnit(1);
    hover(4, 0);
    image = picture();
    EXPECT_EQ(at(image, columnStart(1) + 10, rowStart(2) + 10), kBackground)
        << "the cell left is drawn again";
    for (int column = 0; column < 3; ++column)
        EXPECT_TRUE(near(at(image, columnStart(column) + 10, rowStart(4) + 10), halfway))
            << "column " << column;
}

TEST_F(GridPaintingTest, InvalidatingOneCellRepaintsOnlyThatCell)
{
    picture();
    grid->setDimUnfocusedSelection(false);
    grid->selected = {{1, 1}, {3, 2}};
    ulvo::ModelSelection dirty;
    dirty.add(ulvo::ModelIndex(1, 1));
    grid->refreshCells(dirty);
    const wxImage image = picture();
    EXPECT_EQ(at(image, columnStart(1) + 10, rowStart(1) + 10), kSelection);
    // Selected too, but never invalidated: the buffer keeps its old pixels.
    EXPECT_EQ(at(image, columnStart(2) + 10, rowStart(3) + 10), kBackground);
}

TEST_F(GridPaintingTest, AlternateRowsColourOddRowsOnly)
{
    grid->setAlternateRows(true);
    grid->refreshAll();
    const wxImage image = picture();
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(at(image, 10, rowStart(row) + 10), row % 2 ? kAlternate : kBackground) << "row " << row;
}

TEST_F(GridPaintingTest, DisabledLookUsesDisabledColoursUnlessIgnored)
{
    const wxColour face = ulvo::gui::wx::toWxColour(grid->disabledBackgroundColour().colour());
    ASSERT_NE(face, kBackground);
    grid->Disable();
    wxImage image = picture();
    EXPECT_EQ(at(image, 10, 10), face);
    grid->ignoreEnabledState();
    image = picture();
    EXPECT_EQ(at(image, 10, 10), kBackground);
}

TEST_F(GridPaintingTest, EmptyAxesPaintOnlyTheBackground)
{
    for (const auto& [rows, columns] : {std::pair{0, 4}, std::pair{4, 0}})
    {
        grid->setRowCount(rows);
        grid->setColumnCount(columns);
        const wxImage image = picture();
        for (int x = 0; x < 120; x += 7)
            for (int y = 0; y < 80; y += 5)
                ASSERT_EQ(pixel(image, x, y), kBackground) << x << "," << y;
    }
}

// A theme or a setting may give the background any alpha; the buffer is filled opaquely anyway,
// so neither the cells nor the space past the last row and column turn black.
TEST_F(GridPaintingTest, TranslucentBackgroundStillPaintsOpaquely)
{
    const wxColour translucent(0, 128, 64, 0);
    const wxColour shown(0, 128, 64);
    grid->setBackground(SmartColour(translucent));
    grid->setRowCount(3);
    grid->setColumnCount(2);
    const wxImage image = picture();
    const int right = columnStart(2);
    const int bottom = rowStart(3);
    ASSERT_LT(right + 20, image.GetWidth());
    ASSERT_LT(bottom + 20, image.GetHeight());
    struct Probe
    {
        const char* what;
        int x;
        int y;
    };
    for (const Probe& p :
         {Probe{"plain cell", 10, 10}, Probe{"last row's cell", right - 10, bottom - 5},
          Probe{"below the last row", 10, bottom + 10}, Probe{"right of the last column", right + 10, 10},
          Probe{"past both", right + 10, bottom + 10}})
        EXPECT_EQ(pixelText(image, p.x, p.y), shown.GetAsString(wxC2S_HTML_SYNTAX)) << p.what;
}

} // namespace
