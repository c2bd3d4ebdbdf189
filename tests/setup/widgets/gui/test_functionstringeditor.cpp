/*
 * Drives the function string editor through its rows, grid, check box, menus and clipboard, and
 * checks what it hands back in result(). A test builds a FunctionString with entry(), range() and
 * table(), passes it to open(), acts on the dialog and then reads its rows or its result. The
 * fixture's clipboard object is handed to each dialog that open() makes, so text copied in one
 * dialog can be pasted into a second one in the same test. TearDown() has to destroy the dialog
 * before the base fixture tears down.
 */
#include "editor_fixture.h"

#include "setup_functionstringeditor.h"

#include "modal_answer_hook.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <memory>
#include <vector>

namespace ryn::testing
{
namespace
{

using ulvocom::FunctionString;
using ulvocom::Var;

// The second bound is a default Var. The copy test relies on it being written as 0 in a range
// based table.
FunctionStringEntry entry(double value, const wchar_t* text)
{
    return {Var::fromDouble(value), Var(), text};
}

// Both bounds are doubles, so tests can compare them exactly after a round trip through text.
FunctionStringEntry range(double low, double high, const wchar_t* text)
{
    return {Var::fromDouble(low), Var::fromDouble(high), text};
}

// The flag is set apart from the entries, so a range based table may also hold rows made by
// entry().
FunctionString table(std::vector<FunctionStringEntry> entries, bool rangeBased, const wchar_t* error = L"")
{
    FunctionString made;
    made.setEntries(std::move(entries));
    made.setRangeBased(rangeBased);
    made.setErrorText(error);
    return made;
}

// Holds one dialog at a time. Calling open() again replaces it, while the frame and the clipboard
// stay.
class FunctionStringEditorTest : public EditorFixture
{
protected:
    // Before the frame, which would take its child dialog with it.
    void TearDown() override
    {
        dialog.reset();
        EditorFixture::TearDown();
    }

    void open(const FunctionString& caller)
    {
        // The new dialog is built before the assignment deletes the old one, so both are children
        // of the frame for a moment.
        dialog = std::make_unique<FunctionStringEditor>(frame, caller);
        dialog->setClipboard(clipboard);
    }

    std::vector<ulvo::String> headers()
    {
        std::vector<ulvo::String> titles;
        // Reads the titles from the model and not from the grid, so the grid's column count needs
        // a check of its own.
        for (int column = 0; column < dialog->rows().columnCount(); ++column)
            titles.push_back(dialog->rows().columnHeaderText(column));
        return titles;
    }

