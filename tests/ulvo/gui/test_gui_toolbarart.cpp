/*
 * Checks the tool bar art by its computed colours, by single pixels of tools drawn on a bitmap,
 * and by a real tool bar on a shown frame. Expected colours are mixed from the current system
 * colours, so the tests do not depend on a theme's values. The toolkit's system colours are
 * installed before an art is made, because the art derives its own colours from them.
 */
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconsourcesvg.h"
#include "ulvo_gui_wx_toolbarart.h"

#include "shown_frame_fixture.h"

#include <wx/aui/framemanager.h>
#include <wx/dcmemory.h>

namespace
{

namespace uw = ulvo::gui::wx;

// Tools of a tool bar are not sticky; a bare item is.
wxAuiToolBarItem toolInState(int state)
{
    wxAuiToolBarItem item;
    item.SetState(state);
    item.SetSticky(false);
    return item;
}

class ToolbarArt : public ::testing::Test
{
protected:
    // Runs before the test body and so before its art object is constructed.
    void SetUp() override { uw::installToolkitSystemColours(); }
};

TEST_F(ToolbarArt, ColoursDerivedFromTheSystemColours)
{
    const uw::AuiToolbarArt art;
    EXPECT_NE(art.checkedColour(), *wxBLACK);
    const wxColour face = uw::SystemColour(wxSYS_COLOUR_BTNFACE);
    EXPECT_EQ(art.checkedColour(), uw::mixColours(face, uw::SystemColour(wxSYS_COLOUR_HIGHLIGHT), 0.6));
    EXPECT_EQ(art.highlightColour(), uw::mixColours(face, uw::SystemColour(wxSYS_COLOUR_BTNTEXT), 0.2));

    // A checked tool under the pointer gets its own blend: highlight and checked colour are mixed
    // first, and the result is then mixed with the face colour.
    const wxColour hotChecked =
        uw::mixColours(uw::mixColours(art.highlightColour(), art.checkedColour(), 0.7), face, 0.2);
    // The order of precedence shows in the combined states: disabled or pressed together with
    // checked gives the plain highlight colour, and only hover with checked gives the blend.
    const std::pair<int, wxColour> cases[] = {
        {wxAUI_BUTTON_STATE_NORMAL, art.highlightColour()},
        {wxAUI_BUTTON_STATE_DISABLED | wxAUI_BUTTON_STATE_CHECKED, art.highlightColour()},
        {wxAUI_BUTTON_STATE_PRESSED | wxAUI_BUTTON_STATE_CHECKED, art.highlightColour()},
        {wxAUI_BUTTON_STATE_HOVER, art.highlightColour()},
        {wxAUI_BUTTON_STATE_HOVER | wxAUI_BUTTON_STATE_CHECKED, hotChecked},
        {wxAUI_BUTTON_STATE_CHECKED, art.checkedColour()},
    };
    // A sticky item that is checked gets the hover blend although its state has no hover bit.
    wxAuiToolBarItem sticky = toolInState(wxAUI_BUTTON_STATE_CHECKED);
    sticky.SetSticky(true);
    EXPECT_EQ(art.itemHighlightColour(sticky), hotChecked);
    for (const auto& [state, colour] : cases)
        EXPECT_EQ(art.itemHighlightColour(toolInState(state)), colour) << state;

    // Clone() hands over a new object, which the unique_ptr deletes. It is not const, so the cast
    // is needed to call it on the const art.
    std::unique_ptr<wxAuiToolBarArt> copy(const_cast<uw::AuiToolbarArt&>(art).Clone());
    EXPECT_EQ(dynamic_cast<uw::AuiToolbarArt*>(copy.get())->checkedColour(), art.checkedColour());
}

class ToolbarArtDrawTest : public ShownFrameFixture
{
protected:
    // Draws one tool on a white canvas and returns the picture.
    wxImage draw(const wxAuiToolBarItem& item, bool dropDown)
    {
        wxBitmap canvas(60, 30, 24);
        {
            // The DC must be gone before the canvas is converted, so that the bitmap is no longer
            // selected into it.
            wxMemoryDC dc(canvas);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            if (dropDown)
                art.DrawDropDownButton(dc, frame, item, wxRect(0, 0, 60, 30));
            else
                art.DrawButton(dc, frame, item, wxRect(0, 0, 60, 30));
        }
        return canvas.ConvertToImage();
    }

