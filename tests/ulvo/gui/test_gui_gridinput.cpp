// The grid driven by wx mouse and key events posted to its viewport: clicks, drags with and
// without automatic scrolling, boundary resizing, and in-place editors opened, committed and
// cancelled.
#include "ulvo_clock.h"
#include "ulvo_gridaxisvariable.h"
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_gridviewport.h"

#include "shown_frame_fixture.h"

#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/weakref.h>

#include <set>
#include <utility>
#include <vector>

namespace
{

using ulvo::CloseEditorAction;
using ulvo::gui::wx::AbstractGrid;
using ulvo::gui::wx::GridCellEvent;

using Cell = std::pair<int, int>; // row, column
using CellSet = std::set<Cell>;

// Both corners are included and may come in any order, so a drag up or to the left gives the same
// set. From {1, 0} to {4, 2} it holds 4 * 3 = 12 cells.
CellSet rectangle(Cell from, Cell to)
{
    CellSet cells;
    for (int row = std::min(from.first, to.first); row <= std::max(from.first, to.first); ++row)
        for (int column = std::min(from.second, to.second); column <= std::max(from.second, to.second);
             ++column)
            cells.insert({row, column});
    return cells;
}

// An editor that records the characters it receives and whether its value was taken out.
class RecordingEditor : public wxWindow
{
public:
    explicit RecordingEditor(wxWindow* parent) : wxWindow(parent, wxID_ANY)
    {
        // The handler does not skip the event, so a recorded character goes no further.
        Bind(wxEVT_CHAR, [this](wxKeyEvent& event) { typed.push_back(event.GetUnicodeKey()); });
    }
    bool TransferDataFromWindow() override
    {
        // The count tells a commit from a cancel: a committed editor has one transfer, a cancelled
        // one none. Returning true accepts the value.
        ++transfers;
        return true;
    }

    std::vector<wxChar> typed;
    int transfers = 0;
};

// Presses select like a simple table would: a press selects its cell and anchors a range that
// drags extend. The grid under test only decides which cells those calls name.
class InputGrid : public AbstractGrid
{
public:
    explicit InputGrid(wxWindow* parent)
        : AbstractGrid(parent, new ulvo::gui::GridAxisVariable, nullptr, wxBORDER_NONE)
    {
        // Six columns of 80 and 200 rows of 16 make 480 by 3200 pixels. That is more than the 300
        // by 200 the fixture gives the grid, so it can scroll both ways.
        setColumnCount(6);
        for (int i = 0; i < 6; ++i)
        {
            columnAxis()->setItemSize(i, 80.0f);
            columnAxis()->setResizable(i, true);
        }
        setRowCount(200);
        setFixedAxisSize(16.0f);
        setGridLineWidth(1);
    }

    // Answers from the set that the mouse handlers below maintain.
    bool isCellSelected(int row, int column) const override { return selected.count({row, column}) != 0; }
    ulvo::String cellToolTip(int row, int column) const override
    {
        // The text names the cell, so a test can see which one the tip belongs to. The suffix lets
        // it change the text without moving the pointer.
        return ulvo::String::Format("%d,%d", row, column) + tipSuffix;
    }
    void editCurrentCell(bool focus) override
    {
        // A negative row means there is no current cell, and then nothing is opened.
        if (current.first >= 0)
            editCell(current.first, current.second, focus);
    }
    wxWindow* createEditor(int, int) override
    {
        // Asked while the editor is being created, so each entry tells how that particular editor
        // came to open.
        openedByTyping.push_back(editOpenedByTyping());
        return lastEditor = new RecordingEditor(viewport());
    }

    void setAutoScroll(bool on) { m_autoScroll = on; }
    using AbstractGrid::autoScroller;

