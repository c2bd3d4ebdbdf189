/*
 * Tests the command history with steps that add to a single integer, so the expected value after
 * any mix of undo, redo, jumps and macros can be worked out by hand. The fixture feeds steps in
 * through add() and reads entries back through the history's model interface, where row 0 stands
 * for the state before the first step. A listener that logs scope begins and ends shows how
 * notifications are grouped, and a flag in the document makes a step throw on demand.
 */
#include "ulvo_commandhistory.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Adds or subtracts its amount on a shared value; steps with a merge key absorb earlier steps of
// the same key.
struct HistoryTestDocument
{
    int value = 0;
    // Makes the next undo or redo throw; constructing a step ignores it.
    bool failNext = false;
};

// The amount is applied in the constructor, so a step is already done when the history receives
// it, and adding it must not run redo() as well.
class AddStep : public ulvo::Command
{
public:
    AddStep(HistoryTestDocument& document, int amount, int mergeKey = 0)
        : m_document(document), m_amount(amount), m_mergeKey(mergeKey)
    {
        m_document.value += amount;
    }
    void redo() override { apply(m_amount); }
    void undo() override { apply(-m_amount); }
    // Called on the later step, which takes over the amount of the earlier one. Key 0 never
    // merges, nor does a command of another type. A step of 5 absorbing one of 4 under key 7
    // becomes 9.
    bool mergeWith(ulvo::Command& earlier) override
    {
        auto* step = dynamic_cast<AddStep*>(&earlier);
        if (!m_mergeKey || !step || step->m_mergeKey != m_mergeKey)
            return false;
        m_amount += step->m_amount;
        return true;
    }
    ulvo::String text() const override { return ulvo::String::Format("Add %d", m_amount); }

private:
    void apply(int amount)
    {
        // The flag is cleared as it is read and the throw comes before the value changes, so the
        // same step can be tried again and succeeds.
        if (std::exchange(m_document.failNext, false))
            throw std::runtime_error("step failed");
        m_document.value += amount;
    }

    HistoryTestDocument& m_document;
    int m_amount;
    int m_mergeKey;
};

class ScopeRecorder : public ulvo::UndoHandlerListener
{
public:
    void onNotifyScopeBegin() override { events.push_back("begin"); }
    void onNotifyScopeEnd() override { events.push_back("end"); }
    std::vector<std::string> events;
};

class CommandHistoryTest : public ::testing::Test
{
protected:
    void add(int amount, int mergeKey = 0)
    {
        history.addCommand(std::make_unique<AddStep>(document, amount, mergeKey));
    }
    std::string row(int r) const { return history.text(history.index(r, 0), ulvo::RoleText).ToStdString(); }

    // Declared before the history so that it is destroyed after it: the steps hold a reference to
    // the document.
    HistoryTestDocument document;
    ulvo::CommandHistory history;
};

TEST_F(CommandHistoryTest, FreshHistoryShowsOriginalStateAndHandsOutNewRevisions)
{
    EXPECT_EQ(history.rowCount(), 1);
    EXPECT_EQ(row(0), "Original State");
    EXPECT_EQ(history.getRevision(), 0u);
    EXPECT_EQ(history.flags(history.index(0, 0)), 5u);
    add(1);
    add(2);
    EXPECT_EQ(history.getRevision(), 2u);
    EXPECT_EQ(row(2), "Add 2");
    // The revision follows the position back to 1. The next add replaces "Add 2", leaving the
    // original state and two steps, with a value of 1 + 5.
    history.undo();
    EXPECT_EQ(history.getRevision(), 1u);
    add(5);
    EXPECT_EQ(history.rowCount(), 3) << "the undone step is discarded";
    EXPECT_EQ(history.getRevision(), 3u) << "revision 2 is never handed out again";
    EXPECT_EQ(document.value, 6);
}

