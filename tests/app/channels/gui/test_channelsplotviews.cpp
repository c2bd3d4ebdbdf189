/*
 * Picks plot items from the channel list's context menu and checks that the view they build shows
 * the selected channel and opens its configuration dialog. The set-up puts a docked document with
 * one tab beside the list, since a new view needs a work page to land in. A test selects a row,
 * fires a menu item through choose() and then fetches the resulting view with made().
 */
#include "channels_test_fixture.h"

#include "dock_component.h"
#include "dock_dockedwindow.h"
#include "dock_dockingpanel.h"
#include "graphs_fftpanel.h"
#include "graphs_fftview.h"
#include "graphs_histogramconfigdialog.h"
#include "graphs_histogrampanel.h"
#include "graphs_histogramview.h"
#include "graphs_registration.h"
#include "workspace_addview.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_windowtypes.h"
#include "workspace_workpage.h"

#include "ulvo_gui_wx_menu.h"

namespace
{

// The channel list beside a work area with one tab, and the plot views registered.
class ChannelsPlotViewsTest : public ChannelsViewTest
{
protected:
    void SetUp() override
    {
        ChannelsViewTest::SetUp();
        registerDockComponentTypes();
        registerWorkspaceWindowTypes();
        ryn::registerPlotViewTypes();
        frame->SetSize(wxSize(900, 500));
        area = new MainDockPanelDocking(frame);
        // The cast relies on the fixture's frame having a box sizer. Turned horizontal, it sets
        // the work area beside the list.
        static_cast<wxBoxSizer*>(frame->GetSizer())->SetOrientation(wxHORIZONTAL);
        frame->GetSizer()->Add(area, 2, wxEXPAND);
        document = new MainDocumentPanel(area, area);
        document->ensureTab();
        area->layout();
        frame->Layout();
        settle();
    }

    // Sends the command event straight to the submenu, so no popup opens and no mouse is needed. A
    // failed assertion leaves this helper, not the calling test; the null check on made() then
    // stops the test.
    void choose(const wxString& label)
    {
        ulvo::gui::wx::MenuPopup menu;
        view->addContextMenuItems(menu, 0, nullptr);
        const int sub = menu.FindItem(L"Add Channel View");
        ASSERT_NE(sub, wxNOT_FOUND);
        wxMenu* views = menu.FindItem(sub)->GetSubMenu();
        const int item = views->FindItem(label);
        ASSERT_NE(item, wxNOT_FOUND);
        ASSERT_TRUE(views->FindItem(item)->IsEnabled()) << label;
        wxCommandEvent chosen(wxEVT_MENU, item);
        views->ProcessEvent(chosen);
    }

    // Looks at the active window of each docked pane on the current page, so a view behind another
    // tab is not found. The first match wins; null means none.
    template<class View>
    View* made() const
    {
        for (const DockComponentRef& pane : document->currentWorkPage()->components())
            if (DockedWindow* docked = pane->asDockedWindow())
                if (auto* found = dynamic_cast<View*>(docked->infos().active()->window()))
                    return found;
        return nullptr;
    }

    MainDockPanelDocking* area = nullptr;
    MainDocumentPanel* document = nullptr;
};

TEST_F(ChannelsPlotViewsTest, TheHistogramAndFftItemsBuildTheViewOnTheChosenChannelAndConfigureIt)
{
    openLog();
    selectRows({rowOf(L"TimeLow")});
    choose(L"Histogram");
    auto* histogram = made<ryn::HistogramView>();
    ASSERT_NE(histogram, nullptr);
    EXPECT_EQ(histogram->panel().xAxis().channel, L"TimeLow");
    ryn::HistogramConfigDialog* histogramDialog = histogram->configDialog();
    ASSERT_NE(histogramDialog, nullptr);
    EXPECT_TRUE(histogramDialog->IsShown());
    histogramDialog->Destroy();
    // The selection from the start still stands, so the second view must take TimeLow as well.
    choose(L"FFT");
    auto* fft = made<ryn::FFTView>();
    ASSERT_NE(fft, nullptr);
    EXPECT_EQ(fft->panel().channel(), L"TimeLow");
    ryn::FFTViewConfigDialog* fftDialog = fft->configDialog();
    ASSERT_NE(fftDialog, nullptr);
    EXPECT_TRUE(fftDialog->IsShown());
    EXPECT_EQ(fftDialog->GetTitle(), wxString(L"FFT Configuration"));
    fftDialog->Destroy();
    EXPECT_TRUE(findAddView(L"FFTView")->channelListOnly) << "the tab menu leaves it out";
}

} // namespace
