/*
 * Exercises the main docking panel in a real frame: panes are dropped beside each other, pinned to
 * the strips at the edges, opened as sliding pop-ups, dragged, saved and read back. The base
 * fixture replaces the panel's pointer and focus queries with two members, so a test moves the
 * mouse by assigning a point. Nothing waits for real time: timer ticks are delivered by hand, and
 * drags read a clock that the test advances. Pinning needs a document component first, since a
 * pane's side is worked out from where it lies relative to the document. Side 1 is the top, 2 the
 * left and 3 the right.
 */
#include "dock_gui_support.h"

#include "dock_autohidepanel.h"
#include "dock_autohidestrip.h"
#include "dock_dockedwindow.h"
#include "dock_dockingpanel.h"
#include "dock_document.h"
#include "dock_dragframe.h"
#include "dock_overlay.h"
#include "dock_splitter.h"
#include "dock_windowinfo.h"

#include "ulvo_archivevalues.h"
#include "ulvo_gui_wx_dragdriver.h"

#include <gtest/gtest.h>
#include <wx/panel.h>

namespace
{

using docktest::ListSource;

// Delivers one tick at once instead of waiting for the interval. The check makes a test fail when
// the timer it expects was not started. The handler may close the pop-up that owns the timer, so
// nothing here touches the timer after the event.
void fireTimer(wxTimer& timer)
{
    ASSERT_TRUE(timer.IsRunning());
    // A repeating timer keeps running as it would after a real tick.
    if (timer.IsOneShot())
        timer.Stop();
    wxTimerEvent event(timer);
    timer.ProcessEvent(event);
}

class DockingPanelTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        // The base class makes the frame, so it has to run before anything that uses it.
        ShownFrameFixture::SetUp();
        docktest::registerTestPane();
        frame->SetClientSize(800, 600);
        area = new MainDockPanelDocking(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(area, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        // Both functions read the members when they are called, so a later assignment takes effect
        // at the next check. They are set before settle() handles events, so no check there sees
        // the real mouse.
        area->setPointerSource([this] { return mouse; });
        area->setFocusSource([this] { return focused; });
        settle();
    }
    void TearDown() override
    {
        // The number of frames is a setting outside the fixture. One frame is the value the other
        // tests count on: a single tick then completes a slide.
        setAutoHideFrames(1);
        ShownFrameFixture::TearDown();
    }

    // The view begins as a child of the client window. The returned reference is the sole owner
    // until the pane is dropped somewhere.
    DockComponentRef pane(const wchar_t* title)
    {
        return DockComponentRef(new DockedWindow(new wxPanel(area->clientWindow()), title));
    }

    // Docks without a drag, as if the pane had been released over the target. A null target leaves
    // the choice of place to the panel; false means the drop was refused.
    bool drop(const DockComponentRef& moved, DockComponent* target, DockPosition position)
    {
        ListSource source({moved});
        return area->dock(&source, target, position);
    }

    // The layout's document component with `side` made as a pane docked at `position` of it.
    void documentWithPane(DockComponentRef& side, const wchar_t* title, DockPosition position)
    {
        // A failed check in here leaves just this helper, so callers wrap the call to stop as
        // well.
        document = pane(L"document");
        side = pane(title);
        ASSERT_TRUE(drop(document, nullptr, DockPositionInside));
        // An ordinary pane takes the document's part here. It has to be named before a pane can be
        // pinned.
        area->setDocumentComponent(document.get());
        ASSERT_TRUE(drop(side, document.get(), position));
    }

    // [document | tool].
    void documentWithToolOnTheRight()
    {
        ASSERT_NO_FATAL_FAILURE(documentWithPane(tool, L"tool", DockPositionRight));
        // Gives the panes their real sizes before a test pins one of them.
        area->layout();
    }

    MainDockPanelDocking* area = nullptr;
    DockComponentRef document;
    DockComponentRef tool;
    // Starts outside the frame's contents, so no pop-up counts as being under the mouse.
    wxPoint mouse{-100, -100};
    wxWindow* focused = nullptr;
};

TEST_F(DockingPanelTest, PanesLandBesideTheirTargetAndFoldWhatTheyLeave)
{
    const DockComponentRef a = pane(L"a");
    const DockComponentRef b = pane(L"b");
    // In an empty panel there is nothing to be to the right of: the pane becomes the direct child
    // and no splitter is made.
    ASSERT_TRUE(drop(a, area, DockPositionRight));
    EXPECT_EQ(area->child(), a.get());
    // Docking at the top makes the splitter vertical and puts the new pane first.
    ASSERT_TRUE(drop(b, a.get(), DockPositionTop));
    auto* root = dynamic_cast<DockSplitter*>(area->child());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->orientation(), DockSplitter::Vertical);
    EXPECT_EQ(root->first(), b.get());
    EXPECT_EQ(root->second(), a.get());
    // Moving b below a keeps a single splitter.
    ASSERT_TRUE(drop(b, a.get(), DockPositionBottom));
    // Fetched again, because taking b out folds the old splitter and the drop may have made
    // another one.
    root = dynamic_cast<DockSplitter*>(area->child());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->first(), a.get());
    EXPECT_EQ(root->second(), b.get());
    // A pane cannot be its own neighbour; the drop has to be refused before it is taken out of the
    // tree.
    EXPECT_FALSE(drop(b, b.get(), DockPositionLeft));
}

