// Scripted drags of panes and tabs over the docking area, by the events the drag driver sees:
// the hint while hovering, the tree after the release and the layout's round trip.
#include "dock_gui_support.h"

#include "dock_autohidestrip.h"
#include "dock_button.h"
#include "dock_caption.h"
#include "dock_dockedwindow.h"
#include "dock_dockedwindowpanel.h"
#include "dock_dockingpanel.h"
#include "dock_document.h"
#include "dock_dragframe.h"
#include "dock_hintgeometry.h"
#include "dock_hints.h"
#include "dock_overlay.h"
#include "dock_splitter.h"
#include "dock_tabstrip.h"

#include "ulvo_archive.h"
#include "ulvo_archivevalues.h"
#include "ulvo_gui_wx_dragdriver.h"

#include <gtest/gtest.h>
#include <wx/sizer.h>

#include <functional>
#include <set>

namespace
{

using docktest::TestView;

ulvo::gui::wx::DragEventHandler& driver()
{
    return ulvo::gui::wx::DragEventHandler::instance();
}

// Handles events until the condition holds and gives up with false after 5000 ms. The condition is
// tested first, so one that already holds costs no wait.
bool waitFor(const std::function<bool()>& condition)
{
    const wxLongLong until = wxGetLocalTimeMillis() + 5000;
    while (!condition())
    {
        if (wxGetLocalTimeMillis() > until)
            return false;
        wxYield();
        wxMilliSleep(1);
    }
    return true;
}

// Integer division rounds down: a width of 101 starting at x = 10 gives 10 + 50 = 60.
wxPoint centreOf(const wxRect& rect)
{
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// Parents and children agree, splitters hold two children, every pane is shown in the area's
// client window with its views, and each record lives in exactly one pane.
void expectTreeInvariants(MainDockPanelDocking& area)
{
    // Shared by the whole walk, so inserting a record fails the second time it turns up, in
    // whichever pane that is.
    std::set<const DockedWindowInfo*> records;
    std::set<const wxWindow*> paneWindows;
    // A std::function, because the lambda calls itself by name. A failed ASSERT inside it leaves
    // only the current visit; the callers further up carry on with the remaining children.
    std::function<void(DockComponent&)> visit = [&](DockComponent& component)
    {
        EXPECT_EQ(component.dockPanel(), static_cast<DockComponent*>(&area)) << component.title();
        EXPECT_NE(component.state(), DockState::Dragging) << component.title();
        DockComponentList children;
        component.children(children);
        if (auto* splitter = dynamic_cast<DockSplitter*>(&component))
        {
            EXPECT_TRUE(splitter->first() && splitter->second()) << "a splitter with fewer than two children";
        }
        for (const DockComponentRef& child : children)
        {
            ASSERT_TRUE(child);
            EXPECT_EQ(child->parent(), &component) << child->title();
            visit(*child);
        }
        if (DockedWindow* pane = component.asDockedWindow())
        {
            EXPECT_FALSE(pane->infos().infos().empty()) << pane->title();
            ASSERT_TRUE(pane->panel()) << pane->title();
            paneWindows.insert(pane->panel());
            EXPECT_EQ(pane->panel()->GetParent(), area.clientWindow()) << pane->title();
            EXPECT_TRUE(pane->panel()->IsShown()) << pane->title();
            // One visible view needs no strip; from two on the strip must be there.
            EXPECT_EQ(pane->tabStripShown(), pane->infos().visibleCount() > 1) << pane->title();
            for (const DockedWindowInfoRef& info : pane->infos().infos())
            {
                EXPECT_TRUE(records.insert(info.get()).second) << "in two panes: " << info->title();
                EXPECT_EQ(area.componentOfInfo(info.get()), pane) << info->title();
                ASSERT_TRUE(info->window()) << info->title();
                EXPECT_EQ(info->window()->GetParent(), pane->panel()) << info->title();
                // The views of a pane share one parent window, so exactly the active one may be
                // shown, or they would cover each other.
                EXPECT_EQ(info->window()->IsShown(), info.get() == pane->infos().active()) << info->title();
            }
        }
        if (auto* document = dynamic_cast<DockDocument*>(&component))
        {
            EXPECT_EQ(area.documentComponent(), document);
            EXPECT_EQ(document->host()->GetParent(), area.clientWindow());
        }
    };
    DockComponentList roots;
    area.children(roots);
    for (const DockComponentRef& root : roots)
    {
        ASSERT_TRUE(root);
        EXPECT_EQ(root->parent(), static_cast<DockComponent*>(&area));
        visit(*root);
    }
    // No pane window is left shown outside the tree.
    for (wxWindow* child : area.clientWindow()->GetChildren())
    {
        // This has to run after the walk, which fills paneWindows. Hidden pane windows are let
        // pass, since a pane outside the tree can still be held by a reference.
        if (dynamic_cast<DockedWindowPanel*>(child) && child->IsShown())
        {
            EXPECT_TRUE(paneWindows.count(child)) << "a stray pane window";
        }
    }
}

// Members are public for the case tables.
class DragDropTest : public ShownFrameFixture
{
public:
    // The pane type and the view archiver are registered before anything is saved or loaded. The
    // sizer makes the area fill the 800 by 600 frame, and settling comes last so that panes are
    // docked into an area with its real size.
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        docktest::registerTestPane();
        setDockViewArchiver(&docktest::archiveTestViews);
        forceDockOverlayCompositing(false);
        program = std::make_unique<docktest::ProgramApp>();
        frame->SetClientSize(800, 600);
        area = new MainDockPanelDocking(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(area, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        settle();
    }
    void TearDown() override
    {
        // A test that stopped halfway can leave its drag running. It is ended while the area still
        // exists, or the driver would carry it into the next test.
        if (driver().isActiveHandler(area))
            driver().endDrag(false);
        // The clock set by pressOn captures this fixture, and the driver outlives it, so the
        // function has to be dropped here.
        driver().setTimeSource({});
        program.reset();
        forceDockOverlayCompositing(std::nullopt);
        ShownFrameFixture::TearDown();
        setDockViewArchiver(nullptr);
    }

    // Makes a pane that is not in the tree yet; put or a merge places it. The reference returned
    // keeps the component, so a caller must hold on to it until then.
    DockComponentRef pane(const wchar_t* title)
    {
        auto* view = new TestView(area->clientWindow(), title, 0);
        // Panes get room enough that the sites around one do not cover another's.
        view->CacheBestSize(wxSize(160, 120));
        return DockComponentRef(new DockedWindow(view, title));
    }

    // Docks without the mouse, through the same kind of source a drag would offer. A null target
    // stands for the area itself, which is how the first component gets into an empty area.
    bool put(const DockComponentRef& moved, DockComponent* target, DockPosition position)
    {
        SimpleDragSource source(moved.get());
        return area->dock(&source, target, position);
    }

    // [[left | document] | [tool / other]], other holding a second view "extra".
    void buildLayout()
    {
        document = DockComponentRef(new DockDocument(new TestView(area->clientWindow(), L"workspace", 1)));
        tool = pane(L"tool");
        other = pane(L"other");
        left = pane(L"left");
        // The order shapes the tree. The document fills the area, tool splits it to the right,
        // other then splits only the part of tool, and left only the part of the document. Each
        // later call needs its target already docked.
        ASSERT_TRUE(put(document, nullptr, DockPositionInside));
        ASSERT_TRUE(put(tool, document.get(), DockPositionRight));
        ASSERT_TRUE(put(other, tool.get(), DockPositionBottom));
        ASSERT_TRUE(put(left, document.get(), DockPositionLeft));
        const DockComponentRef extra = pane(L"extra");
        SimpleDragSource merge(extra.get());
        ASSERT_TRUE(other->dock(&merge, DockPositionInside));
        // The merge can leave the newcomer active, so the front view, "other", is activated to
        // give each test the same start.
        other->asDockedWindow()->infos().activate(other->asDockedWindow()->infos().infos().front().get());
        area->prune();
        area->layout();
        frame->Raise();
        settle();
        ASSERT_TRUE(other->asDockedWindow()->tabStripShown());
    }

    // Only for components that are panes, as the result of asDockedWindow is used unchecked.
    // Callers pass the record on, so the title has to exist in that pane.
    DockedWindowInfo* record(const DockComponentRef& component, const wchar_t* title)
    {
        return component->asDockedWindow()->findInfoByTitle(title);
    }

    // A motion to `screen` as the captured frame receives it, `afterMs` later.
    void moveTo(const wxPoint& screen, std::int64_t afterMs = 10)
    {
        // The clock moves before the event is processed, so the driver sees the new time with this
        // motion. It stands still between calls, which keeps time limits independent of the speed
        // of the machine.
        now += afterMs;
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetEventObject(frame);
        motion.SetPosition(frame->ScreenToClient(screen));
        // A made-up event carries no real button state; without this the motion would look like
        // one with the button already up.
        motion.SetLeftDown(true);
        frame->GetEventHandler()->ProcessEvent(motion);
    }

    // Sent to the frame and not to the window that was pressed, in the frame's own client
    // coordinates, as with the motions. Any drop happens inside this call.
    void release(const wxPoint& screen)
    {
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetEventObject(frame);
        up.SetPosition(frame->ScreenToClient(screen));
        frame->GetEventHandler()->ProcessEvent(up);
    }

    void pressOn(wxWindow* window, const wxPoint& client)
    {
        // Installed before the press, so that the press and the motions after it are timed by the
        // same clock.
        driver().setTimeSource([this] { return now; });
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetEventObject(window);
        press.SetPosition(client);
        press.SetLeftDown(true);
        window->GetEventHandler()->ProcessEvent(press);
    }

    // Presses on the pane's caption, or on a tab of its strip, and moves past the threshold.
    void startDrag(const DockComponentRef& component, const wchar_t* tab = nullptr)
    {
        DockedWindow* p = component->asDockedWindow();
        wxPoint start;
        if (tab)
        {
            DockTabStrip* strip = p->tabStrip();
            // Draws the strip at once, so that the rectangles read below belong to the tabs it has
            // now.
            strip->Refresh();
            strip->Update();
            const DockedWindowInfoRefs& infos = p->infos().infos();
            std::size_t index = 0;
            // For an unknown title the index stops at the number of views, and the check below
            // then fails instead of reading past the rectangles.
            while (index < infos.size() && infos[index]->title() != tab)
                ++index;
            ASSERT_LT(index, strip->tabRects().size());
            const wxPoint at = strip->tabRects()[index].GetPosition() + wxPoint(4, 4);
            pressOn(strip, at);
            start = strip->ClientToScreen(at);
            // The source differs by kind of drag: the strip offers a single view, the pane offers
            // itself. hoverSite needs the right one to compute the expected hint.
            source = strip;
        }
        else
        {
            DockCaption* caption = p->caption();
            ASSERT_TRUE(caption);
            const wxPoint at(8, caption->GetClientSize().y / 2);
            pressOn(caption, at);
            start = caption->ClientToScreen(at);
            source = p;
        }
        ASSERT_TRUE(driver().isActiveHandler(area));
        // The press only makes the area the active handler. It takes this motion, 30 pixels each
        // way and 300 ms later (1000 becomes 1300 on the first drag), to start dragging and create
        // the hint tracker.
        moveTo(start + wxPoint(30, 30), 300);
        ASSERT_TRUE(driver().isDragging());
        ASSERT_TRUE(area->hintTracker());
    }

    // Searches only the sites offered at the moment, so the pointer must already be over the
    // target. Needs a running drag, since the tracker is used unchecked; answers null when no site
    // fits.
    DockSite* siteOf(DockComponent* component, DockPosition position) const
    {
        for (DockSite* site : area->hintTracker()->sites())
            if (site->component() == component && site->position() == position)
                return site;
        return nullptr;
    }

    // Hovers the target's middle, then its site; the hint must cover what the splitter would give.
    // Answers the hint's screen rectangle.
    wxRect hoverSite(DockComponent* target, DockPosition position)
    {
        // Three kinds of target: the area and a pane know their screen rectangles, while the
        // document has only a layout rectangle that must be converted.
        const wxRect over = target == static_cast<DockComponent*>(area) ? area->clientScreenRect()
                            : target->asDockedWindow() ? target->asDockedWindow()->screenRect()
                                                       : area->layoutToScreen(target->rect());
        // The first motion makes the tracker offer the sites of this target; only then is there a
        // site to look up and move to.
        moveTo(centreOf(over));
        DockSite* site = siteOf(target, position);
        EXPECT_TRUE(site) << "no site " << position << " for " << target->title();
        if (!site)
            return {};
        moveTo(centreOf(site->GetScreenRect()));
        DockHintTracker* tracker = area->hintTracker();
        EXPECT_EQ(tracker->hoveredSite(), site);
        EXPECT_TRUE(site->highlighted());
        EXPECT_EQ(tracker->target(), target);
        EXPECT_EQ(tracker->position(), position);
        // The expected rectangle is computed apart from the tracker, from the geometry of the
        // source, and compared with the frame on screen. This catches a hint left at an earlier
        // target.
        const DockGeometry hint = computeHint(source, source->dragGeometry(), target, position);
        EXPECT_TRUE(tracker->hintFrame()->IsShown());
        const wxRect shown = tracker->hintFrame()->GetScreenRect();
        EXPECT_EQ(shown, area->layoutToScreen(dockGeometryRect(hint)));
        return shown;
    }

    ulvo::String savedArea(MainDockPanelDocking& panel)
    {
        return docktest::savedLayout([&panel](ulvo::Archive& out) { panel.serialize(out); });
    }

    // Saving, loading into a fresh area of the same size and saving again gives the same text.
    void expectRoundTrip()
    {
        const ulvo::String saved = savedArea(*area);
        auto* copy = new MainDockPanelDocking(frame);
        copy->SetSize(area->GetRect());
        // The copy lays the loaded tree out in its own area, which the toolkit sizes later.
        ASSERT_TRUE(waitFor([&] { return copy->clientRect() == area->clientRect(); }));
        const auto messages =
            docktest::loadLayout(saved,
                                 [copy](ulvo::Archive& in)
                                 {
                                     // Loaded views need a parent window, and it must be the
                                     // client window of the copy, or the invariants below would
                                     // find them in the wrong place.
                                     ulvo::ArchiveContextScope parent(in, copy->clientWindow());
                                     copy->serialize(in);
                                 });
        EXPECT_TRUE(messages.empty());
        // Equal text alone would not show a wrong parent or a view wrongly left visible, so the
        // loaded tree is checked as well.
        expectTreeInvariants(*copy);
        EXPECT_EQ(savedArea(*copy).ToStdWstring(), saved.ToStdWstring());
        // The copy is a child of the same frame, so it is removed before the test goes on with the
        // real area.
        copy->Destroy();
    }

    // After every drag: no drag is left over and the tree is sound.
    void expectDragOver()
    {
        EXPECT_FALSE(driver().isActiveHandler(area));
        EXPECT_EQ(area->hintTracker(), nullptr);
        EXPECT_EQ(currentDragFrame(), nullptr);
        // Part of the cleanup may be posted rather than done during the release, so it gets its
        // turn before the overlays are counted and the tree is checked.
        runPosted();
        // The overlays of the drag are gone with it.
        EXPECT_EQ(overlaysUnder(frame), 0);
        expectTreeInvariants(*area);
        expectRoundTrip();
    }

    // Counts through all levels below the window. Overlays already being deleted are left out, as
    // the toolkit can keep them in the child list for a while.
    static int overlaysUnder(wxWindow* window)
    {
        int count = 0;
        for (wxWindow* child : window->GetChildren())
        {
            if (!child->IsBeingDeleted() && dynamic_cast<DockOverlay*>(child))
                ++count;
            count += overlaysUnder(child);
        }
        return count;
    }

    std::unique_ptr<docktest::ProgramApp> program;
    MainDockPanelDocking* area = nullptr;
    DockComponentRef document;
    DockComponentRef tool;
    DockComponentRef other;
    DockComponentRef left;
    // Not owned. startDrag sets it and hoverSite reads it, so a hover without a drag started
    // before it would use a null or outdated source.
    IDragDockSource* source = nullptr;
    // The time in milliseconds that the driver reads during a drag; moveTo alone advances it.
    std::int64_t now = 1000;
};

// The baseline for the drag tests: when this fails, their failures come from the starting layout
// and not from dragging.
TEST_F(DragDropTest, AFreshLayoutHoldsTheInvariantsAndRoundTrips)
{
    ASSERT_NO_FATAL_FAILURE(buildLayout());
    expectTreeInvariants(*area);
    expectRoundTrip();
}

// The splitter holding `a` and `b` side by side or stacked, in that order.
void expectPair(DockComponent* a, DockComponent* b, int orientation)
{
    // Finds the splitter through the parent of the first component, so both must be direct
    // children of the same splitter. Horizontal means side by side, Vertical means stacked.
    auto* split = dynamic_cast<DockSplitter*>(a->parent());
    ASSERT_TRUE(split) << a->title();
    EXPECT_EQ(split->orientation(), orientation);
    EXPECT_EQ(split->first(), a);
    EXPECT_EQ(split->second(), b);
}

// The components are named by pointers to members, because the table is built before any fixture
// exists; the test resolves them against its own fixture once the layout is there.
struct SiteCase
{
    const char* name;
    // Dragged: a pane by its caption, or with `tab` a tab of that pane.
    DockComponentRef DragDropTest::*dragged;
    const wchar_t* tab;
    DockComponentRef DragDropTest::*target; // none: the area itself
    DockPosition position;
    // The component that moved, given the fixture, and the check of where it landed.
    std::function<void(DragDropTest&, DockComponent& moved)> check;
    // Runs after the layout is built and before the press; a case that needs no other start leaves
    // it empty, and the test then skips it.
    std::function<void(DragDropTest&)> prepare = {};
};

// GoogleTest finds this overload by argument type and prints the case name in its messages in
// place of raw bytes.
void PrintTo(const SiteCase& c, std::ostream* os)
{
    *os << c.name;
}

class SiteDropTest : public DragDropTest, public ::testing::WithParamInterface<SiteCase>
{
};

TEST_P(SiteDropTest, TheHintShowsTheLandingAndTheDropPutsThePaneThere)
{
    const SiteCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(buildLayout());
    if (c.prepare)
        c.prepare(*this);
    const DockComponentRef dragged = this->*c.dragged;
    // Follows the record and not the pane, because the view can end up elsewhere: a merge moves it
    // into the target, and a tab dragged out gets a new pane.
    DockedWindowInfoRef carried(c.tab ? record(dragged, c.tab) : dragged->asDockedWindow()->infos().active());
    ASSERT_NO_FATAL_FAILURE(startDrag(dragged, c.tab));
    if (!c.tab)
    {
        // The pane's own window is hidden while the drag goes on.
        EXPECT_EQ(dragged->state(), DockState::Dragging);
        EXPECT_FALSE(dragged->asDockedWindow()->panel()->IsShown());
    }
    DockComponent* target = c.target ? (this->*c.target).get() : static_cast<DockComponent*>(area);
    const wxRect hint = hoverSite(target, c.position);
    // hoverSite reports with EXPECT and goes on, so the test stops here; otherwise the release
    // below could use a hovered site that is null.
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(driver().isDragging());
    release(centreOf(area->hintTracker()->hoveredSite()->GetScreenRect()));
    DockComponent* moved = area->componentOfInfo(carried.get());
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->state(), DockState::Docked);
    EXPECT_FALSE(area->isAutoHidden(moved));
    // The pane lands exactly where the hint showed.
    EXPECT_EQ(area->layoutToScreen(moved->rect()), hint);
    c.check(*this, *moved);
    expectDragOver();
}

// The side decides order and orientation. Top and left put the moved pane first, right and bottom
// put it second; left and right give a horizontal splitter, top and bottom a vertical one.
// ToolRight thus expects tool, then left, side by side.
const SiteCase kSiteCases[] = {
    {"ToolTop", &DragDropTest::left, nullptr, &DragDropTest::tool, DockPositionTop,
     [](DragDropTest& t, DockComponent& m) { expectPair(&m, t.tool.get(), DockSplitter::Vertical); }},
    {"ToolLeft", &DragDropTest::left, nullptr, &DragDropTest::tool, DockPositionLeft,
     [](DragDropTest& t, DockComponent& m) { expectPair(&m, t.tool.get(), DockSplitter::Horizontal); }},
    {"ToolRight", &DragDropTest::left, nullptr, &DragDropTest::tool, DockPositionRight,
     [](DragDropTest& t, DockComponent& m) { expectPair(t.tool.get(), &m, DockSplitter::Horizontal); }},
    {"ToolBottom", &DragDropTest::left, nullptr, &DragDropTest::tool, DockPositionBottom,
     [](DragDropTest& t, DockComponent& m) { expectPair(t.tool.get(), &m, DockSplitter::Vertical); }},
    // Its own neighbour: the splitter it leaves folds away.
    {"SiblingTop", &DragDropTest::other, nullptr, &DragDropTest::tool, DockPositionTop,
     [](DragDropTest& t, DockComponent& m) { expectPair(&m, t.tool.get(), DockSplitter::Vertical); }},
    {"DocumentTop", &DragDropTest::tool, nullptr, &DragDropTest::document, DockPositionTop,
     [](DragDropTest& t, DockComponent& m) { expectPair(&m, t.document.get(), DockSplitter::Vertical); }},
    {"DocumentLeft", &DragDropTest::tool, nullptr, &DragDropTest::document, DockPositionLeft,
     [](DragDropTest& t, DockComponent& m) { expectPair(&m, t.document.get(), DockSplitter::Horizontal); }},
    {"DocumentRight", &DragDropTest::tool, nullptr, &DragDropTest::document, DockPositionRight,
     [](DragDropTest& t, DockComponent& m) { expectPair(t.document.get(), &m, DockSplitter::Horizontal); }},
    {"DocumentBottom", &DragDropTest::tool, nullptr, &DragDropTest::document, DockPositionBottom,
     [](DragDropTest& t, DockComponent& m) { expectPair(t.document.get(), &m, DockSplitter::Vertical); }},
    // Dragged out of its pop-up: it leaves the strip and docks.
    {"AutoHiddenBesideTheDocument", &DragDropTest::tool, nullptr, &DragDropTest::document, DockPositionLeft,
     [](DragDropTest& t, DockComponent& m)
     {
         expectPair(&m, t.document.get(), DockSplitter::Horizontal);
         // Once the pane is docked its strip has nothing left to show, and the pin button must no
         // longer say that the pane hides itself.
         EXPECT_FALSE(t.area->strip(3)->IsShown());
         EXPECT_FALSE(t.tool->asDockedWindow()->pinButton()->toggled());
     },
     [](DragDropTest& t)
     {
         t.area->setAutoHide(t.tool.get(), true, false);
         // The drag begins with a press on the caption, so the pop-up has to be open by then.
         ASSERT_TRUE(t.area->isAutoHidePopupOf(t.tool.get()));
     }},
    // The area's own edge: the pane takes that side of the whole layout.
    {"AreaLeft", &DragDropTest::tool, nullptr, nullptr, DockPositionLeft,
     [](DragDropTest& t, DockComponent& m)
     {
         // An edge of the area splits the root: the moved pane is its first child and everything
         // else together becomes the second.
         auto* root = dynamic_cast<DockSplitter*>(t.area->child());
         ASSERT_TRUE(root);
         EXPECT_EQ(root->first(), &m);
         EXPECT_EQ(root->orientation(), DockSplitter::Horizontal);
     }},
    // A pane dropped inside another becomes one of its tabs; the emptied pane leaves the tree.
    {"MergedIntoAPane", &DragDropTest::tool, nullptr, &DragDropTest::other, DockPositionInside,
     [](DragDropTest& t, DockComponent& m)
     {
         EXPECT_EQ(&m, t.other.get());
         // The target held "other" and "extra", so the merged view makes three, and it becomes the
         // active one.
         EXPECT_EQ(t.other->asDockedWindow()->infos().infos().size(), 3u);
         EXPECT_EQ(t.other->asDockedWindow()->infos().active()->title(), L"tool");
         EXPECT_EQ(t.tool->parent(), nullptr);
     }},
    // A tab dragged out of its strip becomes a pane of its own.
    {"TabOutBesideAnotherPane", &DragDropTest::other, L"extra", &DragDropTest::document, DockPositionBottom,
     [](DragDropTest& t, DockComponent& m)
     {
         // The tab gets a pane of its own, and the old pane keeps its place with the one view
         // left, 2 - 1 = 1.
         EXPECT_NE(&m, t.other.get());
         expectPair(t.document.get(), &m, DockSplitter::Vertical);
         EXPECT_EQ(t.other->asDockedWindow()->infos().infos().size(), 1u);
         EXPECT_EQ(t.other->asDockedWindow()->title(), L"other");
     }},
    {"TabOutBesideItsOwnPane", &DragDropTest::other, L"extra", &DragDropTest::other, DockPositionLeft,
     [](DragDropTest& t, DockComponent& m) { expectPair(&m, t.other.get(), DockSplitter::Horizontal); }},
    {"TabOutToTheAreaEdge", &DragDropTest::other, L"other", nullptr, DockPositionBottom,
     [](DragDropTest& t, DockComponent& m)
     {
         auto* root = dynamic_cast<DockSplitter*>(t.area->child());
         ASSERT_TRUE(root);
         EXPECT_EQ(root->second(), &m);
         EXPECT_EQ(root->orientation(), DockSplitter::Vertical);
         // Here the view that gave the pane its title is the one dragged out, so the title must
         // change to that of the remaining view.
         EXPECT_EQ(t.other->asDockedWindow()->title(), L"extra");
     }},
    {"TabMergedIntoAnotherPane", &DragDropTest::other, L"extra", &DragDropTest::tool, DockPositionInside,
     [](DragDropTest& t, DockComponent& m)
     {
         EXPECT_EQ(&m, t.tool.get());
         // The view moves without a new pane being made: tool goes from one view to two, other
         // from two to one.
         EXPECT_EQ(t.tool->asDockedWindow()->infos().infos().size(), 2u);
         EXPECT_EQ(t.other->asDockedWindow()->infos().infos().size(), 1u);
     }},
};

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sites, SiteDropTest, ::testing::ValuesIn(kSiteCases),
                         [](const ::testing::TestParamInfo<SiteCase>& info) { return info.param.name; });

// Drags that end without a drop leave the layout exactly as it was.
struct KeptCase
{
    const char* name;
    DockComponentRef DragDropTest::*dragged;
    const wchar_t* tab;
    enum Ending
    {
        Escape,
        CaptureLost,
        EmptySpace,
        // A tab let go over the site that would merge it into its own pane.
        OwnPaneInside,
        // Let go over the document's middle after leaving a site of another pane.
        SiteLeft,
    } ending;
};

void PrintTo(const KeptCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeptLayoutTest : public DragDropTest, public ::testing::WithParamInterface<KeptCase>
{
};

TEST_P(KeptLayoutTest, TheLayoutStaysAndTheDraggedViewIsActiveAgain)
{
    const KeptCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(buildLayout());
    const DockComponentRef dragged = this->*c.dragged;
    DockedWindow* pane = dragged->asDockedWindow();
    DockedWindowInfoRef carried(c.tab ? record(dragged, c.tab) : pane->infos().active());
    // The press on a tab makes it the active one.
    pane->infos().activate(carried.get());
    // Taken after the activation above, so that a change of active view caused by the press cannot
    // show up as a difference at the end.
    const ulvo::String before = savedArea(*area);
    ASSERT_NO_FATAL_FAILURE(startDrag(dragged, c.tab));
    if (c.tab)
    {
        // While a tab is dragged its pane shows another view, so a drag that ends without a drop
        // has to make the carried view active again.
        EXPECT_NE(pane->infos().active(), carried.get());
    }
    switch (c.ending)
    {
    case KeptCase::Escape:
    {
        // The event sent is the release of the key, and it goes to the frame, where the motions of
        // the drag go too.
        wxKeyEvent escape(wxEVT_KEY_UP);
        escape.m_keyCode = WXK_ESCAPE;
        frame->GetEventHandler()->ProcessEvent(escape);
        break;
    }
    case KeptCase::CaptureLost:
    {
        // No button release follows: losing the capture has to end the drag by itself.
        wxMouseCaptureLostEvent lost(frame->GetId());
        lost.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(lost);
        break;
    }
    case KeptCase::EmptySpace:
    {
        // 300 pixels up and to the left of the corner of the area, so the point lies outside it on
        // both axes and no target can apply.
        const wxPoint away = area->GetScreenPosition() - wxPoint(300, 300);
        moveTo(away);
        EXPECT_FALSE(area->hintTracker()->hintFrame()->IsShown());
        EXPECT_EQ(area->hintTracker()->target(), nullptr);
        release(away);
        break;
    }
    case KeptCase::SiteLeft:
    {
        // A valid hint is shown first, so this case checks that leaving a site clears a target,
        // not merely that none was ever set.
        const wxRect hint = hoverSite(tool.get(), DockPositionLeft);
        EXPECT_FALSE(hint.IsEmpty());
        // layoutToScreen is given rectangles, so the point travels as one of 1 by 1 pixel whose
        // position is read back.
        const wxPoint middle =
            area->layoutToScreen(wxRect(centreOf(document->rect()), wxSize(1, 1))).GetPosition();
        moveTo(middle);
        EXPECT_FALSE(area->hintTracker()->hintFrame()->IsShown());
        EXPECT_EQ(area->hintTracker()->target(), nullptr);
        release(middle);
        break;
    }
    case KeptCase::OwnPaneInside:
    {
        moveTo(centreOf(pane->screenRect()));
        DockSite* site = siteOf(pane, DockPositionInside);
        ASSERT_TRUE(site);
        const wxPoint at = centreOf(site->GetScreenRect());
        moveTo(at);
        // Unlike the other endings this one has a target at the release, the pane the tab came
        // from, and the drop must still change nothing.
        EXPECT_EQ(area->hintTracker()->target(), pane);
        release(at);
        break;
    }
    }
    EXPECT_EQ(area->componentOfInfo(carried.get()), dragged.get());
    EXPECT_EQ(pane->infos().active(), carried.get());
    EXPECT_EQ(dragged->state(), DockState::Docked);
    expectDragOver();
    // The saved text is compared last, after posted work has run, and also covers details that the
    // checks above do not name.
    EXPECT_EQ(savedArea(*area).ToStdWstring(), before.ToStdWstring());
}

// Each ending is tried with a pane and with a tab, except OwnPaneInside, which needs a tab because
// a whole pane cannot merge into itself.
const KeptCase kKeptCases[] = {
    {"EscapeDuringAPaneDrag", &DragDropTest::tool, nullptr, KeptCase::Escape},
    {"EscapeDuringATabDrag", &DragDropTest::other, L"other", KeptCase::Escape},
    {"CaptureLostDuringAPaneDrag", &DragDropTest::tool, nullptr, KeptCase::CaptureLost},
    {"CaptureLostDuringATabDrag", &DragDropTest::other, L"extra", KeptCase::CaptureLost},
    {"PaneReleasedInEmptySpace", &DragDropTest::tool, nullptr, KeptCase::EmptySpace},
    {"TabReleasedInEmptySpace", &DragDropTest::other, L"extra", KeptCase::EmptySpace},
    {"TabIntoItsOwnPane", &DragDropTest::other, L"extra", KeptCase::OwnPaneInside},
    {"PaneReleasedAfterLeavingASite", &DragDropTest::left, nullptr, KeptCase::SiteLeft},
    {"TabReleasedAfterLeavingASite", &DragDropTest::other, L"other", KeptCase::SiteLeft},
};

INSTANTIATE_TEST_SUITE_P(Endings, KeptLayoutTest, ::testing::ValuesIn(kKeptCases),
                         [](const ::testing::TestParamInfo<KeptCase>& info) { return info.param.name; });

// With its only pane dragged the area shows nothing, but a drop on its edge has nothing to split.
TEST_F(DragDropTest, ThePaneAloneInTheAreaStaysWhenDroppedOnTheAreaEdge)
{
    tool = pane(L"tool");
    // The pane is docked straight into the empty area, so it is the root itself and no splitter
    // exists.
    ASSERT_TRUE(put(tool, nullptr, DockPositionInside));
    area->layout();
    frame->Raise();
    settle();
    const ulvo::String before = savedArea(*area);
    ASSERT_NO_FATAL_FAILURE(startDrag(tool));
    moveTo(centreOf(area->clientScreenRect()));
    DockHintTracker* tracker = area->hintTracker();
    EXPECT_EQ(tracker->sitesComponent(), static_cast<DockComponent*>(area));
    // With the pane lifted out, the area itself is the component under the pointer, and it offers
    // four sites. No hint shows until one of them is hovered.
    EXPECT_EQ(tracker->sites().size(), 4u);
    EXPECT_FALSE(tracker->hintFrame()->IsShown());
    DockSite* edge = siteOf(area, DockPositionLeft);
    ASSERT_TRUE(edge);
    moveTo(centreOf(edge->GetScreenRect()));
    // The edge is accepted as a target even though nothing is there to split; the drop must then
    // put the pane back as the root, without a splitter around it.
    EXPECT_EQ(tracker->target(), static_cast<DockComponent*>(area));
    release(centreOf(edge->GetScreenRect()));
    EXPECT_EQ(area->child(), tool.get());
    EXPECT_EQ(tool->state(), DockState::Docked);
    expectDragOver();
    EXPECT_EQ(savedArea(*area).ToStdWstring(), before.ToStdWstring());
}

// A pane made by dragging a tab out is a pane like any other: it drags by its own caption.
TEST_F(DragDropTest, APaneDraggedOutOfATabStripDragsOnAsAWhole)
{
    ASSERT_NO_FATAL_FAILURE(buildLayout());
    // Held through both drags, so the view can be found again first in its new pane and then in
    // tool.
    DockedWindowInfoRef extra(record(other, L"extra"));
    ASSERT_NO_FATAL_FAILURE(startDrag(other, L"extra"));
    hoverSite(document.get(), DockPositionBottom);
    release(centreOf(area->hintTracker()->hoveredSite()->GetScreenRect()));
    // Finishes what the first drop posted before the new pane is looked up and pressed for the
    // second drag.
    runPosted();
    const DockComponentRef made(area->componentOfInfo(extra.get()));
    ASSERT_TRUE(made && made.get() != other.get());
    ASSERT_TRUE(made->asDockedWindow()->caption());
    EXPECT_TRUE(made->asDockedWindow()->caption()->IsShown());

    ASSERT_NO_FATAL_FAILURE(startDrag(made));
    const wxRect hint = hoverSite(tool.get(), DockPositionInside);
    release(centreOf(area->hintTracker()->hoveredSite()->GetScreenRect()));
    EXPECT_EQ(area->componentOfInfo(extra.get()), tool.get());
    // Merging does not resize the target, so the hint shown before the release equals the
    // rectangle of tool after it.
    EXPECT_EQ(area->layoutToScreen(tool->rect()), hint);
    // The reference keeps the emptied pane alive after it has left the tree, which is what allows
    // its parent to be read here.
    EXPECT_EQ(made->parent(), nullptr);
    expectDragOver();
}

} // namespace
