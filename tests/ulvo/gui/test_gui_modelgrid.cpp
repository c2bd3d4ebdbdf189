/*
 * Exercises the model grid at three levels: state read from the grid after model changes,
 * synthetic mouse and key events sent to its viewport, and real pointer and keyboard input on a
 * shown frame. The grid maps its rows to a bound model and, through a proxy, to a root model, so
 * selections are checked in both. Signals are counted or logged, and the queue is run by hand
 * where work is put off. Models local to a test are mostly unbound before they go out of scope,
 * because the grid lives until the fixture ends.
 */
#include "ulvo_gui_wx_modelgrid.h"

#include "gui_pump.h"
#include "memory_log.h"
#include "on_screen_image.h"
#include "pointer_clicks.h"
#include "proxy_test_models.h"
#include "shown_frame_fixture.h"
#include "shown_tooltips.h"
#include "test_models.h"
#include "test_window_manager.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_guiqueue.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_standarditemmodel.h"
#include "x_test_keyboard.h"
#include "x_test_pointer.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using ulvo::Model;
using ulvo::ModelIndex;
using ulvo::ModelSelection;
using ulvo::RCPtr;
using ulvo::StandardItemModel;
using ulvo::StandardModelItem;
using ulvo::String;
using ulvo::gui::wx::ModelGrid;

// Exposes what the grid means to repaint.
class ProbeGrid : public ModelGrid
{
public:
    using ModelGrid::ModelGrid;
    bool repaintsAll() const { return m_fullRepaint; }
    // Looks at column 0 alone, so it tells whether the row's first cell is marked, and says
    // nothing of a full repaint, which is kept in its own flag.
    bool repaintsRow(int row) const { return m_dirtyCells.contains(ModelIndex(row, 0)); }
    bool repaintsNothing() const { return !m_fullRepaint && m_dirtyCells.isEmpty(); }
};

// Rows that announce themselves only as inserted, without a change notification.
class GrowingModel : public Model
{
public:
    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const ModelIndex& = ModelIndex::invalid) const override { return 2; }
    String text(const ModelIndex& index, int) const override { return String::Format("r%d", index.row()); }
    void grow(int first, int count)
    {
        // The count is raised before the signal goes out, so that a listener asking for rowCount
        // already gets the new value. The announced range is inclusive: grow(40, 2) announces rows
        // 40 to 41 and leaves 42.
        m_rows += count;
        emitRowsInserted(ModelIndex::invalid, first, first + count - 1);
    }

private:
    int m_rows = 40;
};

// Keeps the selection's own order and gives one entry per index, so a row selected in two cells
// would appear twice.
std::vector<int> rowsOf(const ModelSelection& selection)
{
    std::vector<int> rows;
    for (const ModelIndex& index : selection)
        rows.push_back(index.row());
    return rows;
}

class ModelGridTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        grid = new ProbeGrid(frame);
        grid->SetSize(0, 0, 300, 200);
        model = std::make_unique<StandardItemModel>();
        model->setColumns({"Name", "Value"});
        for (int row = 0; row < 5; ++row)
            append("row " + std::to_string(row));
        // Bound after the model is filled, so the grid takes in the five rows at once; settle then
        // lets pending work finish before a test starts.
        grid->setModel(model.get());
        settle();
    }

    void append(const std::string& text, int flags = ulvo::ItemDefaultFlags)
    {
        model->append(RCPtr<StandardModelItem>(new StandardModelItem(String(text.c_str()), flags)));
    }

    wxWindow* viewport() const { return grid->viewport(); }

    wxPoint cellPoint(int row, int column) const
    {
        // The offset moves the point off the cell's corner, clear of its borders and of the
        // neighbouring cells.
        return grid->viewCellRect(row, column).GetPosition() + wxPoint(4, 3);
    }

    void mouse(wxEventType type, wxPoint at, bool control = false, bool shift = false, bool leftHeld = false)
    {
        wxMouseEvent event(type);
        event.SetEventObject(viewport());
        event.SetPosition(at);
        event.SetControlDown(control);
        event.SetShiftDown(shift);
        // A motion event does not say by its type that a button is down, so a drag has to pass
        // leftHeld; a left press sets the state by itself.
        event.SetLeftDown(leftHeld || type == wxEVT_LEFT_DOWN);
        // Every event gets a later time than the one before, the first being 1001.
        event.SetTimestamp(++m_time);
        viewport()->GetEventHandler()->ProcessEvent(event);
    }
    void click(int row, bool control = false, bool shift = false)
    {
        mouse(wxEVT_LEFT_DOWN, cellPoint(row, 0), control, shift);
        mouse(wxEVT_LEFT_UP, cellPoint(row, 0), control, shift);
    }
    void key(wxEventType type, int code, bool shift = false)
    {
        wxKeyEvent event(type);
        event.SetEventObject(viewport());
        event.m_keyCode = code;
        event.SetShiftDown(shift);
        viewport()->GetEventHandler()->ProcessEvent(event);
    }
    void press(int code, bool shift = false)
    {
        key(wxEVT_KEY_DOWN, code, shift);
        key(wxEVT_KEY_UP, code, shift);
    }
    // Refresh marks the grid and Update paints the viewport at once. The tests that watch dirty
    // cells call this first, so that whatever is marked afterwards comes from the change under
    // test.
    void paintNow()
    {
        grid->Refresh();
        grid->viewport()->Update();
        settle();
    }

    ProbeGrid* grid = nullptr;
    std::unique_ptr<StandardItemModel> model;