TEST_F(DockingPanelTest, AutoHideMovesThePaneToTheStripOfItsSideAndOpensIt)
{
    documentWithToolOnTheRight();
    ASSERT_TRUE(area->setAutoHide(tool.get(), true, false));
    EXPECT_EQ(tool->state(), DockState::AutoHide);
    EXPECT_TRUE(area->isAutoHidden(tool.get()));
    EXPECT_TRUE(area->strip(3)->hasPane(tool.get()));
    EXPECT_TRUE(area->strip(3)->IsShown());
    EXPECT_FALSE(area->strip(2)->IsShown());
    // Pinning also opens the pop-up, so the pane does not disappear under the user's hand.
    EXPECT_TRUE(area->isAutoHidePopupOf(tool.get()));
    EXPECT_TRUE(area->isAutoHidePopupOnSide(3));

    ASSERT_TRUE(area->setAutoHide(tool.get(), false, true));
    EXPECT_EQ(tool->state(), DockState::Docked);
    EXPECT_FALSE(area->isAutoHidden(tool.get()));
    EXPECT_EQ(area->autoHidePopup(), nullptr);
    // Unpinning closes the pop-up at once, but the emptied strip is hidden by the next layout.
    area->layout();
    EXPECT_FALSE(area->strip(3)->IsShown());

    // Without a document a pane has no side: nothing changes.
    area->setDocumentComponent(nullptr);
    // The call still returns true, so the result does not tell whether the pane was pinned; its
    // state does.
    ASSERT_TRUE(area->setAutoHide(tool.get(), true, false));
    EXPECT_EQ(tool->state(), DockState::Docked);
    EXPECT_FALSE(area->isAutoHidden(tool.get()));
}

TEST_F(DockingPanelTest, ThePopupClosesOnceTheMouseLeftItAndItsTab)
{
    documentWithToolOnTheRight();
    area->setAutoHide(tool.get(), true, false);
    // Valid until the closing slide has ended further down; after that the panel answers null and
    // this pointer must not be used.
    DockAutoHidePanel* popup = area->autoHidePopup();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(area->idleCheckTimer().IsRunning());
    // Inside the pop-up the timer stays off.
    mouse = popup->GetScreenRect().GetPosition() + wxPoint(5, 5);
    area->checkHideTimer();
    EXPECT_FALSE(area->hideTimer().IsRunning());
    // Outside, after 1.5 s, it slides out.
    mouse = wxPoint(-50, -50);
    area->checkHideTimer();
    ASSERT_TRUE(area->hideTimer().IsRunning());
    EXPECT_EQ(area->hideTimer().GetInterval(), 1500);
    EXPECT_EQ(area->idleCheckTimer().GetInterval(), 100);
    // With the focus inside, it stays even with the mouse elsewhere.
    focused = popup->container();
    // The mouse gets a new point at every step, so no check meets the position of the one before.
    mouse = wxPoint(-60, -60);
    area->checkHideTimer();
    EXPECT_FALSE(area->hideTimer().IsRunning());
    focused = nullptr;
    mouse = wxPoint(-70, -70);
    area->checkHideTimer();
    // The toolkit sends no idle events while nothing happens: a timer repeats the check.
    area->hideTimer().Stop();
    mouse = wxPoint(-80, -80);
    fireTimer(area->idleCheckTimer());
    // The timer was stopped by hand above, so it can be running here only if the repeated check
    // has started it again.
    fireTimer(area->hideTimer());
    // The end of the delay merely starts the slide: the pop-up exists until its own timer has gone
    // through the frames.
    EXPECT_EQ(popup->slide(), DockSlide::Closing);
    EXPECT_EQ(popup->timer().GetInterval(), 10);
    // With one frame configured, this single tick is the whole slide.
    fireTimer(popup->timer());
    EXPECT_EQ(area->autoHidePopup(), nullptr);
    EXPECT_FALSE(area->idleCheckTimer().IsRunning());
    // Runs the work that closing has put off, before the pane's window is looked at.
    runPosted();
    // The pane went back, hidden, to the dock panel's host window.
    EXPECT_EQ(tool->componentWindow()->GetParent(), area->hostWindow());
    EXPECT_FALSE(tool->componentWindow()->IsShown());
}

