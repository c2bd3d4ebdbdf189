/*
 * Exercises a dock panel that holds one child component: attaching and laying it out, hit tests,
 * features inherited by nested panels, and saving and loading. The fixture supplies a frame and a
 * main panel that records layout changes and docking requests, so nested panels can be checked by
 * what reaches the main one. Geometry is read only after a child is set or a layout has run. Saved
 * layouts are compared as whole text, so formatting counts as much as the values.
 */
#include "dock_gui_support.h"

#include "dock_sizeradapter.h"
#include "dock_windowatpoint.h"

#include <gtest/gtest.h>

namespace
{

using docktest::TestPane;

class DockPanelTest : public docktest::DockWindowFixture
{
};

TEST_F(DockPanelTest, AnEmptyPanelAnswersNoneAndKeepsItsGeometry)
{
    // A value no layout would come up with by itself: if an empty panel recomputed its best size,
    // the 77 would be gone.
    main->geometry().horz.best = 77;
    main->layout();
    EXPECT_TRUE(main->isEmpty());
    EXPECT_EQ(main->componentAt(5, 5, nullptr), nullptr);
    EXPECT_EQ(main->horz().best, 77);
}

TEST_F(DockPanelTest, OnlyInsideDocksIntoAPanel)
{
    // Goes through the enumerators as integers, from None up to IntoView, so a new position placed
    // between them is covered as well.
    for (int position = DockPositionNone; position <= DockPositionIntoView; ++position)
        EXPECT_EQ(main->canDock(static_cast<DockPosition>(position), nullptr, nullptr),
                  position == DockPositionInside)
            << position;
}

TEST_F(DockPanelTest, TheChildJoinsTheTreeAndIsLaidOutOverTheClientArea)
{
    auto* pane = new TestPane();
    main->setChild(pane);
    EXPECT_EQ(pane->parent(), main);
    EXPECT_EQ(pane->dockPanel(), main);
    EXPECT_EQ(pane->mainDockPanel(), main);
    EXPECT_FALSE(main->isEmpty());
    EXPECT_GE(main->layoutChanges, 1);
    const wxSize client = main->GetClientSize();
    EXPECT_EQ(pane->rect(), wxRect(0, 0, client.x, client.y));
    EXPECT_EQ(main->geometry(), pane->geometry());
    EXPECT_EQ(main->componentAt(1, 1, nullptr), pane);
    // The third argument excludes a component from the search; with the only child excluded
    // nothing is left to find.
    EXPECT_EQ(main->componentAt(1, 1, pane), nullptr);
}

TEST_F(DockPanelTest, LayoutRequestsWhileDisabledRunOnceOnEnabling)
{
    auto* pane = new TestPane();
    main->setChild(pane);
    main->setLayoutEnabled(false);
    // Setting the child may already have laid the pane out, so the count starts from zero only
    // after layouts are switched off.
    pane->layouts = 0;
    for (int i = 0; i < 3; ++i)
        main->layout();
    EXPECT_EQ(pane->layouts, 0);
    main->setLayoutEnabled(true);
    EXPECT_EQ(pane->layouts, 1);
    // Enabling again with no request waiting must not lay out a second time, so the count stays at
    // 1.
    main->setLayoutEnabled(true);
    EXPECT_EQ(pane->layouts, 1);
}

TEST_F(DockPanelTest, NestedPanelsInheritSwitchedOffFeaturesAndReportToTheMainPanel)
{
    auto* nested = new DockPanel(main);
    nested->setMainPanel(main);
    // Close is off only in the main panel and drag only in the nested one. The nested panel loses
    // both, while the main panel keeps drag: switching off works downwards only.
    main->setAllowClose(false);
    main->setAllowDrag(true);
    nested->setAllowDrag(false);
    EXPECT_FALSE(nested->allowClose());
    EXPECT_FALSE(nested->allowDrag());
    EXPECT_TRUE(nested->allowAutoHide());
    EXPECT_TRUE(main->allowDrag());

    const int before = main->layoutChanges;
    nested->notifyLayoutChanged();
    EXPECT_EQ(main->layoutChanges, before + 1);

    auto* pane = new TestPane();
    nested->setChild(pane);
    EXPECT_EQ(pane->mainDockPanel(), main);
    EXPECT_TRUE(nested->dock(nullptr, DockPositionInside));
    ASSERT_FALSE(main->docked.empty());
    // The request is made on the nested panel but recorded by the main one, with the nested panel
    // as target.
    EXPECT_EQ(main->docked.back().target, static_cast<DockComponent*>(nested));
    EXPECT_EQ(main->docked.back().position, DockPositionInside);
}

TEST_F(DockPanelTest, TheProcessWideListFollowsConstructionAndDestruction)
{
    auto* second = new DockPanel(main);
    // A reference to the list, not a copy, so the search after the delete sees the removal.
    const auto& panels = DockPanel::allDockPanels();
    const auto at = [&](DockPanel* panel) { return std::find(panels.begin(), panels.end(), panel); };
    ASSERT_NE(at(main), panels.end());
    ASSERT_NE(at(second), panels.end());
    EXPECT_LT(at(main), at(second));
    delete second;
    EXPECT_EQ(at(second), panels.end());
}

TEST_F(DockPanelTest, RemoveAllEmptiesTheTree)
{
    auto* splitter = new DockSplitter();
    splitter->setChildren(new TestPane(), new TestPane(), DockSplitter::Horizontal);
    main->setChild(splitter);
    main->removeAll();
    EXPECT_TRUE(main->isEmpty());
}

TEST_F(DockPanelTest, ASplitterInAPanelGetsASashWindowBetweenItsPanes)
{
    auto* splitter = new DockSplitter();
    main->setChild(splitter);
    // Here the splitter joins the panel before it gets its panes, the reverse of the order in the
    // test above.
    splitter->setChildren(new TestPane(), new TestPane(), DockSplitter::Vertical);
    main->layout();
    ASSERT_NE(splitter->sash(), nullptr);
    // A vertical splitter stacks its panes, so the bar between them runs horizontally.
    EXPECT_EQ(splitter->sash()->orientation(), wxHORIZONTAL);
    EXPECT_EQ(splitter->sash()->thickness(), 4);
    EXPECT_TRUE(splitter->sash()->isShown());
}

// Compared character by character: the tabs, the attribute order and the final line break are all
// part of the expected text.
const wchar_t* const kGoldenMainPanel = LR"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<layout>
	<size priority="0">
		<horz position="0" size="0" min="0" max="3000" autohide="-1" best="-1" frac1="0" frac2="0" priority="0"/>
		<vert position="0" size="0" min="0" max="3000" autohide="-1" best="-1" frac1="0" frac2="0" priority="0"/>
	</size>
	<panels/>
</layout>
)";

