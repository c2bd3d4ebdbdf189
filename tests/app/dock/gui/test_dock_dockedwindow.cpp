/*
 * Drives docked panes through their own methods and hand-made events, then checks the windows,
 * states and geometry that result. The fixture's helpers read main at the moment of the call, so a
 * test that wants a placed layout replaces main first and adds its panes afterwards. A second way
 * in is layout text: serializeComponent builds a pane from it, and what is saved again can be
 * compared or reloaded. A closed pane leaves the tree at once but dies later, so tests of closing
 * watch it through a guarded pointer and pump events. Focus changes are reported to the
 * application object by hand, which keeps the window system out of the result.
 */
#include "dock_gui_support.h"

#include "dock_caption.h"
#include "dock_dockedwindow.h"
#include "dock_dockedwindowpanel.h"
#include "dock_drag.h"
#include "dock_resizehandle.h"
#include "dock_tabstrip.h"

#include "ulvo_archivevalues.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"

#include "gui_pump.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

namespace
{

using docktest::TestView;

// Drags the given panes; nothing else of a drag is needed to merge them.
class PaneSource : public IDragDockSource
{
public:
    // The list holds counted references, so the panes stay alive as long as the source does, even
    // after a merge has emptied them.
    explicit PaneSource(DockComponentList panes) : m_panes(std::move(panes)) {}
    void dragDone(bool) override {}
    void draggedComponents(DockComponent*, int, DockComponentList& list) override
    {
        // Appends, so whatever the caller has already collected stays. The component and the
        // position asked about make no difference here.
        list.insert(list.end(), m_panes.begin(), m_panes.end());
    }
    // These tests call dock() directly, so no frame ever has to follow the mouse.
    DragFrame* beginDrag() override { return nullptr; }
    DockGeometry dragGeometry() override { return {}; }

private:
    DockComponentList m_panes;
};

// Tests here share main, the panel under test, and frame from the base fixture; both helpers that
// build a pane or read one put it under the current main.
class DockedWindowTest : public docktest::DockWindowFixture
{
protected:
    // The view is made as a child of main and moves into the pane's own panel when the pane takes
    // it. The returned pointer carries no reference: the pane lives because main holds it as its
    // child.
    DockedWindow* addPane(const wchar_t* title, unsigned attributes = 0)
    {
        auto* pane = new DockedWindow(new TestView(main, title), title, {}, attributes);
        main->setChild(pane);
        return pane;
    }
    // Makes a tab that belongs to no pane yet. Its view stays a child of parent until the record
    // is added to a pane and attachWindows is called. The caller's reference keeps the record
    // usable after the pane has closed it.
    static DockedWindowInfoRef record(wxWindow* parent, const wchar_t* title, unsigned attributes = 0)
    {
        return DockedWindowInfoRef(new DockedWindowInfo(new TestView(parent, title), title, {}, attributes));
    }
    // The first component of a layout, read into the main panel.
    DockComponentRef loadInMain(const ulvo::String& text)
    {
        // Stays null when the text yields no component, so callers check it before use. The
        // messages of the reader are dropped here; a test that cares about them calls loadLayout
        // itself.
        DockComponentRef loaded;
        docktest::loadLayout(text, [&](ulvo::Archive& in) { serializeComponent(in, loaded, main, main); });
        return loaded;
    }
};

TEST_F(DockedWindowTest, APaneHostsItsViewInAPanelInTheDockPanel)
{
    DockedWindow* pane = addPane(L"Channels");
    ASSERT_NE(pane->panel(), nullptr);
    EXPECT_EQ(pane->panel()->GetParent(), main);
    EXPECT_EQ(pane->panel()->GetName(), "ulvopanel");
    wxWindow* view = pane->infos().active()->window();
    EXPECT_EQ(view->GetParent(), pane->panel());
    EXPECT_TRUE(view->IsShown());
    EXPECT_EQ(pane->title(), L"Channels");
    // The lookup has to give the same answer from the pane and from the root of the tree.
    EXPECT_EQ(pane->componentOfWindow(view), pane);
    EXPECT_EQ(main->componentOfWindow(view), pane);
    // As the only child, the pane fills the whole client area, so its panel starts at the origin
    // and has the size of main.
    EXPECT_EQ(pane->panel()->GetRect(), wxRect(wxPoint(0, 0), main->GetClientSize()));
    // A pane built without any view has no active record to take a title from, and asking must
    // still work.
    EXPECT_EQ(DockedWindow().title(), L"");
}

TEST_F(DockedWindowTest, TheTabStripShowsForTwoVisibleTabsOutsideAutoHide)
{
    DockedWindow* pane = addPane(L"one");
    DockedWindowInfoRef second = record(main, L"two");
    // Adding makes the new record the active one. The view still has its old parent until
    // attachWindows, and layout then decides which view and whether the strip is visible.
    pane->infos().add(second.get());
    pane->attachWindows();
    pane->layout();
    EXPECT_TRUE(pane->tabStripShown());
    ASSERT_NE(pane->tabStrip(), nullptr);
    EXPECT_TRUE(pane->tabStrip()->IsShown());
    EXPECT_EQ(second->window()->GetParent(), pane->panel());
    EXPECT_TRUE(second->window()->IsShown());
    // The views of a pane share one area, so the one that is not active must be hidden.
    EXPECT_FALSE(pane->infos().infos().front()->window()->IsShown());

    // The records do not change in the next steps: the state alone takes the strip away and brings
    // it back.
    pane->setState(DockState::AutoHide);
    EXPECT_FALSE(pane->tabStripShown());
    pane->setState(DockState::Docked);
    EXPECT_TRUE(pane->tabStripShown());
    // One visible tab is left, which is too few for a strip. The strip window is kept and just
    // hidden, so it can still be asked below.
    pane->close(second.get());
    EXPECT_FALSE(pane->tabStripShown());
    EXPECT_FALSE(pane->tabStrip()->IsShown());
    EXPECT_EQ(pane->title(), L"one");
}

TEST_F(DockedWindowTest, ClosingTheLastKeptTabHidesThePaneUntilTheViewIsActivatedAgain)
{
    DockedWindow* pane = addPane(L"kept", DockedWindowNonDestructiveClose);
    // With this attribute closing keeps the record and its view, which is why the pointer can be
    // used again after close.
    DockedWindowInfo* info = pane->infos().active();
    pane->close(info);
    EXPECT_EQ(pane->state(), DockState::Hidden);
    // The hidden pane keeps its place in the tree, so activating the record can show it where it
    // was.
    EXPECT_EQ(main->child(), pane);
    EXPECT_FALSE(pane->panel()->IsShown());
    EXPECT_TRUE(pane->activateInfo(info));
    EXPECT_EQ(pane->state(), DockState::Docked);
    EXPECT_TRUE(pane->panel()->IsShown());
    EXPECT_TRUE(info->window()->IsShown());
}

TEST_F(DockedWindowTest, ClosingTheLastTabRemovesThePaneAndDestroysItLater)
{
    DockedWindow* pane = addPane(L"gone");
    // Turns invalid when the pane is destroyed. The plain pointer would dangle and could not tell.
    const ulvo::GuardedPtr<DockComponent> watch(pane);
    pane->close(pane->infos().active());
    EXPECT_TRUE(main->isEmpty());
    // Out of the tree, yet not destroyed: code that is still running in the pane when close
    // returns has a live object. The destruction comes with the events pumped next.
    EXPECT_TRUE(watch.valid());
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !watch.valid(); }));
}