TEST_F(DockingPanelTest, AnOpenLeftPopupNarrowsTheLayoutWithoutMovingPanes)
{
    DockComponentRef left;
    ASSERT_NO_FATAL_FAILURE(documentWithPane(left, L"left", DockPositionLeft));
    // The pop-up is 5 px wider than its pane, for the sash: 195 + 5 = 200, which is above the
    // least size of 100.
    left->horz().size = 195;
    area->setAutoHide(left.get(), true, false);
    ASSERT_TRUE(area->autoHidePopup());
    EXPECT_EQ(area->autoHidePopup()->GetSize().x, 200);
    const wxRect layout = area->clientRect();
    // The outer panel gives up the 200 px the pop-up covers and starts to the right of it.
    EXPECT_EQ(area->outerPanel()->GetRect(),
              wxRect(layout.x + 200, layout.y, layout.width - 200, layout.height));
    // Inside the narrowed outer panel the client window is shifted back by the same 200 px and
    // keeps its full size. Panes therefore stay where they were on the screen, and the part under
    // the pop-up is cut off.
    EXPECT_EQ(area->clientWindow()->GetPosition(), wxPoint(-200, 0));
    EXPECT_EQ(area->clientWindow()->GetSize(), layout.GetSize());
}

TEST_F(DockingPanelTest, TheTopPopupRemembersTheHeightItWasDraggedTo)
{
    DockComponentRef top;
    ASSERT_NO_FATAL_FAILURE(documentWithPane(top, L"top", DockPositionTop));
    // 40 + 5 = 45 is below the least size, so the pop-up opens 100 px high.
    top->vert().size = 40;
    area->setAutoHide(top.get(), true, false);
    DockAutoHidePanel* popup = area->autoHidePopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetSize().y, 100);
    // The sash released 150 px further down.
    const wxPoint sash = popup->ClientToScreen(wxPoint(0, popup->GetClientSize().y - 5));
    popup->sashMoved(sash + wxPoint(0, 150));
    EXPECT_EQ(popup->GetSize().y, 250);
    // The height is remembered without the sash: 250 - 5 = 245.
    EXPECT_EQ(top->vert().autohide, 245);
    // Closes without a slide. The pop-up opened next must take its height from the remembered 245,
    // not from the 40 of the docked pane.
    area->updateAutoHidePanel(false);
    area->showAutoHidePopup(top.get(), 1, false);
    EXPECT_EQ(area->autoHidePopup()->GetSize().y, 250);
}

