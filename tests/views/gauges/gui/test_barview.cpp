/*
 * Runs a bar view and its configuration dialog in a shown frame and checks that controls and gauge
 * follow each other in both directions. The view holds the gauge, and the gauge hands out the
 * dialog once configure has been called, so tests go through open before they touch a page. Clicks
 * and typing are imitated by static helpers that change a control and then send or commit the
 * change. The remaining tests save and restore a view through a layout archive, build one from its
 * add-view entry and paint one without a project.
 */
#include "gauges_barview.h"
#include "gauges_barviewconfigdialog.h"
#include "gauges_registration.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "scoped_program_colours.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "workspace_addview.h"
#include "workspace_windowtypes.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourcellrenderers.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_propertygrid.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_textedit.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>

#include <utility>

namespace
{

using ryn::BarGauge;
using ryn::BarView;
using ryn::BarViewConfigDialog;
using ulvo::String;

// Places one bar view over the whole frame. The members below are constructed before SetUp runs,
// the app first, so both exist when the view is created.
class BarViewTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // The frame is the parent and destroys the view with itself, so the pointer is not deleted
        // here.
        view = new BarView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        settle();
    }

    BarGauge& gauge() { return view->gauge(); }
    BarViewConfigDialog& open()
    {
        // Has to come first: the reference returned is to the dialog the gauge holds after this
        // call.
        view->configure();
        settle();
        return *gauge().configDialog();
    }
    // As the toolkit reports a user's click on the box.
    static void click(ulvo::gui::wx::CheckBox& box)
    {
        // SetValue changes the box without sending an event, so the event is built and sent by
        // hand. Without it the page would not hear of the click.
        box.SetValue(!box.GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
        event.SetEventObject(&box);
        event.SetInt(box.GetValue() ? 1 : 0);
        box.ProcessWindowEvent(event);
    }
    static void type(ulvo::gui::wx::TextEdit& edit, const String& text)
    {
        edit.SetFocus();
        // With everything selected WriteText replaces the old text instead of inserting into it.
        edit.SelectAll();
        edit.WriteText(text);
        edit.commit();
    }

    ScopedUlvoApp app;
    projecttest::RecordingFrame mainFrame;
    BarView* view = nullptr;
};

TEST_F(BarViewTest, TheDialogOfAStandAloneGaugeHasNoBackgroundBoxAndVerticalIsTheOrientation)
{
    // Set before the dialog opens, so the vertical box has to be loaded unchecked from the gauge.
    // The two clicks then write 0 and 1 back.
    gauge().setOrientation(1);
    BarViewConfigDialog& dialog = open();
    ryn::BarViewConfigGeneral& page = dialog.generalPage();
    EXPECT_EQ(page.showBackgroundBox(), nullptr);
    EXPECT_FALSE(page.verticalBox().GetValue());
    click(page.verticalBox());
    EXPECT_EQ(gauge().getOrientation(), 0);
    click(page.verticalBox());
    EXPECT_EQ(gauge().getOrientation(), 1);
    click(page.showTicksBox());
    EXPECT_FALSE(gauge().getShowTicks());
}

// The gauge's colours follow the program's own preferences, as in the program.
class BarViewColoursTest : public BarViewTest
{
protected:
    ScopedProgramColours colours;

    // The columns of the area where the image differs from its colour at the area's top right.
    static std::pair<int, int> inkColumns(const wxImage& image, const wxRect& area)
    {
        // The top right pixel stands for the ground colour, so text must not reach that corner. An
        // area without ink gives -1 for both columns.
        const wxColour plain = pixel(image, area.GetRight(), area.y);
        int left = -1;
        int right = -1;
        for (int x = area.x; x <= area.GetRight(); ++x)
            for (int y = area.y; y <= area.GetBottom(); ++y)
                if (pixel(image, x, y) != plain)
                {
                    left = left < 0 ? x : left;
                    right = x;
                }
        return {left, right};
    }
};