private:
    long m_time = 1000;
};

TEST_F(ModelGridTest, BindingTheBoundModelAgainChangesNothing)
{
    int changes = 0;
    grid->modelChanged.connect([&](Model*) { ++changes; });
    grid->setModel(model.get());
    EXPECT_EQ(0, changes);

    StandardItemModel other;
    other.append(RCPtr<StandardModelItem>(new StandardModelItem(String("only"), ulvo::ItemDefaultFlags)));
    grid->setModel(&other);
    EXPECT_EQ(1, changes);
    EXPECT_EQ(1, grid->rowCount());
    EXPECT_EQ(String("only"), grid->cellText(0, 0));

    // Besides checking the signal, this lets go of the local model before it is destroyed.
    grid->setModel(model.get());
    EXPECT_EQ(2, changes);
    EXPECT_EQ(5, grid->rowCount());
    EXPECT_EQ(2, grid->columnCount());
}

TEST_F(ModelGridTest, AModelThatDiesLeavesNeutralAnswers)
{
    grid->setSelection(ModelSelection(ModelIndex(1, 0)));
    // The grid is still bound when the model dies, and must notice by itself: model() turns null
    // and later queries and painting work without a model.
    model.reset();
    EXPECT_EQ(nullptr, grid->model());
    EXPECT_EQ(String(), grid->cellText(1, 0));
    EXPECT_FALSE(grid->cellIndex(1, 0).isValid());
    EXPECT_FALSE(grid->isCellSelected(1, 0));
    EXPECT_FALSE(grid->moveCurrent(0, 1));
    paintNow();
}

TEST_F(ModelGridTest, RowsAppendedBelowTheViewRepaintNoCell)
{
    GrowingModel rows;
    grid->setModel(&rows);
    paintNow();
    ASSERT_TRUE(grid->repaintsNothing());

    // The model starts with 40 rows, more than a grid 200 pixels high shows, so rows 40 and 41 lie
    // below the view.
    rows.grow(40, 2);
    EXPECT_EQ(42, grid->rowCount());
    EXPECT_TRUE(grid->repaintsNothing());

    // Rows inserted at the top repaint the visible rows from there down, and no further.
    rows.grow(0, 1);
    EXPECT_EQ(43, grid->rowCount());
    EXPECT_FALSE(grid->repaintsAll());
    EXPECT_TRUE(grid->repaintsRow(0));
    EXPECT_TRUE(grid->repaintsRow(3));
    // Row 30 lies below the visible part, so marking it would be wasted work.
    EXPECT_FALSE(grid->repaintsRow(30));
    grid->setModel(nullptr);
}

TEST_F(ModelGridTest, SelectionShrinksToTheRowsLeftAfterTheNextReset)
{
    grid->setSelectionUnit(1);
    ModelSelection selection;
    selection.add(ModelIndex(1, -1));
    selection.add(ModelIndex(4, -1));
    grid->setSelection(selection);
    int rootChanges = 0;
    grid->rootSelectionChanged.connect([&](ModelSelection&) { ++rootChanges; });

    model->removeRow(4);
    // The rows are not adjusted until the model resets; the root selection already follows.
    EXPECT_EQ((std::vector<int>{1, 4}), rowsOf(grid->selection()));
    EXPECT_EQ((std::vector<int>{1}), rowsOf(grid->rootSelection()));
    // One signal reports the removal, even though the grid's own selection still names row 4 until
    // the reset.
    EXPECT_EQ(1, rootChanges);

    model->reset();
    EXPECT_EQ((std::vector<int>{1}), rowsOf(grid->selection()));
    // The anchor may have stood on the removed row; after the reset it is on the remaining row or
    // nowhere.
    EXPECT_TRUE(grid->anchorIndex().row() == 1 || !grid->anchorIndex().isValid());

    model->clear();
    model->reset();
    EXPECT_TRUE(grid->selection().isEmpty());
    EXPECT_FALSE(grid->cursorIndex().isValid());
}

