/*
 * Exercises the channel pickers against a small log loaded into a test project: the selection
 * dialog, the single picker with its completion list, and the list picker. Fixtures load the log
 * and wait for the channels model before a test body runs, then the tests work the widgets through
 * their signals, through hooks that answer modal dialogs, or through real key strokes. Results are
 * read back as names and compared as UTF-8 strings. A separate test checks the arithmetic that
 * places a dialog on the display.
 */
#include "views_channellistpicker.h"
#include "views_channelpicker.h"
#include "views_channelproperties.h"
#include "views_channelselectiondialog.h"

#include "fake_log_source.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "pickers_fixture.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include "log_channelsmodel.h"

#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_placement.h"
#include "ulvo_gui_wx_textedit.h"

#include <vector>

namespace
{

using ryn::ChannelPicker;
using ryn::ChannelSelectionDialog;

// Turns the names into standard strings, which the test framework can compare with literals and
// print when they differ.
std::vector<std::string> utf8(const std::vector<ulvo::String>& names)
{
    std::vector<std::string> out;
    for (const ulvo::String& name : names)
        out.push_back(name.utf8_string());
    return out;
}

// One log with names whose order differs with and without regard to case.
class ChannelPickersTest : public PickersFixture
{
protected:
    void SetUp() override
    {
        PickersFixture::SetUp();
        ryn::testing::TestLog log;
        log.name = "run.fake";
        for (const wchar_t* name : {L"abc", L"Speed", L"Abd", L"RPM", L"Throttle"})
            log.channels.push_back(ryn::testing::fakeFixedRateChannel(name, 1000000000, {1, 2, 3}));
        ryn::LogFile* file = project.open(log);
        ASSERT_TRUE(project.awaitLoaded(file));
        project.model().getLayers().setMainLayer(file, -1);
        // The channels model fills while events are pumped, so the rows have to be awaited. A
        // failed assertion here keeps the test body from running on a half-loaded project.
        ASSERT_TRUE(project.pumpUntil([&] { return project.getChannelsModel()->rowCount() == 5; }));
    }

    ChannelPicker* makePicker(int style)
    {
        auto* picker = new ChannelPicker(frame, style);
        // The source is set before the signal is connected, so anything emitted while binding
        // stays out of the recorded names. Pickers made in one test share that record.
        picker->setSource(&project);
        picker->channelChanged.connect([this](const ulvo::String& name)
                                       { emitted.push_back(name.utf8_string()); });
        return picker;
    }

    // The row of the sorted completion list that shows the name.
    static ulvo::ModelIndex sortedRowOf(ChannelPicker& picker, const std::string& name)
    {
        for (int row = 0; row < picker.sorter().rowCount(); ++row)
            if (picker.sorter().text(picker.sorter().index(row, 0), ulvo::RoleText).utf8_string() == name)
                return picker.sorter().index(row, 0);
        // An unknown name yields an invalid index, which a caller would pass on unnoticed, so ask
        // for names from the log.
        return {};
    }

