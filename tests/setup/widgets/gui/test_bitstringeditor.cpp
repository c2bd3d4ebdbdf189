#include "editor_fixture.h"

#include "setup_bitstringeditor.h"

#include "modal_answer_hook.h"

#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_modelproxysort.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <memory>
#include <string>
#include <vector>

namespace ryn::testing
{
namespace
{

using ulvo::gui::wx::msgbox::pendingMessage;
using ulvo::gui::wx::msgbox::SuppressMessageBoxes;

const ulvo::String kNotBitStrings = L"The clipboard does not appear to contain compatible data";
const ulvo::String kProblem = L"A problem occurred.";

class BitStringEditorTest : public EditorFixture
{
protected:
    void TearDown() override
    {
        dialog.reset();
        EditorFixture::TearDown();
    }

    void open(const std::vector<BitStringRow>& rows)
    {
        dialog = std::make_unique<BitStringEditor>(frame, rows);
        dialog->setClipboard(clipboard);
    }

    ulvo::String cell(int row, int column)
    {
        return dialog->rows().text(ulvo::ModelIndex(row, column), ulvo::RoleText);
    }

    // Typed into the cell's own edit and committed, as leaving the cell does.
    void type(int row, int column, const wchar_t* text)
    {
        ulvo::Model& shown = *dialog->gridEditor().grid()->model();
        wxWindow* editor = dialog->rows().createEditor(frame, shown, shown.index(row, column), {}, nullptr);
        auto* edit = dynamic_cast<ulvo::gui::wx::TextEdit*>(editor);
        ASSERT_NE(edit, nullptr);
        edit->Remove(0, edit->GetLastPosition());
        edit->WriteText(text);
        edit->commit();
        edit->Destroy();
        runPosted();
    }