TEST_F(CommandHistoryTest, ClearKeepsTheRevisionOfTheNewestStep)
{
    add(1);
    add(1);
    // The revision here is 2. It has to survive clear(), so that a mark taken earlier still
    // matches the unchanged document.
    const auto saved = history.getRevision();
    history.clear();
    EXPECT_EQ(history.getRevision(), saved);
    EXPECT_EQ(history.rowCount(), 1);
    add(1);
    EXPECT_GT(history.getRevision(), saved);
}

TEST_F(CommandHistoryTest, SetIndexUndoesAndRedoesInOneNotifyScopeAndClampsOutOfRange)
{
    ScopeRecorder recorder;
    history.addListener(&recorder);
    add(1);
    add(10);
    add(100);
    // Drops whatever the adds logged, so that only the jump is compared.
    recorder.events.clear();
    std::vector<int> rows;
    history.currentRowSignal().connect([&](const ulvo::ModelSelection& s)
                                       { rows.push_back(s.current().row()); });
    // Undoing three steps reports rows 2, 1 and 0 one by one, yet the listener sees a single begin
    // and end.
    history.setIndex(0);
    EXPECT_EQ(document.value, 0);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(rows, (std::vector<int>{2, 1, 0}));
    history.setIndex(99);
    EXPECT_EQ(history.index(), 3);
    EXPECT_EQ(document.value, 111);
    history.setIndex(-5);
    EXPECT_EQ(history.index(), 0);
    // Selecting a row acts as a jump: row 2 redoes the first two steps, giving 1 + 10.
    history.onSelectionChanged(ulvo::ModelSelection(ulvo::ModelIndex(2, 0)));
    EXPECT_EQ(document.value, 11);
    // The recorder is a local and goes before the fixture's history, so it has to be taken off the
    // list here.
    history.removeListener(&recorder);
}

TEST_F(CommandHistoryTest, AStepThatThrowsLeavesThePositionWhereItWas)
{
    ScopeRecorder recorder;
    history.addListener(&recorder);
    add(1);
    add(10);
    document.failNext = true;
    EXPECT_THROW(history.undo(), std::runtime_error);
    EXPECT_EQ(history.index(), 2);
    EXPECT_FALSE(history.isExecuting());
    // The scope is closed even though the step threw, so listeners are not left waiting for an
    // end.
    EXPECT_EQ(recorder.events.back(), "end");
    history.undo();
    EXPECT_EQ(document.value, 1);
    document.failNext = true;
    // The same rule for a jump: the redo from 1 to 2 fails, so the position stays at 1 and a plain
    // redo then completes it.
    EXPECT_THROW(history.setIndex(2), std::runtime_error);
    EXPECT_EQ(history.index(), 1);
    history.redo();
    EXPECT_EQ(document.value, 11);
    history.removeListener(&recorder);
}

TEST_F(CommandHistoryTest, MacrosGroupStepsMergeOnEndAndAreNamedByTheirSteps)
{
    history.beginMacro("");
    add(1);
    add(2);
    add(3);
    history.endMacro();
    // A macro without a name lists its first two steps and shortens the rest to dots.
    EXPECT_EQ(row(1), "Add 1, Add 2, ...");
    history.beginMacro("empty");
    history.endMacro();
    EXPECT_EQ(history.rowCount(), 2) << "an empty macro adds no entry";

    // The value goes from 6 to 15 through steps of 4 and 5 that share key 7, the second inside a
    // nested macro. All of it forms one entry, named by the outer macro.
    history.beginMacro("Edit");
    add(4, 7);
    history.beginMacro("");
    add(5, 7);
    history.endMacro();
    history.endMacro();
    EXPECT_EQ(history.rowCount(), 3);
    EXPECT_EQ(row(2), "Edit");
    history.undo();
    EXPECT_EQ(document.value, 6) << "the merged step undoes both changes";
    history.redo();
    EXPECT_EQ(document.value, 15);
}

TEST_F(CommandHistoryTest, UndoAndRedoWaitWhileAMacroIsOpenAndJumpsThrow)
{
    add(1);
    history.beginMacro("open");
    add(2);
    // Undo is ignored quietly while the macro is open, so the value stays at 1 + 2; jumping and
    // combining throw instead.
    history.undo();
    EXPECT_EQ(document.value, 3);
    EXPECT_THROW(history.setIndex(0), ulvo::Exception);
    EXPECT_THROW(history.combineUndo(0, "x"), ulvo::Exception);
    history.endMacro();
    history.undo();
    EXPECT_EQ(document.value, 1);
}