    CellSet selected;
    ulvo::String tipSuffix;
    std::vector<bool> openedByTyping;
    Cell current{-1, -1};
    Cell anchor{-1, -1};
    std::vector<Cell> clicks;
    std::vector<Cell> mouseDowns;
    // Not owned and not reset when the grid closes the editor. It stays usable only until posted
    // events run, since closed editors are destroyed then.
    RecordingEditor* lastEditor = nullptr;

protected:
    void onCellMouseDown(GridCellEvent& event) override
    {
        mouseDowns.emplace_back(event.row, event.column);
        // The base handler runs before the selection moves, so anything it asks of
        // isCellSelected() still concerns the state before this press.
        AbstractGrid::onCellMouseDown(event);
        // Other buttons are recorded in mouseDowns but leave selection, anchor and current cell
        // alone.
        if (event.mouseEvent->LeftDown())
        {
            anchor = current = {event.row, event.column};
            selected = {current};
        }
    }
    void onCellClick(GridCellEvent& event) override
    {
        clicks.emplace_back(event.row, event.column);
        AbstractGrid::onCellClick(event);
    }
    void onCellDrag(GridCellEvent& event) override
    {
        current = {event.row, event.column};
        // Rebuilt from the anchor on every motion instead of added to, so cells drop out again
        // when the pointer moves back.
        selected = rectangle(anchor, current);
    }
};

class GridInputTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        auto* panel = new wxPanel(frame);
        // Larger than the grid, which leaves room below it for the text controls of the tab test.
        frame->SetClientSize(420, 320);
        grid = new InputGrid(panel);
        grid->SetSize(0, 0, 300, 200);
        settle();
        viewport = grid->viewport();
    }

    // Viewport coordinates of a point inside a cell.
    wxPoint inCell(int row, int column) const
    {
        // The rectangle is in view coordinates and so already allows for scrolling. The offset of
        // 10 and 5 keeps the point inside an 80 by 16 cell and away from the column boundaries.
        const wxRect cell = grid->viewCellRect(row, column);
        return cell.GetPosition() + wxPoint(10, 5);
    }

    // Delivers the event synchronously, so a test can check the outcome on the next line. leftDown
    // is the button state during the event: true for a press or a drag, false for a release or
    // plain motion.
    void mouse(wxEventType type, wxPoint at, bool leftDown = false)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = leftDown;
        event.SetEventObject(viewport);
        // Every event gets a later timestamp than the one before, as real input would.
        event.SetTimestamp(m_time += 10);
        viewport->GetEventHandler()->ProcessEvent(event);
    }
    void press(wxPoint at) { mouse(wxEVT_LEFT_DOWN, at, true); }
    void release(wxPoint at) { mouse(wxEVT_LEFT_UP, at); }
    void drag(wxPoint at) { mouse(wxEVT_MOTION, at, true); }

    // unicode stays 0 for keys that produce no character, such as Escape or F2.
    void key(wxEventType type, int code, wxChar unicode = 0)
    {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.m_uniChar = unicode;
        event.SetEventObject(viewport);
        viewport->GetEventHandler()->ProcessEvent(event);
    }

    InputGrid* grid = nullptr;
    wxWindow* viewport = nullptr;
    long m_time = 1000;
};

TEST_F(GridInputTest, ClickNeedsPressAndReleaseOnOneCell)
{
    press(inCell(2, 1));
    release(inCell(2, 1));
    EXPECT_EQ(grid->clicks, (std::vector<Cell>{{2, 1}}));

    press(inCell(3, 1));
    drag(inCell(4, 2));
    release(inCell(4, 2));
    // The second gesture ended on another cell, so the count is still the one from the first.
    EXPECT_EQ(grid->clicks.size(), 1u);
}

TEST_F(GridInputTest, PressesReachTheCellUnderThePointerAfterScrolling)
{
    grid->scrollToPosition(wxPoint(16, 160));
    press(wxPoint(5, 3));
    release(wxPoint(5, 3));
    // The point (5, 3) lies at (21, 163) in the scrolled content. This gives row 163 / 16 = 10 and
    // column 21 / 80 = 0.
    const int row = (160 + 3) / 16;
    const int column = (16 + 5) / 80;
    EXPECT_EQ(grid->mouseDowns, (std::vector<Cell>{{row, column}}));
    EXPECT_EQ(grid->selected, (CellSet{{row, column}}));
}

TEST_F(GridInputTest, RightPressOutsideTheViewportReachesNoCell)
{
    mouse(wxEVT_RIGHT_DOWN, wxPoint(-20, 30));
    mouse(wxEVT_RIGHT_UP, wxPoint(-20, 30));
    EXPECT_TRUE(grid->mouseDowns.empty());
    // The same button inside the viewport does reach its cell, so the empty list above is due to
    // the position and not to the button.
    mouse(wxEVT_RIGHT_DOWN, inCell(1, 1));
    EXPECT_EQ(grid->mouseDowns, (std::vector<Cell>{{1, 1}}));
}

