/*
 * Checks how the source selector reacts to keys, the wheel and its button, and which signals it
 * sends on the way. The tests on the shared fixture send events straight to the edit or the button
 * and then read the selection, the text or the recorded signals. The last test builds its own
 * dialog and types through the X server instead, because there it matters which window gets
 * Escape. Popups and focus changes take effect through the event loop, so tests pump it until they
 * see them before sending the next key.
 */
#include "selector_fixture.h"

#include "gui_pump.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include "modal_answer_hook.h"

#include "ulvo_gui_wx_dialog.h"

#include <gtest/gtest.h>

#include <string>

namespace ryn::testing
{
namespace
{

using ObjectSelectorKeys = SourceSelectorFixture;

// Pumps events for at least 100 ms, 20 rounds of 5 ms. It serves where nothing is expected to
// happen, which leaves pumpGuiUntil() no condition to wait for, and where a window's delayed
// deletion has to run.
void settleWindows()
{
    for (int i = 0; i < 20; ++i)
    {
        wxYield();
        wxMilliSleep(5);
    }
}

// The sorted order is Alpha, Brake, Gear, Zeta: the outputs follow the sources.
TEST_F(ObjectSelectorKeys, UpAndDownStepInSortedOrderHeldAtBothEnds)
{
    struct Case
    {
        const wchar_t* from;
        int key;
        const wchar_t* to;
    };
    // With nothing selected both keys go to the first row. At either end the key that leads
    // outwards leaves the selection as it is.
    const Case cases[] = {
        {L"Alpha", WXK_UP, L"Alpha"},  {L"Zeta", WXK_DOWN, L"Zeta"},  {nullptr, WXK_UP, L"Alpha"},
        {nullptr, WXK_DOWN, L"Alpha"}, {L"Brake", WXK_DOWN, L"Gear"}, {L"Gear", WXK_DOWN, L"Zeta"},
        {L"Gear", WXK_UP, L"Brake"},
    };
    for (const Case& c : cases)
    {
        selector->setSourceQuietly(c.from ? channel(c.from) : nullptr);
        pressKey(selector->edit(), c.key);
        EXPECT_EQ(selectedName(), ulvo::String(c.to))
            << (c.from ? ulvo::String(c.from) : L"nothing") << " key " << c.key;
        EXPECT_EQ(selector->edit()->text(), ulvo::String(c.to));
    }
}

// Gear is row 2 counted from 0, so one step down reports row 3, Zeta. A listener to sourceChanged
// can count on indexChanged having gone out before, and rowChanged comes last.
TEST_F(ObjectSelectorKeys, AStepEmitsTheSelectionTheSourceAndTheRowInThatOrder)
{
    selector->setSourceQuietly(channel(L"Gear"));
    std::vector<std::string> heard;
    selector->indexChanged.connect([&](ulvo::ModelIndex index)
                                   { heard.push_back("index " + std::to_string(index.row())); });
    selector->sourceChanged.connect([&](const LogChannelInfo::Ptr& c)
                                    { heard.push_back(c->name.utf8_string()); });
    selector->rowChanged.connect([&](int row) { heard.push_back("row " + std::to_string(row)); });
    pressKey(selector->edit(), WXK_DOWN);
    EXPECT_EQ(heard, (std::vector<std::string>{"index 3", "Zeta", "row 3"}));
}

TEST_F(ObjectSelectorKeys, WheelStepsCountWholeStepsAndCarryHalfOnes)
{
    selector->setSourceQuietly(channel(L"Alpha"));
    // A whole step is a rotation equal to the wheel delta, 120, and a negative rotation is towards
    // the user.
    const auto roll = [&](int rotation)
    {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = rotation;
        wheel.m_wheelDelta = 120;
        wheel.SetEventObject(selector->edit());
        selector->edit()->GetEventHandler()->ProcessEvent(wheel);
    };
    // -360 / 120 is three steps down, from row 0 to row 3. Each 60 after that is half a step: the
    // first is carried over, and the second makes it 120, which moves one row up to Gear.
    roll(-360);
    EXPECT_EQ(selectedName(), L"Zeta") << "three steps towards the user, three rows down";
    roll(60);
    EXPECT_EQ(selectedName(), L"Zeta") << "half a step moves nothing";
    roll(60);
    EXPECT_EQ(selectedName(), L"Gear") << "the other half completes the step";
}

TEST_F(ObjectSelectorKeys, EnterIsAnnouncedBeforeTheFieldCommitsItsText)
{
    selector->setSource(channel(L"Brake"));
    std::vector<ulvo::String> seenAtEnter;
    // Records the selection at the moment of the signal. At the second Enter it still sees Brake,
    // although the field is already empty and "(none)" follows, which shows that the commit comes
    // after the signal.
    selector->enterPressed.connect([&] { seenAtEnter.push_back(selectedName()); });

    typeText(selector->edit(), "Qx");
    pressKey(selector->edit(), WXK_RETURN);
    EXPECT_EQ(selectedName(), L"Brake") << "a text that names nothing keeps the selection";

    typeText(selector->edit(), "");
    pressKey(selector->edit(), WXK_NUMPAD_ENTER);
    EXPECT_EQ(selectedName(), L"(none)") << "the empty text selects nothing";
    EXPECT_EQ(seenAtEnter, (std::vector<ulvo::String>{L"Brake", L"Brake"}));
}

TEST_F(ObjectSelectorKeys, EnterWhileTheCompletionsShowPicksTheHighlightedOne)
{
    selector->setSource(channel(L"Brake"));
    int enters = 0;
    selector->enterPressed.connect([&] { ++enters; });
    typeText(selector->edit(), "Ze");
    // Enter has two meanings, so the popup must be up before the key is sent. Without it Enter
    // would be announced and the text committed, as in the test above.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return selector->completion().isPopupShown(); }));
    pressKey(selector->edit(), WXK_RETURN);
    EXPECT_EQ(selectedName(), L"Zeta");
    EXPECT_EQ(selector->edit()->text(), L"Zeta");
    EXPECT_EQ(enters, 0);
    EXPECT_FALSE(selector->completion().isPopupShown());
}

TEST_F(ObjectSelectorKeys, LeftAndRightOnTheButtonPutTheCaretAtAnEndOfTheText)
{
    selector->setSource(channel(L"Brake"));
    ulvo::gui::wx::Button* button = selector->dropDownButton();
    // Left on the button puts the caret after the five letters of Brake, at 5, and Right puts it
    // at the start, 0.
    for (const auto& [key, caret] : {std::pair{WXK_LEFT, 5L}, std::pair{WXK_RIGHT, 0L}})
    {
        // Starting at 2, which is neither end, shows that the key moved the caret.
        selector->edit()->SetInsertionPoint(2);
        button->SetFocus();
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == button; }));
        pressKey(button, key);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == selector->edit(); }));
        EXPECT_EQ(selector->edit()->GetInsertionPoint(), caret);
    }
    selector->edit()->SetInsertionPoint(2);
    pressKey(selector->edit(), WXK_LEFT);
    EXPECT_EQ(selector->edit()->GetInsertionPoint(), 2) << "in the text Left is the text's own";
}