TEST_F(DockedWindowTest, DestroyClosesEveryViewOfThePane)
{
    DockedWindow* pane = addPane(L"one");
    DockedWindowInfoRef second = record(main, L"two");
    pane->infos().add(second.get());
    pane->attachWindows();
    const ulvo::GuardedPtr<DockComponent> watch(pane);
    // One call takes both tabs along; without a kept tab nothing remains to hide, so the pane goes
    // the same delayed way as after a single close.
    pane->destroy();
    EXPECT_TRUE(main->isEmpty());
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !watch.valid(); }));
    // Only a docked window has views of its own.
    main->destroy();
    EXPECT_TRUE(main->isEmpty());
}

TEST_F(DockedWindowTest, NoClosingWhereThePanelForbidsIt)
{
    DockedWindow* pane = addPane(L"stays");
    // The permission belongs to the main panel, not to the record: this view has no attribute that
    // protects it, and close leaves it in place all the same.
    main->setAllowClose(false);
    pane->close(pane->infos().active());
    EXPECT_EQ(pane->infos().infos().size(), 1u);
}

TEST_F(DockedWindowTest, SizeLimitsComeFromTheViewsPlusTheChrome)
{
    DockedWindow* pane = addPane(L"small");
    // With a view that asks for nothing, what remains is 16 on both axes, and the caption height
    // comes on top in the vertical one.
    pane->infos().active()->window()->SetMinSize(wxSize(0, 0));
    pane->updateSizeLimits();
    EXPECT_EQ(pane->horz().min, 16);
    EXPECT_EQ(pane->vert().min, 16 + pane->captionHeight());

    // From here on addPane fills the new panel. The first pane belongs to the old one and is not
    // used again.
    main = makeMainPanel(MainDockPanel::Placed);
    DockedWindow* placed = addPane(L"placed");
    placed->infos().active()->setBestSize(wxSize(200, 100));
    placed->updateSizeLimits();
    // A placed pane with a border has five one-pixel rings at an edge, so two edges add 10: 200 +
    // 10 = 210 across, and 100 + 10 = 110 plus the caption down.
    EXPECT_EQ(placed->horz().best, 210);
    EXPECT_EQ(placed->vert().best, 110 + placed->captionHeight());
}