TEST_F(ModelGridTest, ResortingKeepsTheRootRowsOnlyWhenAsked)
{
    for (const bool keep : {false, true})
    {
        SCOPED_TRACE(keep);
        // Declared before the proxy and therefore destroyed after it, so the proxy does not
        // outlive its source.
        StandardItemModel names;
        for (const char* name : {"d", "b", "a", "c"})
            names.append(
                RCPtr<StandardModelItem>(new StandardModelItem(String(name), ulvo::ItemDefaultFlags)));
        ulvo::ModelProxySort sorted;
        sorted.setSourceModel(&names);
        grid->setKeepSelectionAcrossChanges(keep);
        grid->setModel(&sorted);
        grid->setSelection(ModelSelection(ModelIndex(0, 0)));
        ASSERT_EQ((std::vector<int>{0}), rowsOf(grid->rootSelection()));

        sorted.setSort(0, ulvo::ModelSortMode::Ascending);
        // Kept: the selection follows "d" to the last row. Not kept: it stays on row 0, now "a".
        const int shownRow = keep ? 3 : 0;
        // Sorting d, b, a, c gives a, b, c, d. "d" is source row 0 and is now shown at row 3,
        // while "a", shown at row 0, is source row 2.
        const int rootRow = keep ? 0 : 2;
        EXPECT_EQ((std::vector<int>{shownRow}), rowsOf(grid->selection()));
        EXPECT_EQ((std::vector<int>{rootRow}), rowsOf(grid->rootSelection()));
        // The proxy and its source die at the end of each pass, so the grid is released from them
        // here.
        grid->setModel(nullptr);
    }
}

TEST_F(ModelGridTest, DeferredUpdatesRunOnceFromTheQueue)
{
    grid->setSelection(ModelSelection(ModelIndex(4, 0)));
    grid->setDeferUpdates(true);
    int rootChanges = 0;
    grid->rootSelectionChanged.connect([&](ModelSelection&) { ++rootChanges; });

    model->removeRow(4);
    model->removeRow(3);
    append("new");
    model->reset();
    EXPECT_TRUE(grid->isUpdatePending());
    // The model holds 5 - 2 + 1 = 4 rows by now, but the grid keeps answering 5 until the queue
    // has run.
    EXPECT_EQ(5, grid->rowCount());
    EXPECT_EQ(0, rootChanges);

    ulvo::gui::wx::GuiThreadQueue::runPosted();
    EXPECT_FALSE(grid->isUpdatePending());
    EXPECT_EQ(4, grid->rowCount());
    // Row 4 was selected and no longer exists among rows 0 to 3. The four model changes lead to
    // one update and so to one signal.
    EXPECT_TRUE(grid->selection().isEmpty());
    EXPECT_EQ(1, rootChanges);
}

TEST_F(ModelGridTest, PressesSelectByModifiers)
{
    grid->setSelectionUnit(1);
    grid->setSelectionMode(4);
    // The steps build on each other. Shift extends from the row last pressed without Shift: from 1
    // to 3 in the second step. The Control press on 2 takes that row out but makes it the new
    // start, which is why Shift on 0 then gives 0 to 2.
    const struct
    {
        int row;
        bool control;
        bool shift;
        std::vector<int> rows;
    } steps[] = {
        {1, false, false, {1}},      {3, false, true, {1, 2, 3}}, {2, true, false, {1, 3}},
        {0, false, true, {0, 1, 2}}, {4, false, false, {4}},
    };
    for (const auto& step : steps)
    {
        click(step.row, step.control, step.shift);
        EXPECT_EQ(step.rows, rowsOf(grid->selection())) << "row " << step.row;
    }

    // A right press keeps a selection it falls on and replaces one it misses.
    click(1);
    click(2, false, true);
    // Row 2 is part of the selection made by the two clicks, so the press leaves both rows
    // selected; row 4 further down is not.
    mouse(wxEVT_RIGHT_DOWN, cellPoint(2, 0));
    mouse(wxEVT_RIGHT_UP, cellPoint(2, 0));
    EXPECT_EQ((std::vector<int>{1, 2}), rowsOf(grid->selection()));
    mouse(wxEVT_RIGHT_DOWN, cellPoint(4, 0));
    mouse(wxEVT_RIGHT_UP, cellPoint(4, 0));
    EXPECT_EQ((std::vector<int>{4}), rowsOf(grid->selection()));
}

TEST_F(ModelGridTest, DraggingASelectedCellStartsBeyondTheDragDistance)
{
    grid->setSelectionUnit(1);
    grid->setSelectionMode(4);
    int drags = 0;
    // Connecting a slot matters for more than counting: without a receiver, the same movement
    // extends the selection instead of starting a drag.
    grid->dragStarted.connect([&](ulvo::gui::wx::GridCellEvent&) { ++drags; });
    click(1);
    click(2, false, true);

    // Pressed and released on the selection without moving: that cell alone.
    mouse(wxEVT_LEFT_DOWN, cellPoint(2, 0));
    // A press on a selected cell cannot reduce the selection yet, because it may be the start of a
    // drag of both rows. The reduction to row 2 waits for a release without a drag.
    EXPECT_EQ((std::vector<int>{1, 2}), rowsOf(grid->selection()));
    mouse(wxEVT_MOTION, cellPoint(2, 0) + wxPoint(1, 0), false, false, true);
    EXPECT_EQ(0, drags);
    mouse(wxEVT_LEFT_UP, cellPoint(2, 0) + wxPoint(1, 0));
    EXPECT_EQ((std::vector<int>{2}), rowsOf(grid->selection()));

    mouse(wxEVT_LEFT_DOWN, cellPoint(2, 0));
    // A move of 40 pixels is beyond the drag distance, unlike the single pixel above. It is made
    // sideways, so the pointer stays on the same row.
    mouse(wxEVT_MOTION, cellPoint(2, 0) + wxPoint(40, 0), false, false, true);
    EXPECT_EQ(1, drags);
    mouse(wxEVT_LEFT_UP, cellPoint(2, 0) + wxPoint(40, 0));
    EXPECT_EQ((std::vector<int>{2}), rowsOf(grid->selection()));
}

