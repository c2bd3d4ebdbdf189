/*
 * Drives the channel list's context menu and the docking code to check that a bit view gets the
 * right channels and survives a save and restore. The fixture puts a docking area with one work
 * page beside the list. One test runs a menu item and then looks for the new view on that page,
 * the other builds a view directly, drops channels on it, writes it to XML and reads it back. Both
 * compare the gauge's rows by name, so the log has to be open before any channel is chosen.
 */
#include "channels_test_fixture.h"

#include "dock_component.h"
#include "dock_dockedwindow.h"
#include "dock_dockingpanel.h"
#include "gauges_bitgaugeconfigdialog.h"
#include "gauges_bitview.h"
#include "gauges_registration.h"
#include "workspace_addview.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_windowtypes.h"
#include "workspace_workpage.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_propertymodel.h"

#include <string>
#include <vector>

namespace
{

// Keeps the gauge's own row order, so comparing the result checks the order of the channels as
// well as their presence.
std::vector<std::string> rowNames(const ryn::BitGauge& gauge)
{
    std::vector<std::string> names;
    for (const ryn::BitGaugeChannel& channel : gauge.channels())
        names.push_back(channel.name.text().utf8_string());
    return names;
}

// The channel list beside a work area with one tab, and the gauge views registered.
class ChannelsBitViewTest : public ChannelsViewTest
{
protected:
    void SetUp() override
    {
        // Creates the frame and the list that the lines below rearrange, so it has to come first.
        ChannelsViewTest::SetUp();
        registerDockComponentTypes();
        registerWorkspaceWindowTypes();
        ryn::registerGaugeViewTypes();
        frame->SetSize(wxSize(900, 500));
        area = new MainDockPanelDocking(frame);
        // The cast holds only while the frame's sizer is a box sizer. Turning it horizontal places
        // the area to the right of the list instead of below it.
        static_cast<wxBoxSizer*>(frame->GetSizer())->SetOrientation(wxHORIZONTAL);
        frame->GetSizer()->Add(area, 2, wxEXPAND);
        document = new MainDocumentPanel(area, area);
        // Without a tab there is no current work page, and bitViews() uses that page without a
        // null check.
        document->ensureTab();
        area->layout();
        frame->Layout();
        settle();
    }

    // Runs the context menu's item of that label in the sub-menu.
    void choose(const wxString& subMenu, const wxString& label)
    {
        ulvo::gui::wx::MenuPopup menu;
        view->addContextMenuItems(menu, 0, nullptr);
        const int sub = menu.FindItem(subMenu);
        ASSERT_NE(sub, wxNOT_FOUND);
        wxMenu* views = menu.FindItem(sub)->GetSubMenu();
        ASSERT_NE(views, nullptr);
        const int item = views->FindItem(label);
        ASSERT_NE(item, wxNOT_FOUND);
        // The event below goes straight to the sub-menu and would run a greyed item too, so the
        // enabled state is checked here.
        ASSERT_TRUE(views->FindItem(item)->IsEnabled());
        wxCommandEvent chosen(wxEVT_MENU, item);
        // Handled synchronously and without showing the menu, so the item's effect can be checked
        // as soon as this returns.
        views->ProcessEvent(chosen);
    }

    std::vector<ryn::BitView*> bitViews() const
    {
        std::vector<ryn::BitView*> found;
        for (const DockComponentRef& pane : document->currentWorkPage()->components())
        {
            // Components that are not docked windows give null here and are passed over. Of each
            // docked window just the active pane is looked at, so a bit view behind another one is
            // not counted.
            if (DockedWindow* docked = pane->asDockedWindow())
                if (auto* bits = dynamic_cast<ryn::BitView*>(docked->infos().active()->window()))
                    found.push_back(bits);
        }
        return found;
    }

    MainDockPanelDocking* area = nullptr;
    MainDocumentPanel* document = nullptr;
};

TEST_F(ChannelsBitViewTest, TheBitViewOfTheChannelListShowsEverySelectedChannel)
{
    openLog();
    view->setShowAll(false);
    view->setChannelList({L"Index", L"TimeLow", L"TimeHigh"});
    // TimeLow is left out on purpose: rows taken from the whole list instead of the selection
    // would show up as a third name.
    selectRows({rowOf(L"Index"), rowOf(L"TimeHigh")});
    choose(L"Add Channel View", L"Bit View");
    const std::vector<ryn::BitView*> made = bitViews();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(rowNames(made.front()->gauge()), (std::vector<std::string>{"Index", "TimeHigh"}));
    // With several channels the title comes from the first one.
    EXPECT_EQ(made.front()->gauge().title().utf8_string(), "Index");
    EXPECT_EQ(made.front()->project(), &project);
    if (ryn::BitGaugeConfigDialog* dialog = made.front()->gauge().configDialog())
        dialog->Hide();
}

TEST_F(ChannelsBitViewTest, ABitViewComesBackFromASavedLayoutWithItsRowsAndProperties)
{
    openLog();
    WorkPage* page = document->currentWorkPage();
    AppPanel* built = nullptr;
    // The new panel comes back through `built`, the docked window around it through the return
    // value. The panel is needed for the gauge, the window for saving.
    DockedWindow* pane =
        dockIntoWorkPage(page, buildDockedView(L"BitView", &project, page, L"Index", &built));
    ASSERT_NE(pane, nullptr);
    auto* bits = dynamic_cast<ryn::BitView*>(built);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(rowNames(bits->gauge()), (std::vector<std::string>{"Index"})) << "built on its channel";
    ulvo::gui::wx::DragInfo info;
    ulvo::gui::wx::DragDropEvent drop(ulvo::gui::wx::EVT_DRAG_DROP, &info);
    // The gauge already shows Index, so three dropped names add two rows: Index keeps its first
    // place and is not doubled.
    EXPECT_EQ(bits->dropChannels({L"TimeLow", L"Index", L"TimeHigh"}, drop, wxDragCopy), wxDragCopy);
    EXPECT_EQ(rowNames(bits->gauge()), (std::vector<std::string>{"Index", "TimeLow", "TimeHigh"}))
        << "every dropped name reaches the gauge";
    // Changed before the save, so that the restored copy can be compared with known values.
    bits->gauge().setFontSize(12);
    bits->gauge().setShowLabels(false);
    bits->setTitle(L"Flags");

    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    // The component is written inside a view element, the same wrapper that restoreSavedView
    // reads. The element is closed before the text is taken.
    out.enterChild(L"view");
    DockComponentRef saved(pane);
    serializeComponent(out, saved, page, page);
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);

    DockedWindow* restored = restoreSavedView(&project, page, xml);
    ASSERT_NE(restored, nullptr) << xml;
    auto* copy = dynamic_cast<ryn::BitView*>(restored->infos().active()->window());
    ASSERT_NE(copy, nullptr);
    // The first view is still on the page, so the copy must be an object of its own and not the
    // old one found again.
    EXPECT_NE(copy, bits);
    EXPECT_EQ(rowNames(copy->gauge()), (std::vector<std::string>{"Index", "TimeLow", "TimeHigh"}));
    EXPECT_EQ(copy->gauge().fontSize(), 12);
    EXPECT_FALSE(copy->gauge().showLabels());
    EXPECT_EQ(copy->gauge().title().utf8_string(), "Flags");
    EXPECT_EQ(copy->gauge().project(), &project);
    // The log's words are four bytes wide.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            // Refreshed on each turn of the wait, because the values may not be there at the first
            // try. Four bytes of eight bits give the 32.
            copy->gauge().refreshBitValues();
            return copy->gauge().bitCount() == 32;
        }));
}

} // namespace