TEST_F(DockedWindowTest, MergingMovesTheOtherPanesViewsIntoThisOne)
{
    auto* splitter = new DockSplitter();
    main->setChild(splitter);
    auto* left = new DockedWindow(new TestView(main, L"a"), L"a");
    auto* right = new DockedWindow(new TestView(main, L"b"), L"b");
    splitter->setChildren(left, right, DockSplitter::Horizontal);
    // Fetched before the merge, because the right pane has no active record afterwards.
    wxWindow* moved = right->infos().active()->window();

    // The source's reference keeps the right pane alive until the end of the test, so its empty
    // record list can still be read after it has left the tree.
    PaneSource source({DockComponentRef(right)});
    ASSERT_TRUE(left->dock(&source, DockPositionInside));
    EXPECT_EQ(left->infos().infos().size(), 2u);
    // The view that was moved in becomes the active tab, in front of the one the pane had before.
    EXPECT_EQ(left->infos().active()->window(), moved);
    EXPECT_EQ(moved->GetParent(), left->panel());
    EXPECT_TRUE(right->infos().infos().empty());
    // The merge leaves the emptied pane in the splitter. Pruning removes it, and a splitter with
    // one child left folds, so the left pane becomes the direct child of main.
    main->prune();
    EXPECT_EQ(main->child(), left);
    EXPECT_EQ(main->componentOfWindow(moved), left);
}

TEST_F(DockedWindowTest, CanDockOutsidePlacedLayoutsAnywhereButIntoTheView)
{
    DockedWindow* pane = addPane(L"target");
    // The loop relies on the positions being consecutive values from top to into-view. Component
    // and source are null, so the position alone decides the answer here.
    for (int position = DockPositionTop; position <= DockPositionIntoView; ++position)
        EXPECT_EQ(pane->canDock(static_cast<DockPosition>(position), nullptr, nullptr),
                  position != DockPositionIntoView)
            << position;
}