// A grid that drags from any press: a press off the selection selects as ever, and a move down
// the rows past the drag distance drags that selection instead of extending it over the rows.
TEST_F(ModelGridTest, APressOffTheSelectionDragsWhatItSelectedWhenEveryPressDrags)
{
    grid->setSelectionUnit(1);
    grid->setSelectionMode(4);
    int drags = 0;
    grid->dragStarted.connect([&](ulvo::gui::wx::GridCellEvent&) { ++drags; });
    const struct
    {
        bool fromAnyPress;
        int drags;
        std::vector<int> rows;
    } cases[] = {{false, 0, {1, 2, 3}}, {true, 1, {1}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fromAnyPress);
        grid->setDragFromAnyPress(c.fromAnyPress);
        // Puts the selection on row 4, so the press on row 1 falls outside it in both passes. The
        // counter is cleared afterwards, so it covers the movement alone.
        click(4);
        drags = 0;
        mouse(wxEVT_LEFT_DOWN, cellPoint(1, 0));
        mouse(wxEVT_MOTION, cellPoint(1, 0) + wxPoint(0, 1), false, false, true);
        EXPECT_EQ(drags, 0) << "within the drag distance";
        // Two moves past the drag distance still count as a single drag in the second case.
        for (const int row : {2, 3})
            mouse(wxEVT_MOTION, cellPoint(row, 0), false, false, true);
        mouse(wxEVT_LEFT_UP, cellPoint(3, 0));
        EXPECT_EQ(drags, c.drags);
        EXPECT_EQ(rowsOf(grid->selection()), c.rows);
    }
}

TEST_F(ModelGridTest, DragWithoutDragReceiversExtendsTheSelection)
{
    grid->setSelectionUnit(1);
    grid->setSelectionMode(4);
    mouse(wxEVT_LEFT_DOWN, cellPoint(1, 0));
    mouse(wxEVT_MOTION, cellPoint(3, 0), false, false, true);
    mouse(wxEVT_LEFT_UP, cellPoint(3, 0));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), rowsOf(grid->selection()));
}

TEST_F(ModelGridTest, ArrowKeysMoveAndShiftExtends)
{
    grid->setSelectionUnit(1);
    grid->setSelectionMode(4);
    // With nothing selected the first press lands on row 0. The next goes to 1, and two with Shift
    // extend from there to 3.
    press(WXK_DOWN);
    EXPECT_EQ((std::vector<int>{0}), rowsOf(grid->selection()));
    press(WXK_DOWN);
    press(WXK_DOWN, true);
    press(WXK_DOWN, true);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), rowsOf(grid->selection()));
    // Without Shift the selected block moves as a whole, from rows 1 to 3 to rows 0 to 2, and does
    // not shrink to one row.
    press(WXK_UP);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), rowsOf(grid->selection()));
    // At the top nothing moves.
    press(WXK_UP);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), rowsOf(grid->selection()));
}

class CheckableModelGridTest : public ModelGridTest
{
protected:
    void SetUp() override
    {
        ModelGridTest::SetUp();
        // Swaps the plain rows for three check boxes that can be toggled, rows 0 to 2, and a
        // read-only one at row 3. The reset makes the grid take up the new rows before the signal
        // is connected.
        model->clear();
        for (int row = 0; row < 3; ++row)
            append("check " + std::to_string(row), ulvo::ItemDefaultFlags | ulvo::ItemCheckable);
        append("read only", ulvo::ItemDefaultFlags | ulvo::ItemCheckable | ulvo::ItemCheckReadOnly);
        model->reset();
        grid->checkToggled.connect(
            [this](ModelIndex index, bool on)
            { events.push_back("toggled " + std::to_string(index.row()) + (on ? " on" : " off")); });
    }

    std::vector<std::string> events;
};

