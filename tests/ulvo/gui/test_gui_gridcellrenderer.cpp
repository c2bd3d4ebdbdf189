/*
 * Exercises the default and the bitmap cell renderer by drawing into an off-screen bitmap and
 * reading back the result. TextGrid supplies the text, font and model, while each test passes its
 * own cell rectangle and flags in a GridCellRenderInfo. draw() writes the text and the content and
 * cell rectangles back into that info, which the tests then inspect. Where the picture's place
 * matters, they search the canvas for red pixels instead.
 */
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_bitmapgridcellrenderer.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_model.h"

#include "shown_frame_fixture.h"

#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/renderer.h>

#include <memory>

namespace
{

using ulvo::gui::wx::AbstractBitmapGridCellRenderer;
using ulvo::gui::wx::AbstractGrid;
using ulvo::gui::wx::BitmapGridCellRenderer;
using ulvo::gui::wx::DefaultGridCellRenderer;
using ulvo::gui::wx::GridCellRenderInfo;

const wxColour kRed(255, 0, 0);

// Cells name themselves; icons come from a model that marks every index.
class IconModel : public ulvo::Model
{
public:
    ulvo::Variant data(const ulvo::ModelIndex&, int role) const override
    {
        if (role == ulvo::RoleIcon)
            return ulvo::Variant(icon);
        // Without a valid selected icon this role gets an empty variant, which lets the provider
        // fall back to the plain icon.
        if (role == ulvo::RoleSelectedIcon && selectedIcon.IsOk())
            return ulvo::Variant(selectedIcon);
        return {};
    }
    bool isMarked(const ulvo::ModelIndex&) const override { return true; }

    wxBitmap icon;
    wxBitmap selectedIcon;
};

class TextGrid : public AbstractGrid
{
public:
    explicit TextGrid(wxWindow* parent) : AbstractGrid(parent, nullptr, nullptr, wxBORDER_NONE) {}
    ulvo::String cellText(int row, int column) const override
    {
        return wxString::Format("r%dc%d", row, column);
    }
    ulvo::Model* model() const override { return iconModel; }

    // Not owned. Null stands for a grid without a model, and tests point it at a model of their
    // own.
    ulvo::Model* iconModel = nullptr;
};

wxBitmap solid(int width, int height, const wxColour& colour)
{
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    return bitmap;
}

// First column from the left holding the colour in one pixel row, or -1.
int firstColumnOf(const wxImage& image, int y, const wxColour& colour)
{
    // Channels are compared exactly. This works because solid() fills a 24-bit bitmap with one
    // unblended colour.
    for (int x = 0; x < image.GetWidth(); ++x)
        if (image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
            image.GetBlue(x, y) == colour.Blue())
            return x;
    return -1;
}

class CellRendererTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        grid = new TextGrid(new wxPanel(frame));
        grid->SetSize(0, 0, 300, 200);
        canvas = wxBitmap(200, 100, 24);
        // The bitmap has to be selected before anything is drawn. The white background then makes
        // sure that red pixels can only come from a picture.
        dc.SelectObject(canvas);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(grid->GetFont());
    }
    void TearDown() override
    {
        // Takes the canvas out of the DC before the windows go. Repeating it after a test that has
        // already done so does no harm.
        dc.SelectObject(wxNullBitmap);
        ShownFrameFixture::TearDown();
    }

    // The box size depends on platform and theme, so expectations ask for it at run time instead
    // of using a constant.
    int boxWidth() const { return wxRendererNative::Get().GetCheckBoxSize(grid).x; }

    TextGrid* grid = nullptr;
    wxBitmap canvas;
    wxMemoryDC dc;
};

TEST_F(CellRendererTest, DefaultRowsAreTheFontHeightAndFourPixels)
{
    DefaultGridCellRenderer renderer;
    EXPECT_EQ(renderer.rowHeight(*grid), grid->GetCharHeight() + 4);
    // The cast gives the null argument a definite pointer type. After it the grid still has a
    // renderer, and its row axis has the default height.
    grid->setCellRenderer(static_cast<ulvo::gui::wx::IGridCellRenderer*>(nullptr));
    EXPECT_NE(grid->renderer(), nullptr);
    EXPECT_EQ(grid->rowAxis()->size(), static_cast<float>(grid->GetCharHeight() + 4));
}

TEST_F(CellRendererTest, InterfaceDefaultDrawingThrows)
{
    DefaultGridCellRenderer renderer;
    GridCellRenderInfo info(*grid, dc, wxRect(0, 0, 50, 20), 0, 0, 0);
    // A try block instead of EXPECT_THROW, because the message is checked too. FAIL() returns from
    // the test when nothing is thrown.
    try
    {
        renderer.drawDefault(info);
        FAIL() << "no exception";
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_STREQ(error.what(), "IGridCellRenderer::drawDefault not overridden");
    }
}