    std::vector<std::string> emitted;
};

TEST_F(ChannelPickersTest, SelectionDialogOptionsDecideButtonsAndSelection)
{
    ChannelSelectionDialog single(frame, &project, 0);
    EXPECT_EQ(single.noneButton(), nullptr);
    EXPECT_EQ(single.grid().rowCount(), 5);
    EXPECT_FALSE(single.okButton().IsEnabled());
    single.selectChannel("RPM");
    std::vector<ulvo::String> names;
    single.selectedChannels(names);
    EXPECT_EQ(utf8(names), std::vector<std::string>{"RPM"});
    EXPECT_TRUE(single.okButton().IsEnabled());
    // Selecting an unknown name clears the earlier choice instead of keeping RPM. The same vector
    // is passed again, which shows that selectedChannels() replaces its contents.
    single.selectChannel("Missing");
    single.selectedChannels(names);
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(single.okButton().IsEnabled());
    // With nothing selected, the button must not open a properties dialog.
    single.propertiesButton().clicked();
    EXPECT_TRUE(ryn::ChannelPropertiesDialog::openDialogs().empty());

    ChannelSelectionDialog withNone(frame, &project, ChannelSelectionDialog::kNoneButton);
    ASSERT_NE(withNone.noneButton(), nullptr);
    withNone.selectChannel("Speed");
    int result = 0;
    {
        // The hook has to be alive while ShowModal() runs, since it acts in place of the user;
        // without it the call would wait for input.
        AnswerHook hook([&](wxDialog*) { withNone.noneButton()->clicked(); });
        result = withNone.ShowModal();
    }
    // Choosing none counts as OK with an empty list, although Speed was selected before. A caller
    // therefore has to check the list as well as the result.
    EXPECT_EQ(result, wxID_OK);
    withNone.selectedChannels(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(ChannelPickersTest, SelectionDialogRowsAreSortedAndActivationKeepsOneRow)
{
    ChannelSelectionDialog multiple(frame, &project, ChannelSelectionDialog::kMultipleChoice);
    std::vector<std::string> shown;
    for (int row = 0; row < multiple.sortProxy().rowCount(); ++row)
        shown.push_back(
            multiple.sortProxy().text(multiple.sortProxy().index(row, 0), ulvo::RoleText).utf8_string());
    // The order ignores case. A plain comparison of character codes would put abc last, since
    // capitals sort before small letters.
    EXPECT_EQ(shown, (std::vector<std::string>{"abc", "Abd", "RPM", "Speed", "Throttle"}));

    // Selects rows 0 and 3, abc and Speed. Activating row 2 below then has to replace both with
    // RPM and close the dialog with OK.
    ulvo::ModelSelection two(multiple.sortProxy().index(0, 0));
    two.add(multiple.sortProxy().index(3, 0));
    multiple.grid().setSelection(two);
    std::vector<ulvo::String> names;
    multiple.selectedChannels(names);
    EXPECT_EQ(names.size(), 2u);
    int result = 0;
    {
        AnswerHook hook([&](wxDialog*) { multiple.grid().activated(multiple.sortProxy().index(2, 0)); });
        result = multiple.ShowModal();
    }
    EXPECT_EQ(result, wxID_OK);
    multiple.selectedChannels(names);
    EXPECT_EQ(utf8(names), std::vector<std::string>{"RPM"});
}

// Typing in the list finds a row without regard to case, a capital typed with Shift as its small
// letter, and Return takes the row found.
TEST_F(ChannelPickersTest, TypingInTheSelectionListFindsRowsWithoutRegardToCase)
{
    using ulvo::testing::XTestKeyboard;
    ASSERT_TRUE(XTestKeyboard::available());
    // Real key strokes go to the focused window, so a window manager has to be there to activate
    // the dialog, and it must last until the loop ends.
    const ulvo::testing::TestWindowManager windowManager;
    struct Case
    {
        const char* typed;
        std::vector<std::pair<bool, const char*>> keys;
        std::string found;
    };
    const std::vector<Case> cases = {
        {"Thr", {{true, "t"}, {false, "h"}, {false, "r"}}, "Throttle"},
        {"S", {{true, "s"}}, "Speed"},
        {"s", {{false, "s"}}, "Speed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        auto* dialog = new ChannelSelectionDialog(frame, &project, 0);
        dialog->Show();
        // The dialog has to be active and its list focused before the first key is sent, or the
        // key strokes would land elsewhere.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*dialog));
        ASSERT_TRUE(
            ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == dialog->grid().viewport(); }));
        bool accepted = false;
        dialog->accepted.connect(dialog, [&] { accepted = true; });
        for (const auto& [shifted, key] : c.keys)
            shifted ? XTestKeyboard::tapWith("Shift_L", key) : XTestKeyboard::tap(key);
        std::vector<ulvo::String> names;
        // Gives an empty string unless exactly one row is selected, so a selection of several rows
        // cannot pass for a match.
        const auto chosen = [&]
        {
            dialog->selectedChannels(names);
            return names.size() == 1 ? names.front().utf8_string() : std::string();
        };
        // The keys arrive through the X server some time after they are sent, so the result is
        // polled. Return goes out after the row is found, as it would otherwise accept an earlier
        // selection.
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return chosen() == c.found; })) << chosen();
        XTestKeyboard::tap("Return");
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return accepted; }));
        EXPECT_EQ(chosen(), c.found);
        // Destroy() may put off the deletion, and settle() lets it finish before the next round.
        // The connected handler refers to a local flag, so the dialog must not outlive this round.
        dialog->Destroy();
        settle();
    }
}