TEST_F(DockPanelTest, AMainPanelWithoutNestedPanelsWritesAnEmptyPanelsElement)
{
    // A fresh panel not yet sized, so that the saved numbers are the defaults.
    auto* panel = new docktest::TestMainDockPanel(frame, MainDockPanel::Docking);
    panel->geometry() = DockGeometry();
    EXPECT_EQ(docktest::savedLayout([&](ulvo::Archive& out) { panel->serialize(out); }), kGoldenMainPanel);
    delete panel;
}

TEST_F(DockPanelTest, ALayoutSavesAndLoadsBackIdentically)
{
    auto* first = new TestPane();
    first->tag = 1;
    auto* second = new TestPane();
    second->tag = 2;
    auto* splitter = new DockSplitter();
    main->setChild(splitter);
    // The tags tell the two panes apart after loading; a swapped order would show up as tag 1 in
    // second place.
    splitter->setChildren(first, second, DockSplitter::Horizontal);
    main->layout();
    const ulvo::String saved = docktest::savedLayout([&](ulvo::Archive& out) { main->serialize(out); });

    auto* other = makeMainPanel(MainDockPanel::Docking);
    const auto messages = docktest::loadLayout(saved, [&](ulvo::Archive& in) { other->serialize(in); });
    EXPECT_TRUE(messages.empty());
    auto* loaded = dynamic_cast<DockSplitter*>(other->child());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->parent(), other);
    EXPECT_EQ(loaded->first()->dockPanel(), other);
    EXPECT_EQ(dynamic_cast<TestPane*>(loaded->second())->tag, 2);
    EXPECT_EQ(docktest::savedLayout([&](ulvo::Archive& out) { other->serialize(out); }), saved);
}

TEST_F(DockPanelTest, AnAdapterWithAnEmptyTreeStillTakesItsShareOfABoxSizer)
{
    auto* host = new wxPanel(frame);
    auto* adapter = new DockWxSizerAdapter();
    auto* box = new wxBoxSizer(wxHORIZONTAL);
    box->Add(adapter, 1, wxEXPAND);
    host->SetSizer(box);
    host->SetSize(300, 200);
    host->Layout();
    // The adapter asks for no space at all, yet proportion 1 and wxEXPAND give it the whole 300 by
    // 200.
    EXPECT_EQ(adapter->GetSize(), wxSize(300, 200));
    EXPECT_EQ(adapter->CalcMin(), wxSize(0, 0));
}

TEST_F(DockPanelTest, ThePanelAtAPointIsTheOneHoldingTheWindowFoundThere)
{
    frame->Layout();
    auto* inside = new wxPanel(main, wxID_ANY, wxPoint(5, 5), wxSize(20, 20));
    auto* outside = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(1, 1));
    wxWindow* found = inside;
    // The lookup answers with whatever `found` holds at the time, whichever point is asked, so the
    // test switches windows by assigning to it.
    setWindowAtPoint([&](const wxPoint&, const wxWindow*) { return found; });
    const wxPoint within = main->GetScreenRect().GetPosition() + wxPoint(10, 10);
    EXPECT_EQ(main->nestedPanelAt(within), main);
    found = outside;
    // The point is still within the panel, but the window found there belongs to the frame. Both
    // the window and the point have to match, as the next check shows from the other side.
    EXPECT_EQ(main->nestedPanelAt(within), nullptr);
    found = inside;
    EXPECT_EQ(main->nestedPanelAt(main->GetScreenRect().GetBottomRight() + wxPoint(5, 5)), nullptr);
    // The installed function refers to a local variable, so it has to be removed before the test
    // returns.
    setWindowAtPoint({});
}

} // namespace
