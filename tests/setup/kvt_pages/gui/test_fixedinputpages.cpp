/*
 * Drives the analogue, speed and internal input pages through their setters and through the grid's
 * own editors, keys and presses, then checks the stored channel fields, the cell texts and the
 * modified mark. Each page fixture runs the base SetUp first and then open(), which builds the
 * page on a new setup of logger type 3 or 30, sets the shared editor pointer and clears the
 * modified mark. Tests either change a channel's raw fields and read the cell, or act on the page
 * and read the fields back.
 */
#include "input_page_fixture.h"

#include "kvt_analogueinputspage.h"
#include "kvt_internalinputspage.h"
#include "kvt_internalinputsrk3page.h"
#include "kvt_speedinputspage.h"

#include "ulvo_gui_wx_comboboxnative.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_numberedits.h"

#include <gtest/gtest.h>

namespace ryn::testing
{
namespace
{

using ulvo::gui::wx::DataBoundComboBox;

// Rows of the RK99's analogue table: 0-7 plain, 8-15 with a pull-up, 16-23 with a wiring choice.
constexpr int kPlain = 0;
constexpr int kPullUp = 8;
constexpr int kWiring = 16;

class AnaloguePageTest : public InputPageTest
{
protected:
    void SetUp() override
    {
        InputPageTest::SetUp();
        page = &open<SetupAnalogueInputsPage>(3);
    }
    LogChannelInfo& input(int row) { return *page->rows().element(row); }
    ulvo::gui::wx::AbstractModelGrid& grid() { return *page->gridEditor().grid(); }

