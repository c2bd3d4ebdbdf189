/*
 * Types into a MathScriptPanel with real key presses from the X test keyboard, covering text
 * entry, undo and the clipboard shortcuts. SetUp brings the pointer and the focus to the editor
 * and leaves 'Speed' in it with the caret at the end, which is where each test begins. Keys arrive
 * through the event loop some time after they are sent, so results are polled for and not read at
 * once.
 */
#include "maths_gui_fixture.h"
#include "maths_scriptpanel.h"

#include "x_test_keyboard.h"
#include "x_test_pointer.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/sizer.h>

namespace
{

using ulvo::testing::XTestKeyboard;

// Returns an empty text when the clipboard cannot be opened, so a caller that polls simply tries
// again.
wxString clipboardText()
{
    wxTextDataObject text;
    if (!wxTheClipboard->Open())
        return {};
    wxTheClipboard->GetData(text);
    wxTheClipboard->Close();
    return text.GetText();
}

// The keys come from the display's own keyboard and reach the editor through the toolkit's key
// handling and its input method, as a user's typing does.
class ScriptPanelTypingTest : public ryn::testing::MathGuiFixture
{
protected:
    void SetUp() override
    {
        MathGuiFixture::SetUp();
        panel = new ryn::MathScriptPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        panel->setInfoProvider(&provider);
        settle();
        // A fatal failure in SetUp keeps the test body from running, so no keys are sent without a
        // keyboard or focus.
        ASSERT_TRUE(XTestKeyboard::available());
        frame->Raise();
        // Without a window manager the keyboard goes to the window under the pointer.
        const wxRect editor = panel->editor().GetScreenRect();
        const wxPoint centre = editor.GetPosition() + editor.GetSize() / 2;
        ulvo::testing::XTestPointer::moveTo(centre.x, centre.y);
        // The pointer move takes effect later, so its arrival is awaited before the focus is
        // requested.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxGetMousePosition() == centre; }));
        panel->editor().SetFocus();
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return panel->editor().HasFocus(); }));
        panel->setText(L"'Speed'");
        panel->editor().GotoPos(panel->editor().GetLength());
    }
    void TearDown() override
    {
        panel->cancelCompletion();
        MathGuiFixture::TearDown();
    }
    // Handles events until the text matches and returns false if it does not do so within the
    // wait.
    bool reads(const ulvo::String& expected)
    {
        return ulvo::testing::pumpGuiUntil([&] { return panel->text() == expected; });
    }

    ryn::MathScriptPanel* panel = nullptr;
};

TEST_F(ScriptPanelTypingTest, TypedCharactersAndNumbersAppearAtTheCaret)
{
    for (const char* key : {"space", "slash", "space", "3", "period", "6"})
        XTestKeyboard::tap(key);
    EXPECT_TRUE(reads(L"'Speed' / 3.6")) << panel->text();

    XTestKeyboard::tap("Home");
    XTestKeyboard::tap("parenleft");
    XTestKeyboard::tap("End");
    XTestKeyboard::tapWith("Shift_L", "parenright");
    EXPECT_TRUE(reads(L"('Speed' / 3.6)")) << panel->text();

    XTestKeyboard::tap("BackSpace");
    XTestKeyboard::tapWith("Control_L", "z");
    EXPECT_TRUE(reads(L"('Speed' / 3.6)")) << "Ctrl+Z undoes in the editor: " << panel->text();
}

TEST_F(ScriptPanelTypingTest, CtrlVPastesTheClipboardAndCtrlCCopiesTheSelection)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(" * 2"));
    wxTheClipboard->Close();
    XTestKeyboard::tapWith("Control_L", "v");
    EXPECT_TRUE(reads(L"'Speed' * 2")) << panel->text();

    // Positions 0 to 7 take in 'Speed' with both quotes; the text is ASCII, so bytes and
    // characters agree.
    panel->editor().SetSelection(0, 7);
    XTestKeyboard::tapWith("Control_L", "c");
    // Waits for the copy to arrive, or the paste below could still insert the earlier clipboard
    // text.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([] { return clipboardText() == "'Speed'"; })) << clipboardText();
    // Moving the caret drops the selection, so the paste appends instead of replacing the selected
    // text.
    panel->editor().GotoPos(panel->editor().GetLength());
    XTestKeyboard::tapWith("Control_L", "v");
    EXPECT_TRUE(reads(L"'Speed' * 2'Speed'")) << panel->text();
}

} // namespace