TEST_F(ChannelPickersTest, PickerEmitsOncePerNewName)
{
    ChannelPicker* picker = makePicker(0);
    picker->setChannel("Speed");
    picker->setChannel("Speed");
    // Setting the name already held emits nothing, so two calls leave one entry. The repeated
    // choice of the empty entry below follows the same rule.
    EXPECT_EQ(emitted, std::vector<std::string>{"Speed"});
    EXPECT_EQ(picker->textBox().text().utf8_string(), "Speed");

    picker->onCompletionChosen(picker->sorter().index(0, 0));
    EXPECT_EQ(picker->selectedName().utf8_string(), "") << "row 0 of the sorted list is the empty entry";
    picker->onCompletionChosen(picker->sorter().index(0, 0));
    EXPECT_EQ(emitted, (std::vector<std::string>{"Speed", ""}));

    // The first name that can be taken wins, so RPM is chosen and the others are ignored.
    picker->dropNames({"RPM", "abc", "Abd"});
    EXPECT_EQ(picker->selectedName().utf8_string(), "RPM");
    picker->dropNames({ulvo::String(std::wstring(2000, L'x')), "Throttle"});
    EXPECT_EQ(picker->selectedName().utf8_string(), "Throttle") << "an oversized dropped name is passed over";
}

TEST_F(ChannelPickersTest, CompletionMapsThroughTheSortedList)
{
    for (int style : {0, ChannelPicker::kNoEmptyEntry})
    {
        emitted.clear();
        ChannelPicker* picker = makePicker(style);
        // The log's five channels, plus the empty entry unless the style leaves it out. That entry
        // shifts the rows by one, so both styles are tried.
        EXPECT_EQ(picker->model().rowCount(), style == 0 ? 6 : 5);
        for (const char* name : {"Abd", "abc", "Throttle"})
        {
            // The index belongs to the sorted list and has to be mapped back to the model. Abd is
            // third in the log but second in sorted order, so an unmapped row could name another
            // channel.
            picker->onCompletionChosen(sortedRowOf(*picker, name));
            EXPECT_EQ(picker->selectedName().utf8_string(), name) << "style " << style;
        }
    }
}

TEST_F(ChannelPickersTest, PickerButtonsFollowTheStyle)
{
    EXPECT_EQ(makePicker(0)->propertiesButton(), nullptr);
    // With both flags given, the text button wins over the icon.
    ChannelPicker* text =
        makePicker(ChannelPicker::kIconPropertiesButton | ChannelPicker::kTextPropertiesButton);
    ASSERT_NE(text->propertiesButton(), nullptr);
    EXPECT_EQ(text->propertiesButton()->GetLabel(), "Properties");
    ChannelPicker* icon = makePicker(ChannelPicker::kIconPropertiesButton);
    ASSERT_NE(icon->propertiesButton(), nullptr);
    EXPECT_TRUE(icon->propertiesButton()->GetLabel().empty());
}

TEST_F(ChannelPickersTest, EllipsisDialogTakesTheChoiceAndRebindingKeepsTheName)
{
    ChannelPicker* picker = makePicker(ChannelPicker::kNoEmptyEntry);
    picker->setChannel("abc");
    {
        AnswerHook hook(
            [&](wxDialog* dialog)
            {
                // The cast is unchecked and holds because the ellipsis button opens a selection
                // dialog; another dialog coming up first would make it invalid.
                auto* selection = static_cast<ChannelSelectionDialog*>(dialog);
                EXPECT_EQ(selection->noneButton(), nullptr);
                selection->selectChannel("Throttle");
                selection->finish(wxID_OK);
            });
        picker->ellipsisButton().clicked();
    }
    EXPECT_EQ(picker->selectedName().utf8_string(), "Throttle");
    // Unbinding the source must not drop the chosen name, or binding a project again would lose
    // the user's choice.
    picker->setSource(nullptr);
    picker->setSource(&project);
    EXPECT_EQ(picker->selectedName().utf8_string(), "Throttle");
}