TEST_F(CheckableModelGridTest, ReturnTogglesOnKeyDownAndActivatesOnKeyUp)
{
    grid->activated.connect([this](ModelIndex index)
                            { events.push_back("activated " + std::to_string(index.row())); });
    grid->setSelection(ModelSelection(ModelIndex(1, 0)));
    // The key goes down and up in separate steps so the log can be read in between: the toggle
    // belongs to the press, the activation to the release.
    key(wxEVT_KEY_DOWN, WXK_RETURN);
    EXPECT_EQ((std::vector<std::string>{"toggled 1 on"}), events);
    EXPECT_EQ(ulvo::gui::wx::kCellChecked, grid->cellState(1, 0) & ulvo::gui::wx::kCellChecked);
    key(wxEVT_KEY_UP, WXK_RETURN);
    EXPECT_EQ((std::vector<std::string>{"toggled 1 on", "activated 1"}), events);

    // A read-only check box does not toggle.
    events.clear();
    grid->setSelection(ModelSelection(ModelIndex(3, 0)));
    key(wxEVT_KEY_DOWN, WXK_SPACE);
    EXPECT_TRUE(events.empty());
}

TEST_F(CheckableModelGridTest, DoubleClickSignalsThenToggles)
{
    grid->doubleClicked.connect([this](ModelIndex index)
                                { events.push_back("double " + std::to_string(index.row())); });
    grid->activated.connect([this](ModelIndex index)
                            { events.push_back("activated " + std::to_string(index.row())); });
    grid->rootDoubleClicked.connect([this](ModelIndex index)
                                    { events.push_back("root double " + std::to_string(index.row())); });
    mouse(wxEVT_LEFT_DOWN, cellPoint(2, 0));
    mouse(wxEVT_LEFT_UP, cellPoint(2, 0));
    // Drops whatever the first click logged, so that the list below holds the double click alone.
    // Its order is part of the check: the signals go out before the box changes.
    events.clear();
    mouse(wxEVT_LEFT_DCLICK, cellPoint(2, 0));
    EXPECT_EQ((std::vector<std::string>{"double 2", "activated 2", "root double 2", "toggled 2 on"}), events);
}

TEST_F(CheckableModelGridTest, TabMovesBetweenCellsOnlyOverOneEditableCheckBox)
{
    // The event is handed to the query directly and not sent to the grid, so asking moves nothing.
    wxKeyEvent tab(wxEVT_KEY_DOWN);
    tab.m_keyCode = WXK_TAB;
    grid->setSelection(ModelSelection(ModelIndex(0, 0)));
    EXPECT_TRUE(grid->tabMovesBetweenCells(tab));
    ModelSelection two;
    two.add(ModelIndex(0, 0));
    two.add(ModelIndex(1, 0));
    grid->setSelection(two);
    EXPECT_FALSE(grid->tabMovesBetweenCells(tab));
}

// Makes text edits and records what it was handed back.
class TextEditorFactory : public ulvo::gui::wx::ModelEditorFactory
{
public:
    bool editsRootModel() const override { return false; }
    wxWindow* createEditor(wxWindow* parent, Model&, const ModelIndex&,
                           const ulvo::gui::wx::ModelEditorStyle&, ulvo::ModelEditorHost*) override
    {
        return new wxTextCtrl(parent, wxID_ANY);
    }
    void releaseEditor(wxWindow* editor, Model& model, const ModelIndex& index,
                       const ulvo::gui::wx::ModelEditorStyle& style, ulvo::ModelEditorHost* host) override
    {
        // Noted before the base class does its own release. This override does not destroy the
        // editor, so the call to the base must stay.
        released.push_back(index.row());
        releaseAlignment = style.alignment;
        ModelEditorFactory::releaseEditor(editor, model, index, style, host);
    }

    std::vector<int> released;
    // Starts at 0, so the -1 expected later shows that a style really was passed along.
    int releaseAlignment = 0;
};

TEST_F(ModelGridTest, EditorsGoBackToTheirFactory)
{
    TextEditorFactory factory;
    grid->setEditorFactory(&factory);
    wxWeakRef<wxWindow> editor = grid->editCell(2, 1, true);
    ASSERT_TRUE(editor);
    grid->closeEditor(ulvo::CloseEditorAction::Commit);
    EXPECT_EQ((std::vector<int>{2}), factory.released);
    EXPECT_EQ(-1, factory.releaseAlignment);
    // The editor's window is still waiting for destruction until the queue runs, so the weak
    // reference is checked after this call.
    runPosted();
    EXPECT_FALSE(editor);
}

TEST_F(ModelGridTest, AnEditorOutlivingItsModelIsStillDestroyedAndLogged)
{
    TextEditorFactory factory;
    grid->setEditorFactory(&factory);
    wxWeakRef<wxWindow> editor = grid->editCell(1, 0, true);
    ASSERT_TRUE(editor);
    // Installed before the model dies, so that a message written at that moment or during
    // closeEditor is caught.
    ulvo::testing::InstalledMemoryLog log;
    model.reset();
    EXPECT_NO_THROW(grid->closeEditor(ulvo::CloseEditorAction::Commit));
    // There is no model left to pass to releaseEditor, so the factory is left out and the editor
    // is destroyed without it.
    EXPECT_TRUE(factory.released.empty());
    EXPECT_EQ(nullptr, grid->editor());
    runPosted();
    EXPECT_FALSE(editor);
    bool logged = false;
    for (const std::string& text : log.texts())
        logged |= text.find("Model must not be destroyed before the editor") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ModelGridTest, EditorsOpenOnlyOnEditableCellsOfALiveModel)
{
    TextEditorFactory factory;
    grid->setEditorFactory(&factory);
    // Added after rows 0 to 4, so it is row 5. Its flags allow selecting but not editing, which is
    // enough to refuse the editor.
    append("fixed", ulvo::ItemSelectable);
    EXPECT_EQ(nullptr, grid->editCell(5, 0, true));
    grid->setEditWithMultipleSelection(false);
    ModelSelection two;
    two.add(ModelIndex(0, 0));
    two.add(ModelIndex(1, 0));
    grid->setSelection(two);
    // Row 0 can be edited by its flags; the refusal comes from the two selected cells together
    // with the setting above.
    EXPECT_EQ(nullptr, grid->editCell(0, 0, true));
}

} // namespace