// The saved text is compared with this one character by character, so tabs, attribute order and
// the final line break all matter. The best values 120 and 80 are those of the Notes record, the
// one tab that states a best size. Loading must give the same horizontal limits again, while the
// vertical ones change with the caption.
const wchar_t* const kGoldenPane = LR"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<layout>
	<component class="DockedWindow" show_title_bar="1" show_border="0">
		<size priority="0">
			<horz position="10" size="300" min="16" max="-1" autohide="-1" best="120" frac1="0" frac2="0" priority="0"/>
			<vert position="20" size="200" min="16" max="-1" autohide="-1" best="80" frac1="0" frac2="0" priority="0"/>
		</size>
		<windows>
			<info title="Log" id="log" attributes="" hidden="0">
				<window class="TestView" text="first" number="1"/>
				<icon/>
				<best_size width="-1" height="-1"/>
			</info>
			<info active="1" title="Notes" id="" attributes="DockedWindowNonDestructiveClose" hidden="0">
				<window class="TestView" text="second" number="2"/>
				<icon/>
				<best_size width="120" height="80"/>
			</info>
		</windows>
	</component>
</layout>
)";

TEST_F(DockedWindowTest, AHandWrittenPaneLoadsAndSavesBackIdentically)
{
    DockComponentRef loaded;
    const auto messages = docktest::loadLayout(kGoldenPane, [&](ulvo::Archive& in)
                                               { serializeComponent(in, loaded, main, main); });
    // A message would mean that the reader objected to an element or attribute of the text.
    EXPECT_TRUE(messages.empty());
    auto* pane = dynamic_cast<DockedWindow*>(loaded.get());
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->infos().infos().size(), 2u);
    DockedWindowInfo* active = pane->infos().active();
    EXPECT_EQ(active->title(), L"Notes");
    EXPECT_TRUE(active->isNonDestructiveClose());
    EXPECT_EQ(active->bestSize(), wxSize(120, 80));
    auto* view = dynamic_cast<TestView*>(active->window());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text, L"second");
    EXPECT_EQ(view->number, 2);
    EXPECT_EQ(view->GetParent(), pane->panel());
    EXPECT_FALSE(pane->showBorder());
    // The order of the records is kept although the second one is active.
    EXPECT_EQ(pane->infos().infos().front()->id(), "log");

    const ulvo::String saved =
        docktest::savedLayout([&](ulvo::Archive& out) { serializeComponent(out, loaded, main, main); });
    // The limits are worked out again on loading, and the caption shown counts in the vertical ones.
    std::wstring expected(kGoldenPane);
    // Ends after the best value on purpose: the attributes behind it stay as they are in the
    // expected text.
    const std::wstring written =
        LR"(<vert position="20" size="200" min="16" max="-1" autohide="-1" best="80")";
    // With a caption of 20, for example, min becomes 16 + 20 = 36 and best becomes 80 + 20 = 100.
    const std::wstring limits =
        L"<vert position=\"20\" size=\"200\" min=\"" + std::to_wstring(16 + pane->captionHeight()) +
        L"\" max=\"-1\" autohide=\"-1\" best=\"" + std::to_wstring(80 + pane->captionHeight()) + L"\"";
    // Without a caption the replacement would change nothing, and the comparison would not show
    // that the limits are worked out again.
    ASSERT_GT(pane->captionHeight(), 0);
    expected.replace(expected.find(written), written.size(), limits);
    EXPECT_EQ(saved.ToStdWstring(), expected);
}