TEST_F(DockingPanelTest, SlidesTakeTheConfiguredFrames)
{
    documentWithToolOnTheRight();
    area->setAutoHide(tool.get(), true, false);
    area->updateAutoHidePanel(false);
    // Even with no frames the slide is ended by a timer tick and not within the call that opens
    // the pop-up.
    setAutoHideFrames(0);
    area->showAutoHidePopup(tool.get(), 3, true);
    DockAutoHidePanel* popup = area->autoHidePopup();
    ASSERT_TRUE(popup);
    fireTimer(popup->timer());
    EXPECT_EQ(popup->slide(), DockSlide::Idle);
    EXPECT_EQ(popup->GetSize().x, std::max(tool->horz().autohide + 5, 100));
    // A sash drag while sliding changes nothing.
    popup->slideOut();
    const wxSize before = popup->GetSize();
    // For a pop-up at the right edge this drag would add 50 px of width if it were accepted.
    popup->sashMoved(popup->GetScreenPosition() - wxPoint(50, 0));
    EXPECT_EQ(popup->GetSize(), before);
    fireTimer(popup->timer());
    EXPECT_EQ(area->autoHidePopup(), nullptr);

    setAutoHideFrames(64);
    area->showAutoHidePopup(tool.get(), 3, true);
    // The earlier pop-up has closed, so the pointer has to be fetched again.
    popup = area->autoHidePopup();
    for (int i = 0; i < 32; ++i)
        fireTimer(popup->timer());
    const int full = std::max(tool->horz().autohide + 5, 100);
    // After 32 of 64 frames half the width is out; a full width of 100 gives 32 * 100 / 64 = 50.
    // Multiplying first keeps the integer division from yielding zero.
    EXPECT_EQ(popup->GetSize().x, 32 * full / 64);
}

TEST_F(DockingPanelTest, HoveringAStripTabOpensItsPaneAfterTheDelay)
{
    documentWithToolOnTheRight();
    area->setAutoHide(tool.get(), true, false);
    // Closes the pop-up that pinning opened, so that the hover is what opens it again.
    area->updateAutoHidePanel(false);
    area->layout();
    settle();
    DockAutoHideStrip* strip = area->strip(3);
    // The strip learns the places of its tabs while painting. Update() paints at once, so the
    // rectangles can be read next.
    strip->Refresh();
    strip->Update();
    runPosted();
    const auto tabs = strip->tabRects();
    // The outer list has one entry for a pane, the inner one for a view of that pane.
    ASSERT_EQ(tabs.size(), 1u);
    ASSERT_EQ(tabs[0].size(), 1u);
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(tabs[0][0].GetPosition() + wxPoint(2, 2));
    strip->ProcessWindowEvent(motion);
    ASSERT_TRUE(strip->hoverTimer().IsRunning());
    EXPECT_EQ(strip->hoverTimer().GetInterval(), 400);
    EXPECT_TRUE(strip->hoverTimer().IsOneShot());
    EXPECT_EQ(area->autoHidePopup(), nullptr);
    fireTimer(strip->hoverTimer());
    ASSERT_TRUE(area->autoHidePopup());
    EXPECT_EQ(area->autoHidePopup()->pane(), tool.get());
    // Within the open pane's own tab the delay does not start again.
    strip->ProcessWindowEvent(motion);
    // The pane under the mouse is already open, so there is nothing to wait for.
    EXPECT_FALSE(strip->hoverTimer().IsRunning());
    // The strip is asked in screen coordinates, unlike the motion event, which carries the strip's
    // own.
    EXPECT_EQ(strip->paneAt(strip->ClientToScreen(motion.GetPosition())), tool.get());
}

} // namespace

namespace
{

// Adds a drag to the docked layout. The drag driver is one object for the whole program, so what a
// test sets in it has to be undone.
class PaneDragTest : public DockingPanelTest
{
protected:
    void SetUp() override
    {
        DockingPanelTest::SetUp();
        // Fixes the way overlays are drawn, so the tests do not depend on the desktop they run on;
        // TearDown lifts the override.
        forceDockOverlayCompositing(false);
        program = std::make_unique<docktest::ProgramApp>();
    }
    void TearDown() override
    {
        // The time source refers to this fixture and the driver outlives it, so it must go before
        // the fixture does.
        driver().setTimeSource({});
        program.reset();
        forceDockOverlayCompositing(std::nullopt);
        DockingPanelTest::TearDown();
    }

    static ulvo::gui::wx::DragEventHandler& driver() { return ulvo::gui::wx::DragEventHandler::instance(); }