TEST_F(BarViewColoursTest, TheColoursPageShowsEveryValueWhole)
{
    BarViewConfigDialog& dialog = open();
    dialog.tabs().selectIndex(1);
    // Laid out and settled before the capture, so the picture shows the page with its final column
    // widths.
    dialog.Layout();
    settle();
    ulvo::gui::wx::PropertyGrid& grid = dialog.coloursPage().grid();
    ASSERT_EQ(grid.rowCount(), 8);
    const wxImage image = capture(&grid);
    // Moves cell rectangles from the grid's scrolled content into the coordinates of the captured
    // image.
    const wxPoint origin = grid.viewportRect().GetTopLeft() - grid.scrollPosition();
    const int swatch = ulvo::gui::wx::colourSwatchWidth(wxClientDC(&grid));
    for (int row = 0; row < grid.rowCount(); ++row)
    {
        const String text =
            ulvo::gui::wx::PropertyGridCellRenderer::propertyAtCell(grid, row, 1)->valueText();
        ASSERT_TRUE(text.StartsWith(L"Preferences/Gauge") || text == L"GaugeFill") << text;
        // The same text drawn whole in the grid's font, beside what the cell shows past its swatch.
        const wxSize extent = grid.GetTextExtent(text);
        wxBitmap whole(extent.x + 4, extent.y);
        {
            // The scope ends before the bitmap is converted, so it is no longer selected into a
            // device context when it is read.
            wxMemoryDC dc(whole);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetFont(grid.GetFont());
            dc.SetTextForeground(*wxBLACK);
            dc.DrawText(text, 2, 0);
        }
        const auto [wholeLeft, wholeRight] = inkColumns(whole.ConvertToImage(), wxRect(whole.GetSize()));
        wxRect cell = grid.cellRect(row, 1);
        cell.Offset(origin);
        // Leaves out the colour swatch and a small gap, so the ink found is the text's; the rows
        // trimmed below keep the cell's edges out.
        cell.x += swatch + 3;
        cell.width -= swatch + 3;
        cell.Deflate(0, 2);
        const auto [left, right] = inkColumns(image, cell);
        ASSERT_GE(left, 0) << text;
        // Compares widths of ink instead of positions, since the two texts start at different
        // columns. A text cut off or shortened in its cell would be narrower.
        EXPECT_NEAR(right - left, wholeRight - wholeLeft, 1) << text;
    }
}

TEST_F(BarViewTest, FixedSizeSwapsTheSpinsAndTheLimitEditsFollowTheirBoxes)
{
    BarViewConfigDialog& dialog = open();
    ryn::BarViewConfigGeneral& page = dialog.generalPage();
    EXPECT_FALSE(page.fontSizeSpin().IsEnabled());
    EXPECT_TRUE(page.fontStretchSpin().IsEnabled());
    // Size and stretch exclude each other: a fixed font uses the size spin, a fitted one the
    // stretch spin.
    click(page.fixedSizeBox());
    EXPECT_TRUE(gauge().getFixedFontSize());
    EXPECT_TRUE(page.fontSizeSpin().IsEnabled());
    EXPECT_FALSE(page.fontStretchSpin().IsEnabled());
    // Hiding does not end the dialog, so configuring again has to show the same one with its
    // controls still matching the gauge.
    dialog.Hide();
    view->configure();
    EXPECT_EQ(gauge().configDialog(), &dialog) << "one dialog per gauge";
    EXPECT_TRUE(page.fontSizeSpin().IsEnabled());

    EXPECT_FALSE(page.minimumEdit().IsEnabled());
    EXPECT_FALSE(page.maximumEdit().IsEnabled());
    click(page.enableMinimumBox());
    EXPECT_TRUE(gauge().getHasUserMin());
    EXPECT_TRUE(page.minimumEdit().IsEnabled());
    type(page.minimumEdit(), L"-12.5");
    EXPECT_EQ(gauge().getUserMin(), -12.5);
    click(page.enableMinimumBox());
    EXPECT_FALSE(page.minimumEdit().IsEnabled());
    EXPECT_EQ(page.minimumEdit().GetValue(), -12.5) << "the stored limit stays shown";
    gauge().setHasUserMax(true);
    EXPECT_TRUE(page.maximumEdit().IsEnabled()) << "a change elsewhere reloads the page";
}

TEST_F(BarViewTest, AFontSizeOutsideTheSpinIsShownClampedAndOneSetWhileOpenIsBroughtIntoRange)
{
    // Below the spin's lowest value of 4, and set before there is a dialog to limit it.
    gauge().setFontSize(2);
    BarViewConfigDialog& dialog = open();
    EXPECT_EQ(dialog.generalPage().fontSizeSpin().GetValue(), 4.0);
    EXPECT_EQ(gauge().getFontSize(), 2.0) << "filling the controls writes nothing back";
    gauge().setFontSize(12);
    EXPECT_EQ(dialog.generalPage().fontSizeSpin().GetValue(), 12.0);
    // With the dialog open the size is held to the spin's range, so 300 ends up as 256 in the
    // gauge itself, unlike the 2 above, which stayed.
    gauge().setFontSize(300);
    EXPECT_EQ(gauge().getFontSize(), 256.0);
}

