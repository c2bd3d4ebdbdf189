// The function table editor: its copy of the table, the sorted result with the options, and
// spreadsheet copy and paste through a held clipboard.
#include "editor_fixture.h"

#include "setup_functiontableeditor.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <gtest/gtest.h>

namespace
{

using namespace ryn;
using namespace ryn::testing;
using ulvocom::Var;

// Takes pairs of raw and real value in any order, so a test can pass them unsorted and look at the
// order that table() returns.
ulvocom::FunctionTable tableOf(std::vector<std::pair<double, double>> rows)
{
    ulvocom::FunctionTable table;
    std::vector<FunctionTableEntry> entries;
    for (const auto& [raw, value] : rows)
        entries.push_back({Var::fromDouble(raw), Var::fromDouble(value)});
    table.setEntries(entries);
    return table;
}

// The table goes in through setTable() after construction, and table() reads the edited state
// back. TearDown() destroys the dialog first, since the frame is its parent and would otherwise
// delete it while the pointer still owns it.
class FunctionTableEditorTest : public EditorFixture
{
protected:
    void TearDown() override
    {
        dialog.reset();
        EditorFixture::TearDown();
    }
    void open(const ulvocom::FunctionTable& table)
    {
        dialog = std::make_unique<FunctionTableEditor>(frame);
        dialog->setClipboard(clipboard);
        dialog->setTable(table);
    }
    std::vector<double> raws(const ulvocom::FunctionTable& table)
    {
        std::vector<double> out;
        for (const FunctionTableEntry& entry : table.entries())
            out.push_back(entry.raw.toDouble());
        return out;
    }

    std::unique_ptr<FunctionTableEditor> dialog;
};

// The rows go in as 30, 10, 20 and come back as 10, 20, 30. The options are changed in the
// controls after setTable(), so the result can carry them only if table() reads the controls. The
// error value is typed as text and returned as the number -1.5.
TEST_F(FunctionTableEditorTest, TheTableComesBackSortedWithItsOptions)
{
    ulvocom::FunctionTable caller = tableOf({{30, 3}, {10, 1}, {20, 2}});
    caller.setErrorText(L"open");
    caller.setInterpolate(false);
    open(caller);
    EXPECT_FALSE(dialog->interpolateBox().GetValue());
    EXPECT_EQ(dialog->GetTitle(), L"Function Table Editor");
    EXPECT_EQ(dialog->rows().count(), 3);
    EXPECT_EQ(dialog->errorTextEdit().text(), L"open");
    dialog->interpolateBox().SetValue(true);
    dialog->signedBox().SetValue(true);
    dialog->errorValueEdit().setText(L"-1.5");
    const ulvo::RCPtr<ulvocom::FunctionTable> result = dialog->table();
    EXPECT_EQ(raws(*result), (std::vector<double>{10, 20, 30}));
    EXPECT_TRUE(result->interpolate());
    EXPECT_TRUE(result->isSigned());
    EXPECT_EQ(result->errorValue().toDouble(), -1.5);
    EXPECT_FALSE(caller.interpolate()) << "the caller's table is not touched";
    EXPECT_EQ(caller.errorValue().toDouble(), 0.0);
    dialog->Show();
    settle();
    saveShot(dialog.get(), "functiontableeditor.png");
}

// The copied text has no header and ends its lines in CRLF, and 2.0 / 3.0 is written with enough
// digits to read back as the same double.
TEST_F(FunctionTableEditorTest, CopiedRowsPasteBackAndBadBlocksChangeNothing)
{
    open(tableOf({{1, 0.1}, {2, 2.0 / 3.0}}));
    dialog->onCopy();
    ASSERT_TRUE(clipboard.held);
    EXPECT_EQ(*clipboard.held, L"1\t0.1\r\n2\t0.6666666666666666\r\n");
    // Kept aside because the loop below overwrites clipboard.held.
    const ulvo::String copied = *clipboard.held;

    open(tableOf({{5, 5}}));
    // The first block lacks a second column; the other has a good first line and a word in its
    // second.
    for (const wchar_t* bad : {L"1\r\n2\r\n", L"1\t2\n3\tnope\n"})
    {
        clipboard.held = ulvo::String(bad);
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        dialog->onPaste();
        EXPECT_EQ(dialog->rows().count(), 1) << ulvo::String(bad).utf8_string();
        EXPECT_FALSE(ulvo::gui::wx::msgbox::pendingMessage().empty());
    }
    // A good paste replaces the row 5, 5: appending would give three rows, not two.
    clipboard.held = copied;
    dialog->onPaste();
    ASSERT_EQ(dialog->rows().count(), 2);
    EXPECT_EQ(dialog->rows().element(1).real.toDouble(), 2.0 / 3.0);
}

} // namespace
