/*
 * Checks the link between a view and its pane in both directions, and the lookups from a window to
 * its pane or to the focused view. TitledView keeps the host handed to hostedBy, so a test can
 * compare it with the pane it built.
 */
#include "dock_gui_support.h"

#include "dock_dockedwindow.h"
#include "dock_dockview.h"

#include "gui_pump.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

namespace
{

class TitledView : public DockView
{
public:
    explicit TitledView(wxWindow* parent) : DockView(parent) { setOwnTitle(L"Own title"); }

    DockedWindow* host = nullptr;

protected:
    void hostedBy(DockedWindow* dockedWindow, DockedWindowInfo*) override { host = dockedWindow; }
};

class DockViewTest : public docktest::DockWindowFixture
{
};

TEST_F(DockViewTest, AViewTellsItsPaneItsOwnTitleAndLearnsItsHost)
{
    auto* view = new TitledView(main);
    auto* pane = new DockedWindow(view, L"given");
    main->setChild(pane);
    EXPECT_EQ(pane->title(), L"Own title");
    EXPECT_EQ(view->host, pane);
}

TEST_F(DockViewTest, WindowsInsideAViewFindTheirPaneAndTheFocusedView)
{
    auto* view = new TitledView(main);
    auto* edit = new wxTextCtrl(view, wxID_ANY);
    auto* pane = new DockedWindow(view, L"view");
    main->setChild(pane);
    EXPECT_EQ(dockComponentOf(view), pane);
    // dockComponentOf answers for the view itself but not for a child of it; dockComponentOfWindow
    // is the lookup that works from nested windows.
    EXPECT_EQ(dockComponentOf(edit), nullptr);
    EXPECT_EQ(dockComponentOfWindow(edit), pane);
    EXPECT_EQ(dockComponentOfWindow(main), nullptr);

    edit->SetFocus();
    // Focus may change only once events are handled, so the test pumps before asking focusedView.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == edit; }));
    EXPECT_EQ(focusedView(), view);
    auto* outside = new wxTextCtrl(frame, wxID_ANY);
    outside->SetFocus();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == outside; }));
    EXPECT_EQ(focusedView(), nullptr);
}

} // namespace
