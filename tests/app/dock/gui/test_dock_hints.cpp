/*
 * Drives a DockHintTracker with made-up pointer positions and checks which drop sites it offers,
 * which target and position it picks and where the hint appears. A test usually places one
 * HintPane over the whole main panel, then hovers; the hover fills the shared drag record and
 * passes it to the tracker, whose sites, target and hint frame are then read back. The tracker
 * must exist before a hover, so place() or the test itself creates it first. Compositing is forced
 * off, which makes the hint a ring.
 */
#include "dock_gui_support.h"

#include "dock_drag.h"
#include "dock_hintgeometry.h"
#include "dock_hints.h"

#include "app_beside_suite.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_programresources.h"

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>

namespace
{

// A pane that accepts drops at the given positions.
class HintPane : public docktest::TestPane
{
public:
    explicit HintPane(std::set<int> accepted, bool empty = false)
        : accepted(std::move(accepted)), empty(empty)
    {
    }
    // Answers from the set alone, whatever the source, and leaves the rectangle untouched. In the
    // sets used below 4 is the bottom, 5 the inside and 6 the insert position.
    bool canDock(DockPosition position, IDragDockSource*, wxRect*) override
    {
        return accepted.count(position) > 0;
    }
    bool isEmpty() const override { return empty; }

    std::set<int> accepted;
    bool empty;
};

// Stands in for the dragged object. The tests never begin or finish a drag, so only the geometry
// carries real values: the preferred 150 by 100 goes into computeHint and decides how large a
// share of the pane a side drop takes.
class FakeSource : public IDragDockSource
{
public:
    void dragDone(bool) override {}
    void draggedComponents(DockComponent*, int, DockComponentList&) override {}
    DragFrame* beginDrag() override { return nullptr; }
    DockGeometry dragGeometry() override
    {
        DockGeometry geometry;
        geometry.horz.best = 150;
        geometry.vert.best = 100;
        return geometry;
    }
};

class DockHintsTest : public docktest::DockWindowFixture
{
protected:
    void SetUp() override
    {
        DockWindowFixture::SetUp();
        forceDockOverlayCompositing(false);
        // The site pictures come from the program's catalogue.
        app.emplace();
        (*app)->resources().addTable(programImageResources());
    }
    void TearDown() override
    {
        // The tracker goes before the base fixture takes down the panel it was built on, and the
        // application goes last, in the reverse order of SetUp.
        tracker.reset();
        forceDockOverlayCompositing(std::nullopt);
        DockWindowFixture::TearDown();
        app.reset();
    }
    // The pane fills the panel's client area.
    HintPane* place(docktest::TestMainDockPanel* panel, HintPane* pane)
    {
        // Pending layout has to finish before the client size is read, or the pane would be given
        // a stale rectangle. The new tracker replaces any earlier one, so a test starts without
        // sites from a previous hover.
        settle();
        const wxSize client = panel->GetClientSize();
        panel->setChild(pane);
        pane->setRect(0, 0, client.x, client.y, 0);
        panes.push_back(DockComponentRef(pane));
        tracker = std::make_unique<DockHintTracker>(panel);
        return pane;
    }
    void hover(docktest::TestMainDockPanel* panel, const wxPoint& clientPoint)
    {
        hoverScreen(panel->ClientToScreen(clientPoint));
    }
    void hoverScreen(const wxPoint& screenPoint)
    {
        // The tracker expects screen coordinates. The same record is reused between hovers, so
        // successive calls act as one continuing drag.
        drag.current = screenPoint;
        drag.source = &source;
        tracker->update(drag);
    }
    // Both keys are needed: edge sites belong to the panel and the others to the pane, so a
    // position such as left can occur twice. Returns null if the tracker offers no such site.
    DockSite* site(DockComponent* component, int position)
    {
        for (DockSite* s : tracker->sites())
            if (s->component() == component && s->position() == position)
                return s;
        return nullptr;
    }
    // Gives the screen point 8 pixels right of and below the window's top-left corner, which falls
    // within a 32-pixel site.
    static wxPoint centreOf(wxWindow* window)
    {
        return window->GetScreenRect().GetPosition() + wxPoint(8, 8);
    }