TEST_F(DockedWindowTest, APaneOfOneViewSavesItsRecordAloneAndLoadsItBack)
{
    // A second reference beside the one main holds, because serializeComponent works on a
    // reference in both directions.
    DockComponentRef pane(addPane(L"Channels"));
    const ulvo::String saved =
        docktest::savedLayout([&](ulvo::Archive& out) { serializeComponent(out, pane, main, main); });
    // A lone record is written straight into the component, without the list element around it.
    // The reader therefore has to accept both forms.
    EXPECT_EQ(saved.Find(L"<windows>"), wxNOT_FOUND);
    const DockComponentRef loaded = loadInMain(saved);
    ASSERT_TRUE(loaded && loaded->asDockedWindow());
    const DockedWindowInfoList& infos = loaded->asDockedWindow()->infos();
    ASSERT_EQ(infos.infos().size(), 1u);
    // The only record has to end up as the active one, or the pane would show no view.
    EXPECT_EQ(infos.active(), infos.infos().front().get());
    auto* view = dynamic_cast<TestView*>(infos.active()->window());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text, L"Channels");
}

TEST_F(DockedWindowTest, LoadingKeepsWhatReachesAViewAndRaisesSizesToTheMinimum)
{
    // Three of the four records lead to no view: a class that cannot be made, no window at all,
    // and a target nobody answers for. They must vanish without taking the fourth along. Sizes out
    // of range are mixed in to show where they are cut.
    const wchar_t* const text = LR"(<layout>
	<component class="DockedWindow">
		<size><horz position="7" size="3"/><vert position="9" size="99999"/></size>
		<windows>
			<info title="unknown view"><window class="Gizmo"/></info>
			<info title="no window"/>
			<info title="foreign target"><target class="Nobody"/></info>
			<info title="kept" active="1"><window class="TestView"/><best_size width="99999" height="-1"/></info>
		</windows>
	</component>
</layout>)";
    const DockComponentRef loaded = loadInMain(text);
    auto* pane = dynamic_cast<DockedWindow*>(loaded.get());
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->infos().infos().size(), 1u);
    EXPECT_EQ(pane->title(), L"kept");
    // 99999 is cut to 32767, while -1 is kept because it stands for no best size.
    EXPECT_EQ(pane->infos().active()->bestSize(), wxSize(32767, -1));
    // The position 7, 9 is taken over unchanged. The width 3 is raised to the minimum of 16 and
    // the height 99999 is cut to 32767.
    EXPECT_EQ(pane->rect(), wxRect(7, 9, 16, 32767));
}

TEST_F(DockedWindowTest, ARecordWhoseViewDiedIsNeitherSavedNorReachable)
{
    DockedWindow* pane = addPane(L"alive");
    // This reference keeps the record after its view is gone, so it can be asked what it still
    // knows.
    DockedWindowInfoRef doomed = record(main, L"doomed");
    pane->infos().add(doomed.get());
    pane->attachWindows();
    // Deletes the view behind the pane's back. The record must notice and answer null instead of
    // keeping a dangling pointer.
    delete doomed->window();
    EXPECT_EQ(doomed->window(), nullptr);
    EXPECT_FALSE(doomed->reachesView());
    const ulvo::String saved =
        docktest::savedLayout([&](ulvo::Archive& out) { pane->infos().serialize(out); });
    EXPECT_EQ(saved.Find(L"doomed"), wxNOT_FOUND);
    EXPECT_NE(saved.Find(L"alive"), wxNOT_FOUND);
    // The form is chosen by the records that can be saved, not by the length of the list: two are
    // in it, one reaches a view, so the lone form is written.
    EXPECT_EQ(saved.Find(L"<windows>"), wxNOT_FOUND);
}

TEST_F(DockedWindowTest, CtrlClickSelectsAPaneOfAPlacedLayoutOnly)
{
    main = makeMainPanel(MainDockPanel::Placed);
    DockedWindow* pane = addPane(L"placed");
    // Sends a press straight to the panel's handler. The control key is set explicitly both times,
    // so the real keyboard has no influence.
    const auto click = [&](bool control)
    {
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.SetControlDown(control);
        event.SetEventObject(pane->panel());
        pane->panel()->GetEventHandler()->ProcessEvent(event);
    };
    click(false);
    EXPECT_FALSE(pane->isSelected());
    click(true);
    EXPECT_TRUE(pane->isSelected());
}

