/*
 * Paints the dash page into an image and sends it clicks, mouse moves and drags, comparing pixels
 * and selections with the items' rectangles. The rectangles come from the page's own layout, so
 * the tests name items and never depend on fixed positions for them. Painting, hit testing and
 * dragging share that layout and the page's selection. None of the mouse actions here may write to
 * the setup; they change only what is selected.
 */
#include "pidash_fixture.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_panel.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

namespace ryn::testing
{
namespace
{

class PiDashViewTest : public PiDashTest
{
protected:
    // Paints at the view's client size, so a point in view coordinates is also a pixel of the
    // image. The inner block ends the memory DC first, because wx needs the bitmap released from
    // it before the bitmap is converted.
    wxImage picture(SetupPageKpsPiDash& page)
    {
        const wxSize size = page.view()->GetClientSize();
        wxBitmap bitmap(size);
        {
            wxMemoryDC dc(bitmap);
            page.paint(dc);
        }
        return bitmap.ConvertToImage();
    }
    static wxColour pixel(const wxImage& image, const wxPoint& at)
    {
        return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y));
    }
    // Away from the text, which is anti-aliased.
    static wxPoint fillPoint(const wxRect& rect) { return rect.GetBottomRight() - wxPoint(2, 2); }
    // Expected colours are looked up by number instead of being written as fixed RGB values.
    static wxColour system(int number) { return ulvo::gui::wx::SystemColour(number); }
};

TEST_F(PiDashViewTest, EachItemIsFilledInTheColoursOfItsState)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = *frame(editor).page();
    // Set before painting, since the selection affects the fill: "Fixed" is the only item selected
    // and the only one expected in colour 13.
    page.selection().assign({item(editor, "Fixed")});
    const wxImage image = picture(page);
    EXPECT_EQ(pixel(image, {2, 2}), system(12)) << "the view's background";
    struct Case
    {
        const char* item;
        int fill;
    };
    const Case cases[] = {{"RPM", 15}, {"Fixed", 13}, {"Text", 15}, {"Oil", 15},
                          {"Fuel", 5}, {"Water", 5},  {"Mode", 15}, {"Spare", 15}};
    for (const Case& c : cases)
    {
        const wxRect rect = page.itemRect(item(editor, c.item));
        // Stops here for an item that is not drawn. An empty default rectangle has its bottom
        // right at (-1, -1), which would put the sampled pixel at (-3, -3), outside the image.
        ASSERT_FALSE(rect.IsEmpty()) << c.item;
        EXPECT_EQ(pixel(image, fillPoint(rect)), system(c.fill)) << c.item;
    }
    EXPECT_TRUE(page.itemRect(item(editor, "Lights")).IsEmpty()) << "a gauge with bits is drawn as its bits";
    EXPECT_EQ(page.layout().cellOf(item(editor, "Spare")), (PiDashCell{0, 2})) << "below the placed rows";
}

TEST_F(PiDashViewTest, APageLessViewShowsOnlyItsNotice)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = *frame(editor).page();
    change(editor, "Clear", [&] { BL5_deleteItems(page.dashItem(), kTidDashPage); });
    page.updateFromSetup();
    EXPECT_EQ(page.currentPage(), nullptr);
    EXPECT_TRUE(page.layout().drawnItems().empty());
    const wxImage image = picture(page);
    const wxSize size = page.view()->GetClientSize();
    EXPECT_EQ(pixel(image, {2, 2}), system(12));
    // Counts the pixels that differ from the background in a band 40 high around the middle. The
    // exact shapes depend on the font, so one differing pixel is enough.
    int marked = 0;
    for (int y = size.y / 2 - 20; y < size.y / 2 + 20; ++y)
        for (int x = 0; x < size.x; ++x)
            marked += pixel(image, {x, y}) != system(12) ? 1 : 0;
    EXPECT_GT(marked, 0) << "\"No Page Selected\" in the middle";
}