    SetupAnalogueInputsPage* page = nullptr;
};

TEST_F(AnaloguePageTest, ListsTheTableWithModesAndComCodes)
{
    ASSERT_EQ(page->rows().count(), static_cast<int>(setup().analogueInputs().count()));
    // Compares pointers: the page lists the setup's own channels, not copies, so an edit in a row
    // reaches the setup directly.
    EXPECT_EQ(page->rows().element(0), setup().analogueInputs().element(0));
    EXPECT_EQ(headers(page->rows()), "Name|Pull Ups / Mode|ComCode");
    EXPECT_EQ(page->itemCount(), page->rows().count());
    // Written straight into the channel without a rebuild; the cell text has to follow the stored
    // byte the next time it is read.
    input(kWiring + 1).sourceByte = 1;
    const struct
    {
        int row;
        const char* mode;
    } rows[] = {{kPlain, "-"}, {kPullUp, ""}, {kWiring, "Diff"}, {kWiring + 1, "S/E"}};
    for (const auto& r : rows)
        EXPECT_EQ(cell(page->rows(), r.row, 1), r.mode) << r.row;
    input(0).comcode = 0;
    EXPECT_EQ(cell(page->rows(), 0, 2), "0x0000");
    input(0).comcode = 43981;
    EXPECT_EQ(cell(page->rows(), 0, 2), "0xABCD");
}

TEST_F(AnaloguePageTest, ComCodeTextsStoreTheirLowSixteenBitsOrNothing)
{
    // Texts are read as hexadecimal, with or without 0x. 12345 is 0x12345, of which the low
    // sixteen bits, 0x2345, are kept. Text with no number leaves the 0x77 set before each case and
    // does not mark the setup.
    const struct
    {
        const wchar_t* text;
        std::uint16_t stored;
        bool modified;
    } cases[] = {{L"1a2b", 0x1A2B, true},
                 {L"12345", 0x2345, true},
                 {L"0xBEEF", 0xBEEF, true},
                 {L"xyz", 0x0077, false},
                 {L"", 0x0077, false}};
    for (const auto& c : cases)
    {
        input(0).comcode = 0x77;
        editor->setModified(false);
        page->setRowComCode(0, c.text);
        EXPECT_EQ(input(0).comcode, c.stored) << ulvo::String(c.text).utf8_string();
        EXPECT_EQ(editor->isModified(), c.modified) << ulvo::String(c.text).utf8_string();
    }
    // The row count is one past the last row. The last case left the mark cleared, so a stray
    // write would show here.
    page->setRowComCode(page->rows().count(), L"12");
    EXPECT_FALSE(editor->isModified());
}

TEST_F(AnaloguePageTest, ComCodeEditedInItsCellEditorAndPageDownStaysOnTheLastRow)
{
    auto* code = dynamic_cast<ulvo::gui::wx::UIntEdit*>(edit(grid(), 2, 2));
    ASSERT_NE(code, nullptr);
    code->Remove(0, code->GetLastPosition());
    code->WriteText(L"1a2b");
    code->commit();
    EXPECT_EQ(input(2).comcode, 0x1A2B);
    EXPECT_TRUE(editor->isModified());
    const int last = page->rows().count() - 1;
    wxWindow* onLast = edit(grid(), last, 0);
    ASSERT_NE(onLast, nullptr);
    // Sent to the cell editor, which has the keyboard while a cell is edited, not to the viewport.
    keyIn(onLast, WXK_PAGEDOWN);
    EXPECT_EQ(grid().editRow(), last);
    // Asks the grid for its editor again, since the key before may have replaced it. Page Up moves
    // a single row and stays in the column.
    keyIn(grid().editor(), WXK_PAGEUP);
    EXPECT_EQ(grid().editRow(), last - 1);
    EXPECT_EQ(grid().editColumn(), 0);
}

TEST_F(AnaloguePageTest, PullUpAndWiringToggleByTheirRules)
{
    // Any non-zero byte counts as on: 4 goes to 0, where flipping bit 0 alone would give 5. The
    // next toggle stores 1.
    input(kPullUp).sourceByte = 4;
    page->toggleCell(kPullUp, 1, std::nullopt);
    EXPECT_EQ(input(kPullUp).sourceByte, 0);
    page->toggleCell(kPullUp, 1, std::nullopt);
    EXPECT_EQ(input(kPullUp).sourceByte, 1);

    // The wiring choice follows the same rule from the keyboard: 2 goes to 0, shown as Diff, and
    // the next Space gives S/E.
    input(kWiring).sourceByte = 2;
    grid().setSelection(ulvo::ModelSelection(page->rows().index(kWiring, 1, ulvo::ModelIndex::invalid)));
    key(grid(), WXK_SPACE);
    EXPECT_EQ(input(kWiring).sourceByte, 0);
    EXPECT_EQ(cell(page->rows(), kWiring, 1), "Diff");
    key(grid(), WXK_SPACE);
    EXPECT_EQ(cell(page->rows(), kWiring, 1), "S/E");

    // An input with both bits ignores a click on its box but toggles by key.
    input(kWiring).flags.sourceFlag12 = 1;
    const wxRect box = grid().cellRect(kWiring, 1);
    // A position stands for a click and nullopt for a key. The byte keeps the 1 that the second
    // Space stored.
    page->toggleCell(kWiring, 1, box.GetPosition() + box.GetSize() / 2);
    EXPECT_EQ(input(kWiring).sourceByte, 1);

    editor->setModified(false);
    const std::uint8_t before = input(kPlain).sourceByte;
    page->toggleCell(kPlain, 1, std::nullopt);
    EXPECT_EQ(input(kPlain).sourceByte, before);
    EXPECT_FALSE(editor->isModified());
    // Neither a plain nor a pull-up row opens an editor in the mode column; a pull-up is changed
    // by toggling alone.
    EXPECT_EQ(edit(grid(), kPlain, 1), nullptr);
    EXPECT_EQ(edit(grid(), kPullUp, 1), nullptr);
}

TEST_F(AnaloguePageTest, AClickTogglesAPullUpOnlyInsideItsBox)
{
    input(kPullUp).sourceByte = 0;
    const wxRect rect = grid().cellRect(kPullUp, 1);
    // One pixel in from the cell's corner is inside the cell but outside the box, so nothing
    // changes.
    page->toggleCell(kPullUp, 1, rect.GetPosition() + wxPoint(1, 1));
    EXPECT_EQ(input(kPullUp).sourceByte, 0);
    // A press in the middle of the cell, as the grid reports it.
    ulvo::gui::wx::GridCellEvent press;
    press.row = kPullUp;
    press.column = 1;
    press.position = rect.GetPosition() + rect.GetSize() / 2;
    grid().cellMouseDown(press);
    // The toggle may come through a posted call, so the queue is run before the byte is read.
    runPosted();
    EXPECT_EQ(input(kPullUp).sourceByte, 1);
    EXPECT_TRUE(editor->isModified());
}

TEST_F(AnaloguePageTest, WiringBoxOpensOnTheStoredModeAndWritesTheChoice)
{
    input(kWiring).sourceByte = 1;
    auto* box = dynamic_cast<DataBoundComboBox<std::uint8_t>*>(edit(grid(), kWiring, 1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSelection(), 1);
    box->SetSelection(0);
    // Called by hand with the newly selected value, to stand for the user's choice in the box.
    box->dataChanged(box->value());
    EXPECT_EQ(input(kWiring).sourceByte, 0);
    // Once the input lost its wiring choice, the value is refused.
    input(kWiring).flags.sourceFlag13 = 0;
    // Tries 1 while 0 is stored, so a write that slipped through would be seen.
    page->setRowWiring(kWiring, 1);
    EXPECT_EQ(input(kWiring).sourceByte, 0);
}

TEST_F(AnaloguePageTest, RebuildingConnectsTheTableOnceAndGridStateRoundTrips)
{
    int announced = 0;
    setup().analogueInputs().changedSignal().connect([&announced] { ++announced; });
    // Rebuilds twice more: if each rebuild connected the table again, the single rename below
    // would be announced more than once.
    page->updateFromSetup();
    page->updateFromSetup();
    announced = 0;
    page->setRowName(0, L"Oil");
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(setup().analogueInputs().element(0)->name, L"Oil");

    grid().setColWidth(0, 222.0f);
    page->saveState();
    // A different width in between, so that 222 can only come back from the saved state.
    grid().setColWidth(0, 50.0f);
    page->loadState();
    EXPECT_EQ(grid().columnAxis()->itemSize(0), 222);
}

class SpeedPageTest : public InputPageTest
{
protected:
    void SetUp() override
    {
        InputPageTest::SetUp();
        page = &open<SetupSpeedInputsPage>(3);
    }
    LogChannelInfo& input(int row) { return *page->rows().element(row); }

    SetupSpeedInputsPage* page = nullptr;
};

TEST_F(SpeedPageTest, SettersWriteTheirBitsAndMarkTheSetupModified)
{
    ASSERT_GT(page->rows().count(), 0);
    EXPECT_EQ(headers(page->rows()), "Name|Type|Metres/Pulse|Pulse Count|ComCode");
    // The fields share one word. 1.5 is held to the largest value, 0.996 (255/256), which turns
    // bits 8 to 15 from 00 to FF. Pulse code 2, shifted up five bits, is 0x40 and turns the low
    // byte 1F into 5F. The upper half and the low five bits stay as they were.
    input(0).address = 0xFFFF001Fu;
    editor->setModified(false);
    page->setRowMetresPerPulse(0, 1.5);
    EXPECT_EQ(cell(page->rows(), 0, 2), "0.996");
    EXPECT_TRUE(editor->isModified());
    page->setRowPulseCountCode(0, 2);
    EXPECT_EQ(input(0).address, 0xFFFFFF5Fu);
    // The cell shows the count that the code stands for, not the code: 2 reads as 5.
    EXPECT_EQ(cell(page->rows(), 0, 3), "5");
    page->setRowType(0, 9);
    EXPECT_EQ(cell(page->rows(), 0, 1), "PWM %");
}

TEST_F(SpeedPageTest, AnUnnamedTypeOpensItsBoxWithNothingSelected)
{
    // Kind 3 has no name in the list, so the cell shows a dash and the box still offers its four
    // choices without picking one for the user.
    input(0).sourceKind = 3;
    EXPECT_EQ(cell(page->rows(), 0, 1), "-");
    auto* box = dynamic_cast<DataBoundComboBox<std::uint16_t>*>(edit(*page->gridEditor().grid(), 0, 1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(box->GetCount(), 4u);
}

TEST_F(InputPageTest, InternalPageShowsComCodesOnTheRk99Only)
{
    EXPECT_EQ(headers(open<SetupInternalInputsPage>(3).rows()), "Name|ComCode");
    EXPECT_EQ(headers(open<SetupInternalInputsPage>(30).rows()), "Name");
}

class Rk3InputPageTest : public InputPageTest
{
protected:
    void SetUp() override
    {
        InputPageTest::SetUp();
        page = &open<SetupInternalInputsRK3Page>(30);
    }
    // Finds a row by its channel name, so the tests do not depend on the table's order. An unknown
    // name records a failure and returns -1, but ADD_FAILURE does not end the test.
    int rowNamed(const wchar_t* name)
    {
        for (int row = 0; row < page->rows().count(); ++row)
            if (page->rows().element(row)->name == name)
                return row;
        ADD_FAILURE() << ulvo::String(name).utf8_string();
        return -1;
    }
    LogChannelInfo& input(int row) { return *page->rows().element(row); }
    ulvo::gui::wx::AbstractModelGrid& grid() { return *page->gridEditor().grid(); }
    void select(int row, int column)
    {
        grid().setSelection(ulvo::ModelSelection(page->rows().index(row, column, ulvo::ModelIndex::invalid)));
    }

    SetupInternalInputsRK3Page* page = nullptr;
};

TEST_F(Rk3InputPageTest, ModesAndPullUpFollowTheInputKind)
{
    const int speed = rowNamed(L"Analogue 1");
    // Bit 0 is the pull-up and bit 1 the Speed mode. Choosing entry 0 clears bit 1 only, 0x03 to
    // 0x01, and the pull-up toggle then clears bit 0.
    input(speed).sourceByte = 0x03;
    EXPECT_EQ(cell(page->rows(), speed, 1), "Speed");
    auto* box = dynamic_cast<ulvo::gui::wx::ComboBoxNative*>(edit(grid(), speed, 1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSelection(), 1);
    box->indexChanged(0);
    EXPECT_EQ(input(speed).sourceByte, 0x01);
    grid().closeEditor(ulvo::CloseEditorAction::Cancel);
    const wxRect rect = grid().cellRect(speed, 2);
    page->togglePullup(speed, 2, rect.GetPosition() + rect.GetSize() / 2);
    EXPECT_EQ(input(speed).sourceByte, 0x00);

    const int thermo = rowNamed(L"Analogue 5");
    // On this input bit 0 selects the thermocouple instead of a pull-up: setting it to 0 turns
    // 0x05 into 0x04 and keeps bit 2. The pull-up toggle must therefore leave the byte alone, or
    // it would switch the mode back.
    input(thermo).sourceByte = 0x05;
    EXPECT_EQ(cell(page->rows(), thermo, 1), "Thermocouple");
    page->setRowThermocouple(thermo, 0);
    EXPECT_EQ(input(thermo).sourceByte, 0x04);
    page->togglePullup(thermo, 2, std::nullopt);
    EXPECT_EQ(input(thermo).sourceByte, 0x04);
}

TEST_F(Rk3InputPageTest, InputsWithoutChoicesOfferNothing)
{
    for (const wchar_t* name : {L"Internal Temp", L"Internal Vbatt", L"Status"})
    {
        const int row = rowNamed(name);
        EXPECT_EQ(cell(page->rows(), row, 1), "") << ulvo::String(name).utf8_string();
        select(row, 1);
        key(grid(), WXK_F2);
        EXPECT_EQ(grid().editor(), nullptr) << ulvo::String(name).utf8_string();
        const std::uint8_t before = input(row).sourceByte;
        select(row, 2);
        key(grid(), WXK_SPACE);
        EXPECT_EQ(input(row).sourceByte, before);
    }
    // Checked once after the loop, so it covers the keys sent to all three inputs.
    EXPECT_FALSE(editor->isModified());
}

TEST_F(Rk3InputPageTest, ReturnTogglesAPullUpButOpensTheNameEditorOnly)
{
    const int row = rowNamed(L"Analogue 2");
    select(row, 2);
    key(grid(), WXK_RETURN);
    EXPECT_EQ(input(row).sourceByte & 0x01, 0x01);
    EXPECT_TRUE(editor->isModified());
    // Taken after the toggle, so a Return in the name column that also flipped the pull-up would
    // show as a difference.
    const std::uint8_t before = input(row).sourceByte;
    select(row, 0);
    key(grid(), WXK_RETURN);
    EXPECT_NE(grid().editor(), nullptr);
    EXPECT_EQ(input(row).sourceByte, before);
}

TEST_F(InputPageTest, ScreenshotsOfTheInputPages)
{
    saveShot(&open<SetupAnalogueInputsPage>(3), "analogue.png");
    saveShot(&open<SetupSpeedInputsPage>(3), "speed.png");
    saveShot(&open<SetupInternalInputsPage>(3), "internal.png");
    saveShot(&open<SetupInternalInputsRK3Page>(30), "internal_analogue.png");
}

} // namespace
} // namespace ryn::testing