TEST_F(GridInputTest, DragSelectsFromTheFirstMotion)
{
    press(inCell(1, 0));
    // One pixel further is still in the pressed cell, so the range holds that single cell.
    drag(inCell(1, 0) + wxPoint(1, 0));
    EXPECT_EQ(grid->selected, rectangle({1, 0}, {1, 0}));
    drag(inCell(4, 2));
    EXPECT_EQ(grid->selected, rectangle({1, 0}, {4, 2}));
    release(inCell(4, 2));
}

// The auto-scroller reads a fake clock, so its steps come when the test moves time on.
struct FakeClock
{
    static inline std::uint32_t now = 0;
    static std::uint32_t milliseconds() { return now; }
    // Microseconds, to match the frequency of 1000000: moving now on by 600 gives 600000 ticks, or
    // 0.6 seconds. The functions are static because the clock source takes plain function
    // pointers.
    static std::int64_t counter() { return std::int64_t(now) * 1000; }
    static std::int64_t frequency() { return 1000000; }
    static std::uint32_t timeOfDay() { return 3600000 + now; }
};

TEST_F(GridInputTest, DragPastTheBottomEdgeScrollsAndKeepsSelecting)
{
    // Installed before the press so that the scroller sees only fake time. The previous source is
    // put back at the end, since it is shared by the whole program.
    const ulvo::ClockSource previous = ulvo::setClockSource(
        {&FakeClock::milliseconds, &FakeClock::counter, &FakeClock::frequency, &FakeClock::timeOfDay});
    grid->setAutoScroll(true);
    press(inCell(2, 1));
    const int belowView = viewport->GetClientSize().y + 30;
    // The x stays in column 2 while y is 30 pixels below the viewport, so only the vertical scroll
    // is in play.
    drag(wxPoint(inCell(2, 2).x, belowView));
    ASSERT_TRUE(grid->autoScroller().isRunning());
    // The row at the bottom edge. For an unscrolled viewport 200 pixels high it is 200 / 16 = 12,
    // and the check below then accepts row 11 as well.
    const int lastVisible = (grid->scrollPosition().y + viewport->GetClientSize().y) / 16;
    Cell reached = grid->current;
    EXPECT_EQ(reached.second, 2);
    EXPECT_GE(reached.first, lastVisible - 1);
    EXPECT_EQ(grid->selected, rectangle({2, 1}, reached));

    for (int step = 1; step <= 3; ++step)
    {
        FakeClock::now += 600;
        // The tick is called directly instead of waiting for a timer. Each one, 600 ms after the
        // last, moves the current cell down by exactly one row and scrolls that row into view.
        grid->autoScroller().onTick();
        EXPECT_EQ(grid->current, Cell(reached.first + step, 2));
        EXPECT_TRUE(grid->isCellVisible(reached.first + step, 2));
    }
    EXPECT_EQ(grid->selected, rectangle({2, 1}, {reached.first + 3, 2}));
    release(wxPoint(inCell(2, 2).x, belowView));
    EXPECT_FALSE(grid->autoScroller().isRunning());
    ulvo::setClockSource(previous);
}

TEST_F(GridInputTest, DraggingAColumnBoundaryResizesDownToTheMinimum)
{
    std::vector<std::pair<int, int>> resized;
    grid->columnResized.connect([&](int column, int width) { resized.emplace_back(column, width); });
    // Columns 0 and 1 end at 160, so x is 157: still inside column 1 but close enough to its right
    // edge to grab it.
    const wxPoint boundary(160 - 1 - 2, 30);
    mouse(wxEVT_MOTION, boundary);
    press(boundary);
    drag(boundary + wxPoint(25, 0));
    EXPECT_EQ(grid->columnAxis()->itemSize(1), 105.0f);
    // Measured from the press, this asks for 80 - 150 = -70, and the width stops at 10. The
    // earlier drag by 25 gave 80 + 25 = 105.
    drag(boundary - wxPoint(150, 0));
    EXPECT_EQ(grid->columnAxis()->itemSize(1), 10.0f);
    release(boundary - wxPoint(150, 0));
    EXPECT_EQ(resized.back(), std::pair(1, 10));
    // Press and release on a boundary belong to the resize and must not count as a click.
    EXPECT_TRUE(grid->clicks.empty());
}

