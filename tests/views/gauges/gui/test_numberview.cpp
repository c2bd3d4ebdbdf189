/*
 * Drives a number view inside a shown frame and checks its painting, its saved form and the ways
 * to reach it from menus and registries. The fixture puts a paint-counting subclass of the view in
 * the frame, so a test can wait for a counter to move instead of guessing when a paint has
 * happened. Sizes and paints arrive through the event loop, which is why such checks pump it until
 * a condition holds. Tests that look up a type by name register the types first.
 */
#include "gauges_numberview.h"
#include "gauges_numberviewconfigdialog.h"
#include "gauges_registration.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "gui_pump.h"
#include "scoped_installed_themes.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "workspace_addview.h"
#include "workspace_windowtypes.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_programresources.h"

#include <wx/imagpng.h>
#include <wx/sizer.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

using ulvo::String;
using ulvo::gui::wx::SmartColour;

// Counts which layers the canvas asks for.
class CountingNumberView : public ryn::NumberView
{
public:
    using NumberView::NumberView;
    // Counts the request, then forwards it, so the view still draws as it would without the
    // counter.
    void paintBackground(ulvo::gui::wx::OffscreenBitmap& layer) override
    {
        ++backgroundPaints;
        NumberView::paintBackground(layer);
    }
    void paintForeground(ulvo::gui::wx::OffscreenBitmap& layer) override
    {
        ++foregroundPaints;
        NumberView::paintForeground(layer);
    }

    // The counters are never reset: a test that wants a new paint compares with a value taken
    // beforehand.
    int backgroundPaints = 0;
    int foregroundPaints = 0;
};

class NumberViewTest : public ShownFrameFixture
{
protected:
    NumberViewTest() { app.app().resources().addTable(programImageResources()); }

    void SetUp() override
    {
        // The base fixture goes first because the view needs its frame as parent. The frame then
        // owns the view, so the fixture does not delete it.
        ShownFrameFixture::SetUp();
        view = new CountingNumberView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        // Each test body starts with a view that has drawn at least once; a failed assertion here
        // keeps the body from running.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return view->foregroundPaints > 0; }));
        settle();
    }

    // Returns the panel's state as XML text inside a "view" element. A reader has to enter the
    // same element before it calls serialize.
    static String saved(AppPanel& panel)
    {
        ulvo::ArchiveXml out(ulvo::Archive::kSaving);
        out.enterChild(L"view");
        panel.serialize(out);
        out.leaveChild();
        String xml;
        out.toString(xml, false);
        return xml;
    }

    ScopedUlvoApp app;
    ScopedInstalledThemes themes;
    projecttest::RecordingFrame mainFrame;
    CountingNumberView* view = nullptr;
};

TEST_F(NumberViewTest, EveryPaintDrawsTheWholeGaugeFollowingTheClientArea)
{
    EXPECT_EQ(view->gauge().rect(), wxRect(view->GetClientSize()));
    frame->SetClientSize(310, 120);
    frame->Layout();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return view->gauge().rect() == wxRect(0, 0, 310, 120); }));
    const int before = view->foregroundPaints;
    view->refresh();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return view->foregroundPaints > before; }));
    EXPECT_EQ(view->backgroundPaints, 0) << "the view has no background layer";
    EXPECT_EQ(view->GetBestSize(), wxSize(300, 110));
    EXPECT_GT(view->gauge().fittedPointSize(), 0);
    if (const char* shots = std::getenv("RYN_SHOT_FOLDER"))
    {
        // Image handlers are global to the process, so one is added only when no earlier test did
        // so. wxImage takes ownership of it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        capture(view).SaveFile(wxString(shots) + "/number_view.png", wxBITMAP_TYPE_PNG);
    }
}

TEST_F(NumberViewTest, ARestoredViewBringsBackItsGaugeFromKeysBesideTheProperties)
{
    ryn::registerGaugeViewTypes();
    ryn::NumberGauge& gauge = view->gauge();
    gauge.setChannel(L"Oil Temp");
    // Overlay and shadow are on in a new gauge, so finding them off after loading proves that the
    // values came from the XML.
    gauge.setShowOverlay(false);
    gauge.setSplitOverlay(true);
    gauge.setShadow(false);
    gauge.setLabelAlarmColour(SmartColour(wxColour(1, 2, 3)));
    const String xml = saved(*view);
    ulvo::ArchiveXml check(ulvo::Archive::kLoading);
    check.fromString(xml);
    ASSERT_TRUE(check.enterChild(L"view"));
    EXPECT_FALSE(check.hasChild(L"gauge")) << xml.utf8_string();
    EXPECT_TRUE(check.hasChild(L"properties")) << xml.utf8_string();
    EXPECT_TRUE(check.hasChild(L"rect")) << "the gauge's own keys sit in the view's element";

    const auto* creator = windowTypeRegistry().creatorFor(L"NumberView");
    ASSERT_NE(creator, nullptr);
    auto* restored = dynamic_cast<ryn::NumberView*>((*creator)(frame));
    ASSERT_NE(restored, nullptr);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    ASSERT_TRUE(in.enterChild(L"view"));
    restored->serialize(in);
    in.leaveChild();
    const ryn::NumberGauge& back = restored->gauge();
    EXPECT_EQ(back.valueSource().channelName(), String(L"Oil Temp"));
    // No title was set: it follows from the channel name, and the view reports the gauge's title
    // as its own.
    EXPECT_EQ(back.title(), String(L"Oil Temp"));
    EXPECT_EQ(restored->getTitle(), String(L"Oil Temp"));
    EXPECT_FALSE(back.showOverlay());
    EXPECT_TRUE(back.splitOverlay());
    EXPECT_FALSE(back.shadow());
    EXPECT_TRUE(back.bgTransparent());
    // wxColour(1, 2, 3) is opaque by default, hence the alpha of 255.
    EXPECT_EQ(back.labelAlarmColour().colour(), (ulvo::gui::wx::Colour{1, 2, 3, 255}));
    EXPECT_EQ(saved(*restored), xml) << "a second save writes the same";
    restored->Destroy();
}

TEST_F(NumberViewTest, TheMenuOffersTheGaugesConfigurationAndTheAddEntriesBuildTheView)
{
    ulvo::gui::wx::MenuPopup menu;
    view->addContextMenuItems(menu, 0, nullptr);
    ASSERT_GE(menu.GetMenuItemCount(), 2u);
    const wxMenuItem* item = menu.FindItemByPosition(0);
    EXPECT_TRUE(item->GetItemLabelText().StartsWith(L"Configure Number Gauge..."))
        << item->GetItemLabelText();
    // The command goes straight to the menu by the item's id, so the popup need not be on screen.
    wxCommandEvent chosen(wxEVT_MENU, item->GetId());
    menu.ProcessEvent(chosen);
    ASSERT_NE(view->gauge().configDialog(), nullptr);
    EXPECT_TRUE(view->gauge().configDialog()->IsShown());

    ryn::registerGaugeTypes();
    ryn::registerGaugeViewTypes();
    EXPECT_EQ(ryn::gaugeTypeRegistry().nameOf(typeid(ryn::NumberGauge)), String(L"NumberGauge"));
    const AddViewEntry* entry = findAddView(L"NumberView");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->build) << "the Add menus' entry is enabled";
    AppPanel* built = entry->build(frame, nullptr, L"Speed");
    auto* number = dynamic_cast<ryn::NumberView*>(built);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->gauge().valueSource().channelName(), String(L"Speed")) << "built on the channel";
    built->Destroy();
}

} // namespace
