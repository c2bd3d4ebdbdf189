/*
 * Tests the maths page's rows against the setup behind them. Changes go in through the page, its
 * buttons, a row item or the maths editor. They are then read back both as the grid shows them,
 * with shown or cell, and as the setup stores them, with library. The modified flag and the rows'
 * changed signal tell whether a change was reported and how often. Tests clear the flag before the
 * step they measure, which add does for rows it creates.
 */
#include "input_page_fixture.h"

#include "kvt_mathspage.h"

#include "maths_matheditor.h"

#include "ulvo_gui_wx_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ryn::testing
{
namespace
{

class MathsPageTest : public InputPageTest
{
protected:
    void SetUp() override
    {
        InputPageTest::SetUp();
        page = &open<SetupMathsPage>(30);
    }
    void add(std::initializer_list<const wchar_t*> names)
    {
        for (const wchar_t* name : names)
            page->insertMaths(page->rows().count())->setName(name);
        // Creating rows counts as a change, so the flag is cleared for the step under test.
        editor->setModified(false);
    }
    // The setup's maths library, in order, joined by commas.
    std::string library()
    {
        std::string text;
        // The library can hold channels beyond the page's own rows; those without the maths flag
        // and those flagged calculatedDistance are skipped.
        for (const LogChannelInfo::Ptr& channel : setup().file().mathLibrary().channels())
            if (channel->flags.maths && !channel->flags.calculatedDistance)
                text += (text.empty() ? "" : ",") + channel->name.utf8_string();
        return text;
    }
    // Reads the text of column 0, the name, from the rows' model, for comparison with library.
    std::string shown()
    {
        std::string text;
        for (int row = 0; row < page->rows().count(); ++row)
            text += (row ? "," : "") + cell(page->rows(), row, 0);
        return text;
    }
    // One index in column 0 stands for its row. The selection is built first and set in one call,
    // replacing the previous one.
    void selectRows(std::initializer_list<int> rows)
    {
        ulvo::ModelSelection selection;
        for (const int row : rows)
            selection.add(page->gridEditor().grid()->model()->index(row, 0, ulvo::ModelIndex::invalid));
        page->gridEditor().grid()->setSelection(selection);
    }

    SetupMathsPage* page = nullptr;
};

TEST_F(MathsPageTest, DefaultNamesFollowTheHighestNumberAfterThePrefix)
{
    EXPECT_EQ(page->defaultName(), L"Maths 1");
    // Numbers are compared as values, so 10 beats 2 and the next is 11. "maths 40" differs in case
    // and "x Maths 99" doesn't start with the prefix, so neither counts.
    add({L"Maths 2", L"Maths 10", L"maths 40", L"x Maths 99"});
    EXPECT_EQ(page->defaultName(), L"Maths 11");
    // The new channel takes the default name and goes to the end, here row 4.
    page->addMaths();
    EXPECT_EQ(page->rows().element(4)->name(), L"Maths 11");
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(library(), "Maths 2,Maths 10,maths 40,x Maths 99,Maths 11");
    EXPECT_EQ(headers(page->rows()), "Name|Script|Units|Format");
}

TEST_F(MathsPageTest, GapsAreNotFilled)
{
    // The highest number is 3, so the next name is Maths 4 although 2 is free.
    add({L"Maths 1", L"Maths 3"});
    EXPECT_EQ(page->defaultName(), L"Maths 4");
}

TEST_F(MathsPageTest, InsertingPlacesTheChannelInGridAndLibrary)
{
    add({L"A", L"B", L"C"});
    page->insertMaths(1)->setName(L"New");
    // A negative position is taken as the front. After the first insert the order is A, New, B, C;
    // this one puts First before A.
    page->insertMaths(-4)->setName(L"First");
    EXPECT_EQ(shown(), "First,A,New,B,C");
    EXPECT_EQ(library(), "First,A,New,B,C");
}

TEST_F(MathsPageTest, UpMovesRowsTwoAndFourTogetherAndDownStopsAtTheEnd)
{
    add({L"A", L"B", L"C", L"D", L"E", L"F"});
    // Indexes 1 and 3 are B and D. Each moves past its unselected neighbour, A and C, giving B, A,
    // D, C, E, F.
    selectRows({1, 3});
    page->gridEditor().upButton()->clicked();
    EXPECT_EQ(library(), "B,A,D,C,E,F");
    EXPECT_TRUE(editor->isModified());

    editor->setModified(false);
    // E and F already fill the last two rows. They must not swap with each other, and a move that
    // changes nothing must not mark the setup modified.
    selectRows({4, 5});
    page->gridEditor().downButton()->clicked();
    EXPECT_EQ(library(), "B,A,D,C,E,F");
    EXPECT_FALSE(editor->isModified());
}

TEST_F(MathsPageTest, RemovingTakesTheSelectedChannelsOutOfTheSetup)
{
    add({L"A", L"B", L"C"});
    // The selected rows aren't adjacent, so removing A must not shift the second removal from C to
    // another row.
    selectRows({0, 2});
    page->removeSelected();
    EXPECT_EQ(shown(), "B");
    EXPECT_EQ(library(), "B");
    EXPECT_EQ(page->itemCount(), 1);
}

TEST_F(MathsPageTest, RebuildKeepsTheItemsOfChannelsStillThere)
{
    add({L"A", L"B"});
    // Holding the pointer keeps the item alive, so an equal address after the rebuild means the
    // same item and not a new one in reused memory.
    const SetupMathsItemPtr kept = page->rows().element(1);
    // These edits go straight to the setup, and updateFromSetup brings them to the page. The
    // rename comes first because removing A moves B to index 0.
    setup().file().mathLibrary().channels()[1]->name = L"Renamed";
    setup().removeMaths(page->rows().element(0)->channel());
    page->updateFromSetup();
    ASSERT_EQ(page->rows().count(), 1);
    EXPECT_EQ(page->rows().element(0).get(), kept.get());
    EXPECT_EQ(cell(page->rows(), 0, 0), "Renamed");
}

TEST_F(MathsPageTest, ItemSettersNotifyOnChangeAndOncePerBracket)
{
    add({L"A"});
    SetupMathsItem& item = *page->rows().element(0);
    // Setting a value that is already there must stay silent for these setters.
    item.setName(L"A");
    item.setUnits(item.units());
    item.setRange(item.range().first, item.range().second);
    item.setAutoScale(item.autoScale());
    item.setResample(item.resample(), item.resampleRate());
    item.setFormat(item.format());
    EXPECT_FALSE(editor->isModified());
    // The script setter is the exception: it reports a change even when the text is the same.
    item.setScript(item.script());
    EXPECT_TRUE(editor->isModified());

    int refreshes = 0;
    page->rows().changedSignal().connect([&refreshes] { ++refreshes; });
    editor->setModified(false);
    // Brackets nest. After two begins, the first endChanges still leaves one open, so the setters
    // after it remain unreported; the second endChanges sends a single notification for the whole
    // group.
    item.beginChanges();
    item.beginChanges();
    item.setName(L"Speed");
    item.setUnits(ulvo::units::UnitID(L"km/h", L"speed"));
    item.endChanges();
    item.setRange(0, 300);
    item.setFormat(L"%.1f");
    item.setScript(L"a\nb");
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(refreshes, 0);
    item.endChanges();
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(item.channel()->script, L"a\nb");
    // The units column shows the unit alone, without the second UnitID part.
    EXPECT_EQ(cell(page->rows(), 0, 2), "km/h");
}

TEST_F(MathsPageTest, RowSettersIgnoreRowsOutsideTheModel)
{
    add({L"A"});
    // The model has one row, so 1 lies just past its end and -1 before its start. Both calls are
    // ignored without setting the flag.
    page->setRowName(1, L"B");
    page->setRowName(-1, L"B");
    EXPECT_FALSE(editor->isModified());
    page->setRowFormat(0, L"%.2f");
    EXPECT_EQ(cell(page->rows(), 0, 3), "%.2f");
    EXPECT_TRUE(editor->isModified());
}

TEST_F(MathsPageTest, TheMathsEditorWritesARowInOneNotification)
{
    add({L"A"});
    page->gridEditor().grid()->setSelection(
        ulvo::ModelSelection(page->gridEditor().grid()->model()->index(0, 0, ulvo::ModelIndex::invalid)));
    // F2 on the selected row opens the editor, which is then looked up by the item it edits.
    key(*page->gridEditor().grid(), WXK_F2);
    SetupMathsItem& item = *page->rows().element(0);
    MathEditor* dialog = MathEditor::findEditor(&item);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->name(), L"A");
    // Counting starts before the dialog's fields change, so the total of 1 covers typing and
    // applying together.
    int refreshes = 0;
    page->rows().changedSignal().connect([&refreshes] { ++refreshes; });
    dialog->setName(L"Speed");
    dialog->setScript(L"1 + 2");
    saveShot(dialog, "maths_editor.png");
    dialog->apply();
    EXPECT_EQ(item.name(), L"Speed");
    EXPECT_EQ(item.script(), L"1 + 2");
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(editor->isModified());
    // The dialog outlives apply, and editing the same row again must find it instead of opening a
    // second one.
    page->editRow(0);
    EXPECT_EQ(MathEditor::findEditor(&item), dialog);
    dialog->Destroy();
}

TEST_F(MathsPageTest, Screenshot)
{
    add({L"Speed", L"Gear"});
    // Script and units give those columns something to show in the picture.
    page->rows().element(0)->setScript(L"[Wheel Speed] * 3.6");
    page->rows().element(0)->setUnits(ulvo::units::UnitID(L"km/h", L"speed"));
    saveShot(page, "maths.png");
}

} // namespace
} // namespace ryn::testing
