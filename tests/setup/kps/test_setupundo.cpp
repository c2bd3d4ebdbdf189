/*
 * Tests how a SetupFile ties changes in its document to an undo history. Changes belong inside a
 * macro, opened with beginUndoMacro or by a SetupUndoScope, whose destructor closes what it opened
 * itself. The fixture changes the level of one channel and reads it back to see what undo and redo
 * restored. Other tests cover the way from an item to its setup or logger, and the listeners,
 * which hear of the outermost update and not of nested ones.
 */
#include "setup_item.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_brindlecopydata.h"
#include "ulvo_brindleitem.h"
#include "ulvo_commandhistory.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ryn::testing
{
namespace
{

constexpr std::uint16_t kVidLevel = 8034;

// A setup whose changes are recorded in its own history.
class SetupUndo : public ::testing::Test
{
protected:
    // The items are added before the history is attached, so building them needs no macro, leaves
    // no step and does not count as a modification. Attaching first would make these very calls
    // fail.
    SetupUndo()
    {
        m_logger = m_setup.createLoggerItem();
        m_channel = Brindle5::Item::appendItem(m_logger, 107);
        m_setup.attachUndoHandler(m_history);
    }

    void setLevel(std::uint16_t level) { BL5_setValue(m_channel, kVidLevel, &level, sizeof level); }
    // A channel starts without a level, and the initial 0 then stands for "not set"; tests expect
    // it after undoing the first change.
    std::uint16_t level() const
    {
        std::uint16_t value = 0;
        BL5_getValue(m_channel, kVidLevel, &value, sizeof value);
        return value;
    }

    // Declared before m_setup so that the history outlives the setup attached to it.
    ulvo::CommandHistory m_history;
    kps::SetupFile m_setup;
    BL5_Item m_logger = nullptr;
    BL5_Item m_channel = nullptr;
};

// Runs a function while the history undoes it.
class CallOnUndo : public ulvo::Command
{
public:
    explicit CallOnUndo(std::function<void()> call) : m_call(std::move(call)) {}
    void redo() override {}
    void undo() override { m_call(); }
    ulvo::String text() const override { return "call"; }

private:
    std::function<void()> m_call;
};

TEST_F(SetupUndo, ItemsFindTheirSetupOnlyInSetupDocuments)
{
    EXPECT_EQ(kps::SetupFile::fromItem(m_channel), &m_setup);
    EXPECT_EQ(kps::SetupFile::fromItem(BL5_getRoot(m_setup.handle())), &m_setup);
    EXPECT_EQ(kps::SetupFile::fromItem(nullptr), nullptr);

    // The same item type in a document without a setup: the type alone must not make fromItem find
    // one.
    Brindle5::Session plain;
    EXPECT_EQ(kps::SetupFile::fromItem(Brindle5::Item::appendItem(BL5_getRoot(plain.handle()), 33)), nullptr);
    // Copy data of a protected document marks its root with a client object of its own.
    BL5_Options options{};
    options.kind = 2;
    options.protection.kind = 3;
    options.protection.protectedForm = 1;
    BL5_Location location{};
    location.options = &options;
    Brindle5::Session source;
    Brindle5::Item::appendItem(BL5_getRoot(source.handle()), 33);
    // The size is asked for with the protection options already in place, since the buffer must
    // hold the protected form.
    std::vector<unsigned char> image(BL5_saveSize(source.handle(), &location));
    location.kind = BL5_LOCATION_MEMORY;
    location.size = image.size();
    location.data = image.data();
    ASSERT_EQ(source.save(location), BL5_OK);
    location.options = nullptr;
    ASSERT_EQ(source.open(location), BL5_OK);
    // Makes sure the reopened document really is protected; otherwise the copy below would not
    // have the foreign client object this case is about.
    ASSERT_EQ(BL5_fileType(source.handle()), BL5_FILE_TYPE_PROTECTED);
    Brindle5::Session copy;
    Brindle5::createCopyData(copy);
    ASSERT_TRUE(Brindle5::addToCopyData(copy, BL5_getItem(BL5_getRoot(source.handle()), 33, 0)));
    EXPECT_EQ(kps::SetupFile::fromItem(BL5_getItem(Brindle5::copyDataRoot(copy), 33, 0)), nullptr);

    // The setup refuses changes outside a macro, so adding and detaching need one even in a test
    // that is not about undo.
    m_setup.beginUndoMacro("Detach");
    const BL5_Item detached = Brindle5::Item::appendItem(m_logger, 107);
    BL5_detachItem(detached);
    m_setup.endUndoMacro();
    EXPECT_EQ(kps::SetupFile::fromItem(detached), nullptr);
}

TEST_F(SetupUndo, TheLoggerItemIsTheItemOrTheNearestLoggerAbove)
{
    m_setup.beginUndoMacro("Add");
    const BL5_Item inner = Brindle5::Item::appendItem(m_channel, 200);
    m_setup.endUndoMacro();
    EXPECT_EQ(kps::Item(inner).loggerItem().handle(), m_logger);
    EXPECT_EQ(kps::Item(m_channel).loggerItem().handle(), m_logger);
    EXPECT_EQ(kps::Item(m_logger).loggerItem().handle(), m_logger);
    // With no logger at or above the item, and for an item without a handle, the result is an
    // empty item and not an exception.
    EXPECT_EQ(kps::Item(BL5_getRoot(m_setup.handle())).loggerItem().handle(), nullptr);
    EXPECT_EQ(kps::Item().loggerItem().handle(), nullptr);
}

TEST_F(SetupUndo, AScopeClosesTheMacroItOpenedAndSettlesTheModifiedState)
{
    EXPECT_FALSE(m_setup.isModified());
    {
        kps::SetupUndoScope scope(&m_setup, "Set Level");
        EXPECT_TRUE(m_setup.isUndoMacroOpen());
        setLevel(3);
        setLevel(4);
    }
    EXPECT_FALSE(m_setup.isUndoMacroOpen());
    // Both calls of setLevel fall into one macro and make one step, so the single undo below takes
    // the level from 4 back to 0.
    ASSERT_EQ(m_history.count(), 1);
    // The history's model shows the first step at row 1, not at row 0.
    EXPECT_EQ(m_history.text(m_history.index(1, 0), ulvo::RoleText), "Set Level");
    EXPECT_TRUE(m_setup.isModified());
    {
        // The modified state is checked after this scope has ended, when undoing the sole step
        // must have brought it back to unmodified.
        kps::SetupUndoScope scope(&m_setup);
        m_history.undo();
    }
    EXPECT_EQ(level(), 0);
    EXPECT_FALSE(m_setup.isModified());
}

// The inner scope finds a macro open, so it neither opens nor closes one, and its change becomes
// part of "Outer". That is why one step results, and why the caller still has to end the macro.
TEST_F(SetupUndo, AScopeInsideAnOpenMacroLeavesItOpen)
{
    m_setup.beginUndoMacro("Outer");
    {
        kps::SetupUndoScope scope(&m_setup, "Inner");
        setLevel(5);
    }
    EXPECT_TRUE(m_setup.isUndoMacroOpen());
    m_setup.endUndoMacro();
    EXPECT_EQ(m_history.count(), 1);
}

TEST_F(SetupUndo, NoMacroBeginsWhileTheHistoryRunsItsSteps)
{
    std::string message;
    m_history.addCommand(std::make_unique<CallOnUndo>(
        [&]
        {
            // Caught inside the callback so that the exception does not travel through the
            // history's own undo; the text is copied because the exception object ends with the
            // handler.
            try
            {
                m_setup.beginUndoMacro("Set Level");
            }
            catch (const ulvo::InternalException& e)
            {
                message = e.what();
            }
        }));
    m_history.undo();
    EXPECT_EQ(message, "Undo is currently executing commands - cannot begin an undo macro");
}

TEST(SetupUndoScope, TheNewMacroRequestIsTakenOnce)
{
    // The request is a flag shared by all scopes, and taking it also clears it. The test leaves it
    // cleared for those that follow.
    EXPECT_FALSE(kps::SetupUndoScope::takeNewMacroRequest());
    kps::SetupUndoScope::requestNewMacro();
    EXPECT_TRUE(kps::SetupUndoScope::takeNewMacroRequest());
    EXPECT_FALSE(kps::SetupUndoScope::takeNewMacroRequest());
    kps::SetupUndoScope nothing(nullptr, "x");
    EXPECT_FALSE(nothing.hasOpenedMacro());
}

class CountingListener : public kps::SetupUpdateListener
{
public:
    void setupUpdateBegins() override { ++begun; }
    void setupUpdateEnds() override { ++ended; }
    int begun = 0;
    int ended = 0;
};

TEST_F(SetupUndo, NestedUpdatesTellListenersOnce)
{
    CountingListener listener;
    m_setup.addUpdateListener(&listener);
    // Adding the same listener twice must count once, or begun would reach 2 below.
    m_setup.addUpdateListener(&listener);
    m_setup.beginUpdate();
    m_setup.beginUpdate();
    // Two begins and one end leave the depth at 1, so the end is not announced until the next call
    // brings it to 0.
    m_setup.endUpdate();
    EXPECT_EQ(listener.begun, 1);
    EXPECT_EQ(listener.ended, 0);
    m_setup.endUpdate();
    EXPECT_EQ(listener.ended, 1);
    try
    {
        m_setup.endUpdate();
        ADD_FAILURE() << "an unbalanced end passed";
    }
    catch (const ulvo::InternalException& e)
    {
        EXPECT_STREQ(e.what(), "SetupModel beginInsert/endInsert mismatch");
    }
    // The listener lives on the test's stack and dies before m_setup, so it has to be taken off
    // the list first.
    m_setup.removeUpdateListener(&listener);
}

TEST_F(SetupUndo, ChangesOutsideAMacroAreRefusedExceptWhileUndoing)
{
    try
    {
        setLevel(1);
        ADD_FAILURE() << "a change outside any macro passed";
    }
    catch (const ulvo::InternalException& e)
    {
        EXPECT_STREQ(e.what(), "Active undo scope expected.");
    }
    // The refused change is made but cannot be undone.
    EXPECT_EQ(m_history.count(), 0);
    {
        kps::SetupUndoScope scope(&m_setup, "Set Level");
        setLevel(2);
    }
    // Undo writes to the document with no macro open, which is allowed while the history runs. It
    // returns to 1 and not to 0, because the refused change stayed in the document.
    EXPECT_NO_THROW(m_history.undo());
    EXPECT_EQ(level(), 1);
    EXPECT_NO_THROW(m_history.redo());
    EXPECT_EQ(level(), 2);
}

TEST_F(SetupUndo, AnImplicitScopeJoinsTheLastMacroOrClearsTheHistory)
{
    {
        kps::SetupUndoScope scope(&m_setup, "Set Level");
        setLevel(2);
    }
    {
        // Braces are needed here: with parentheses the line would declare a function taking a
        // parameter named m_channel.
        kps::SetupUndoScope implicit{kps::Item(m_channel)};
        setLevel(3);
    }
    // The change to 3 joined the step that set 2, so one undo takes both back.
    ASSERT_EQ(m_history.count(), 1);
    m_history.undo();
    EXPECT_EQ(level(), 0);

    // Nothing to join once the last step is undone: the scope's own changes cannot be undone.
    m_history.discardRedo();
    {
        kps::SetupUndoScope implicit{kps::Item(m_channel)};
        setLevel(4);
    }
    EXPECT_EQ(m_history.count(), 0);
    EXPECT_EQ(level(), 4);
}

// The macro is really opened, as the check inside shows, but it is dropped when it closes empty.
// The update that began with it must end as well, hence the depth of 0.
TEST_F(SetupUndo, ANamedScopeThatChangesNothingLeavesNoStep)
{
    {
        kps::SetupUndoScope scope(&m_setup, "Nothing");
        EXPECT_TRUE(m_setup.isUndoMacroOpen());
    }
    EXPECT_EQ(m_history.count(), 0);
    EXPECT_EQ(m_setup.updateDepth(), 0);
}

TEST_F(SetupUndo, BeginningAMacroWhileUndoingStartsNoUpdate)
{
    CountingListener listener;
    m_setup.addUpdateListener(&listener);
    // Starts at -1, a value no depth takes, so that a callback that never ran cannot pass for a
    // depth of 0.
    int depthInside = -1;
    m_history.addCommand(std::make_unique<CallOnUndo>(
        [&]
        {
            // The refusal has to come before the update begins: no matching end follows a failed
            // begin, so the depth would stay at 1 and listeners would wait for an end.
            EXPECT_THROW(m_setup.beginUndoMacro("Set Level"), ulvo::InternalException);
            depthInside = m_setup.updateDepth();
        }));
    m_history.undo();
    EXPECT_EQ(depthInside, 0);
    EXPECT_EQ(listener.begun, 0);
    m_setup.removeUpdateListener(&listener);
}

} // namespace
} // namespace ryn::testing
