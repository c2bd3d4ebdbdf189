// Channel cells drawn into a bitmap and read back; the expected text pixels are the same text
// drawn by the test in plain and in swapped colours.
#include "views_channelgridcellrenderer.h"

#include "ulvo_gridaxisvariable.h"
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_gridviewport.h"

#include "shown_frame_fixture.h"

#include <wx/dcmemory.h>
#include <wx/panel.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace channel_grid_cells_test
{

using tqcore::ChannelGridCellRenderer;
using tqcore::ChannelGridValue;
using ulvo::gui::wx::GridCellRenderInfo;
using ulvocom::Var;

// An ECU channel with a value range and, unless cleared, a display range of its own.
class FakeEcuObject : public ulvocom::EcuObject
{
public:
    FakeEcuObject() : EcuObject(nullptr, L"channel", {0, 2, 0}) { setSigned(true); }
    std::unique_ptr<ulvocom::MetaObject> clone() const override
    {
        return std::make_unique<FakeEcuObject>(*this);
    }
    int kind() const override { return ulvocom::ItemKind::kParameter; }
    std::uint32_t dependencyCount(ulvocom::ICalibration* = nullptr) const override { return 1; }
    ulvocom::OrtItem* getDependency(int, ulvocom::ICalibration* = nullptr) const override { return nullptr; }
    // Either pointer may be null when the caller wants just one end. The range is the same for all
    // dimensions and comes from `limits`.
    void range(Var* minimum, Var* maximum, const ulvocom::Dimensions&, bool,
               ulvocom::ICalibration* = nullptr) const override
    {
        if (minimum)
            *minimum = limits.first;
        if (maximum)
            *maximum = limits.second;
    }
    // Without a display range this reports the value range. A display range that is present but
    // holds empty values is passed on as it is, which lets a test offer a range with one or both
    // ends missing.
    void viewRange(Var* minimum, Var* maximum, ulvocom::ICalibration* = nullptr) const override
    {
        const std::pair<Var, Var> shown = display ? *display : limits;
        if (minimum)
            *minimum = shown.first;
        if (maximum)
            *maximum = shown.second;
    }

    // The value range a cell falls back on when neither the cell nor the display range supplies an
    // end: -100 to 100.
    std::pair<Var, Var> limits{Var::fromSigned(-100), Var::fromSigned(100)};
    std::optional<std::pair<Var, Var>> display;
};

// Rows of channel values; the cell text is the row's text.
class ChannelGrid : public ulvo::gui::wx::AbstractGrid
{
public:
    // The column widths matter to the tests: column 0 takes x = 0 to 89, so the channel column
    // starts at x = 90 and is 160 wide.
    explicit ChannelGrid(wxWindow* parent)
        : AbstractGrid(parent, new ulvo::gui::GridAxisVariable, nullptr, wxBORDER_NONE)
    {
        setBackground(ulvo::gui::wx::SmartColour(*wxWHITE));
        setColumnCount(2);
        columnAxis()->setItemSize(0, 90.0f);
        columnAxis()->setItemSize(1, 160.0f);
        setGridLineWidth(1);
    }
    ulvo::String cellText(int row, int column) const override
    {
        // A row without an entry in `texts` throws, so `texts` must have at least as many entries
        // as the grid has rows that get drawn.
        return column == 0 ? ulvo::String(ulvo::String::Format(L"Channel %d", row)) : texts.at(row);
    }

    std::vector<ulvo::String> texts;
};

class ChannelGridCellTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        grid = new ChannelGrid(new wxPanel(frame));
        grid->SetSize(0, 0, 300, 200);
        grid->texts = {L"8888.8"};
        // The renderer asks this function for the value of a row at each draw. It reads `values`
        // at that moment, so a test can change an entry between draws, but a row without an entry
        // throws.
        renderer.policy().provider = [this](const ulvo::Model*, const ulvo::ModelIndex& index)
        { return values.at(index.row()); };
    }

    // All cells point to the fixture's single `object`, so a display range set on it affects each
    // of them. Ends that are left out stay empty and must be completed by the renderer.
    ChannelGridValue channel(Var value, Var minimum = {}, Var maximum = {}, bool symmetric = false)
    {
        ChannelGridValue cell;
        cell.object = &object;
        cell.value = value;
        cell.minimum = minimum;
        cell.maximum = maximum;
        cell.symmetric = symmetric;
        return cell;
    }

    // The cell of row 0, column 1 drawn at `cell` on a bitmap of the grid's background.
    wxImage drawn(const wxRect& cell)
    {
        // wxRect's right and bottom are the last pixels inside the cell, so the canvas extends a
        // few pixels past it on both sides.
        wxBitmap canvas(cell.GetRight() + 10, cell.GetBottom() + 10, 24);
        wxMemoryDC dc(canvas);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(grid->GetFont());
        GridCellRenderInfo info(*grid, dc, cell, 0, 1, 0);
        renderer.draw(info, dc, cell);
        // Keeps the place the renderer chose for the text. textIn() depends on it, so drawn() has
        // to be called first.
        textRect = info.contentRect;
        // The bitmap is released from the DC before it is converted, as it should not be read
        // while still selected.
        dc.SelectObject(wxNullBitmap);
        return canvas.ConvertToImage();
    }

    // The text where the renderer puts it, in one pair of colours over a whole canvas.
    wxImage textIn(const wxSize& size, const wxColour& background, const wxColour& foreground) const
    {
        wxBitmap canvas(size.x, size.y, 24);
        wxMemoryDC dc(canvas);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        dc.SetFont(grid->GetFont());
        dc.SetTextForeground(foreground);
        const ulvo::String text = grid->texts.at(0);
        const int width = dc.GetTextExtent(text).x;
        // Repeats the right alignment of the cell: the text ends one pixel before the right edge
        // of the content rectangle. If the renderer places its text differently, the comparison of
        // pixels fails.
        dc.DrawText(text, textRect.x + textRect.width - width - 1, textRect.y);
        dc.SelectObject(wxNullBitmap);
        return canvas.ConvertToImage();
    }

    // The state is the one left by the latest draw, so it is read after drawn() or after the grid
    // has painted.
    const tqcore::ChannelGridCellState& state() { return renderer.policy().cellState; }

    ChannelGrid* grid = nullptr;
    FakeEcuObject object;
    std::map<int, ChannelGridValue> values;
    ChannelGridCellRenderer renderer;
    wxRect textRect;
};