TEST_F(DockedWindowTest, TheCaptionShowsTheActiveTitleAndTheButtonsTheFeaturesAllow)
{
    DockedWindow* pane = addPane(L"Channels");
    ASSERT_NE(pane->caption(), nullptr);
    EXPECT_EQ(pane->caption()->title(), L"Channels");
    EXPECT_GT(pane->captionHeight(), 0);
    EXPECT_TRUE(pane->closeButton()->shown());
    EXPECT_TRUE(pane->pinButton()->shown());
    // The record renamed is the active one, so the caption has to follow at once, without a new
    // layout.
    pane->setWindowTitle(pane->infos().active(), L"Renamed");
    EXPECT_EQ(pane->caption()->title(), L"Renamed");

    main->setAllowClose(false);
    // Works out again which buttons may show after the switch on the main panel has changed.
    pane->updateFeatures();
    EXPECT_FALSE(pane->closeButton()->shown());

    main = makeMainPanel(MainDockPanel::Placed);
    DockedWindow* placed = addPane(L"placed");
    // A placed layout offers no pinning, so the button exists but is not shown.
    EXPECT_FALSE(placed->pinButton()->shown());
    placed->setShowTitleBar(false);
    EXPECT_FALSE(placed->caption()->IsShown());
}

TEST_F(DockedWindowTest, AddingWithoutATargetDocksIntoTheMainPanelItself)
{
    auto* pane = new DockedWindow(new TestView(main, L"new"), L"new");
    // The pane is not in a tree yet, so this reference is what keeps it alive during the call.
    const DockComponentRef held(pane);
    EXPECT_TRUE(main->add(pane, DockPositionInside));
    // The fixture's panel records the docking calls it gets. One entry with main as target shows
    // that add without a target falls back to the panel itself.
    ASSERT_EQ(main->docked.size(), 1u);
    EXPECT_EQ(main->docked.front().target, static_cast<DockComponent*>(main));
    EXPECT_EQ(main->docked.front().position, DockPositionInside);
    const DockComponentList& moved = main->docked.front().components;
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved.front().get(), pane);
}

TEST_F(DockedWindowTest, ABorderlessPlacedPaneShowsItsResizeHandleOnlyWhileActive)
{
    main = makeMainPanel(MainDockPanel::Placed);
    DockedWindow* pane = addPane(L"placed");
    pane->setShowBorder(false);
    // The pane is not active yet, and a missing handle is reported as null.
    EXPECT_EQ(pane->panel()->resizeHandle(), nullptr);
    wxWindow* view = pane->infos().active()->window();
    // Reports the focus change directly; the window need not really get the focus from the
    // desktop.
    ulvo::gui::wx::App::current()->focusChanged(nullptr, view);
    EXPECT_TRUE(pane->isActive());
    ASSERT_NE(pane->panel()->resizeHandle(), nullptr);
    // The frame lies outside the pane, so the pane loses its active state and the handle goes with
    // it.
    ulvo::gui::wx::App::current()->focusChanged(view, frame);
    EXPECT_FALSE(pane->isActive());
    EXPECT_EQ(pane->panel()->resizeHandle(), nullptr);
    pane->setShowBorder(true);
    // Active again, but now with a border, which takes the place of the separate handle.
    ulvo::gui::wx::App::current()->focusChanged(frame, view);
    EXPECT_EQ(pane->panel()->resizeHandle(), nullptr);
}

