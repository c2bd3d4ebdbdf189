/*
 * Checks the window that lists a command history and jumps to the row a user selects, first over a
 * small history of additions and then over the editor's own. The history is itself the grid's
 * model: row 0 is the original state and row n the state after n commands. Selecting a row undoes
 * or redoes up to it, and a change made elsewhere moves the selection in turn. Windows are deleted
 * late in wxWidgets, so the tests pump events after closing one before they look at the result.
 */
#include "setup_editor_fixture.h"
#include "setup_undohistory.h"

#include "gui_pump.h"
#include "scoped_settings_app.h"

#include "ulvo_commandhistory.h"
#include "ulvo_gui_wx_frame.h"
#include "ulvo_gui_wx_undohistorygrid.h"

#include <gtest/gtest.h>

#include <memory>

namespace ryn::testing
{
namespace
{

class AddToValue : public ulvo::Command
{
public:
    // Adds the amount at once, because a command is recorded after its change has been made. If
    // recording also called redo(), the amount would count twice and undoing every step would not
    // return to 0.
    AddToValue(int& value, int amount) : m_value(value), m_amount(amount) { m_value += amount; }
    void redo() override { m_value += m_amount; }
    void undo() override { m_value -= m_amount; }
    ulvo::String text() const override { return ulvo::String::Format("Add %d", m_amount); }

private:
    // Refers to the fixture's value, which must outlive the history that holds the command.
    int& m_value;
    int m_amount;
};

// Owns its history as an editor does: the member is gone before the base class destroys the
// child windows.
class HistoryOwner : public ulvo::gui::wx::Frame
{
public:
    HistoryOwner() : ulvo::gui::wx::Frame(nullptr, "Owner"), history(std::make_unique<ulvo::CommandHistory>())
    {
    }
    std::unique_ptr<ulvo::CommandHistory> history;
};

class UndoHistoryFrameTest : public ::testing::Test
{
protected:
    UndoHistoryFrameTest() : owner(new HistoryOwner) { owner->Show(); }
    ~UndoHistoryFrameTest() override
    {
        // Destroy() only schedules the deletion. Pumping here carries it out while the application
        // and the value that the commands refer to still exist.
        owner->Destroy();
        pump();
    }
    static void pump()
    {
        // Waits until no events are pending, then lets idle processing delete the windows
        // scheduled for it, and finally handles what that has caused.
        ulvo::testing::pumpGuiUntil([] { return !wxTheApp->Pending(); });
        wxTheApp->ProcessIdle();
        wxTheApp->Yield(true);
    }
    int openWindows() const
    {
        int count = 0;
        // A closed window can remain among the children until it is really deleted, so those on
        // their way out are not counted.
        for (wxWindow* child : owner->GetChildren())
            if (dynamic_cast<UndoHistoryFrame*>(child) != nullptr && !child->IsBeingDeleted())
                ++count;
        return count;
    }
    static int selectedRow(UndoHistoryFrame& frame) { return frame.grid()->selection().first().row(); }
    void record(std::initializer_list<int> amounts)
    {
        for (int amount : amounts)
            owner->history->addCommand(std::make_unique<AddToValue>(value, amount));
    }

    // Declared before the owner so that the application is there when the constructor makes the
    // first window.
    ScopedSettingsApp app;
    HistoryOwner* owner;
    int value = 0;
};

TEST_F(UndoHistoryFrameTest, RowsJumpThroughTheHistoryAndTheSelectionFollowsIt)
{
    record({1, 10});
    UndoHistoryFrame* frame = showUndoHistory(owner, *owner->history);
    EXPECT_EQ(frame->GetTitle(), "Undo History");
    ASSERT_EQ(frame->grid()->model(), owner->history.get()) << "the history itself is the model";
    EXPECT_EQ(owner->history->rowCount(), 3);
    EXPECT_EQ(owner->history->text(owner->history->index(0, 0), 5), "Original State");
    EXPECT_EQ(selectedRow(*frame), 2) << "opens on the current state";

    record({100});
    EXPECT_EQ(selectedRow(*frame), 3) << "a new step moves the selection";

    // The value is 1 + 10 + 100 = 111 before this jump. Row 0 undoes all three commands, and row 2
    // further down redoes two of them, giving 11; the undo after that leaves 1.
    frame->grid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(0, 0)));
    EXPECT_EQ(value, 0) << "\"Original State\" undoes every step at once";
    EXPECT_EQ(selectedRow(*frame), 0);
    EXPECT_FALSE(owner->history->canUndo());

    frame->grid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(2, 0)));
    EXPECT_EQ(value, 11) << "a later row redoes up to it";
    owner->history->undo();
    EXPECT_EQ(selectedRow(*frame), 1) << "an undo elsewhere moves the selection";

    frame->grid()->goToSelected(ulvo::ModelSelection());
    EXPECT_EQ(value, 1) << "an empty selection changes nothing";
}

TEST_F(UndoHistoryFrameTest, OneWindowPerOwnerAndClosingForgetsIt)
{
    UndoHistoryFrame* first = showUndoHistory(owner, *owner->history);
    EXPECT_EQ(showUndoHistory(owner, *owner->history), first) << "the open window is brought forward";
    EXPECT_EQ(openWindows(), 1);
    EXPECT_TRUE(first->IsShown());

    first->Close();
    // After this the first window is deleted and its pointer must not be used. The next call has
    // to make a new window instead of bringing forward the old one.
    pump();
    EXPECT_EQ(openWindows(), 0) << "closing destroys the window";
    UndoHistoryFrame* second = showUndoHistory(owner, *owner->history);
    EXPECT_EQ(openWindows(), 1);
    EXPECT_TRUE(second->IsShown());
}