    // A motion to `screen` as the captured frame receives it, `afterMs` after the press.
    void moveTo(const wxPoint& screen, std::int64_t afterMs)
    {
        // The clock runs on from call to call: starting at 1000, a move with 300 and a second with
        // 10 arrive at 1300 and 1310.
        now += afterMs;
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetEventObject(frame);
        motion.SetPosition(frame->ScreenToClient(screen));
        // A motion without the button held would look like a release that was missed.
        motion.SetLeftDown(true);
        frame->GetEventHandler()->ProcessEvent(motion);
    }

    void startPaneDrag(DockedWindow& pane, const wxPoint& screen)
    {
        // The clock must be in place before the press, so that the press and later motions are
        // measured on the same one.
        driver().setTimeSource([this] { return now; });
        pane.startDrag(1, screen);
    }

    std::int64_t now = 1000;
    std::unique_ptr<docktest::ProgramApp> program;
};

TEST_F(PaneDragTest, EscapeDuringADragPutsAnAutoHiddenPaneBack)
{
    documentWithToolOnTheRight();
    area->setAutoHide(tool.get(), true, false);
    DockedWindow* pane = tool->asDockedWindow();
    const wxPoint start = area->GetScreenPosition() + wxPoint(50, 50);
    startPaneDrag(*pane, start);
    ASSERT_TRUE(driver().isActiveHandler(area));
    // Far enough and long enough after the press for it to turn into a drag.
    moveTo(start + wxPoint(40, 40), 300);
    ASSERT_TRUE(driver().isDragging());
    EXPECT_EQ(tool->state(), DockState::Dragging);
    // The pop-up must not stay open without its pane while that is being dragged.
    EXPECT_EQ(area->autoHidePopup(), nullptr);
    ASSERT_TRUE(currentDragFrame());
    // The frame lies one pixel up and left of the mouse: a move by 40 puts it at 39, and the later
    // one by 60 at 59.
    EXPECT_EQ(currentDragFrame()->GetPosition(), start + wxPoint(39, 39));
    // The drag goes on although the pane's own window is hidden.
    moveTo(start + wxPoint(60, 40), 10);
    EXPECT_EQ(currentDragFrame()->GetPosition(), start + wxPoint(59, 39));

    wxKeyEvent escape(wxEVT_KEY_UP);
    escape.m_keyCode = WXK_ESCAPE;
    // The key goes to the frame, like the motions, since it is the window that receives the drag's
    // input.
    frame->GetEventHandler()->ProcessEvent(escape);
    EXPECT_FALSE(driver().isActiveHandler(area));
    EXPECT_EQ(currentDragFrame(), nullptr);
    // Cancelling restores the state from before the drag. A return to Docked would lose the pin,
    // and the pane must be on its strip again.
    EXPECT_EQ(tool->state(), DockState::AutoHide);
    EXPECT_TRUE(area->isAutoHidden(tool.get()));
}

TEST_F(PaneDragTest, APaneOfAPanelThatForbidsDraggingDoesNotStart)
{
    documentWithToolOnTheRight();
    area->setAllowDrag(false);
    // The press is refused at the start, so the driver has no active handler that would have to be
    // cancelled.
    startPaneDrag(*tool->asDockedWindow(), area->GetScreenPosition());
    EXPECT_FALSE(driver().isActiveHandler(area));
}

} // namespace

namespace
{

// Views come back only through the window-type registry, so the report of a loaded pane is
// played here by hand.
TEST_F(DockingPanelTest, ALoadedAutoHiddenPaneReturnsToTheStripOfItsSide)
{
    documentWithToolOnTheRight();
    // Sets the state alone, without the panel's own pinning. The pane is then marked as
    // auto-hidden but has no tab, as it is just after being read.
    tool->setState(DockState::AutoHide);
    area->componentRemoved(tool.get());
    ulvo::ArchiveXml saving(ulvo::Archive::kSaving);
    // The same report comes when a layout is written, and must not change the layout.
    area->afterSerializeComponent(saving, tool.get());
    EXPECT_FALSE(area->isAutoHidden(tool.get()));

    ulvo::ArchiveXml loading(ulvo::Archive::kLoading);
    // A component in the docked state stays where it is; the state decides who gets a tab.
    area->afterSerializeComponent(loading, document.get());
    EXPECT_FALSE(area->isAutoHidden(document.get()));
    area->afterSerializeComponent(loading, tool.get());
    EXPECT_TRUE(area->strip(3)->hasPane(tool.get()));
    // The tab is there as soon as the report is made, but the strip becomes visible with the
    // layout.
    area->layout();
    EXPECT_TRUE(area->strip(3)->IsShown());
}

// A docking area with the workspace document and a pane of views that travel through the
// archive, so that a saved layout can be read back into a second area.
class SavedAutoHideTest : public DockingPanelTest
{
protected:
    void SetUp() override
    {
        DockingPanelTest::SetUp();
        // The archiver applies to the whole program, so TearDown has to take it away again.
        setDockViewArchiver(&docktest::archiveTestViews);
    }
    void TearDown() override
    {
        setDockViewArchiver(nullptr);
        DockingPanelTest::TearDown();
    }