TEST_F(DockedWindowTest, ThePinShowsALoadedAutoHideStateAndIsReleasedByADrop)
{
    // Uses the lone record form, with the state as an attribute of the component.
    const wchar_t* const text = LR"(<layout>
	<component class="DockedWindow" state="AutoHide">
		<info title="pinned away"><window class="TestView"/></info>
	</component>
</layout>)";
    const DockComponentRef loaded = loadInMain(text);
    auto* pane = dynamic_cast<DockedWindow*>(loaded.get());
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->infos().infos().size(), 1u);
    ASSERT_NE(pane->panel(), nullptr);
    ASSERT_NE(pane->pinButton(), nullptr);
    EXPECT_EQ(pane->state(), DockState::AutoHide);
    EXPECT_TRUE(pane->pinButton()->toggled());
    // No drag was started: the end of a drag alone has to release the pin.
    pane->dragDone(false);
    EXPECT_FALSE(pane->pinButton()->toggled());
}

TEST_F(DockedWindowTest, TheResizeHandleFollowsItsPaneAndTheFeatureSwitch)
{
    main = makeMainPanel(MainDockPanel::Placed);
    DockedWindow* pane = addPane(L"placed");
    pane->setShowBorder(false);
    ulvo::gui::wx::App::current()->focusChanged(nullptr, pane->infos().active()->window());
    ResizeHandleWin* handle = pane->panel()->resizeHandle();
    ASSERT_NE(handle, nullptr);
    // The cast gives the interface pointer that target() returns, so that both sides are compared
    // as the same type.
    EXPECT_EQ(handle->target(), static_cast<IDragResizable*>(pane->panel()));
    EXPECT_EQ(handle->targetRect(), pane->screenRect());

    pane->setRect(30, 40, 150, 90, 0);
    pane->layout();
    // The handle follows its pane through events, not within layout(). Both rectangles are read
    // anew on every pass.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return handle->targetRect() == pane->screenRect(); }));

    // The handle is removed once the features are updated, so the pointer taken above must not be
    // used after that.
    main->setAllowMoveResize(false);
    pane->updateFeatures();
    EXPECT_EQ(pane->panel()->resizeHandle(), nullptr);
}

TEST_F(DockedWindowTest, APlacedPaneWithBorderDrawsFiveRingsWhoseMiddleFollowsTheFocus)
{
    main = makeMainPanel(MainDockPanel::Placed);
    DockedWindow* pane = addPane(L"placed");
    DockedWindowPanel* panel = pane->panel();
    // Row 40, read below, is then halfway down and well clear of the rings along the top and
    // bottom edges.
    panel->SetSize(100, 80);
    // Paints the panel into a bitmap and reads the first six pixels of one row from the left edge
    // inwards: five rings and the first pixel of the fill.
    const auto ringColours = [&]
    {
        wxBitmap bitmap(panel->GetClientSize());
        wxMemoryDC dc(bitmap);
        panel->paint(dc);
        // The bitmap has to be released from the device context before it may be converted.
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        std::vector<wxColour> rings;
        for (int i = 0; i <= 5; ++i)
            rings.emplace_back(image.GetRed(i, 40), image.GetGreen(i, 40), image.GetBlue(i, 40));
        return rings;
    };
    // Distinct colours, since the preferences may all read alike here; the next pane's chrome
    // reads the preferences again.
    const wxColour outer(10, 20, 30), inactive(40, 50, 60), active(70, 80, 90), inner(100, 110, 120);
    // The colours are shared by all panes, so this changes them for the whole program until they
    // are read again.
    DockFrameColours& colours = dockFrameColours();
    colours.viewBorderOuter = ulvo::gui::wx::SmartColour(outer);
    colours.borderInactive = ulvo::gui::wx::SmartColour(inactive);
    colours.border = ulvo::gui::wx::SmartColour(active);
    colours.viewBorderInner = ulvo::gui::wx::SmartColour(inner);
    const wxColour fill = panel->fillColour();
    // Pixel 0 is the outer ring, 1 to 3 the middle ones, 4 the inner ring and 5 the fill. Focus
    // exchanges the middle three alone.
    EXPECT_EQ(ringColours(), (std::vector<wxColour>{outer, inactive, inactive, inactive, inner, fill}));
    ulvo::gui::wx::App::current()->focusChanged(nullptr, pane->infos().active()->window());
    EXPECT_EQ(ringColours(), (std::vector<wxColour>{outer, active, active, active, inner, fill}));
    // Puts the colours of the preferences back, or later tests would paint with the ones set here.
    reparseDockFrameColours();
}