TEST_F(GridInputTest, DoubleClickOpensTheEditorOnlyWithItsFlag)
{
    mouse(wxEVT_LEFT_DCLICK, inCell(3, 2));
    ASSERT_NE(grid->editor(), nullptr);
    EXPECT_EQ(std::pair(grid->editRow(), grid->editColumn()), std::pair(3, 2));
    // The editor is a child of the viewport, so its rectangle compares directly with the cell's
    // view rectangle.
    EXPECT_EQ(grid->editor()->GetRect(), grid->viewCellRect(3, 2));

    // Closed first, so that the null check at the end speaks for the second double click alone.
    grid->closeEditor(CloseEditorAction::Cancel);
    grid->setEditFlags(0x12);
    mouse(wxEVT_LEFT_DCLICK, inCell(3, 2));
    EXPECT_EQ(grid->editor(), nullptr);
}

TEST_F(GridInputTest, EscapeCancelsAndEnterCommits)
{
    std::vector<CloseEditorAction> closings;
    grid->editorClosing.connect([&](wxWindow*, CloseEditorAction action, bool&, bool&)
                                { closings.push_back(action); });
    grid->current = {1, 1};

    key(wxEVT_KEY_DOWN, WXK_RETURN);
    ASSERT_NE(grid->editor(), nullptr);
    // Weak, because the editor is destroyed later in this test and the reference has to show it.
    const wxWeakRef<RecordingEditor> first(grid->lastEditor);
    key(wxEVT_CHAR_HOOK, WXK_ESCAPE);
    EXPECT_EQ(grid->editor(), nullptr);
    // Readable although the editor is closed, since its destruction waits for the posted events.
    // The same holds for second below.
    EXPECT_EQ(first->transfers, 0);

    key(wxEVT_KEY_DOWN, WXK_F2);
    RecordingEditor* second = grid->lastEditor;
    grid->closeEditor(CloseEditorAction::Commit);
    EXPECT_EQ(second->transfers, 1);
    EXPECT_EQ(closings,
              (std::vector<CloseEditorAction>{CloseEditorAction::Cancel, CloseEditorAction::Commit}));

    // Runs the deferred destruction, after which the weak reference becomes null.
    runPosted();
    EXPECT_FALSE(first) << "closed editors are destroyed after the event";
}

TEST_F(GridInputTest, PressOnAnotherCellCommitsTheOpenEditor)
{
    mouse(wxEVT_LEFT_DCLICK, inCell(1, 1));
    RecordingEditor* editor = grid->lastEditor;
    press(inCell(5, 3));
    // The value is taken out once before the editor goes. The pointer is still valid here because
    // no posted events have run.
    EXPECT_EQ(editor->transfers, 1);
    EXPECT_EQ(grid->editor(), nullptr);
    release(inCell(5, 3));

    // A press on the selected cell edits it, with the default gestures.
    press(inCell(5, 3));
    EXPECT_EQ(std::pair(grid->editRow(), grid->editColumn()), std::pair(5, 3));
    release(inCell(5, 3));
}

TEST_F(GridInputTest, TypedKeyOpensTheEditorAndReachesIt)
{
    grid->setEditFlags(0x16 | 0x80);
    grid->current = {4, 0};
    key(wxEVT_KEY_DOWN, 'K', 'K');
    ASSERT_NE(grid->editor(), nullptr);
    EXPECT_EQ(std::pair(grid->editRow(), grid->editColumn()), std::pair(4, 0));
    // The key-down event carries the upper-case code with Shift up, so the character that arrives
    // is the lower-case one.
    EXPECT_EQ(grid->lastEditor->typed, (std::vector<wxChar>{'k'}));
    // The editor is told that typing opened it, so it starts a new value; a double click does not.
    mouse(wxEVT_LEFT_DCLICK, inCell(2, 2));
    EXPECT_EQ(grid->openedByTyping, (std::vector<bool>{true, false}));
}

TEST_F(GridInputTest, AnEditorThatClosesItselfIsForgotten)
{
    mouse(wxEVT_LEFT_DCLICK, inCell(2, 2));
    // The request comes from the editor window and not through closeEditor(). The grid has to
    // notice it, or it would keep pointing at a window about to be destroyed.
    grid->editor()->Close();
    EXPECT_EQ(grid->editor(), nullptr);
}