    // The area takes the frame's sizer, so that it lays out as the first one did.
    MainDockPanelDocking* secondArea()
    {
        auto* other = new MainDockPanelDocking(frame);
        area->Hide();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(other, 1, wxEXPAND);
        // The frame deletes its former sizer here, but not the windows in it: the first area lives
        // on, hidden, and its panes can still be compared.
        frame->SetSizer(sizer);
        frame->Layout();
        other->setPointerSource([this] { return mouse; });
        other->setFocusSource([this] { return focused; });
        return other;
    }
};

TEST_F(SavedAutoHideTest, APinnedPaneComesBackAsATabOfItsSideFromASavedLayout)
{
    // A document of this type is recognised when it is docked, so no call names it as the document
    // component.
    document = DockComponentRef(new DockDocument(new docktest::TestView(area, L"workspace", 7)));
    ASSERT_TRUE(drop(document, nullptr, DockPositionInside));
    ASSERT_EQ(area->documentComponent(), document.get());
    tool = DockComponentRef(
        new DockedWindow(new docktest::TestView(area->clientWindow(), L"tool view", 3), L"tool"));
    ASSERT_TRUE(drop(tool, document.get(), DockPositionRight));
    area->setAutoHide(tool.get(), true, false);
    // An open pop-up is not part of what is to be saved; closing it also makes the second save
    // comparable.
    area->updateAutoHidePanel(false);
    area->layout();
    const ulvo::String saved = docktest::savedLayout([this](ulvo::Archive& out) { area->serialize(out); });
    // Makes sure that the view's own data is in the text, or the check of the number after loading
    // would prove nothing.
    ASSERT_NE(saved.Find(LR"(text="tool view" number="3")"), wxNOT_FOUND);

    MainDockPanelDocking* other = secondArea();
    const auto messages =
        docktest::loadLayout(saved,
                             [other](ulvo::Archive& in)
                             {
                                 // The document's view is made inside the area.
                                 ulvo::ArchiveContextScope parent(in, static_cast<wxWindow*>(other));
                                 other->serialize(in);
                             });
    EXPECT_TRUE(messages.empty());
    other->layout();
    settle();
    ASSERT_TRUE(other->documentComponent());
    DockAutoHideStrip* right = other->strip(3);
    ASSERT_EQ(right->tabCount(), 1);
    EXPECT_TRUE(right->IsShown());
    for (int side : {1, 2, 4})
        EXPECT_FALSE(other->strip(side)->IsShown()) << side;
    auto* root = dynamic_cast<DockSplitter*>(other->child());
    ASSERT_TRUE(root);
    // The pinned pane keeps its place in the splitter behind the document. That place is what
    // tells the second area which strip the tab belongs to.
    EXPECT_EQ(root->first(), other->documentComponent());
    DockedWindow* loaded = root->second()->asDockedWindow();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->state(), DockState::AutoHide);
    EXPECT_TRUE(right->hasPane(loaded));
    EXPECT_TRUE(other->isAutoHidden(loaded));
    // Loading makes the tab and nothing more: no pop-up opens by itself.
    EXPECT_EQ(other->autoHidePopup(), nullptr);
    // Only its tab shows until it slides out.
    EXPECT_FALSE(loaded->componentWindow()->IsShown());
    auto* view = dynamic_cast<docktest::TestView*>(loaded->infos().active()->window());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->number, 3);

    // The tab opens the loaded pane over the right edge.
    EXPECT_TRUE(other->showWindow(view));
    ASSERT_TRUE(other->autoHidePopup());
    EXPECT_EQ(other->autoHidePopup()->pane(), loaded);
    EXPECT_EQ(other->autoHidePopup()->side(), 3);
    // Back to the closed state in which the first text was written.
    other->updateAutoHidePanel(false);
    other->layout();
    // Written again, the layout is the same text.
    const ulvo::String again = docktest::savedLayout([other](ulvo::Archive& out) { other->serialize(out); });
    EXPECT_EQ(again.ToStdWstring(), saved.ToStdWstring());
}