TEST_F(ObjectSelectorKeys, TheButtonAndF4OpenTheChooserOnlyWithPages)
{
    ::click(selector->dropDownButton());
    pressKey(selector->edit(), WXK_F4);
    // One click and one F4 make two.
    EXPECT_EQ(selector->choosersOpened, 2);

    SourceSelectorUnderTest* bare = new SourceSelectorUnderTest(frame);
    bare->runChooser = true;
    int dialogs = 0;
    // Should a chooser open after all, the hook counts and cancels it at once, so the failure
    // shows in the count and the test does not hang in a modal loop.
    AnswerHook answer(
        [&](wxDialog* dialog)
        {
            ++dialogs;
            dialog->EndModal(wxID_CANCEL);
        });
    ::click(bare->dropDownButton());
    pressKey(bare->edit(), WXK_F4);
    EXPECT_EQ(dialogs, 0) << "a selector without pages has no chooser";
    bare->Destroy();
}

// The keys come from the X server into a dialog, as a user types them: Escape closes the
// completions, not the dialog around the selector.
TEST(ObjectSelectorRealKeys, EscapeInTheCompletionsLeavesTheDialogOpen)
{
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    // Keys from the X server go to the window that has the focus there, not to a widget the test
    // picks. The window manager therefore stays up for the whole test, and the first key waits
    // until the dialog is active and the edit focused.
    const ulvo::testing::TestWindowManager windowManager;
    LogChannelList sources;
    for (const wchar_t* name : {L"Gear", L"Gearbox Oil", L"Speed"})
        sources.append(namedChannel(name));
    auto* dialog = new ulvo::gui::wx::Dialog(nullptr, "selector");
    auto* selector = new SetupSourceSelector(dialog, wxBORDER_THEME);
    selector->setModels({&sources}, {&sources}, {L"Sources"});
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(selector, 0, wxEXPAND | wxALL, 10);
    dialog->SetSizerAndFit(sizer);
    bool rejected = false;
    dialog->rejected.connect([&] { rejected = true; });
    dialog->Show();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return dialog->IsActive(); }));
    selector->SetFocus();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == selector->edit(); }));

    ulvo::testing::XTestKeyboard::tap("g");
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return selector->completion().isPopupShown(); }))
        << "typed: " << selector->edit()->text() << " focus " << (wxWindow::FindFocus() == selector->edit());
    ulvo::testing::XTestKeyboard::tap("Escape");
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !selector->completion().isPopupShown(); }));
    // A wrong rejection could arrive a little after the popup closes, so it gets time to do so
    // before the check.
    settleWindows();
    EXPECT_FALSE(rejected);
    EXPECT_TRUE(dialog->IsShown());

    // The dialog still takes keys: Down selects Gear, element 0, and with the popup gone the next
    // Escape reaches the dialog.
    ulvo::testing::XTestKeyboard::tap("Down");
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return selector->source() == sources.element(0); }));
    ulvo::testing::XTestKeyboard::tap("Escape");
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return rejected; }))
        << "without completions Escape is the dialog's";
    // Destroy() on a dialog only schedules the deletion. Pumping afterwards lets it happen while
    // sources, which the selector was given by pointer, is still alive.
    dialog->Destroy();
    settleWindows();
}

} // namespace
} // namespace ryn::testing