    static wxAuiToolBarItem toolWithPicture(int state)
    {
        wxAuiToolBarItem item = toolInState(state);
        // The normal picture is black and the disabled one red, so a single pixel tells which of
        // them was drawn.
        item.SetBitmap(uw::IconFromSvgPath("M 4,4 12,4 12,12 4,12 Z", *wxBLACK).toBitmapBundle());
        item.SetDisabledBitmap(uw::IconFromSvgPath("M 4,4 12,4 12,12 4,12 Z", *wxRED).toBitmapBundle());
        item.SetLabel("Zoom");
        return item;
    }

    // Made once the toolkit's system colours are installed.
    uw::AuiToolbarArt art = (uw::installToolkitSystemColours(), uw::AuiToolbarArt());
};

TEST_F(ToolbarArtDrawTest, FillFollowsTheToolState)
{
    // Pixel (2, 2) lies inside the tool's rectangle but clear of its picture, so it shows the
    // fill, or the white canvas if there is none.
    const wxImage checked = draw(toolWithPicture(wxAUI_BUTTON_STATE_CHECKED), false);
    EXPECT_EQ(pixel(checked, 2, 2), art.checkedColour());
    const wxImage idle = draw(toolWithPicture(wxAUI_BUTTON_STATE_NORMAL), false);
    EXPECT_EQ(pixel(idle, 2, 2), *wxWHITE) << pixelText(idle, 2, 2);
    // A disabled tool shows its disabled picture and no fill.
    const wxImage disabled =
        draw(toolWithPicture(wxAUI_BUTTON_STATE_DISABLED | wxAUI_BUTTON_STATE_CHECKED), false);
    EXPECT_EQ(pixel(disabled, 2, 2), *wxWHITE);
    EXPECT_EQ(pixel(disabled, 30, 15), *wxRED);
    // The art's own colour comes back after each tool.
    EXPECT_EQ(art.highlightColour(), uw::AuiToolbarArt().highlightColour());
}

TEST_F(ToolbarArtDrawTest, DropDownArrowsAreMadeOncePerScale)
{
    const wxAuiToolBarItem item = toolWithPicture(wxAUI_BUTTON_STATE_HOVER);
    const wxImage hot = draw(item, true);
    EXPECT_EQ(art.arrowScale(), 100);
    EXPECT_EQ(pixel(hot, 2, 2), art.highlightColour());
    const int dropDown = art.GetElementSize(wxAUI_TBART_DROPDOWN_SIZE);
    bool arrowDrawn = false;
    // Searches the middle row of the drop-down part, the rightmost dropDown columns of the 60, for
    // a pixel that differs from the fill; the arrow's exact shape does not matter.
    for (int x = 60 - dropDown; x < 60; ++x)
        arrowDrawn = arrowDrawn || pixel(hot, x, 15) != art.highlightColour();
    EXPECT_TRUE(arrowDrawn);

    // 144 dpi is 1.5 times the usual 96, hence the arrow scale of 150 below. The source is
    // declared before the scope that uses it and is therefore destroyed after it.
    const uw::FixedDpiSource wide(144);
    const uw::ScopedDpiSource scoped(wide);
    draw(item, true);
    EXPECT_EQ(art.arrowScale(), 150);
}

// Without a picture neither the label nor the arrow is drawn: the samples at 5 and 25 lie in the
// button part, the others around the middle of the drop-down part, where an arrow would be.
TEST_F(ToolbarArtDrawTest, DropDownWithoutPictureShowsOnlyItsFills)
{
    wxAuiToolBarItem item = toolInState(wxAUI_BUTTON_STATE_CHECKED);
    item.SetLabel("Menu");
    const wxImage image = draw(item, true);
    const int dropDownMiddle = 60 - art.GetElementSize(wxAUI_TBART_DROPDOWN_SIZE) / 2;
    for (const int x : {5, 25, dropDownMiddle - 1, dropDownMiddle, dropDownMiddle + 1})
        EXPECT_EQ(pixel(image, x, 15), art.checkedColour()) << x;
}

TEST_F(ToolbarArtDrawTest, ToolBarPaintsWithTheArt)
{
    auto* bar = new uw::AuiToolBar(frame);
    bar->SetArtProvider(new uw::AuiToolbarArt());
    bar->AddTool(wxID_ANY, "Zoom", uw::IconFromSvgPath("M 4,4 12,4 12,12 4,12 Z", *wxBLACK).toBitmapBundle());
    bar->Realize();
    bar->SetSize(200, 40);
    settle();
    const wxImage image = capture(bar);
    // Near the right edge, away from the single tool, the bar shows its bare background.
    EXPECT_EQ(pixel(image, image.GetWidth() - 2, 2), uw::SystemColour(wxSYS_COLOUR_BTNFACE));
}

} // namespace