// Each view of a pane gets its own tab with its own icon.
TEST_F(DockingPanelTest, EveryTabShowsTheIconOfItsOwnView)
{
    documentWithToolOnTheRight();
    wxImage square(16, 16);
    square.SetRGB(wxRect(0, 0, 16, 16), 200, 0, 0);
    DockedWindow* pane = tool->asDockedWindow();
    // The list takes a reference to the new record, so nothing here has to release it.
    pane->infos().add(new DockedWindowInfo(new wxPanel(area->clientWindow()), L"second",
                                           ulvo::gui::wx::Icon(wxBitmap(square))));
    pane->attachWindows();
    area->setAutoHide(tool.get(), true, false);
    area->updateAutoHidePanel(false);
    area->layout();
    settle();
    DockAutoHideStrip* strip = area->strip(3);
    strip->Refresh();
    strip->Update();
    const auto tabs = strip->tabRects();
    ASSERT_EQ(tabs.size(), 1u);
    ASSERT_EQ(tabs[0].size(), 2u);
    // Vertical strip: the tabs run downwards, the first without an icon.
    EXPECT_EQ(tabs[0][0].height, 3 + strip->GetTextExtent("tool").x + 3);
    // The icon adds its 16 px and a lead of 7 in place of the first 3: the same 40 px of text
    // would give 66.
    EXPECT_EQ(tabs[0][1].height, 16 + 7 + strip->GetTextExtent("second").x + 3);
    // GetBottom() is the last row inside the rectangle, so neighbouring tabs share one row of
    // pixels.
    EXPECT_EQ(tabs[0][1].y, tabs[0][0].GetBottom());
}

} // namespace

namespace
{

// Starts with two panes on the right strip and one on the left, all closed, so the tests can tell
// a change of pane from a change of edge.
class AutoHideStripTest : public DockingPanelTest
{
protected:
    // [left | document | tool | other], all but the document pinned away.
    void SetUp() override
    {
        DockingPanelTest::SetUp();
        documentWithToolOnTheRight();
        other = pane(L"other");
        left = pane(L"left");
        ASSERT_TRUE(drop(other, tool.get(), DockPositionRight));
        ASSERT_TRUE(drop(left, document.get(), DockPositionLeft));
        // The order fixes the tab indexes used below: on the right strip tool is 0 and other is 1,
        // while left is alone on strip 2. Every pinning opens a pop-up, so the last one is closed
        // afterwards.
        for (const DockComponentRef& p : {tool, other, left})
            area->setAutoHide(p.get(), true, false);
        area->updateAutoHidePanel(false);
        runPosted();
    }

    // Paints the strip so that it knows its tabs, then moves the mouse onto one.
    void hover(DockAutoHideStrip* strip, std::size_t pane)
    {
        strip->Refresh();
        strip->Update();
        const auto tabs = strip->tabRects();
        // Guards the index, because a strip that has not been painted knows no tabs.
        ASSERT_GT(tabs.size(), pane);
        ASSERT_FALSE(tabs[pane].empty());
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(tabs[pane][0].GetPosition() + wxPoint(2, 2));
        strip->ProcessWindowEvent(motion);
    }