TEST_F(DockedWindowTest, AContextMenuOverThePanelReachesTheActiveViewOnce)
{
    DockedWindow* pane = addPane(L"menu");
    int menus = 0;
    pane->infos().active()->window()->Bind(wxEVT_CONTEXT_MENU,
                                           [&](wxContextMenuEvent& event)
                                           {
                                               ++menus;
                                               // Lets the event travel on to the view's parent,
                                               // which is the panel that passed it down. A panel
                                               // that forwarded it again would raise the count
                                               // above one.
                                               event.Skip();
                                           });
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, wxID_ANY, wxPoint(10, 10));
    event.SetEventObject(pane->panel());
    pane->panel()->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(menus, 1);
}

TEST_F(DockedWindowTest, BothRecordFormsLoadBackWithTheirActiveRecord)
{
    // Saves a list, reads it into a fresh one and returns three things: whether the list element
    // was written, the titles in order, and the active title.
    const auto reload = [&](DockedWindowInfoList& list)
    {
        const ulvo::String saved = docktest::savedLayout([&](ulvo::Archive& out) { list.serialize(out); });
        DockedWindowInfoList loaded;
        docktest::loadLayout(saved,
                             [&](ulvo::Archive& in)
                             {
                                 // A list by itself has no panel to make views in, so the parent
                                 // window comes from the archive's context.
                                 ulvo::ArchiveContextScope parent(in, static_cast<wxWindow*>(main));
                                 loaded.serialize(in);
                             });
        std::vector<ulvo::String> titles;
        for (const DockedWindowInfoRef& info : loaded.infos())
            titles.push_back(info->title());
        return std::make_tuple(saved.Find(L"<windows>") != wxNOT_FOUND, titles,
                               loaded.active() ? loaded.active()->title() : ulvo::String());
    };
    DockedWindowInfoList one;
    // The temporary reference ends with this statement, so the list has to hold one of its own.
    one.add(record(main, L"only").get());
    EXPECT_EQ(reload(one), std::make_tuple(false, std::vector<ulvo::String>{L"only"}, ulvo::String(L"only")));

    DockedWindowInfoList three;
    DockedWindowInfoRef second = record(main, L"second");
    for (const DockedWindowInfoRef& info : {record(main, L"first"), second, record(main, L"third")})
        three.add(info.get());
    // The record added last would be active otherwise. Choosing the middle one shows that the
    // choice is saved and not guessed from the order.
    three.activate(second.get());
    EXPECT_EQ(reload(three), std::make_tuple(true, std::vector<ulvo::String>{L"first", L"second", L"third"},
                                             ulvo::String(L"second")));
}

TEST_F(DockedWindowTest, APaneLoadedHiddenStaysOutOfSight)
{
    const wchar_t* const text = LR"(<layout>
	<component class="DockedWindow" state="Hidden">
		<info title="closed"><window class="TestView"/></info>
	</component>
</layout>)";
    const DockComponentRef loaded = loadInMain(text);
    auto* pane = dynamic_cast<DockedWindow*>(loaded.get());
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->panel(), nullptr);
    EXPECT_EQ(pane->state(), DockState::Hidden);
    // The panel is built although the pane is hidden, so that activating the record has something
    // to show.
    EXPECT_FALSE(pane->panel()->IsShown());
    EXPECT_TRUE(pane->activateInfo(pane->infos().active()));
    EXPECT_TRUE(pane->panel()->IsShown());
}

} // namespace