    std::unique_ptr<BitStringEditor> dialog;
};

TEST_F(BitStringEditorTest, MasksShowInHexadecimalPaddedByTheirWidth)
{
    open({{1, 0x5, L"a"}, {2, 0x1234, L"b"}, {3, 0x12345, L"c"}, {4, 1ull << 32, L"d"}, {10, 0xFF, L"e"}});
    const wchar_t* const masks[] = {L"0x05", L"0x1234", L"0x00012345", L"0x0000000100000000", L"0xFF"};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(cell(row, 1), ulvo::String(masks[row])) << row;
    EXPECT_EQ(cell(4, 0), L"10");
    EXPECT_EQ(cell(4, 2), L"e");
    std::vector<ulvo::String> titles;
    for (int column = 0; column < 3; ++column)
        titles.push_back(dialog->rows().columnHeaderText(column));
    EXPECT_EQ(titles, (std::vector<ulvo::String>{L"Priority", L"Mask", L"String"}));
}

TEST_F(BitStringEditorTest, CopiedRowsPasteBackWithWideMasksAndTextsWithSpaces)
{
    const std::vector<BitStringRow> rows = {
        {7, 0xFFFF000000000001ull, L"  Two  spaces  "}, {65535, 0, L"<&> \"quoted\""}, {0, 1, L""}};
    open(rows);
    dialog->onCopy();
    ASSERT_TRUE(clipboard.held);
    EXPECT_NE(clipboard.held->Find(L"<bitstrings><item><p>7</p><m>18446462598732840961</m>"), wxNOT_FOUND)
        << clipboard.held->ToStdString();
    open({{1, 1, L"old"}});
    // As Ctrl+V sends it through the dialog's accelerators.
    wxCommandEvent paste(wxEVT_MENU, wxID_PASTE);
    dialog->ProcessWindowEvent(paste);
    ASSERT_EQ(dialog->rows().count(), 3);
    for (int row = 0; row < 3; ++row)
    {
        const BitStringRow& pasted = dialog->rows().element(row);
        EXPECT_EQ(pasted.priority, rows[row].priority) << row;
        EXPECT_EQ(pasted.mask, rows[row].mask) << row;
        EXPECT_EQ(pasted.text, rows[row].text) << row;
    }
}

TEST_F(BitStringEditorTest, PastedArchivesFillTheRowsOrLeaveThemWithAMessage)
{
    struct Case
    {
        const char* name;
        const wchar_t* text;
        std::vector<std::uint64_t> masks;
        const ulvo::String* message;
    };
    const Case cases[] = {
        {"no bitstrings", L"<other><item><m>1</m></item></other>", {9}, &kNotBitStrings},
        {"empty bitstrings", L"<bitstrings/>", {}, nullptr},
        {"m missing and hex",
         L"<bitstrings><item><p>1</p></item><item><m>0xFF</m></item></bitstrings>",
         {0, 255},
         nullptr},
        {"other number forms",
         L"<bitstrings><item><m>$10</m></item><item><m>0b101</m></item><item><m></m></item>"
         L"</bitstrings>",
         {16, 5, 0},
         nullptr},
        {"m no number", L"<bitstrings><item><m>lots</m></item></bitstrings>", {9}, &kProblem},
        {"p beyond 16 bits", L"<bitstrings><item><p>70000</p></item></bitstrings>", {9}, &kProblem},
        {"not XML", L"<bitstrings><item><m>1</m></item>", {9}, &kProblem},
        {"plain text", L"0\tOff", {9}, &kProblem},
        {"entities are not declared",
         L"<!DOCTYPE bitstrings [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         L"<bitstrings><item><s>&x;</s></item></bitstrings>",
         {9},
         &kProblem},
    };
    for (const Case& c : cases)
    {
        open({{1, 9, L"nine"}});
        clipboard.held = ulvo::String(c.text);
        SuppressMessageBoxes quiet;
        dialog->onPaste();
        std::vector<std::uint64_t> masks;
        for (const BitStringRow& row : dialog->rows().elements())
            masks.push_back(row.mask);
        EXPECT_EQ(masks, c.masks) << c.name;
        EXPECT_EQ(pendingMessage(), c.message ? *c.message : ulvo::String()) << c.name;
    }
}

TEST_F(BitStringEditorTest, PastesBeyondTheSizeOrRowLimitAreRefused)
{
    const ulvo::String big = L"<bitstrings><item><s>" + ulvo::String(std::wstring(2 * 1024 * 1024, L'x')) +
                             L"</s></item></bitstrings>";
    ulvo::String manyRows = L"<bitstrings>";
    for (std::size_t i = 0; i <= BitStringEditor::kMaxPasteRows; ++i)
        manyRows += L"<item/>";
    manyRows += L"</bitstrings>";
    const ulvo::String many = manyRows;
    for (const ulvo::String* text : {&big, &many})
    {
        open({{1, 9, L"nine"}});
        clipboard.held = *text;
        SuppressMessageBoxes quiet;
        dialog->onPaste();
        ASSERT_EQ(dialog->rows().count(), 1);
        EXPECT_EQ(dialog->rows().element(0).text, L"nine");
        EXPECT_EQ(pendingMessage(), kNotBitStrings);
    }
}

TEST_F(BitStringEditorTest, TypedCellsTakeWhatReadsAndKeepTheRestUnchanged)
{
    open({{5, 0x10, L"a"}});
    struct Case
    {
        int column;
        const wchar_t* typed;
        std::uint16_t priority;
        std::uint64_t mask;
    };
    const Case cases[] = {
        {1, L"0x1FFFFFFFF", 5, 0x10},      {1, L"0x80", 5, 128},
        {1, L"0xFFFFFFFF", 5, 0xFFFFFFFF}, {0, L"70000", 5, 0xFFFFFFFF},
        {0, L"65535", 65535, 0xFFFFFFFF},  {0, L"", 65535, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
    {
        type(0, c.column, c.typed);
        EXPECT_EQ(dialog->rows().element(0).priority, c.priority) << ulvo::String(c.typed);
        EXPECT_EQ(dialog->rows().element(0).mask, c.mask) << ulvo::String(c.typed);
    }
    type(0, 2, L"Engine on");
    EXPECT_EQ(dialog->rows().element(0).text, L"Engine on");
    EXPECT_FALSE(dialog->rows().setData(ulvo::ModelIndex(0, 2), ulvo::RoleDisplayValue, ulvo::Variant(1)));
}

TEST_F(BitStringEditorTest, SortsByTextFindsByPriorityAndGivesTheListInGridOrder)
{
    open({{9, 0x0F, L"nine"}, {10, 0x100, L"ten"}, {10, 0x3, L"ten again"}});
    ulvo::ModelProxySort sorted;
    sorted.setSourceModel(&dialog->rows());
    sorted.setSortPolicy(&dialog->rows());
    sorted.setSort(0, ulvo::ModelSortMode::Ascending);
    EXPECT_EQ(sorted.text(sorted.index(0, 0), ulvo::RoleText), L"10");
    EXPECT_EQ(sorted.text(sorted.index(2, 0), ulvo::RoleText), L"9");
    sorted.setSort(1, ulvo::ModelSortMode::Ascending);
    EXPECT_EQ(sorted.text(sorted.index(0, 1), ulvo::RoleText), L"0x0100") << "before 0x03 and 0x0F as texts";

    EXPECT_EQ(dialog->rows().find(L"10", ulvo::RoleText, true).row(), 1);
    EXPECT_FALSE(dialog->rows().find(L"11", ulvo::RoleText, true).isValid());

    ulvo::BitString list;
    list.setMask(0xFFFF);
    dialog->result(list);
    ASSERT_EQ(list.items().size(), 3u);
    EXPECT_EQ(list.items()[0].text, L"nine");
    EXPECT_EQ(list.mask(), 0xFFFFu);
    // Lowest priority first, the first of equal priorities first; all of a mask's bits set.
    struct Lookup
    {
        std::uint64_t value;
        const wchar_t* text;
    };
    for (const Lookup& lookup :
         {Lookup{0x10F, L"nine"}, Lookup{0x103, L"ten"}, Lookup{0x3, L"ten again"}, Lookup{0x4, nullptr}})
    {
        const std::optional<ulvo::String> found = list.find(lookup.value);
        EXPECT_EQ(found.has_value(), lookup.text != nullptr) << lookup.value;
        if (found && lookup.text)
        {
            EXPECT_EQ(*found, ulvo::String(lookup.text)) << lookup.value;
        }
    }
    list.setMatchOnValue(true);
    EXPECT_EQ(list.find(0x3).value_or(L"none"), L"ten again");
    EXPECT_FALSE(list.find(0x7).has_value());
    EXPECT_EQ(list.find(0x10003).value_or(L"none"), L"ten again") << "the list's mask applies first";
}

TEST_F(BitStringEditorTest, AddRemoveAndTheCellMenuWorkOnRowsOfTheTable)
{
    open({{1, 1, L"a"}, {2, 2, L"b"}});
    dialog->gridEditor().clearSelection();
    click(dialog->gridEditor().removeButton());
    EXPECT_EQ(dialog->rows().count(), 2);
    click(dialog->gridEditor().addButton());
    ASSERT_EQ(dialog->rows().count(), 3);
    EXPECT_EQ(dialog->rows().element(2).priority, 0);
    dialog->gridEditor().setSelection(ulvo::ModelSelection(ulvo::ModelIndex(0, 0)));
    click(dialog->gridEditor().removeButton());
    EXPECT_EQ(dialog->rows().element(0).text, L"b");
    EXPECT_FALSE(dialog->makeCellMenu(-1)->IsEnabled(BitStringEditor::kDelete));
    EXPECT_TRUE(dialog->makeCellMenu(0)->IsEnabled(BitStringEditor::kDelete));
    dialog->runCellCommand(BitStringEditor::kInsert, 0);
    EXPECT_EQ(dialog->rows().count(), 3);
    EXPECT_TRUE(dialog->rows().element(0).text.empty());
    dialog->Show();
    settle();
    saveShot(dialog.get(), "bit_string_editor.png");
    dialog->Hide();
}

} // namespace
} // namespace ryn::testing