    DockComponentRef other;
    DockComponentRef left;
};

TEST_F(AutoHideStripTest, MovingToAnotherTabRestartsTheDelayForIt)
{
    DockAutoHideStrip* right = area->strip(3);
    ASSERT_EQ(right->tabCount(), 2);
    hover(right, 0);
    EXPECT_TRUE(right->hoverTimer().IsRunning());
    hover(right, 1);
    // The tick has to open the tab hovered last; a delay still tied to the first would open tool.
    fireTimer(right->hoverTimer());
    ASSERT_TRUE(area->autoHidePopup());
    EXPECT_EQ(area->autoHidePopup()->pane(), other.get());
}

TEST_F(AutoHideStripTest, OnlyAPaneFromAnotherEdgeSlides)
{
    // Eight frames leave the slide unfinished after opening, so its state can be observed.
    setAutoHideFrames(8);
    DockAutoHideStrip* right = area->strip(3);
    hover(right, 0);
    fireTimer(right->hoverTimer());
    ASSERT_TRUE(area->autoHidePopup());
    EXPECT_EQ(area->autoHidePopup()->slide(), DockSlide::Opening);
    // The same edge: shown at once.
    hover(right, 1);
    // The first pop-up is still sliding in when the second pane takes its place.
    fireTimer(right->hoverTimer());
    ASSERT_TRUE(area->autoHidePopup());
    EXPECT_EQ(area->autoHidePopup()->pane(), other.get());
    EXPECT_EQ(area->autoHidePopup()->slide(), DockSlide::Idle);
    // Another edge slides again.
    hover(area->strip(2), 0);
    fireTimer(area->strip(2)->hoverTimer());
    ASSERT_TRUE(area->autoHidePopup());
    EXPECT_EQ(area->autoHidePopup()->side(), 2);
    EXPECT_EQ(area->autoHidePopup()->slide(), DockSlide::Opening);
}

TEST_F(AutoHideStripTest, AClickOpensAtOnceAndShowWindowFindsTheTab)
{
    DockAutoHideStrip* right = area->strip(3);
    right->Refresh();
    right->Update();
    // A press needs no hover before it, and must leave no delay behind that would open something
    // later.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(right->tabRects()[1][0].GetPosition() + wxPoint(2, 2));
    right->ProcessWindowEvent(click);
    ASSERT_TRUE(area->autoHidePopup());
    EXPECT_EQ(area->autoHidePopup()->pane(), other.get());
    EXPECT_FALSE(right->hoverTimer().IsRunning());
    // Clicked again while open, the tab gives the pop-up a fresh 1.5 s.
    DockAutoHidePanel* open = area->autoHidePopup();
    EXPECT_FALSE(area->hideTimer().IsRunning());
    right->ProcessWindowEvent(click);
    EXPECT_EQ(area->autoHidePopup(), open);
    EXPECT_TRUE(area->hideTimer().IsRunning());
    EXPECT_EQ(area->hideTimer().GetInterval(), 1500);

    // This view sits on the other edge: the panel has to search all its strips and replace the
    // pop-up that is open.
    wxWindow* leftView = left->asDockedWindow()->infos().active()->window();
    EXPECT_TRUE(area->showWindow(leftView));
    ASSERT_TRUE(area->autoHidePopup());
    EXPECT_EQ(area->autoHidePopup()->pane(), left.get());
}

} // namespace

namespace
{

TEST_F(DockingPanelTest, InAShortAreaThePopupFitsAndItsSashStays)
{
    // Shrinks the frame set up as 800 by 600, before any pane exists, so the pop-up is measured
    // against the short area from the start.
    frame->SetClientSize(800, 150);
    frame->Layout();
    settle();
    DockComponentRef top;
    ASSERT_NO_FATAL_FAILURE(documentWithPane(top, L"top", DockPositionTop));
    area->setAutoHide(top.get(), true, false);
    DockAutoHidePanel* popup = area->autoHidePopup();
    ASSERT_TRUE(popup);
    const int areaHeight = area->clientRect().height;
    ASSERT_LT(areaHeight, 213);
    // One pixel of the area stays free: a height of 150 leaves the usual 100, while a height of 90
    // would give 89.
    EXPECT_EQ(popup->GetSize().y, std::min(100, areaHeight - 1));
    const wxSize before = popup->GetSize();
    // Dragging the sash is ignored in an area this short; the pop-up must keep exactly the size it
    // opened with.
    popup->sashMoved(popup->GetScreenPosition() + wxPoint(0, 40));
    EXPECT_EQ(popup->GetSize(), before);
}

} // namespace
