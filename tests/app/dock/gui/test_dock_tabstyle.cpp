/*
 * Checks which of two shared tab styles a pane uses by comparing addresses, since what matters is
 * that it is the same object.
 */
#include "dock_gui_support.h"

#include "dock_dockedwindow.h"
#include "dock_tabstrip.h"

#include <gtest/gtest.h>

namespace
{

class DockTabStyleTest : public docktest::DockWindowFixture
{
};

TEST_F(DockTabStyleTest, PanesOnPlacedPagesFollowThePreferencesOthersTheSystem)
{
    auto* docked = new DockedWindow(new wxWindow(main, wxID_ANY), L"docked");
    main->setChild(docked);
    EXPECT_EQ(&docked->tabStyle(), &dockingTabStyle());

    docktest::TestMainDockPanel* page = makeMainPanel(MainDockPanel::Placed);
    auto* placed = new DockedWindow(new wxWindow(page, wxID_ANY), L"placed");
    page->setChild(placed);
    EXPECT_EQ(&placed->tabStyle(), &placedTabStyle());

    // A pane built without a window falls back to the docking style.
    EXPECT_EQ(&DockedWindow().tabStyle(), &dockingTabStyle());
    EXPECT_NE(&placedTabStyle(), &dockingTabStyle());
}

} // namespace