namespace
{

// Five rows in two columns that ask for a red background: one row, or every row when none is named.
class TintedModel : public StandardItemModel
{
public:
    explicit TintedModel(int tintedRow = -1) : m_tintedRow(tintedRow)
    {
        setColumns({"A", "B"});
        for (int row = 0; row < 5; ++row)
            append(RCPtr<StandardModelItem>(new StandardModelItem(String("x"), ulvo::ItemDefaultFlags)));
    }

    bool roleValue(const ModelIndex& index, int role, std::uint32_t& colour) const override
    {
        // A negative tinted row switches the row test off, so every row is tinted. For other roles
        // or rows the result is false and the colour is left untouched.
        if (role != ulvo::RoleBackgroundColour || (m_tintedRow >= 0 && index.row() != m_tintedRow))
            return false;
        // GetRGB puts red in the lowest byte, so this red is 0x0000FF and not 0xFF0000.
        colour = wxColour(255, 0, 0).GetRGB();
        return true;
    }

private:
    int m_tintedRow;
};

TEST_F(ModelGridTest, ModelColoursAndDropLinesLandOnTheirCells)
{
    TintedModel tinted(1);
    grid->setModel(&tinted);
    grid->setDropInsertIndicator(ModelIndex(3, -1), true);
    paintNow();
    const wxImage image = capture(viewport());
    // Picks a point 3 pixels inside the right edge, at half height, where the short text at the
    // left does not cover the background.
    const auto inside = [&](int row, int column)
    {
        const wxRect cell = grid->viewCellRect(row, column);
        return wxPoint(cell.GetRight() - 3, cell.y + cell.height / 2);
    };
    EXPECT_EQ(wxString("#FF0000"), pixelText(image, inside(1, 1).x, inside(1, 1).y));
    EXPECT_NE(wxString("#FF0000"), pixelText(image, inside(2, 1).x, inside(2, 1).y));
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    // The insert line is looked for on the top pixel row of row 3, since a row inserted there goes
    // above it.
    const int lineY = grid->viewCellRect(3, 0).y;
    EXPECT_EQ(highlight.GetAsString(wxC2S_HTML_SYNTAX), pixelText(image, inside(3, 1).x, lineY));

    // A selected cell shows the selection, not the model's colour.
    grid->clearDropIndicators();
    grid->setSelection(ModelSelection(ModelIndex(1, 1)));
    paintNow();
    const wxImage selected = capture(viewport());
    EXPECT_NE(wxString("#FF0000"), pixelText(selected, inside(1, 1).x, inside(1, 1).y));
    grid->setModel(nullptr);
}

// What the last rows covered leaves the screen with them, also when every row goes.
TEST_F(ModelGridTest, RemovedRowsLeaveTheScreen)
{
    TintedModel red;
    grid->setModel(&red);
    paintNow();
    // Where the rows were drawn, measured while they are there.
    std::vector<wxPoint> places;
    for (int row = 0; row < 5; ++row)
    {
        const wxRect cell = grid->viewCellRect(row, 1);
        places.push_back(viewport()->ClientToScreen(wxPoint(cell.GetRight() - 3, cell.y + cell.height / 2)));
    }
    const auto shownAt = [&places](int row)
    {
        const wxPoint at = places[row];
        // The picture reaches from the origin just far enough to hold the point: a width of x + 1
        // makes x its last column, and likewise for the height.
        const wxImage shown =
            ulvo::testing::onScreen(gdk_get_default_root_window(), wxSize(at.x + 1, at.y + 1));
        return pixelText(shown, at.x, at.y).ToStdString();
    };
    // Waits until the last row is really on the screen; without that, finding no red later would
    // prove nothing.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return shownAt(4) == "#FF0000"; }));
    // The first pass removes rows 4 and 3 and looks at their two places. The second removes the
    // other three and looks at all five.
    for (const int rows : {3, 0})
    {
        SCOPED_TRACE(rows);
        // Rows go from the end, so those that remain keep their places and the measured points
        // stay valid.
        while (red.rowCount() > rows)
            red.removeAt(red.rowCount() - 1);
        const auto gone = [&]
        {
            for (int row = rows; row < 5; ++row)
                if (shownAt(row) == "#FF0000")
                    return false;
            return true;
        };
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil(gone));
        EXPECT_EQ(shownAt(0) == "#FF0000", rows > 0);
    }
    grid->setModel(nullptr);
}

} // namespace