TEST_F(GridInputTest, WheelOverTheViewportScrollsTheGrid)
{
    std::vector<int> scrolledTo;
    grid->scrolled.connect([&](int, int y) { scrolledTo.push_back(y); });
    // Built by hand, since the mouse() helper sets no wheel fields.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetPosition(inCell(2, 1));
    // Rotation equal to minus one delta is a single notch towards the user. At 3 lines per notch
    // and 16 pixels per row the grid scrolls down by 48.
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    wheel.SetEventObject(viewport);
    viewport->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(grid->scrollPosition().y, 3 * 16);
    ASSERT_FALSE(scrolledTo.empty());
    EXPECT_EQ(scrolledTo.back(), 3 * 16);
}

TEST_F(GridInputTest, ContextMenuRequestsGoToListenersOnly)
{
    // The event carries screen coordinates while the signal reports positions within the grid, so
    // (40, 25) must come back unchanged.
    wxContextMenuEvent request(wxEVT_CONTEXT_MENU, grid->GetId(), grid->ClientToScreen(wxPoint(40, 25)));
    request.SetEventObject(grid);
    EXPECT_FALSE(grid->GetEventHandler()->ProcessEvent(request)) << "nobody listens: the event goes on";
    std::vector<wxPoint> requests;
    grid->contextMenuRequested.connect([&](int x, int y) { requests.emplace_back(x, y); });
    grid->GetEventHandler()->ProcessEvent(request);
    EXPECT_EQ(requests, (std::vector<wxPoint>{{40, 25}}));
}

TEST_F(GridInputTest, ToolTipChangesOnlyOnEnteringAnotherCell)
{
    mouse(wxEVT_MOTION, inCell(1, 1));
    const wxToolTip* first = viewport->GetToolTip();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTip(), "1,1");
    mouse(wxEVT_MOTION, inCell(1, 1) + wxPoint(20, 3));
    // Compares the tip objects and not their text: within one cell the tip must not even be
    // replaced by an equal one.
    EXPECT_EQ(viewport->GetToolTip(), first);
    mouse(wxEVT_MOTION, inCell(2, 3));
    EXPECT_EQ(viewport->GetToolTip()->GetTip(), "2,3");
}

// An edit repaints its cell, and the tip under the pointer then tells what the cell holds now.
TEST_F(GridInputTest, ToolTipFollowsTheCellAfterAnEdit)
{
    mouse(wxEVT_MOTION, inCell(1, 1));
    ASSERT_EQ(viewport->GetToolTipText(), "1,1");
    mouse(wxEVT_LEFT_DCLICK, inCell(1, 1));
    ASSERT_NE(grid->editor(), nullptr);
    grid->tipSuffix = L" edited";
    grid->closeEditor(CloseEditorAction::Commit);
    // The pointer has not moved since the double click, so the new text can only come from the
    // refresh.
    grid->refreshCells(ulvo::ModelSelection(ulvo::ModelIndex(1, 1)));
    EXPECT_EQ(viewport->GetToolTipText(), "1,1 edited");
    mouse(wxEVT_MOTION, inCell(1, 1) + wxPoint(5, 2));
    EXPECT_EQ(viewport->GetToolTipText(), "1,1 edited");
    // A reset of the whole grid does the same.
    grid->tipSuffix = L"";
    grid->refreshAll();
    EXPECT_EQ(viewport->GetToolTipText(), "1,1");
}

TEST_F(GridInputTest, TabMovesTheFocusBetweenControls)
{
    auto* before = new wxTextCtrl(grid->GetParent(), wxID_ANY, "", wxPoint(0, 220));
    // Created after the grid, it would follow it in the tab order, so it is moved ahead to give
    // before, grid, after.
    before->MoveBeforeInTabOrder(grid);
    auto* after = new wxTextCtrl(grid->GetParent(), wxID_ANY, "", wxPoint(200, 220));
    viewport->SetFocus();
    settle();
    // Everything below depends on real keyboard focus, which some displays do not grant.
    if (wxWindow::FindFocus() != viewport)
        GTEST_SKIP() << "the display gives no keyboard focus";
    key(wxEVT_KEY_DOWN, WXK_TAB);
    settle();
    EXPECT_EQ(wxWindow::FindFocus(), after);
    viewport->SetFocus();
    settle();
    // The key() helper cannot set Shift, so this event is filled in here.
    wxKeyEvent shiftTab(wxEVT_KEY_DOWN);
    shiftTab.m_keyCode = WXK_TAB;
    shiftTab.m_shiftDown = true;
    shiftTab.SetEventObject(viewport);
    viewport->GetEventHandler()->ProcessEvent(shiftTab);
    settle();
    EXPECT_EQ(wxWindow::FindFocus(), before);
}

} // namespace