TEST_F(BarViewTest, TheTitleFollowsTheEditAndTheEditTheTitle)
{
    BarViewConfigDialog& dialog = open();
    type(dialog.titleEdit(), L"Oil");
    EXPECT_EQ(gauge().title(), L"Oil");
    // The view reports the gauge's title, so a single edit reaches both.
    EXPECT_EQ(view->getTitle(), L"Oil");
    gauge().setTitle(L"Water");
    EXPECT_EQ(dialog.titleEdit().text(), L"Water");
}

TEST_F(BarViewTest, TheContextMenuOffersToConfigureTheBarView)
{
    ulvo::gui::wx::MenuPopup menu;
    view->addContextMenuItems(menu, 0, nullptr);
    ASSERT_GT(menu.GetMenuItemCount(), 1u);
    EXPECT_TRUE(menu.FindItemByPosition(0)->GetItemLabelText().StartsWith("Configure Bar View..."));
    EXPECT_TRUE(menu.FindItemByPosition(1)->IsSeparator());
}

TEST_F(BarViewTest, AViewComesBackFromASavedLayoutWithItsGaugeKeysBesideItsProperties)
{
    // Done before anything is loaded, so the saved window type can be turned back into a bar view.
    ryn::registerGaugeViewTypes();
    gauge().setFontSize(12);
    gauge().setOrientation(1);
    gauge().setShowBorder(false);
    gauge().setHasUserMax(true);
    gauge().setUserMax(250);
    gauge().setChannel(L"Speed");
    EXPECT_EQ(view->getTitle(), L"Speed") << "the title follows the channel";
    // Now unlike the channel's name, so the title checked after loading cannot simply come from
    // the channel.
    view->setTitle(L"Road speed");
    EXPECT_EQ(gauge().title(), L"Road speed");

    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"layout");
    // serializeWindow takes the pointer by reference and fills it in when loading, so it has to be
    // a plain wxWindow pointer; a BarView pointer would not bind.
    wxWindow* saved = view;
    serializeWindow(out, saved, frame);
    out.leaveChild();
    String xml;
    out.toString(xml, false);
    // The closing tag directly before unique_id shows that the gauge's keys stand beside the
    // properties element and not inside it.
    EXPECT_NE(xml.Find(L"</properties><unique_id>"), wxNOT_FOUND) << xml.utf8_string();
    EXPECT_NE(xml.Find(L"<channel>Speed</channel>"), wxNOT_FOUND);

    projecttest::RecordingFrame loadingFrame;
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    ASSERT_TRUE(in.enterChild(L"layout"));
    wxWindow* window = nullptr;
    serializeWindow(in, window, frame);
    in.leaveChild();
    auto* restored = dynamic_cast<BarView*>(window);
    ASSERT_NE(restored, nullptr) << xml.utf8_string();
    BarGauge& loaded = restored->gauge();
    EXPECT_EQ(loaded.source().channelName(), L"Speed");
    EXPECT_EQ(loaded.title(), L"Road speed");
    EXPECT_EQ(restored->getTitle(), L"Road speed");
    EXPECT_EQ(loaded.getFontSize(), 12.0);
    EXPECT_EQ(loaded.orientation(), BarGauge::Orientation::Horizontal);
    EXPECT_FALSE(loaded.getShowBorder());
    EXPECT_TRUE(loaded.getHasUserMax());
    EXPECT_EQ(loaded.getUserMax(), 250.0);
    restored->Destroy();
}

TEST_F(BarViewTest, TheAddViewEntryIsEnabledAndBuildsABarView)
{
    ryn::registerGaugeViewTypes();
    AddViewEntry* entry = findAddView(L"BarView");
    ASSERT_NE(entry, nullptr);
    // The builder is a callable that may be empty, so it is checked before the call.
    ASSERT_TRUE(entry->build);
    AppPanel* built = entry->build(frame, nullptr, L"");
    EXPECT_NE(dynamic_cast<BarView*>(built), nullptr);
    built->Destroy();
}

TEST_F(BarViewTest, TheViewPaintsItsScaleAndBarWithoutAProject)
{
    view->SetSize(120, 300);
    view->Refresh();
    settle();
    const wxImage image = capture(view);
    ASSERT_TRUE(image.IsOk());
    // A bar area with a width and no pending request for a redraw show that painting the view has
    // drawn the scale.
    EXPECT_GT(gauge().barRect().width, 0);
    EXPECT_FALSE(gauge().needsRerender());
}

} // namespace