namespace
{

TEST_F(ModelGridTest, ANegativeColumnSpansTheWholeRow)
{
    model->setColumns({"A", "B", "C"});
    // Unbinding and binding again makes the grid take over the three columns now set on the model.
    grid->setModel(nullptr);
    grid->setModel(model.get());
    // The widths differ, so the right edge of the whole row, 80 + 95 + 110 = 285 units along,
    // cannot be matched by a multiple of one column.
    const float widths[] = {80.0f, 95.0f, 110.0f};
    for (int column = 0; column < 3; ++column)
        grid->columnAxis()->setItemSize(column, widths[column]);

    const wxRect first = grid->cellRect(2, 0);
    const wxRect last = grid->cellRect(2, 2);
    const wxRect whole = grid->cellRect(2, -1);
    EXPECT_EQ(whole.x, first.x);
    EXPECT_EQ(whole.GetRight(), last.GetRight());
    EXPECT_EQ(whole.y, first.y);
    EXPECT_EQ(whole.height, first.height);
    // A negative index on either axis spans everything along it: the three columns here, the five
    // rows below.
    EXPECT_EQ(grid->columnSpan(2, -1), 3);
    EXPECT_EQ(grid->rowSpan(-1, 1), 5);
    grid->setModel(nullptr);
}

} // namespace

namespace
{

// A row whose edit moves it repaints every row it passes, not only its new place.
TEST_F(ModelGridTest, ASortedGridRepaintsTheRowsAMovedRowPasses)
{
    ulvo::testing::NumberListModel numbers({10, 20, 30, 40, 60, 70});
    ulvo::ModelProxySort sorted;
    sorted.setSourceModel(&numbers);
    sorted.setSort(0, ulvo::ModelSortMode::Ascending);
    grid->setModel(&sorted);
    paintNow();
    ASSERT_TRUE(grid->repaintsNothing());

    // Changing 10 to 50 turns the sorted order into 20, 30, 40, 50, 60, 70. The row moves from 0
    // to 3 and rows 1 to 3 each slip up one place, so rows 0 to 3 show new content while 60 stays
    // at row 4.
    numbers.set(0, 50);

    EXPECT_FALSE(grid->repaintsAll());
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(grid->repaintsRow(row)) << row;
    EXPECT_FALSE(grid->repaintsRow(4));
    EXPECT_EQ(grid->cellText(0, 0), "20");
    EXPECT_EQ(grid->cellText(3, 0), "50");
    grid->setModel(nullptr);
}

// A grid of five rows on a shown frame, under a window manager that gives the pointer and keys as
// on a desktop; the pointer leaves it at the end.
class ShownGridTest : public ShownFrameFixture
{
protected:
    void showGrid(int width)
    {
        grid = new ModelGrid(frame);
        grid->SetSize(0, 0, width, 250);
        grid->setModel(&model);
    }
    void TearDown() override
    {
        ulvo::testing::XTestPointer::moveTo(0, 0);
        // Lets the grid take in the pointer's departure while the frame still exists.
        settle();
        ShownFrameFixture::TearDown();
    }

    // As a member it is there before SetUp shows the frame and remains until after TearDown. The
    // model below also outlives the grid bound to it.
    const ulvo::testing::TestWindowManager windowManager;
    ulvo::testing::TableModel model{5, 2};
    ModelGrid* grid = nullptr;
};

// Cells tip their texts.
class GridToolTipTest : public ShownGridTest
{
protected:
    void SetUp() override
    {
        ShownGridTest::SetUp();
        showGrid(380);
        // Input sent before the frame is active could miss the grid, so the setup waits for that.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*frame));
        settle();
    }

