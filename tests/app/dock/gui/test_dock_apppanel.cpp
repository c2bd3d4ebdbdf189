/*
 * Checks how a view and the docked pane around it share a title, and how the pane is found from a
 * window. The title is settled when the view is hosted: one the view already has wins, otherwise
 * the pane's is taken over. Later changes on the view go to the pane.
 */
#include "dock_gui_support.h"

#include "dock_apppanel.h"
#include "dock_dockedwindow.h"

#include <gtest/gtest.h>

namespace
{

class TitledView : public AppPanel
{
public:
    using AppPanel::AppPanel;
    std::vector<DockedWindow*> filled;

protected:
    void fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info) override
    {
        // The base class does its part first; the pane is then noted, so a test can see who hosted
        // the view and how often.
        AppPanel::fillDockInfo(dockedWindow, info);
        filled.push_back(dockedWindow);
    }
};

class AppPanelTest : public docktest::DockWindowFixture
{
};

TEST_F(AppPanelTest, AViewWithATitleOfItsOwnKeepsItInThePane)
{
    auto* view = new TitledView(main);
    view->setTitle(L"Lap times");
    auto* pane = new DockedWindow(view, L"Saved title");
    main->setChild(pane);
    EXPECT_EQ(pane->title(), L"Lap times");
    // Comparing the whole list also proves that the view was asked just once.
    EXPECT_EQ(view->filled, std::vector<DockedWindow*>{pane});
}

TEST_F(AppPanelTest, AnUntitledViewTakesThePanesTitleAndRenamesItsTab)
{
    auto* view = new TitledView(main);
    auto* pane = new DockedWindow(view, L"Channels");
    main->setChild(pane);
    EXPECT_EQ(view->getTitle(), L"Channels");

    std::vector<ulvo::String> emitted;
    // Connected after the view took over "Channels", so that title is not in the list. Setting
    // "Brakes" twice emits it once, as an unchanged title is not announced.
    view->titleChanged().connect([&emitted](const ulvo::String& title) { emitted.push_back(title); });
    view->setTitle(L"Brakes");
    view->setTitle(L"Brakes");
    EXPECT_EQ(pane->title(), L"Brakes");
    EXPECT_EQ(emitted, std::vector<ulvo::String>{L"Brakes"});
}

TEST_F(AppPanelTest, ComponentsAreFoundForTheViewOrForItsChildren)
{
    auto* view = new TitledView(main);
    auto* inner = new wxWindow(view, wxID_ANY);
    auto* pane = new DockedWindow(view, L"Channels");
    main->setChild(pane);
    EXPECT_EQ(dockComponentOf(view), pane);
    // Only the window a pane hosts counts, not its children.
    EXPECT_EQ(dockComponentOf(inner), nullptr);
    // This lookup climbs from the window through its parents until it meets one that a pane hosts.
    // The frame lies above the pane, so starting there finds nothing.
    EXPECT_EQ(dockComponentOfWindow(inner), pane);
    EXPECT_EQ(dockComponentOfWindow(frame), nullptr);
    EXPECT_EQ(dockComponentOf(nullptr), nullptr);

    auto* loose = new TitledView(frame);
    EXPECT_EQ(dockComponentOfWindow(loose), nullptr);
    EXPECT_EQ(loose->getTitle(), L"");
}

} // namespace