TEST_F(CommandHistoryTest, ReopenedMacroTakesFurtherStepsIntoItsEntry)
{
    history.beginMacro("typing");
    add(1);
    history.endMacro();
    const auto revision = history.getRevision();
    // Reopening adds neither a row nor a revision, so the single undo below takes back both 1 and
    // 2.
    ASSERT_TRUE(history.openPriorUndoMacro());
    add(2);
    history.endMacro();
    EXPECT_EQ(history.rowCount(), 2);
    EXPECT_EQ(history.getRevision(), revision);
    history.undo();
    EXPECT_EQ(document.value, 0);
    add(4);
    EXPECT_FALSE(history.openPriorUndoMacro()) << "a plain step is no macro";
}

TEST_F(CommandHistoryTest, CombineUndoFoldsStepsIntoOneNamedEntry)
{
    add(1);
    add(2);
    add(4);
    // There must be at least one step after the given index: 3 is the current position and leaves
    // nothing to fold, and -1 is out of range.
    EXPECT_THROW(history.combineUndo(3, "all"), ulvo::InternalException);
    EXPECT_THROW(history.combineUndo(-1, "all"), ulvo::InternalException);
    history.combineUndo(0, "all");
    EXPECT_EQ(history.rowCount(), 2);
    EXPECT_EQ(history.index(), 1);
    // The three steps had revisions 1 to 3; the combined entry carries that of the first.
    EXPECT_EQ(history.getRevision(), 1u);
    EXPECT_EQ(row(1), "all");
    history.undo();
    EXPECT_EQ(document.value, 0);
}

TEST_F(CommandHistoryTest, MacroMisuseAndUnbalancedScopesThrow)
{
    auto* macro = history.beginMacro("a");
    EXPECT_THROW(history.beginMacro(std::unique_ptr<ulvo::MacroCommand>(macro)), std::domain_error);
    EXPECT_TRUE(history.isMacroOpen());
    history.endMacro();
    EXPECT_THROW(history.endNotifyScope(), ulvo::InternalException);
}

TEST_F(CommandHistoryTest, ListenerRemovedDuringNotificationIsSkippedAndPruned)
{
    struct Remover : ulvo::UndoHandlerListener
    {
        ulvo::CommandHistory* history = nullptr;
        UndoHandlerListener* victim = nullptr;
        void onNotifyScopeBegin() override { history->removeListener(victim); }
        void onNotifyScopeEnd() override {}
    } remover;
    ScopeRecorder victim;
    remover.history = &history;
    remover.victim = &victim;
    history.addListener(&remover);
    history.addListener(&victim);
    // Registered twice on purpose: one removal has to silence both entries for the log to stay
    // empty.
    history.addListener(&victim);
    history.undo();
    EXPECT_TRUE(victim.events.empty());
    history.removeListener(&remover);
}

TEST(MacroCommandTest, TextAndMergeOfMacros)
{
    HistoryTestDocument document;
    ulvo::MacroCommand later;
    EXPECT_EQ(later.text(), "");
    later.add(std::make_unique<AddStep>(document, 2));
    ulvo::MacroCommand earlier;
    earlier.add(std::make_unique<AddStep>(document, 1));
    // The later macro takes in the earlier one's steps ahead of its own, which keeps the order in
    // which they were made. A plain step is refused below, as it is no macro.
    EXPECT_TRUE(later.mergeWith(earlier));
    EXPECT_EQ(later.text(), "Add 1, Add 2");
    AddStep plain(document, 5);
    EXPECT_FALSE(later.mergeWith(plain));
    // After the merge the front is the "Add 1" step that came from the other macro, and remove()
    // finds it by its address.
    const ulvo::Command* first = later.commands().front().get();
    later.remove(first);
    EXPECT_EQ(later.text(), "Add 2");
}

} // namespace