    wxPoint screenPoint(int row) const
    {
        return grid->viewport()->ClientToScreen(grid->viewCellRect(row, 0).GetPosition() + wxPoint(6, 4));
    }
    // Waits as long as a tip takes to show.
    static bool tipShowsWithin(std::chrono::milliseconds wait)
    {
        const auto giveUp = std::chrono::steady_clock::now() + wait;
        return ulvo::testing::pumpGuiUntil(
                   [&] {
                       // The deadline also ends the pumping, so a tip that does not appear costs
                       // no more than the given wait. The second look at the count below tells a
                       // shown tip from an expired wait.
                       return ulvo::testing::shownToolTipWindows() > 0 ||
                              std::chrono::steady_clock::now() > giveUp;
                   }) &&
               ulvo::testing::shownToolTipWindows() > 0;
    }
    bool hoverUntilTheTipShows(int row) const
    {
        const wxPoint at = screenPoint(row);
        ulvo::testing::XTestPointer::moveTo(at.x, at.y);
        // A second small move inside the same cell, so the grid sees motion even if the pointer
        // was already at the first point.
        ulvo::testing::XTestPointer::moveTo(at.x + 2, at.y + 1);
        return tipShowsWithin(std::chrono::seconds(4));
    }
};

// A menu opens beside the pointer, over the grid: the hand that still moves a little over the
// cell does not bring the cell's tip back over the menu.
TEST_F(GridToolTipTest, ACellsTipStaysAwayWhileItsContextMenuIsOpen)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available() && ulvo::testing::XTestKeyboard::available());
    ASSERT_TRUE(hoverUntilTheTipShows(1));
    const wxPoint at = screenPoint(1) + wxPoint(2, 1);
    bool menuShown = false;
    int tipsOverTheMenu = 0;
    grid->viewport()->Bind(wxEVT_CONTEXT_MENU,
                           [&](wxContextMenuEvent&)
                           {
                               // PopupMenu does not return until the menu is closed, so the menu,
                               // the timer and the counter can live on the stack. The timer does
                               // the rest of the work from inside that call.
                               wxMenu menu;
                               menu.Append(wxID_COPY, "Copy");
                               menu.Append(wxID_PASTE, "Paste");
                               wxTimer timer;
                               int ticks = 0;
                               timer.Bind(wxEVT_TIMER,
                                          [&](wxTimerEvent&)
                                          {
                                              ++ticks;
                                              // GTK holds a grab while a menu is open, and the
                                              // flag remembers that one was seen.
                                              menuShown = menuShown || gtk_grab_get_current() != nullptr;
                                              // With a tick every 50 ms, the pointer moves back
                                              // and forth by one pixel between 150 and 300 ms. The
                                              // menu stays open until tick 20, one second in,
                                              // which leaves time for a tip to appear wrongly.
                                              if (ticks == 3 || ticks == 5)
                                                  ulvo::testing::XTestPointer::moveTo(at.x - 1, at.y);
                                              if (ticks == 4 || ticks == 6)
                                                  ulvo::testing::XTestPointer::moveTo(at.x, at.y);
                                              // Keeps the highest count, so a tip that shows
                                              // briefly and goes again is still noticed.
                                              tipsOverTheMenu = std::max(
                                                  tipsOverTheMenu, ulvo::testing::shownToolTipWindows());
                                              if (ticks == 20)
                                                  ulvo::testing::XTestKeyboard::tap("Escape");
                                          });
                               timer.Start(50);
                               grid->viewport()->PopupMenu(&menu);
                           });
    ulvo::testing::XTestPointer::press(3);
    ulvo::testing::XTestPointer::release(3);
    // Asks for both facts: no grab alone would also be true before the menu has opened.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return menuShown && gtk_grab_get_current() == nullptr; }));
    EXPECT_EQ(tipsOverTheMenu, 0);
    // Once the menu is gone, the cells tip again.
    EXPECT_TRUE(hoverUntilTheTipShows(3));
}

// A click beside the grid as the hand makes it on a busy machine.
class GridBesideAButtonTest : public ShownGridTest
{
protected:
    void SetUp() override
    {
        ShownGridTest::SetUp();
        showGrid(300);
        button = new ulvo::gui::wx::Button(frame, "Edit");
        // The grid is 300 pixels wide, so the button starts 10 pixels to its right and a click on
        // it lies outside the grid.
        button->SetSize(310, 10, 80, 30);
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++clicks; });
        ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*frame));
        settle();
    }

    ulvo::gui::wx::Button* button = nullptr;
    int clicks = 0;
};

// The row's release is still unread, the grid holding the mouse for the press, when the hand
// clicks the button: the button takes that click, not the grid.
TEST_F(GridBesideAButtonTest, AClickBeforeTheGridReadTheRowsReleaseGoesToTheButton)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    // As a busy program, slow to take the release once it reads it.
    grid->viewport()->Bind(wxEVT_LEFT_UP,
                           [](wxMouseEvent& event)
                           {
                               // Holds the release back for 300 ms. Skip then passes it on to the
                               // grid's own handling, without which the capture would not be let
                               // go.
                               wxMilliSleep(300);
                               event.Skip();
                           });
    const wxPoint row =
        grid->viewport()->ClientToScreen(grid->viewCellRect(2, 0).GetPosition() + wxPoint(6, 4));
    ASSERT_TRUE(ulvo::testing::movePointerTo(row));
    ASSERT_TRUE(ulvo::testing::play({{1, true, 0}}));
    // Pumps no longer than it takes the grid to capture the mouse. The release is sent after that,
    // so it is still waiting when the click on the button follows.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return grid->viewport()->HasCapture(); }));
    {
        const ulvo::testing::XTestPointerHand letGo({{1, false, 0}});
    }
    ASSERT_TRUE(ulvo::testing::clickAt(ulvo::testing::centreOf(button->GetScreenRect())));
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return clicks == 1; }));
    // The press on row 2 still counts as a selection, and the click on the button changes nothing
    // in the grid.
    EXPECT_EQ(rowsOf(grid->selection()), std::vector<int>{2});
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
}

} // namespace