    // As a click on the box does it.
    void clickRangeBox()
    {
        ulvo::gui::wx::CheckBox& box = dialog->rangeBox();
        // SetValue() changes a wxCheckBox without sending an event. The toggle is therefore
        // followed by a hand-made wxEVT_CHECKBOX with the box as its source and the new state, or
        // a handler bound to that event would not run.
        box.SetValue(!box.GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
        event.SetEventObject(&box);
        event.SetInt(box.GetValue());
        box.ProcessWindowEvent(event);
    }

    void selectRow(int row)
    {
        // One cell in column 0 is enough to make the row the one that the add and remove buttons
        // act on.
        dialog->gridEditor().setSelection(ulvo::ModelSelection(ulvo::ModelIndex(row, 0)));
    }

    std::vector<double> values()
    {
        // First bounds in the grid's present order, which may differ from the sorted order of
        // result().
        std::vector<double> read;
        for (const FunctionStringEntry& row : dialog->rows().elements())
            read.push_back(row.a.toDouble());
        return read;
    }

    std::unique_ptr<FunctionStringEditor> dialog;
};

// The upper bounds must survive while their column is hidden: the table is switched from ranges to
// values and back, and 10 and 20 have to come out again. A switch that cleared b along with the
// column would lose the user's numbers.
TEST_F(FunctionStringEditorTest, TheRangeFlagChoosesTheColumnsAndSwitchingKeepsTheUpperBounds)
{
    open(table({entry(1, L"On")}, false));
    EXPECT_EQ(headers(), (std::vector<ulvo::String>{L"Value", L"Text"}));
    EXPECT_FALSE(dialog->rangeBox().GetValue());

    open(table({range(0, 10, L"Low"), range(10, 20, L"High")}, true, L"Bad"));
    EXPECT_EQ(headers(), (std::vector<ulvo::String>{L"Min", L"Max", L"Text"}));
    EXPECT_TRUE(dialog->rangeBox().GetValue());
    // The grid is checked as well as the model, since it has to follow when the model changes its
    // number of columns.
    EXPECT_EQ(dialog->gridEditor().grid()->columnCount(), 3);
    EXPECT_EQ(dialog->errorTextEdit().text(), L"Bad");

    clickRangeBox();
    EXPECT_EQ(headers(), (std::vector<ulvo::String>{L"Value", L"Text"}));
    EXPECT_EQ(dialog->gridEditor().grid()->columnCount(), 2);
    clickRangeBox();
    const auto result = dialog->result();
    ASSERT_EQ(result->entries().size(), 2u);
    EXPECT_EQ(result->entries()[0].b.toDouble(), 10);
    EXPECT_EQ(result->entries()[1].b.toDouble(), 20);
    EXPECT_TRUE(result->isRangeBased());
}

// The cases cover both layouts, empty tables, which still give a header line, and integer Vars,
// which are written without a decimal point. An unset upper bound becomes 0, so entry(2, ...) in a
// range table gives 2, 0 and its text.
TEST_F(FunctionStringEditorTest, CopyWritesTheHeaderAndOneLinePerRowEndingInLineFeeds)
{
    struct Case
    {
        FunctionString table;
        const wchar_t* copied;
    };
    const Case cases[] = {
        {table({entry(0, L"Off"), entry(1.5, L"On")}, false), L"Value\tText\n0\tOff\n1.5\tOn\n"},
        {table({entry(2, L"Empty max"), range(3, 4, L"Hot Oil")}, true),
         L"Min\tMax\tText\n2\t0\tEmpty max\n3\t4\tHot Oil\n"},
        {table({}, false), L"Value\tText\n"},
        {table({}, true), L"Min\tMax\tText\n"},
        {table({{Var::fromSigned(-7, Var::kI16), Var(9, Var::kU8), L"int"}}, true),
         L"Min\tMax\tText\n-7\t9\tint\n"},
    };
    for (const Case& c : cases)
    {
        // The clipboard keeps its text from one case to the next, but no two expected texts are
        // equal, so a copy that did nothing would still fail.
        open(c.table);
        // As Ctrl+C sends it through the dialog's accelerators.
        wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
        dialog->ProcessWindowEvent(copy);
        ASSERT_TRUE(clipboard.held);
        EXPECT_EQ(*clipboard.held, ulvo::String(c.copied));
    }
}

// Bounds are compared with == after the trip through text, so the copied form needs enough digits
// to give back the same double, as for 1.0 / 3 or 1e-300. The texts include an empty one and one
// with outer and doubled spaces, which must not be trimmed.
TEST_F(FunctionStringEditorTest, CopiedRowsPasteBackAsTheSameDoublesAndTexts)
{
    const std::vector<double> numbers = {1234567.8, 0.1, 1e-300, -2.5e+20, 1.0 / 3, 123456789012345678.0};
    const wchar_t* const texts[] = {L"t", L"", L" two  words ", L"Hot Oil", L"x", L"y"};
    std::vector<FunctionStringEntry> entries;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        entries.push_back(range(numbers[i], numbers[i] * 2, texts[i]));
    open(table(entries, true));
    dialog->onCopy();
    // A second, empty dialog makes sure that the rows come from the clipboard and were not simply
    // there already.
    open(table({}, true));
    dialog->onPaste();
    const auto result = dialog->result();
    ASSERT_EQ(result->entries().size(), numbers.size()) << clipboard.held->ToStdString();
    // The result is sorted while the input is not: -2.5e+20 is fourth in numbers but the smallest.
    // Rows are therefore looked up by their first bound and not by index, which works because the
    // numbers all differ.
    for (const FunctionStringEntry& row : result->entries())
    {
        const auto original =
            std::find_if(entries.begin(), entries.end(),
                         [&](const FunctionStringEntry& e) { return e.a.toDouble() == row.a.toDouble(); });
        ASSERT_NE(original, entries.end()) << row.a.toDouble();
        EXPECT_EQ(row.b.toDouble(), original->b.toDouble());
        EXPECT_EQ(row.text, original->text);
    }
}

// Each case starts from the single row 7, so {7} means that the paste changed nothing. The first
// text has a header, CRLF line ends and descending rows, which arrive sorted as 1, 5. In the
// second, the line "end" refuses the two good lines before it. Blank text brings the message, but
// a clipboard holding nothing is passed over without one.
TEST_F(FunctionStringEditorTest, PasteFillsTheRowsOrLeavesThemWithTheMessage)
{
    const ulvo::String message = L"The clipboard does not appear to have compatible data";
    struct Case
    {
        std::optional<ulvo::String> clipboard;
        std::vector<double> values;
        bool message;
    };
    const Case cases[] = {
        {ulvo::String(L"Min\tMax\tText\r\n5\t6\tHigh\r\n1\t2\tLow\r\n"), {1, 5}, false},
        {ulvo::String(L"0\tOff\n1\tOn\nend\n"), {7}, true},
        {ulvo::String(L" \r\n\t "), {7}, true},
        {std::nullopt, {7}, false},
    };
    for (const Case& c : cases)
    {
        open(table({entry(7, L"Seven")}, false));
        clipboard.held = c.clipboard;
        // Has to be alive around onPaste(), and the pending message is read in the same scope.
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        dialog->onPaste();
        EXPECT_EQ(values(), c.values);
        EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage() == message, c.message);
    }
    // The range text filled the upper bounds, the dialog stays as it was.
    open(table({}, false));
    clipboard.held = ulvo::String(L"1\t2\tLow\n");
    dialog->onPaste();
    EXPECT_FALSE(dialog->rangeBox().GetValue());
    EXPECT_EQ(dialog->rows().element(0).b.toDouble(), 2);
    EXPECT_EQ(dialog->rows().element(0).text, L"Low");
}

// The placeholder is the index after the last row, 2 here, which the grid shows but the table does
// not contain. Like -1, it offers no delete.
TEST_F(FunctionStringEditorTest, TheCellMenuDeletesOnlyTableRowsAndInsertsBeforeOrAppends)
{
    open(table({entry(1, L"a"), entry(2, L"b")}, false));
    const int placeholder = dialog->rows().count();
    EXPECT_FALSE(dialog->makeCellMenu(placeholder)->IsEnabled(FunctionStringEditor::kDelete));
    EXPECT_FALSE(dialog->makeCellMenu(-1)->IsEnabled(FunctionStringEditor::kDelete));
    EXPECT_TRUE(dialog->makeCellMenu(1)->IsEnabled(FunctionStringEditor::kDelete));
    const std::unique_ptr<wxMenu> menu = dialog->makeCellMenu(0);
    EXPECT_EQ(menu->GetLabel(FunctionStringEditor::kCopy), L"Copy (excel friendly)\tCtrl+C");
    EXPECT_EQ(menu->GetLabel(FunctionStringEditor::kPaste), L"Paste\tCtrl+V");

    // Insert on the placeholder appends an undefined, empty row, giving a, b, blank. Insert on row
    // 0 then puts a blank before a, and the delete of row 0 takes it away again.
    dialog->runCellCommand(FunctionStringEditor::kInsert, placeholder);
    EXPECT_EQ(dialog->rows().count(), 3);
    EXPECT_TRUE(dialog->rows().element(2).text.empty());
    EXPECT_EQ(dialog->rows().element(2).a.type(), Var::kUndefined);
    dialog->runCellCommand(FunctionStringEditor::kInsert, 0);
    EXPECT_TRUE(dialog->rows().element(0).text.empty());
    dialog->runCellCommand(FunctionStringEditor::kDelete, 0);
    // With three rows the index after the last is 3, which is placeholder + 1. Deleting there must
    // do nothing, so the count stays 3.
    dialog->runCellCommand(FunctionStringEditor::kDelete, placeholder + 1);
    EXPECT_EQ(dialog->rows().count(), 3);
    EXPECT_EQ(dialog->rows().element(0).text, L"a");
}

// Remove without a selection leaves a, b alone, and add without one appends, giving a, b, blank.
// Removing row 1 leaves a, blank, and add with row 0 selected inserts before it, giving blank, a,
// blank.
TEST_F(FunctionStringEditorTest, AddAndRemoveWorkOnTheCurrentRow)
{
    open(table({entry(1, L"a"), entry(2, L"b")}, false));
    dialog->gridEditor().clearSelection();
    click(dialog->gridEditor().removeButton());
    EXPECT_EQ(dialog->rows().count(), 2);
    click(dialog->gridEditor().addButton());
    ASSERT_EQ(dialog->rows().count(), 3);
    EXPECT_TRUE(dialog->rows().element(2).text.empty());
    selectRow(1);
    click(dialog->gridEditor().removeButton());
    EXPECT_EQ(dialog->rows().element(1).text, L"");
    selectRow(0);
    click(dialog->gridEditor().addButton());
    EXPECT_EQ(dialog->rows().count(), 3);
    EXPECT_TRUE(dialog->rows().element(0).text.empty());
}

TEST_F(FunctionStringEditorTest, CellsTakeNumbersAndTheRowAfterTheLastAppends)
{
    open(table({entry(5, L"a")}, false));
    FunctionStringModel& rows = dialog->rows();
    // A text that is no number is refused with false, and the cell keeps its 5.
    EXPECT_FALSE(
        rows.setData(ulvo::ModelIndex(0, 0), ulvo::RoleDisplayValue, ulvo::Variant(ulvo::String(L"x"))));
    EXPECT_EQ(rows.element(0).a.toDouble(), 5);
    // The grid shows a model with one row more than the table. Writing to that extra row, index 1,
    // appends an entry, and the extra row moves on to index 2, which is why the editor is asked
    // for there.
    ulvo::Model* shown = dialog->gridEditor().grid()->model();
    ASSERT_EQ(shown->rowCount(), 2) << "the rows and the row for appending";
    EXPECT_TRUE(shown->setData(shown->index(1, 0), ulvo::RoleDisplayValue, ulvo::Variant(-3.5)));
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.element(1).a.type(), Var::kDouble);
    EXPECT_EQ(rows.element(1).a.toDouble(), -3.5);
    EXPECT_NE(rows.createEditor(frame, *shown, shown->index(2, 1), {}, nullptr), nullptr)
        << "the row for appending has an editor";
    runPosted();
}

// The sorting touches only what result() returns: 3, -1, 2 comes out as -1, 2, 3 while the rows
// stay put. The box starts unticked, so one click makes the flag true.
TEST_F(FunctionStringEditorTest, TheResultIsSortedAndCarriesTheErrorTextAndFlag)
{
    open(table({}, false, L"old"));
    for (const double value : {3.0, -1.0, 2.0})
        dialog->rows().append(entry(value, L"v"));
    dialog->errorTextEdit().setText(L"No match");
    clickRangeBox();
    const auto result = dialog->result();
    ASSERT_EQ(result->entries().size(), 3u);
    EXPECT_EQ(result->entries()[0].a.toDouble(), -1);
    EXPECT_EQ(result->entries()[2].a.toDouble(), 3);
    EXPECT_EQ(result->errorText(), L"No match");
    EXPECT_TRUE(result->isRangeBased());
    EXPECT_EQ(values(), (std::vector<double>{3, -1, 2})) << "the grid keeps its order";
}

TEST_F(FunctionStringEditorTest, EscapeInTheGridClearsItsSelectionAndKeepsTheDialogOpen)
{
    open(table({entry(1, L"a")}, false));
    dialog->Show();
    settle();
    selectRow(0);
    ASSERT_FALSE(dialog->gridEditor().selection().isEmpty());
    // Sent as wxEVT_CHAR_HOOK because a wxDialog takes Escape as its cancel key in that event. It
    // travels upwards from the grid, so it has to be consumed before it reaches the dialog;
    // clearing the selection and passing the event on would still close it.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(dialog->gridEditor().grid());
    dialog->gridEditor().grid()->GetEventHandler()->ProcessEvent(escape);
    EXPECT_TRUE(dialog->gridEditor().selection().isEmpty());
    EXPECT_TRUE(dialog->IsShown());
    dialog->Hide();
}

TEST_F(FunctionStringEditorTest, KeepsItsGeometryAndGridStateInTheUserSettings)
{
    open(table({range(0, 10, L"Low"), range(10, 20, L"High"), range(20, 1e6, L"Very high")}, true, L"None"));
    dialog->Show();
    settle();
    saveShot(dialog.get(), "function_string_editor.png");
    dialog->Hide();
    // The settings are read only after the dialog is destroyed, so the test holds whether they are
    // written on hiding or on destruction.
    dialog.reset();
    EXPECT_EQ(app.store().values.count(L"FunctionStringEditor/geometry"), 1u);
    EXPECT_EQ(app.store().values.count(L"FunctionStringEditor/grid"), 1u);
}

} // namespace
} // namespace ryn::testing
