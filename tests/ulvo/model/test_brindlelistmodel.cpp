/*
 * Checks a list model that shows the children of one item that have one type, and how it turns
 * edits reported by an undo hook into change notifications. A rename is announced at once for its
 * row when made on the GUI thread, while structural edits post one refresh of the whole list that
 * arrives when the event loop runs. The fixture therefore records notifications as text, and tests
 * run the loop before they judge what came or did not come.
 */
#include "ulvo_brindleitem.h"
#include "ulvo_brindlelistmodel.h"
#include "ulvo_messagedelegate.h"

#include "brindle_undo_fixture.h"
#include "console_app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using ulvo::BrindleListModel;
using ulvo::ModelIndex;
using ulvo::ModelSelection;

constexpr std::uint16_t kPageTid = 105;

// Writes down the change notifications a model sends: "all" or the rows of the selection.
class ListModelChanges
{
public:
    explicit ListModelChanges(ulvo::Model& model)
    {
        model.changedSignal().connect(
            [this](const ModelSelection& selection, const ulvo::Model*)
            {
                // Noted in a flag instead of asserted here, so a test can edit from a worker
                // thread and check the flag afterwards.
                if (!ulvo::detail::isGuiThread())
                    offGuiThread = true;
                // An empty selection stands for a change of the whole list. A change to row 1
                // alone is written as "rows 1".
                std::string line = selection.isEmpty() ? "all" : "rows";
                for (int row : selection.rows())
                    line += " " + std::to_string(row);
                lines.push_back(line);
            });
    }

    std::vector<std::string> lines;
    bool offGuiThread = false;
};

// A dash item with two pages (105) and one item of another type, listed by a model that listens to
// the session's undo hook.
class BrindleListModelTest : public ulvo::testing::BrindleUndoFixture
{
protected:
    static void SetUpTestSuite() { ulvo::testing::ensureConsoleApp(); }

    BrindleListModelTest()
    {
        // Built outside the recording, so the history is empty when a test starts and its step
        // counts cover only the test's own edits.
        unrecorded(
            [&]
            {
                dash = Brindle5::Item::appendItem(root(), 20);
                page1 = appendNamed(dash, kPageTid, u"Page 1");
                other = appendNamed(dash, 106, u"Not a page");
                page2 = appendNamed(dash, kPageTid, u"Page 2");
                elsewhere = appendNamed(Brindle5::Item::appendItem(root(), 20), kPageTid, u"Elsewhere");
            });
        model->setParent(dash, kPageTid);
        model->setUndo(&hook);
        // setParent announces a refresh itself, which would otherwise lead the expected lines of
        // each test.
        changes.lines.clear();
    }

    static BL5_Item appendNamed(BL5_Item parent, std::uint16_t tid, const char16_t* name)
    {
        BL5_Item item = Brindle5::Item::appendItem(parent, tid);
        BL5_setUtf16(item, 1002, name);
        return item;
    }

    std::string nameAt(int row) const
    {
        return model->text(model->index(row, 0), ulvo::RoleText).ToStdString();
    }

    // Runs the event loop long enough for posted refreshes to arrive.
    static void deliverPosted() { ulvo::testing::runEventLoopFor(std::chrono::milliseconds(30)); }

    BL5_Item dash, page1, other, page2, elsewhere;
    std::unique_ptr<BrindleListModel> model = std::make_unique<BrindleListModel>();
    // Declared after the model because its initializer connects to the model's signal.
    ListModelChanges changes{*model};
};

TEST_F(BrindleListModelTest, RowsAreTheNamedChildrenOfTheType)
{
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->columnCount(), 1);
    EXPECT_EQ(nameAt(0), "Page 1");
    EXPECT_EQ(nameAt(1), "Page 2");
    EXPECT_EQ(model->text(model->index(0, 0), ulvo::RoleToolTip), ulvo::String());
    EXPECT_EQ(model->itemAt(1), page2);
    EXPECT_EQ(model->itemAt(2), nullptr);
    EXPECT_EQ(model->itemAt(-1), nullptr);
    EXPECT_EQ(model->rowOf(page2), 1);
    EXPECT_EQ(model->indexOf(page2), model->index(1, 0));
    for (BL5_Item notListed : {other, elsewhere, static_cast<BL5_Item>(nullptr)})
    {
        EXPECT_EQ(model->rowOf(notListed), -1);
        EXPECT_FALSE(model->indexOf(notListed).isValid());
    }
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 0) << "a list has no child rows";

    // Detaching the parent empties the list although the pages still hang below it.
    unrecorded([&] { BL5_detachItem(dash); });
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(nameAt(0), "");
}

// Either half of the pair missing is enough: a null parent with a real type, then a real parent
// with type 0. The index is built by hand because there is no row to ask the model for.
TEST_F(BrindleListModelTest, WithoutParentOrTypeThereAreNoRows)
{
    for (auto [parent, tid] : {std::pair<BL5_Item, std::uint16_t>{nullptr, kPageTid}, {dash, 0}})
    {
        model->setParent(parent, tid);
        EXPECT_EQ(model->rowCount(), 0);
        EXPECT_EQ(model->itemAt(0), nullptr);
        EXPECT_EQ(model->rowOf(page1), -1);
        EXPECT_EQ(model->text(ModelIndex(0, 0), ulvo::RoleText), ulvo::String());
    }
    EXPECT_EQ(changes.lines, (std::vector<std::string>{"all", "all"})) << "setParent refreshes";
}

