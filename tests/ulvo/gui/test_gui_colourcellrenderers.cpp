/*
 * Draws cell renderers into a bitmap in memory and checks the width they ask for, the rectangle
 * they leave for the text and single pixels of the picture. The colour and gradient tests call
 * prepare on a cell's info before they measure or draw with it. The grid lends its font and the
 * text "Red" and is not painted itself. A scoped DPI source sets the scale, so results do not hang
 * on the monitor.
 */
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_celldrawing.h"
#include "ulvo_gui_wx_checkboxcell.h"
#include "ulvo_gui_wx_colourcellrenderers.h"
#include "ulvo_gui_wx_dpi.h"

#include "shown_frame_fixture.h"

#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/renderer.h>

namespace
{

namespace uw = ulvo::gui::wx;

// The same text in all cells and no model behind it, so the expected widths can be worked out from
// textWidth().
class NamedCellGrid : public uw::AbstractGrid
{
public:
    explicit NamedCellGrid(wxWindow* parent) : AbstractGrid(parent, nullptr, nullptr, wxBORDER_NONE) {}
    ulvo::String cellText(int, int) const override { return "Red"; }
};

class ColourCellTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        grid = new NamedCellGrid(new wxPanel(frame));
        grid->SetSize(0, 0, 300, 200);
        // At 24 bits there is no alpha channel to blur the comparison of pixels.
        canvas = wxBitmap(200, 60, 24);
        dc.SelectObject(canvas);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(grid->GetFont());
    }
    void TearDown() override
    {
        // The bitmap must be out of the DC before either is destroyed.
        dc.SelectObject(wxNullBitmap);
        ShownFrameFixture::TearDown();
    }
    wxImage picture()
    {
        // A bitmap should not be read while a DC holds it, so it is taken out for the conversion
        // and put back for further drawing.
        dc.SelectObject(wxNullBitmap);
        const wxImage image = canvas.ConvertToImage();
        dc.SelectObject(canvas);
        return image;
    }
    int textWidth() { return dc.GetTextExtent("Red").x; }

    NamedCellGrid* grid = nullptr;
    wxBitmap canvas;
    wxMemoryDC dc;
};

// Builds the function a renderer asks for a cell's colour. The colour is written even when has is
// false, so a test can show that the flag decides and not the colour.
auto fixedColour(uw::Colour colour, bool has = true)
{
    return [colour, has](uw::GridCellRenderInfo&, uw::Colour& out, bool& hasColour)
    {
        out = colour;
        hasColour = has;
    };
}

TEST_F(ColourCellTest, SwatchSitsAtTheMarginAndTheTextFollowsIt)
{
    const wxRect cell(10, 10, 150, 24);
    for (unsigned dpi : {96u, 144u})
    {
        const uw::FixedDpiSource source(dpi);
        const uw::ScopedDpiSource scope(source);
        // The swatch scales with the DPI, 20 * 144 / 96 = 30, while the margins of 2 pixels stay
        // as they are.
        const int width = dpi == 96 ? 20 : 30;
        uw::ColourGridCellRenderer renderer(fixedColour({0, 0, 255, 255}));
        uw::GridCellRenderInfo info(*grid, dc, cell, 0, 0, 0);
        renderer.prepare(info);
        // The 4 is a margin of 2 on both sides, the 2 the gap between swatch and text.
        EXPECT_EQ(renderer.bestSize(info).x, textWidth() + 4 + 2 + width) << dpi;
        renderer.draw(info, dc, cell);
        EXPECT_EQ(info.contentRect.x, 10 + 2 + width + 2) << dpi;
        const wxImage image = picture();
        // A black frame around a blue fill, from the margin on.
        EXPECT_EQ(pixel(image, 12, 20), *wxBLACK) << dpi;
        EXPECT_EQ(pixel(image, 13, 20), wxColour(0, 0, 255)) << dpi;
        // The swatch starts at 12, so its last column is 12 + 20 - 1 = 31 at 96 DPI, and column 32
        // must be free of the fill.
        EXPECT_EQ(pixel(image, 12 + width - 1, 20), *wxBLACK) << dpi;
        EXPECT_NE(pixel(image, 12 + width, 20), wxColour(0, 0, 255)) << dpi;
    }
}

TEST_F(ColourCellTest, ACellWithoutColourGetsNeitherSwatchNorRoom)
{
    const wxRect cell(10, 10, 150, 24);
    uw::ColourGridCellRenderer renderer(fixedColour({0, 0, 255, 255}, false));
    uw::GridCellRenderInfo info(*grid, dc, cell, 0, 0, 0);
    renderer.prepare(info);
    EXPECT_EQ(renderer.bestSize(info).x, textWidth() + 4);
    renderer.draw(info, dc, cell);
    // Without a swatch the text starts right after the margin: 10 + 2 = 12.
    EXPECT_EQ(info.contentRect.x, 12);

    // A colour renderer without a function still reserves the swatch and its gap, unlike the
    // gradient renderer, which reserves nothing.
    uw::ColourGridCellRenderer unset;
    uw::GridCellRenderInfo plain(*grid, dc, cell, 0, 0, 0);
    unset.prepare(plain);
    EXPECT_EQ(unset.bestSize(plain).x, textWidth() + 4 + 2 + 20) << "no function: the default colour";
}