// Allows a difference of up to 8 in each colour component, so slight variations at the smoothed
// edges of letters do not count as errors.
bool samePixel(const wxImage& a, const wxImage& b, int x, int y)
{
    return std::abs(a.GetRed(x, y) - b.GetRed(x, y)) <= 8 &&
           std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) <= 8 &&
           std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) <= 8;
}

TEST_F(ChannelGridCellTest, ACellWithoutAValueShowsOnlyItsBackground)
{
    // The range is valid and only the value is empty, so the missing bar and text are due to the
    // value alone.
    values[0] = channel(Var(), Var::fromSigned(0), Var::fromSigned(10));
    const wxRect cell(10, 10, 160, 22);
    const wxImage image = drawn(cell);
    EXPECT_TRUE(state().bar.IsEmpty());
    const wxColour background = state().backgroundColour;
    int others = 0;
    for (int y = cell.y; y < cell.GetBottom(); ++y)
        for (int x = cell.x; x < cell.GetRight(); ++x)
            others += pixel(image, x, y) != background;
    EXPECT_EQ(others, 0);
}

TEST_F(ChannelGridCellTest, RangesAreCompletedOrderedAndMadeSymmetric)
{
    struct Case
    {
        const char* what;
        ChannelGridValue value;
        std::optional<std::pair<Var, Var>> display;
        double minimum, maximum;
        int barWidth;
    };
    const Var none;
    const auto s = [](std::int64_t v) { return Var::fromSigned(v); };
    // The cell is 100 pixels wide, so a bar's width reads as a percentage. A range of -5 to 10
    // made symmetric becomes -10 to 10 and puts 0 at 50, while 2 to 10 does not cross zero and is
    // kept. For -20 to 100 the value 0 gives 20 / 120, cut down to 16. An empty range fills the
    // cell, a value far above stops at 200, and one below the minimum gives a negative width.
    const std::vector<Case> cases = {
        {"straddling zero", channel(s(0), s(-5), s(10), true), {}, -10, 10, 50},
        {"above zero", channel(s(6), s(2), s(10), true), {}, 2, 10, 50},
        {"not symmetric", channel(s(0), s(-5), s(15), false), {}, -5, 15, 25},
        {"reversed", channel(s(0), s(10), s(-5), true), {}, -10, 10, 50},
        {"display range", channel(s(25)), std::pair{s(0), s(50)}, 0, 50, 50},
        {"no display range", channel(s(-50)), std::pair{none, none}, -100, 100, 25},
        {"no display maximum", channel(s(0)), std::pair{s(-20), none}, -20, 100, 16},
        {"only a maximum", channel(s(50), none, s(200)), {}, -100, 200, 50},
        {"empty range", channel(s(7), s(3), s(3)), {}, 3, 3, 100},
        {"far above", channel(s(1000000), s(0), s(1)), {}, 0, 1, 200},
        {"below", channel(s(-5), s(0), s(10)), {}, 0, 10, -50},
    };
    for (const Case& c : cases)
    {
        // Set anew for each case, also to nothing, so that no case inherits the display range of
        // the one before.
        object.display = c.display;
        values[0] = c.value;
        // The image is not used here; drawing is what makes the renderer work out the range and
        // the bar.
        drawn(wxRect(0, 0, 100, 20));
        EXPECT_EQ(state().minimum.toDouble(), c.minimum) << c.what;
        EXPECT_EQ(state().maximum.toDouble(), c.maximum) << c.what;
        EXPECT_EQ(state().bar.width, c.barWidth) << c.what;
    }
}