// The three unlisted edits differ from a listed rename in one respect each: the parent, the type
// or the value id.
TEST_F(BrindleListModelTest, RenamingAListedChildRefreshesOnlyItsRow)
{
    BL5_setUtf16(page2, 1002, u"Renamed");
    EXPECT_EQ(changes.lines, std::vector<std::string>{"rows 1"});
    EXPECT_EQ(nameAt(1), "Renamed");

    changes.lines.clear();
    BL5_setUtf16(elsewhere, 1002, u"Other parent");
    BL5_setUtf16(other, 1002, u"Other type");
    BL5_setUtf16(page1, 1004, u"Not the name");
    // Runs the loop before expecting silence, since a refresh that was wrongly posted would show
    // up only then.
    deliverPosted();
    EXPECT_TRUE(changes.lines.empty());

    // Four edits were recorded, and the rename was the first. The first three undos take back the
    // unlisted edits and add no line; the fourth restores "Page 2" and refreshes row 1.
    history.undo();
    history.undo();
    history.undo();
    history.undo();
    EXPECT_EQ(changes.lines, std::vector<std::string>{"rows 1"}) << "undoing the rename refreshes the row";
    EXPECT_EQ(nameAt(1), "Page 2");
}

// Three items are appended and taken away again before the loop runs, so both changes end in a
// single "all" and the count is back at 2.
TEST_F(BrindleListModelTest, StructuralChangesCoalesceIntoOneLaterRefresh)
{
    ASSERT_EQ(BL5_appendItems(dash, kPageTid, 3), BL5_OK);
    history.undo();
    EXPECT_TRUE(changes.lines.empty()) << "nothing before the GUI thread's loop runs";
    deliverPosted();
    EXPECT_EQ(changes.lines, std::vector<std::string>{"all"});
    EXPECT_EQ(model->rowCount(), 2);

    BL5_moveItem(page2, 0);
    deliverPosted();
    EXPECT_EQ(changes.lines, (std::vector<std::string>{"all", "all"}));
    EXPECT_EQ(nameAt(0), "Page 2");

    // Changes of other groups leave the list alone.
    BL5_appendItems(dash, 106, 1);
    BL5_deleteItem(elsewhere);
    deliverPosted();
    EXPECT_EQ(changes.lines.size(), 2u);

    // Giving a page another type takes it out of the listed group, which counts as a structural
    // change.
    BL5_changeTid(page1, 108);
    deliverPosted();
    EXPECT_EQ(changes.lines.size(), 3u);
    EXPECT_EQ(model->rowCount(), 1);
}

// The deletion has posted a refresh that is still waiting when the model is destroyed, so its
// delivery must not reach the model. The second deletion then checks that the hook has dropped it
// too; both are still recorded.
TEST_F(BrindleListModelTest, ARefreshArrivingAfterTheModelIsGoneDoesNothing)
{
    BL5_deleteItem(page1);
    model.reset();
    deliverPosted();
    EXPECT_TRUE(changes.lines.empty());
    BL5_deleteItem(page2);
    EXPECT_EQ(history.count(), 2) << "the hook no longer calls the destroyed model";
}

TEST_F(BrindleListModelTest, EditsFromAnotherThreadAreAnnouncedOnTheGuiThread)
{
    std::thread editor(
        [&]
        {
            BL5_setUtf16(page1, 1002, u"From a worker");
            BL5_deleteItem(page2);
        });
    // The worker is done before the first check, so the empty list shows that its edits were
    // queued for the GUI thread, not that they had yet to happen.
    editor.join();
    EXPECT_TRUE(changes.lines.empty());
    ulvo::testing::runEventLoopUntil([&] { return changes.lines.size() == 2; });
    EXPECT_EQ(changes.lines, (std::vector<std::string>{"rows 0", "all"}));
    EXPECT_FALSE(changes.offGuiThread);
}

// Without a hook the deletion goes unnoticed, and after the short-lived one is gone the model can
// be given another.
TEST_F(BrindleListModelTest, TheModelFollowsTheHookItIsGiven)
{
    model->setUndo(nullptr);
    BL5_deleteItem(page1);
    deliverPosted();
    EXPECT_TRUE(changes.lines.empty());

    {
        Brindle5::Undo shortLived;
        model->setUndo(&shortLived);
        EXPECT_EQ(model->undo(), &shortLived);
    }
    EXPECT_EQ(model->undo(), nullptr) << "a destroyed hook is forgotten";
    model->setUndo(&hook);
    BL5_deleteItem(page2);
    deliverPosted();
    EXPECT_EQ(changes.lines, std::vector<std::string>{"all"});
}

// With no event loop to post to, the refresh is made inside the edit. A second deletion checks
// that the first did not leave a refresh marked as pending, which would swallow later ones.
TEST_F(BrindleListModelTest, WithoutAnApplicationTheRefreshIsImmediate)
{
    ulvo::testing::WithoutApplication noApp;
    BL5_deleteItem(page1);
    EXPECT_EQ(changes.lines, std::vector<std::string>{"all"});
    BL5_deleteItem(page2);
    EXPECT_EQ(changes.lines.size(), 2u) << "nothing stays pending";
}

} // namespace