TEST_F(ColourCellTest, TextOnlyPartsKeepTheFullContentRectangle)
{
    const wxRect cell(10, 10, 150, 24);
    uw::ColourGridCellRenderer renderer(fixedColour({0, 0, 255, 255}));
    uw::GridCellRenderInfo info(*grid, dc, cell, 0, 0, 0);
    renderer.prepare(info);
    // Asked for the text alone, the renderer neither paints the swatch nor moves the content
    // rectangle.
    renderer.drawParts(info, uw::kCellPartText);
    EXPECT_EQ(info.contentRect, cell);
    const wxImage image = picture();
    EXPECT_NE(pixel(image, 13, 20), wxColour(0, 0, 255));
}

TEST_F(ColourCellTest, GradientStripStaysTwentyPixelsAndShowsTheGradient)
{
    uw::Gradient gradient(uw::Gradient::Stop(uw::SmartColour(wxColour(255, 0, 0)), 0.5),
                          uw::Gradient::Stop(uw::SmartColour(wxColour(0, 0, 255)), 0.5));
    const wxRect cell(10, 10, 150, 24);
    for (unsigned dpi : {96u, 144u})
    {
        const uw::FixedDpiSource source(dpi);
        const uw::ScopedDpiSource scope(source);
        uw::GradientGridCellRenderer renderer(
            [&](uw::GridCellRenderInfo&, uw::Gradient& out, bool& has)
            {
                out = gradient;
                has = true;
            });
        uw::GridCellRenderInfo info(*grid, dc, cell, 0, 0, 0);
        renderer.prepare(info);
        // The strip is 20 wide at both scales, unlike the colour swatch.
        EXPECT_EQ(renderer.bestSize(info).x, textWidth() + 4 + 2 + 20) << dpi;
        renderer.draw(info, dc, cell);
        EXPECT_EQ(info.contentRect.x, 12 + 20 + 2) << dpi;
    }
    const wxImage image = picture();
    EXPECT_EQ(pixel(image, 12, 20), *wxBLACK);
    EXPECT_EQ(pixel(image, 31, 20), *wxBLACK);
    // The inside columns 13 ... 30 run through the gradient's colours.
    for (int x = 13; x <= 30; ++x)
    {
        // There are 18 inside columns: 13 maps to 0 and 30 to 17/18, so the end colour itself is
        // not reached. A difference of 1 allows for rounding.
        const uw::Colour expected = gradient.colourAt(double(x - 13) / 18);
        EXPECT_NEAR(image.GetRed(x, 20), expected.red, 1) << x;
        EXPECT_NEAR(image.GetBlue(x, 20), expected.blue, 1) << x;
    }

    uw::GradientGridCellRenderer none;
    uw::GridCellRenderInfo info(*grid, dc, cell, 0, 0, 0);
    none.prepare(info);
    EXPECT_EQ(none.bestSize(info).x, textWidth() + 4);
}

} // namespace

namespace
{

// Counts the calls of prepare and passes them on, to show that drawing a check box prepares the
// renderer itself.
class PreparingRenderer : public uw::BasicGridCellRenderer
{
public:
    void prepare(uw::GridCellRenderInfo& info) override
    {
        ++prepared;
        uw::BasicGridCellRenderer::prepare(info);
    }
    int prepared = 0;
};

TEST_F(ColourCellTest, CheckBoxCellsAreCentredOverTheCellBackground)
{
    PreparingRenderer renderer;
    const wxRect cell(10, 10, 60, 24);
    const wxRect box = wxRect(uw::checkBoxSize(grid)).CentreIn(cell);
    for (bool checked : {false, true})
    {
        uw::GridCellRenderInfo info(*grid, dc, cell, 0, 0, uw::kCellHot);
        uw::DrawCheckBoxCell(checked, info, renderer);
        const wxImage image = picture();
        // One pixel in from the corner lies outside the centred box, so it serves as the
        // background of the hot cell.
        const wxColour background = pixel(image, cell.x + 1, cell.y + 1);
        EXPECT_EQ(pixel(image, cell.GetRight(), cell.GetBottom()), background);
        int drawn = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                const bool differs = pixel(image, x, y) != background;
                // Pixels outside the cell are left out, as the canvas there need not match the
                // cell's background.
                if (differs && cell.Contains(x, y))
                {
                    ++drawn;
                    ASSERT_TRUE(box.Contains(x, y)) << x << "," << y;
                }
            }
        EXPECT_GT(drawn, 0) << checked;
    }
    // One call for the unchecked pass and one for the checked.
    EXPECT_EQ(renderer.prepared, 2);
}

} // namespace