TEST_F(ChannelGridCellTest, TextIsInvertedOverTheBarAndPlainBeyondIt)
{
    const wxRect cell(6, 8, 160, 24);
    // The bar ends at 80 % of the cell, inside the right-aligned text.
    values[0] = channel(Var::fromSigned(80), Var::fromSigned(0), Var::fromSigned(100));
    const wxImage image = drawn(cell);
    // GetRight() is the last pixel of the bar, so one more gives the first pixel beyond it: 6 +
    // 0.8 * 160 = 134.
    const int barEnd = state().bar.GetRight() + 1;
    ASSERT_EQ(barEnd, cell.x + 128);
    // Two whole reference images with the colours exchanged. The drawn cell must match the
    // inverted one left of barEnd and the plain one from there on, even where the boundary cuts
    // through a letter.
    const wxImage plain = textIn(image.GetSize(), state().backgroundColour, state().textColour);
    const wxImage inverted = textIn(image.GetSize(), state().textColour, state().backgroundColour);

    int inkOverBar = 0;
    int inkBeyond = 0;
    int wrong = 0;
    for (int y = cell.y; y <= cell.GetBottom(); ++y)
        for (int x = cell.x; x <= cell.GetRight(); ++x)
        {
            const bool overBar = x < barEnd;
            const wxImage& expected = overBar ? inverted : plain;
            wrong += !samePixel(image, expected, x, y);
            if (pixel(expected, x, y) != pixel(overBar ? plain : inverted, x, y))
                ++(overBar ? inkOverBar : inkBeyond);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(inkOverBar, 10);
    EXPECT_GT(inkBeyond, 10);
}

TEST_F(ChannelGridCellTest, GridShowsBarsInItsChannelColumnOnly)
{
    frame->SetClientSize(420, 320);
    grid->setCellRenderer(&renderer);
    grid->texts = {L"-40", L"0", L"75", L"120", L"--"};
    // The row count follows `texts`, and the entries of `values` below cover the same rows, 0 to
    // 4. Row 4 has no value and so exercises a cell without a bar.
    grid->setRowCount(int(grid->texts.size()));
    const auto s = [](std::int64_t v) { return Var::fromSigned(v); };
    values[0] = channel(s(-40), s(-50), s(100), true);
    values[1] = channel(s(0), s(-50), s(100), true);
    values[2] = channel(s(75), s(0), s(100));
    values[2].mark1 = s(50);
    values[2].mark2 = s(90);
    values[3] = channel(s(120), s(0), s(100));
    values[4] = channel(Var(), s(0), s(100));
    grid->refreshAll();
    settle();
    const wxImage image = capture(grid->viewport());
    // Saving the picture is optional and happens only when the environment variable names a file;
    // no check depends on it.
    if (const char* shot = std::getenv("RYN_CHANNEL_GRID_SHOT"))
        image.SaveFile(shot, wxBITMAP_TYPE_BMP);
    const int row = int(grid->rowAxis()->size());
    const wxColour bar = state().barColour;
    // Row 2's bar, three quarters of the channel column from its left edge, then the background.
    EXPECT_EQ(pixel(image, 90 + 100, 2 * row + row - 3), bar);
    // Row 2 holds 75 of 0 to 100, so its bar covers 120 of the 160 pixels: 100 pixels into the
    // column is still bar, 125 is past it. The height is near the bottom of the row, away from the
    // middle of the text.
    EXPECT_NE(pixel(image, 90 + 125, 2 * row + row - 3), bar);
    EXPECT_NE(pixel(image, 45, row / 2 - 1), bar);
}

} // namespace channel_grid_cells_test