    std::optional<AppBesideSuite<ulvo::gui::wx::App>> app;
    FakeSource source;
    ulvo::gui::wx::DragInfo drag;
    DockComponentList panes;
    std::unique_ptr<DockHintTracker> tracker;
};

TEST_F(DockHintsTest, ASideSiteShowsTheSplittersShareOfThePane)
{
    HintPane* pane = place(main, new HintPane({1, 2, 3, 4, 5}));
    hover(main, {100, 100});
    EXPECT_EQ(tracker->sitesComponent(), pane);
    // Four edge sites and five of the pane; it refuses the insert position.
    EXPECT_EQ(tracker->sites().size(), 9u);
    EXPECT_EQ(site(pane, DockPositionIntoView), nullptr);
    DockSite* left = site(pane, DockPositionLeft);
    ASSERT_NE(left, nullptr);
    hoverScreen(centreOf(left));
    EXPECT_TRUE(left->highlighted());
    EXPECT_EQ(tracker->target(), pane);
    EXPECT_EQ(tracker->position(), DockPositionLeft);
    // The expected rectangle comes from the same geometry the tracker gets from the source,
    // converted from layout to screen coordinates, so the test holds for any panel size.
    const wxRect expected = main->layoutToScreen(
        dockGeometryRect(computeHint(&source, source.dragGeometry(), pane, DockPositionLeft)));
    EXPECT_EQ(tracker->hintFrame()->GetScreenRect(), expected);
    EXPECT_TRUE(tracker->hintFrame()->IsShown());
    EXPECT_EQ(tracker->hintFrame()->mode(), DockOverlayMode::Ring);

    // Another site of the same pane moves only the highlight.
    const std::vector<DockSite*> before = tracker->sites();
    DockSite* top = site(pane, DockPositionTop);
    hoverScreen(centreOf(top));
    // Equal pointers show that the sites were kept and not rebuilt, which is also why left can
    // still be used on the next line.
    EXPECT_EQ(tracker->sites(), before);
    EXPECT_FALSE(left->highlighted());
    EXPECT_TRUE(top->highlighted());
    EXPECT_EQ(tracker->position(), DockPositionTop);

    // Off the sites over a full pane: no drop, no hint.
    hover(main, {3, 3});
    // The point (3, 3) misses the edge sites too, since they start 5 pixels in. The hint frame
    // still exists but is hidden.
    EXPECT_EQ(tracker->target(), nullptr);
    EXPECT_FALSE(tracker->hintFrame()->IsShown());
}

TEST_F(DockHintsTest, AnEmptyAcceptingAreaIsCoveredWholeWithoutASite)
{
    // Position 5 on an empty pane makes it the target at once, and the hint takes the pane's full
    // rectangle instead of a share.
    HintPane* pane = place(main, new HintPane({5}, true));
    hover(main, {30, 200});
    EXPECT_EQ(tracker->target(), pane);
    EXPECT_EQ(tracker->position(), DockPositionInside);
    EXPECT_EQ(tracker->hintFrame()->GetScreenRect(), main->layoutToScreen(pane->rect()));
}

TEST_F(DockHintsTest, PlacedPagesHaveNoEdgeSitesAndThePageItselfHidesTheHint)
{
    main = makeMainPanel(MainDockPanel::Placed);
    settle();
    // place() is not used here, so the tracker has to be created by hand for the replaced panel.
    tracker = std::make_unique<DockHintTracker>(main);
    hover(main, {50, 50});
    EXPECT_TRUE(tracker->sites().empty());
    EXPECT_EQ(tracker->target(), nullptr);
    EXPECT_FALSE(tracker->hintFrame()->IsShown());
}

TEST_F(DockHintsTest, TheInsertSiteMovesUnderTheCentreWithoutABottomSite)
{
    HintPane* pane = place(main, new HintPane({1, 2, 3, 5, 6}));
    hover(main, {100, 100});
    DockSite* inside = site(pane, DockPositionInside);
    DockSite* insert = site(pane, DockPositionIntoView);
    ASSERT_TRUE(inside && insert);
    EXPECT_EQ(site(pane, DockPositionBottom), nullptr);
    const wxPoint o = inside->GetScreenPosition();
    // With the centre site at (100, 100) and 32 pixels high, the gap of 5 puts the insert site at
    // (100, 137) and the left site at (63, 100).
    EXPECT_EQ(insert->GetScreenPosition(), wxPoint(o.x, o.y + inside->GetSize().y + 5));
    EXPECT_EQ(site(pane, DockPositionLeft)->GetScreenPosition(), wxPoint(o.x - 5 - 32, o.y));

    // Hovering over the same pane keeps its existing sites, so a fresh tracker is needed for the
    // newly accepted bottom to count. The bottom site then takes the place under the centre and
    // the insert site moves diagonally, from (100, 100) to (137, 137).
    tracker = std::make_unique<DockHintTracker>(main);
    pane->accepted.insert(4);
    hover(main, {100, 100});
    const wxPoint corner = site(pane, DockPositionInside)->GetScreenPosition() + wxPoint(32 + 5, 32 + 5);
    EXPECT_EQ(site(pane, DockPositionIntoView)->GetScreenPosition(), corner);
}

TEST_F(DockHintsTest, EdgeSitesSitGapInsideTheMiddleOfEachSideOfTheArea)
{
    // A pane that refuses every position leaves just the four edge sites of the panel.
    place(main, new HintPane({}));
    hover(main, {100, 100});
    const wxRect area = main->clientScreenRect();
    // For an area of 400 by 300 at the origin the middle is (200, 150), giving corners (5, 134)
    // left, (363, 134) right, (184, 5) top and (184, 263) bottom.
    const int cx = area.x + area.width / 2;
    const int cy = area.y + area.height / 2;
    // 32-pixel pictures, 5 pixels from the edge.
    const std::pair<int, wxPoint> expected[] = {
        {DockPositionLeft, {area.x + 5, cy - 16}},
        {DockPositionRight, {area.x + area.width - 32 - 5, cy - 16}},
        {DockPositionTop, {cx - 16, area.y + 5}},
        {DockPositionBottom, {cx - 16, area.y + area.height - 32 - 5}},
    };
    ASSERT_EQ(tracker->sites().size(), 4u);
    for (const auto& [position, corner] : expected)
    {
        DockSite* edge = site(main, position);
        ASSERT_NE(edge, nullptr) << position;
        EXPECT_EQ(edge->GetScreenRect(), wxRect(corner, wxSize(32, 32))) << position;
        EXPECT_TRUE(edge->IsShown()) << position;
    }
}

TEST_F(DockHintsTest, EachSitePositionHasAPairOfPicturesAndOthersAreRefused)
{
    for (int position = 1; position <= 6; ++position)
    {
        EXPECT_FALSE(dockSiteIcons(position).icon.isEmpty()) << position;
        EXPECT_FALSE(dockSiteIcons(position).hoverIcon.isEmpty()) << position;
    }
    // Checks the values just outside both ends of the valid range 1 to 6.
    EXPECT_THROW(dockSiteIcons(0), std::out_of_range);
    EXPECT_THROW(dockSiteIcons(7), std::out_of_range);
}

} // namespace