TEST_F(UndoHistoryFrameTest, AReopenedWindowTakesThePlaceItWasClosedIn)
{
    UndoHistoryFrame* frame = showUndoHistory(owner, *owner->history);
    const wxRect placed(120, 90, 420, 380);
    frame->SetSize(placed);
    pump();
    frame->Close();
    // The geometry is stored when the window is destroyed, not when Close() is called, so the
    // store is filled only after this pump.
    pump();
    EXPECT_TRUE(app.store().values.count(L"UndoHistoryFrame/geometry")) << "saved when destroyed";

    UndoHistoryFrame* again = showUndoHistory(owner, *owner->history);
    pump();
    EXPECT_EQ(again->GetSize(), placed.GetSize());
    EXPECT_EQ(again->GetPosition(), placed.GetPosition());
}

TEST_F(UndoHistoryFrameTest, TheOwnerMayDropItsHistoryBeforeItsWindowsGo)
{
    record({1, 10});
    UndoHistoryFrame* frame = showUndoHistory(owner, *owner->history);
    // The window outlives the history here. The grid must let go of its model by itself, and a
    // selection made afterwards must do nothing, so the value stays at 11.
    owner->history.reset();
    EXPECT_EQ(frame->grid()->model(), nullptr);
    frame->grid()->goToSelected(ulvo::ModelSelection(ulvo::ModelIndex(0, 0)));
    EXPECT_EQ(value, 11);
}

// The editor's own window over its history of a schema-based setup: the jump to "Original State"
// undoes both changes in one go and takes the mark of changes away.
TEST_F(SetupEditorTest, TheEditorsHistoryWindowGoesBackToTheSavedSetup)
{
    SetupEditor& editor = shown(kpsSetup());
    LoggerSetupKps* setup = editor.kpsSetup();
    ASSERT_NE(setup, nullptr);
    for (const std::string name : {"first", "second"})
    {
        // Each pair of beginAdjust() and endAdjust() becomes one step of the history, so the two
        // names give rows 1 and 2 below "Original State".
        setup->beginAdjust();
        BL5_setValue(setup->loggerItem(), 1002, name.data(), static_cast<std::uint32_t>(name.size()));
        setup->endAdjust();
    }
    // The editor learns of the changes through posted work, so its modified state is read after
    // that has run.
    runPosted();
    ASSERT_TRUE(editor.isModified());

    UndoHistoryFrame* frame = showSetupUndoHistory(editor);
    ASSERT_EQ(frame->GetParent(), &editor);
    EXPECT_EQ(showSetupUndoHistory(editor), frame);
    EXPECT_EQ(frame->grid()->selection().first().row(), 2);

    frame->grid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(0, 0)));
    runPosted();
    EXPECT_EQ(editor.commandHistory().index(), 0);
    EXPECT_FALSE(editor.isModified());
    EXPECT_EQ(editor.GetTitle(), "Setup Editor - Untitled");

    // Stepping forward from the saved state makes the setup differ from it again, so the mark of
    // changes must come back.
    frame->grid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(1, 0)));
    runPosted();
    EXPECT_TRUE(editor.isModified());
    editor.redo();
    EXPECT_EQ(frame->grid()->selection().first().row(), 2) << "the window follows the editor's redo";
}

// The setup's listeners (the editor and its pages) hear one update per undo, redo or jump, however
// many steps it crosses.
TEST_F(SetupEditorTest, AJumpOverSeveralStepsReachesTheSetupAsOneUpdate)
{
    struct CountingListener : kps::SetupUpdateListener
    {
        void setupUpdateBegins() override { ++begins; }
        void setupUpdateEnds() override { ++ends; }
        int begins = 0;
        int ends = 0;
    } listener;
    SetupEditor& editor = shown(kpsSetup());
    LoggerSetupKps* setup = editor.kpsSetup();
    ASSERT_NE(setup, nullptr);
    for (const std::string name : {"first", "second", "third"})
    {
        setup->beginAdjust();
        BL5_setValue(setup->loggerItem(), 1002, name.data(), static_cast<std::uint32_t>(name.size()));
        setup->endAdjust();
    }
    runPosted();
    // Added after the three changes, so the counters start from the jumps alone.
    setup->setupFile()->addUpdateListener(&listener);

    editor.commandHistory().onSelectionChanged(ulvo::ModelSelection(ulvo::ModelIndex(0, 0)));
    EXPECT_EQ(listener.begins, 1);
    EXPECT_EQ(listener.ends, 1);
    // Row 3 redoes three steps and row 0 undid three, yet each jump adds one begin and one end.
    // The single undo makes it three of each and leaves the history at index 2.
    editor.commandHistory().onSelectionChanged(ulvo::ModelSelection(ulvo::ModelIndex(3, 0)));
    EXPECT_EQ(listener.ends, 2);
    editor.undo();
    EXPECT_EQ(listener.begins, 3);
    EXPECT_EQ(listener.ends, 3);
    // The listener lives on the stack and has to be removed before the test ends, or the setup
    // would keep a pointer to a dead object.
    setup->setupFile()->removeUpdateListener(&listener);
    runPosted();
    EXPECT_TRUE(editor.isModified());
    EXPECT_EQ(editor.commandHistory().index(), 2);
}

} // namespace
} // namespace ryn::testing