TEST(DialogPlacement, StaysInsideTheDisplay)
{
    const wxRect area(0, 0, 1280, 1000);
    // The first argument is the dialog's size and the second the point to centre on: 640 - 300 / 2
    // = 490 and 500 - 420 / 2 = 290.
    EXPECT_EQ(ulvo::gui::wx::placedOnDisplay({300, 420}, {640, 500}, area), wxPoint(490, 290));
    // The area's last column is 1279, so the left edge stops at 1279 - 300 = 979. The next case
    // does the same for the height: 999 - 420 = 579.
    EXPECT_EQ(ulvo::gui::wx::placedOnDisplay({300, 420}, {1270, 500}, area), wxPoint(979, 290));
    EXPECT_EQ(ulvo::gui::wx::placedOnDisplay({300, 420}, {10, 990}, area), wxPoint(0, 579));
    // A dialog wider than the display starts at the left edge, so its left part stays visible and
    // the overhang falls to the right.
    EXPECT_EQ(ulvo::gui::wx::placedOnDisplay({2000, 420}, {640, 500}, area), wxPoint(0, 290));
}

class ChannelListPickerTest : public ChannelPickersTest
{
protected:
    std::vector<std::string> listed(ryn::ChannelListPicker& picker)
    {
        std::vector<ulvo::String> names;
        picker.channels(names);
        return utf8(names);
    }
    void selectRows(ryn::ChannelListPicker& picker, std::vector<int> rows)
    {
        // Builds a new selection and sets it whole, so rows selected earlier do not stay selected.
        ulvo::ModelSelection selection;
        for (int row : rows)
            selection.add(picker.model().index(row, 0));
        picker.grid().setSelection(selection);
    }
};

TEST_F(ChannelListPickerTest, InsertsBeforeTheSelectionInOrder)
{
    auto* picker = new ryn::ChannelListPicker(frame, &project);
    // These names are not in the log; the list holds them as given.
    picker->setChannels({"a", "b", "c", "d", "e"});
    selectRows(*picker, {1});
    picker->insertNames({"x", "y", "z"});
    EXPECT_EQ(listed(*picker), (std::vector<std::string>{"a", "x", "y", "z", "b", "c", "d", "e"}));
    // Without a selection there is no row to insert before, so new names go to the end.
    picker->grid().setSelection({});
    picker->insertNames({"w"});
    EXPECT_EQ(listed(*picker).back(), "w");
    picker->setChannels({});
    EXPECT_TRUE(listed(*picker).empty());
}

TEST_F(ChannelListPickerTest, RemovesAndMovesTheSelectedRows)
{
    auto* picker = new ryn::ChannelListPicker(frame, &project);
    picker->setChannels({"a", "b", "c", "d"});
    // The rows are apart on purpose: once row 0 is gone, c has moved from row 2 to row 1, so
    // removal has to allow for the shift.
    selectRows(*picker, {0, 2});
    picker->removeSelected();
    EXPECT_EQ(listed(*picker), (std::vector<std::string>{"b", "d"}));
    selectRows(*picker, {0});
    // The top row has nowhere to go, so the order must stay as it is.
    picker->moveSelectedUp();
    EXPECT_EQ(listed(*picker), (std::vector<std::string>{"b", "d"}));
    selectRows(*picker, {0});
    picker->moveSelectedDown();
    EXPECT_EQ(listed(*picker), (std::vector<std::string>{"d", "b"}));
}

TEST_F(ChannelListPickerTest, NamesTheMainLogCannotUseAreGreyed)
{
    ryn::ChannelListCellRenderer renderer(&project);
    EXPECT_TRUE(renderer.isUsable("Speed"));
    EXPECT_FALSE(renderer.isUsable("Missing"));
    // Without a source no name counts as usable, and the renderer has to answer without reaching
    // for a log.
    ryn::ChannelListCellRenderer unbound(nullptr);
    EXPECT_FALSE(unbound.isUsable("Speed"));
}

} // namespace
