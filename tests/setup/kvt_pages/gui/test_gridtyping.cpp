// The setup grids take typing as a spreadsheet does, through the display's own pointer and
// keyboard: a typed character opens the selected cell with it, Return commits and moves down, F2
// edits, Escape keeps the old value, and Ctrl+C and Ctrl+V of a grid's menu work from the keys.
#include "kvt_pages_fixture.h"

#include "kvt_outputspage.h"
#include "setup_bitstringeditor.h"
#include "views_unitselector.h"

#include "gui_pump.h"
#include "x_test_keyboard.h"
#include "x_test_pointer.h"

#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_textedit.h"

#include <algorithm>
#include <cctype>

namespace ryn::testing
{
namespace
{

using ulvo::testing::pumpGuiUntil;
using ulvo::testing::XTestKeyboard;
using ulvo::testing::XTestPointer;

class SetupGridTyping : public KvtPageTest
{
protected:
    void SetUp() override
    {
        KvtPageTest::SetUp();
        ASSERT_TRUE(XTestKeyboard::available());
    }
    void clickCell(ulvo::gui::wx::AbstractModelGrid& grid, int row, int column)
    {
        wxGetTopLevelParent(&grid)->Raise();
        grid.ensureCellVisible(row, column);
        settle();
        wxRect rect = grid.spanCellRect(row, column);
        rect.Offset(-grid.scrollPosition());
        const wxPoint at = grid.viewport()->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2);
        XTestPointer::moveTo(at.x, at.y);
        ASSERT_TRUE(pumpGuiUntil([&] { return wxGetMousePosition() == at; }));
        XTestPointer::press(1);
        XTestPointer::release(1);
        ASSERT_TRUE(pumpGuiUntil([&] { return grid.isCellSelected(row, column); }));
        settle();
    }
    static void type(const std::string& keys)
    {
        for (const char key : keys)
        {
            const std::string lower(1, static_cast<char>(std::tolower(static_cast<unsigned char>(key))));
            if (std::isupper(static_cast<unsigned char>(key)))
                XTestKeyboard::tapWith("Shift_L", lower.c_str());
            else
                XTestKeyboard::tap(lower.c_str());
        }
    }
    static ulvo::String editorText(ulvo::gui::wx::AbstractModelGrid& grid)
    {
        auto* edit = dynamic_cast<ulvo::gui::wx::TextEdit*>(grid.editor());
        return edit ? edit->text() : ulvo::String(L"(no editor)");
    }
};

TEST_F(SetupGridTyping, OutputNamesAreTypedIntoSelectedCellsOneBelowTheOther)
{
    SetupOutputsPage& page = this->page<SetupOutputsPage>(25);
    page.addOutput()->name = L"a";
    page.addOutput()->name = L"b";
    page.updateFromSetup();
    settle();
    ulvo::gui::wx::AbstractModelGrid& grid = *page.grid();
    ulvo::Model& shown = *grid.model();
    const int first = shown.rowCount() - 2;
    clickCell(grid, first, 1);
    ASSERT_EQ(grid.editor(), nullptr) << "a click on an unselected cell only selects it";

    type("oil");
    ASSERT_TRUE(pumpGuiUntil([&] { return editorText(grid) == L"oil"; })) << editorText(grid).utf8_string();
    XTestKeyboard::tap("Return");
    ASSERT_TRUE(pumpGuiUntil([&] { return cell(shown, first, 1) == "oil"; })) << cell(shown, first, 1);
    ASSERT_TRUE(pumpGuiUntil([&] { return grid.editor() == nullptr; }));
    EXPECT_TRUE(grid.isCellSelected(first + 1, 1)) << "Return moves down";

    // F2 opens the cell as it is; Escape leaves it so.
    XTestKeyboard::tap("F2");
    ASSERT_TRUE(pumpGuiUntil([&] { return editorText(grid) == L"b"; })) << editorText(grid).utf8_string();
    type("zz");
    XTestKeyboard::tap("Escape");
    ASSERT_TRUE(pumpGuiUntil([&] { return grid.editor() == nullptr; }));
    settle();
    EXPECT_EQ(cell(shown, first + 1, 1), "b");
    EXPECT_EQ(page.editor()->kvtSetup()->findOutput(L"oil") != nullptr, true);
}

TEST_F(SetupGridTyping, ControlCAndControlVOfTheCellMenuWorkFromTheKeys)
{
    HeldClipboard clipboard;
    BitStringEditor dialog(frame, {{1, 0x3, L"Low"}, {2, 0xC, L"High"}});
    dialog.setClipboard(clipboard);
    dialog.Show();
    settle();
    ulvo::gui::wx::AbstractModelGrid& grid = *dialog.gridEditor().grid();
    clickCell(grid, 0, 0);
    XTestKeyboard::tapWith("Control_L", "c");
    ASSERT_TRUE(pumpGuiUntil([&] { return clipboard.held.has_value(); })) << "Ctrl+C copied nothing";
    EXPECT_NE(clipboard.held->Find(L"High"), wxNOT_FOUND);
    EXPECT_EQ(grid.editor(), nullptr) << "a shortcut opens no cell";

    clipboard.held->Replace(L"High", L"Top");
    XTestKeyboard::tapWith("Control_L", "v");
    ASSERT_TRUE(pumpGuiUntil([&] { return cell(dialog.rows(), 1, 2) == "Top"; })) << cell(dialog.rows(), 1, 2);
    dialog.Hide();
}

// A unit is typed by its name and chosen from the pop-up as a user does; the cell then shows its
// symbol, never the identifier with its quantity.
TEST_F(SetupGridTyping, AUnitIsTypedByItsNameAndShownByItsSymbol)
{
    SetupOutputsPage& page = this->page<SetupOutputsPage>(25);
    page.addOutput()->name = L"oil temperature";
    page.updateFromSetup();
    settle();
    ulvo::gui::wx::AbstractModelGrid& grid = *page.grid();
    ulvo::Model& shown = *grid.model();
    const std::vector<std::string> headers = titles(shown);
    const int units = static_cast<int>(std::find(headers.begin(), headers.end(), "Units") - headers.begin());
    ASSERT_LT(units, shown.columnCount());
    const int row = shown.rowCount() - 1;
    clickCell(grid, row, units);

    // Typed at once, as a user types: the first key opens the cell, the others follow it.
    type("cel");
    ASSERT_TRUE(pumpGuiUntil([&] { return dynamic_cast<UnitSelector*>(grid.editor()) != nullptr; }));
    auto* selector = static_cast<UnitSelector*>(grid.editor());
    ASSERT_TRUE(pumpGuiUntil([&] { return selector->edit()->GetValue() == "cel"; }))
        << selector->edit()->GetValue().utf8_string();
    ASSERT_TRUE(pumpGuiUntil([&] { return selector->completionHandler().isPopupShown(); }));
    ulvo::gui::wx::AbstractModelGrid* offered = selector->completionHandler().popupGrid();
    std::vector<std::string> rows;
    for (int at = 0; at < offered->model()->rowCount(); ++at)
        rows.push_back(offered->cellText(at, 0).utf8_string());
    EXPECT_EQ(rows, (std::vector<std::string>{"", "Celsius [°C] (Temperature)",
                                              "Celsius [Δ°C] (Temperature Difference)"}));
    EXPECT_GT(selector->completionHandler().popupWindow()->GetSize().GetWidth(),
              offered->GetTextExtent(wxString::FromUTF8(rows.back())).GetWidth())
        << "the list is cut to the cell's width";
    saveShot(selector->completionHandler().popupWindow(), "unit_completions.png");
    XTestKeyboard::tap("Return");
    ASSERT_TRUE(pumpGuiUntil([&] { return cell(shown, row, units) == "°C"; })) << cell(shown, row, units);
    saveShot(&page, "unit_cell.png");
    EXPECT_EQ(page.editor()->kvtSetup()->findOutput(L"oil temperature")->units.toString(), "temperature:C");
}

// Return in a Units cell writes that row alone, whether the list of units is open or not, and a
// typed text that names a unit exactly is that unit, though other units begin with it.
TEST_F(SetupGridTyping, ReturnInAUnitsCellWritesItsRowOnlyAndAnExactNameWins)
{
    const struct
    {
        const char* typed;
        bool listOpen;
        const char* shown;
        const char* stored;
    } cases[] = {
        {"C", false, "°C", "temperature:C"},
        {"C", true, "°C", "temperature:C"},
        {"bar", true, "bar", "pressure:bar"},
    };
    // Two rows a case, the second below the one typed into.
    SetupOutputsPage& page = this->page<SetupOutputsPage>(25);
    for (std::size_t i = 0; i < 2 * std::size(cases); ++i)
        page.addOutput();
    page.updateFromSetup();
    settle();
    ulvo::gui::wx::AbstractModelGrid& grid = *page.grid();
    ulvo::Model& shown = *grid.model();
    const std::vector<std::string> headers = titles(shown);
    const int units = static_cast<int>(std::find(headers.begin(), headers.end(), "Units") - headers.begin());
    ASSERT_LT(units, shown.columnCount());
    int row = shown.rowCount() - 2 * static_cast<int>(std::size(cases));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.typed) + (c.listOpen ? ", list open" : ", list closed"));
        const LogChannelInfo& typedInto = *page.rows().element(row);
        const LogChannelInfo& below = *page.rows().element(row + 1);
        clickCell(grid, row, units);
        type(c.typed);
        ASSERT_TRUE(pumpGuiUntil([&] { return dynamic_cast<UnitSelector*>(grid.editor()) != nullptr; }));
        auto* selector = static_cast<UnitSelector*>(grid.editor());
        ASSERT_TRUE(pumpGuiUntil([&] { return selector->edit()->GetValue() == c.typed; }))
            << selector->edit()->GetValue().utf8_string();
        ASSERT_TRUE(pumpGuiUntil([&] { return selector->completionHandler().isPopupShown(); }));
        if (c.listOpen)
        {
            saveShot(selector->completionHandler().popupWindow(),
                     (std::string("unit_named_") + c.typed + ".png").c_str());
            // The list takes the first Return: the unit it highlights.
            XTestKeyboard::tap("Return");
            ASSERT_TRUE(pumpGuiUntil([&] { return !selector->completionHandler().isPopupShown(); }));
            EXPECT_EQ(cell(shown, row, units), c.shown);
        }
        else
        {
            // As the window's layout closes it while the grid places its editor: Return then
            // reaches the edit with the text as typed.
            selector->completionHandler().dismiss();
        }
        XTestKeyboard::tap("Return");
        ASSERT_TRUE(
            pumpGuiUntil([&] { return grid.editor() == nullptr && grid.isCellSelected(row + 1, units); }));
        settle();
        EXPECT_EQ(cell(shown, row, units), c.shown);
        EXPECT_EQ(typedInto.units.toString(), c.stored);
        EXPECT_EQ(cell(shown, row + 1, units), "") << "the row below is written too";
        EXPECT_FALSE(below.units.isSet());
        row += 2;
    }
}

} // namespace
} // namespace ryn::testing