TEST_F(PiDashViewTest, HitsFindTheItemUnderEachCornerAndBitsBeforeTheirGauge)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = *frame(editor).page();
    for (const char* name : {"RPM", "Fixed", "Oil", "Water", "Mode"})
    {
        const wxRect rect = page.itemRect(item(editor, name));
        EXPECT_EQ(page.itemAt(rect.GetTopLeft()), item(editor, name)) << name;
        // wxRect's bottom right is the last pixel inside, so it must still hit, and one pixel
        // further on both axes must not. That outer point may belong to a neighbour, which is why
        // the check is for a different item and not for null.
        EXPECT_EQ(page.itemAt(rect.GetBottomRight()), item(editor, name)) << name;
        EXPECT_NE(page.itemAt(rect.GetBottomRight() + wxPoint(1, 1)), item(editor, name)) << name;
    }
}

TEST_F(PiDashViewTest, ClicksAndControlClicksChangeTheSelection)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = *frame(editor).page();
    const BL5_Item rpm = item(editor, "RPM");
    const BL5_Item fixed = item(editor, "Fixed");
    // Three pixels inside the corner, so the click lands on the item itself and not on its edge.
    const auto at = [&](BL5_Item of) { return page.itemRect(of).GetTopLeft() + wxPoint(3, 3); };
    page.onClick(at(rpm), false);
    EXPECT_EQ(page.selection().items(), std::vector<BL5_Item>{rpm});
    page.onClick(at(fixed), true);
    EXPECT_EQ(page.selection().items(), (std::vector<BL5_Item>{rpm, fixed}));
    // A plain click on an item that is already selected keeps the whole selection; on an
    // unselected item it replaces it.
    page.onClick(at(fixed), false);
    EXPECT_EQ(page.selection().items(), (std::vector<BL5_Item>{rpm, fixed})) << "already selected";
    // Ctrl works as a toggle, so these two clicks empty the selection one item at a time.
    page.onClick(at(rpm), true);
    page.onClick(at(fixed), true);
    EXPECT_EQ(page.selection().items(), std::vector<BL5_Item>{page.currentPage()})
        << "removing the last one falls back to the page";
    page.onClick(at(rpm), false);
    page.onClick({2, 2}, true);
    EXPECT_EQ(page.selection().items(), std::vector<BL5_Item>{rpm}) << "Ctrl on nothing changes nothing";
    page.onClick({2, 2}, false);
    EXPECT_EQ(page.selection().items(), std::vector<BL5_Item>{page.currentPage()});
}

TEST_F(PiDashViewTest, DraggingOverItemsAndTheRubberBandSelect)
{
    SetupEditor& editor = dashEditor();
    SetupPageKpsPiDash& page = *frame(editor).page();
    const BL5_Item rpm = item(editor, "RPM");
    const BL5_Item fixed = item(editor, "Fixed");
    page.onClick(page.itemRect(rpm).GetTopLeft(), false);
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(page.itemRect(fixed).GetTopLeft());
    // A wxMouseEvent made by hand has no button pressed, so without this the move would be an
    // ordinary hover.
    motion.m_leftDown = true;
    page.view()->ProcessWindowEvent(motion);
    EXPECT_EQ(page.selection().items(), (std::vector<BL5_Item>{rpm, fixed})) << "held button adds";

    // A band over the bits' cell, from the view's pixels to the screen as the drag driver gives them.
    const wxRect lights = page.itemRect(item(editor, "Oil")).Union(page.itemRect(item(editor, "Mode")));
    ulvo::gui::wx::DragInfo info;
    info.start = page.view()->ClientToScreen(lights.GetTopLeft());
    info.current = page.view()->ClientToScreen(lights.GetBottomRight());
    // Follows the order of a real drag: start, move, drop, finish. RPM and Fixed are still
    // selected from the first part, and the band has to drop them.
    page.dragStarted(info);
    page.dragMoved(info);
    EXPECT_TRUE(page.drop(false, info));
    page.finished(false, info);
    EXPECT_EQ(page.selection().items(), (std::vector<BL5_Item>{item(editor, "Oil"), item(editor, "Fuel"),
                                                               item(editor, "Water"), item(editor, "Mode")}))
        << "the band replaces what it does not touch, bits and not their gauge";
    EXPECT_EQ(steps(editor), 0);
}

} // namespace
} // namespace ryn::testing