TEST_F(CellRendererTest, CheckBoxCellsKeepTheTextRightOfTheBoxWhateverTheAlignment)
{
    DefaultGridCellRenderer renderer;
    for (int alignment : {0, 1})
    {
        grid->setColAlignment(alignment, 0);
        const wxRect cell(10, 10, 120, 24);
        GridCellRenderInfo info(*grid, dc, cell, 0, 0, ulvo::gui::wx::kCellCheckBox);
        renderer.draw(info, dc, cell);
        EXPECT_EQ(info.text, "r0c0");
        // Cell x, an inset of 2, the box and 10 more pixels. With a box 16 wide that is 10 + 2 +
        // 16 + 10 = 38, the same in both passes.
        EXPECT_EQ(info.contentRect.x, 10 + 2 + boxWidth() + 10) << alignment;
        const wxRect box = wxRect(wxRendererNative::Get().GetCheckBoxSize(grid)).CentreIn(cell);
        // After the draw cellRect describes the box, no longer the whole cell. A box 16 wide is
        // centred at 10 + (120 - 16) / 2 = 62 in the second pass and starts at 15 in the first.
        // Vertically it is centred in both.
        EXPECT_EQ(info.cellRect.x, alignment == 1 ? box.x : 15) << alignment;
        EXPECT_EQ(info.cellRect.y, box.y) << alignment;
    }
}

TEST_F(CellRendererTest, BitmapRowsAreAtLeastTheirSize)
{
    BitmapGridCellRenderer renderer(18);
    // One small and one large font, so that either the bitmap size or the text height can decide.
    // The expected value uses the real character height, since pixels per point vary with the
    // display.
    for (int points : {6, 20})
    {
        grid->SetFont(wxFont(wxFontInfo(points)));
        EXPECT_EQ(renderer.rowHeight(*grid), std::max(grid->GetCharHeight() + 4, 18)) << points;
    }
}

TEST_F(CellRendererTest, PreferredWidthMakesRoomForSpaceOrPicture)
{
    struct Case
    {
        int space, picture, extra;
    };
    // The extra width is the larger of space and picture, not their sum: 20 and 24 give 24. A
    // picture of 0 means a null bitmap, which still leaves the reserved 20.
    const Case cases[] = {{20, 16, 20}, {20, 24, 24}, {0, 16, 16}, {20, 0, 20}};
    DefaultGridCellRenderer basic;
    for (const Case& c : cases)
    {
        const wxBitmap picture = c.picture ? solid(c.picture, c.picture, kRed) : wxNullBitmap;
        BitmapGridCellRenderer renderer([&](GridCellRenderInfo&, wxBitmap& out) { out = picture; }, c.space);
        GridCellRenderInfo info(*grid, dc, wxRect(0, 0, 100, 20), 0, 0, 0);
        info.text = "some text";
        // Both renderers measure the same info, so the text width cancels out and only the
        // picture's share remains.
        EXPECT_EQ(renderer.bestWidth(info), basic.bestWidth(info) + c.extra) << c.space << " " << c.picture;
    }
}

TEST_F(CellRendererTest, EditorOpensRightOfThePictureSpace)
{
    BitmapGridCellRenderer renderer(BitmapGridCellRenderer::BitmapProvider(), 20);
    const wxRect cell(30, 40, 100, 18);
    GridCellRenderInfo info(*grid, dc, cell, 0, 0, 0);
    renderer.draw(info, dc, cell);
    // Without a picture the text starts where the basic renderer's would.
    EXPECT_EQ(info.contentRect, wxRect(32, 42, 96, 14));
    // The editor leaves out the 20 reserved pixels even though no picture was drawn: x is 30 + 20
    // = 50 and the width 100 - 20 = 80.
    EXPECT_EQ(renderer.editorRect(info, cell), wxRect(50, 40, 80, 18));
}

TEST_F(CellRendererTest, PictureSitsBetweenCheckBoxAndTextAndCentresOnTallCells)
{
    IconModel model;
    model.icon = solid(16, 40, kRed);
    grid->iconModel = &model;
    BitmapGridCellRenderer renderer(18);
    const wxRect cell(10, 40, 150, 20);
    GridCellRenderInfo info(*grid, dc, cell, 0, 0, ulvo::gui::wx::kCellCheckBox);
    renderer.draw(info, dc, cell);
    // The canvas must leave the DC before its pixels are read.
    dc.SelectObject(wxNullBitmap);
    const wxImage image = canvas.ConvertToImage();
    const int pictureX = 10 + 2 + boxWidth() + 10;
    EXPECT_EQ(firstColumnOf(image, 50, kRed), pictureX);
    // 40 pixels centred on the 16 of content: 12 above it.
    EXPECT_EQ(firstColumnOf(image, 42 - 12, kRed), pictureX);
    // The picture covers rows 30 to 69, so row 29 is still white. It also shows that a tall
    // picture is not clipped to the cell, which starts at row 40.
    EXPECT_EQ(firstColumnOf(image, 42 - 13, kRed), -1);
    EXPECT_EQ(info.contentRect.x, pictureX + 16 + 2);
}

TEST_F(CellRendererTest, MarkedItemsShowTheSelectedIconWhenTheyHaveOne)
{
    IconModel model;
    model.icon = solid(16, 16, kRed);
    grid->iconModel = &model;
    GridCellRenderInfo info(*grid, dc, wxRect(0, 0, 50, 20), 0, 0, 0);
    wxBitmap picture;
    ulvo::gui::wx::modelIconProvider(info, picture);
    EXPECT_EQ(picture.GetSize(), wxSize(16, 16));
    model.selectedIcon = solid(24, 24, kRed);
    ulvo::gui::wx::modelIconProvider(info, picture);
    EXPECT_EQ(picture.GetSize(), wxSize(24, 24));
    // Without a model the provider must clear the output, or the 24 pixel bitmap of the previous
    // call would remain in it.
    grid->iconModel = nullptr;
    ulvo::gui::wx::modelIconProvider(info, picture);
    EXPECT_FALSE(picture.IsOk());
}

} // namespace
