/*
 * Puts a CodeEditor into a shown frame and checks its font, its insertion helpers, the completion
 * list, the call tip, the focus signals, styling, shortcut routing and colours. Input is
 * synthetic: key and focus events go straight to the editor, and the outcome is read from the
 * editor, from counters or from lists that signal handlers fill. The shortcut tests add a second
 * frame whose actions count their runs, so a key the editor keeps shows as a counter that stays
 * still. System colour overrides are set through free functions and do not end with an editor, so
 * the test that sets them lifts them again.
 */
#include "ulvo_gui_wx_codeeditor.h"

#include "scoped_theme_mode.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "ulvo_colourgroups.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_frame.h"
#include "ulvo_gui_wx_transientwindow.h"

#include <gtest/gtest.h>
#include <wx/settings.h>

#include <memory>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::ModelIndex;
using ulvo::String;
using uw::CodeEditor;

// A flat list of words to complete from: one row per word under the root, and no rows below a
// word.
class WordModel : public ulvo::Model
{
public:
    explicit WordModel(std::vector<String> words) : m_words(std::move(words)) {}
    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override
    {
        // A valid parent is a word, which has no children. Giving the size here too would describe
        // a tree without end.
        return parent.isValid() ? 0 : static_cast<int>(m_words.size());
    }
    String text(const ModelIndex& index, int role) const override
    {
        // The index is tested before m_words is read, so another role or an index the model
        // rejects gives an empty string and no access outside the vector.
        return role == ulvo::RoleText && isValid(index) ? m_words[static_cast<std::size_t>(index.row())]
                                                        : String();
    }

private:
    std::vector<String> m_words;
};

class CodeEditorTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        // The base makes the frame, which the editor needs as its parent.
        ShownFrameFixture::SetUp();
        editor = new CodeEditor(frame);
        editor->SetSize(10, 10, 360, 200);
        settle();
    }

    // Hands a key to the editor's handlers without keyboard focus or the event queue. ProcessEvent
    // returns after the handlers have run, so a test can check the effect on its next line.
    void key(int code, wxEventType type = wxEVT_KEY_DOWN)
    {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.SetEventObject(editor);
        editor->GetEventHandler()->ProcessEvent(event);
    }

    // As a member it is there before SetUp runs and lasts until after TearDown, so it spans the
    // whole life of the editor.
    ScopedUlvoApp app;
    // A child of the frame, which deletes it; the tests must not.
    CodeEditor* editor = nullptr;
};

// Scripts read at the size of the rest of the window: a font made from a pixel size of 7 by 12
// drew them at two thirds of the labels' height.
TEST_F(CodeEditorTest, TheScriptFontIsFixedPitchAtTheSizeOfTheWindowsText)
{
    const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const wxFont code = editor->StyleGetFont(wxSTC_STYLE_DEFAULT);
    EXPECT_TRUE(code.IsFixedWidth()) << code.GetFaceName();
    EXPECT_NEAR(code.GetFractionalPointSize(), gui.GetFractionalPointSize(), 0.5);
    int labelWidth = 0;
    int labelHeight = 0;
    // The same string is measured in the label font. A label 100 pixels wide asks for a script
    // text of at least 85; integer division rounds the limit down.
    frame->GetTextExtent("'Speed' * 2", &labelWidth, &labelHeight, nullptr, nullptr, &gui);
    EXPECT_GE(editor->TextWidth(wxSTC_STYLE_DEFAULT, "'Speed' * 2"), labelWidth * 85 / 100)
        << "as wide as the label's text, near enough";
}

TEST_F(CodeEditorTest, InsertionHelpersPlaceTextAndCaret)
{
    // The selection is set first, then one helper runs. In "a+b" the selected plus is replaced and
    // a space is added on both sides, so the caret ends at 6, behind the second space. In "a  b"
    // the caret stands between two spaces, none is added, and the caret stops at 5, right behind
    // the word.
    const struct
    {
        const char* name;
        const char* text;
        int selectionStart;
        int selectionEnd;
        int operation; // 0 insertText, 1 insertWithSpaces, 2 wrapSelection
        const char* expected;
        // Wrapping nothing leaves the caret between the two marks, at 3 in "x(||)", ready for
        // typing. Wrapping a selection leaves it behind the closing mark: 2 + 5 + 2 = 9.
        int caret;
    } cases[] = {
        {"spaces in an empty text", "", 0, 0, 1, " sin ", 5},
        {"spaces between words", "a+b", 1, 2, 1, "a sin b", 6},
        {"spaces already there", "a  b", 2, 2, 1, "a sin b", 5},
        {"wrap nothing", "x", 1, 1, 2, "x(||)", 3},
        {"wrap a selection", "speed*2", 0, 5, 2, "(|speed|)*2", 9},
        {"insert over a selection", "old text", 0, 3, 0, "sin text", 3},
    };
    for (const auto& c : cases)
    {
        editor->SetText(c.text);
        editor->SetSelection(c.selectionStart, c.selectionEnd);
        if (c.operation == 0)
            editor->insertText("sin");
        else if (c.operation == 1)
            editor->insertWithSpaces("sin");
        else
            editor->wrapSelection("(|", "|)");
        EXPECT_EQ(editor->GetText(), c.expected) << c.name;
        EXPECT_EQ(editor->currentPos(), c.caret) << c.name;
        // Equal ends mean that no selection is left, so the next typed character would not replace
        // what was just inserted.
        EXPECT_EQ(editor->GetSelectionStart(), editor->GetSelectionEnd()) << c.name;
    }
}

TEST_F(CodeEditorTest, CompletionFollowsTheCaretAndClosesBeforeItsStart)
{
    WordModel words({"speed", "speed_front", "steer"});
    editor->setCompletionModel(&words);
    editor->SetText("x = sp");
    editor->setCaret(6);
    int closed = 0;
    editor->completionClosed.connect([&] { ++closed; });
    // Position 4 is where "sp" begins. The list is anchored to that start and not to the caret at
    // 6, so it does not wander while the user types.
    editor->startCompletion(4);
    ASSERT_TRUE(editor->isCompletionShown());
    const wxPoint start = editor->ClientToScreen(editor->PointFromPosition(4));
    EXPECT_EQ(editor->completionAnchor().GetTopLeft(), start);
    EXPECT_EQ(editor->completionAnchor().width, 16);
    EXPECT_EQ(editor->completionAnchor().height, editor->TextHeight(0));

    // The caret moves on to 7 and is still behind the start at 4, so the list stays open.
    editor->AddText("e");
    EXPECT_TRUE(editor->isCompletionShown());
    // Position 3 lies before the start at 4, outside the word being completed, so the update
    // closes the list and raises completionClosed. The second update finds nothing open and must
    // not raise it again.
    editor->setCaret(3);
    editor->updateCompletion();
    EXPECT_FALSE(editor->isCompletionShown());
    EXPECT_EQ(closed, 1);
    editor->updateCompletion();
    EXPECT_EQ(closed, 1) << "closed once";
}

TEST_F(CodeEditorTest, AcceptingReplacesFromTheStartOrInsertsAtIt)
{
    editor->SetText("x = sp + 1");
    // The start is remembered here and the caret is read on accepting. The text from 4 up to the
    // caret at 6 is replaced, " + 1" behind the caret stays, and the caret lands at 4 + 5 = 9. No
    // model has been set: accepting needs just the start and the caret.
    editor->startCompletion(4);
    editor->setCaret(6);
    editor->acceptCompletion("speed");
    EXPECT_EQ(editor->GetText(), "x = speed + 1");
    EXPECT_EQ(editor->currentPos(), 9);

    editor->SetText("x = ");
    editor->startCompletion(4);
    // Start and caret are equal, so there is nothing to replace and the word is inserted: 4 + 3 =
    // 7.
    editor->setCaret(4);
    editor->acceptCompletion("rpm");
    EXPECT_EQ(editor->GetText(), "x = rpm");
    EXPECT_EQ(editor->currentPos(), 7);
}

TEST_F(CodeEditorTest, TheHighlightedEntryIsChosenAndTheListCloses)
{
    WordModel words({"speed", "steer"});
    editor->setCompletionModel(&words);
    std::vector<int> chosen;
    editor->completionHandler().completionChosen.connect([&](ModelIndex index)
                                                         { chosen.push_back(index.row()); });
    editor->SetText("st");
    editor->setCaret(2);
    editor->startCompletion(0);
    ASSERT_TRUE(editor->isCompletionShown());
    editor->chooseHighlightedCompletion();
    // "steer" is row 1 of words. The row reported belongs to the model the caller gave, so the
    // caller can use it there directly.
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_FALSE(editor->isCompletionShown());
}

TEST_F(CodeEditorTest, CallTipSitsBelowTheLineAndEscapeClosesBothPopups)
{
    WordModel words({"speed"});
    editor->setCompletionModel(&words);
    editor->SetText("max(a, b)\nsecond line");
    editor->setCaret(4);
    editor->showCallTip("max(x, y): the larger value", 0, true);
    ASSERT_TRUE(editor->isCallTipShown());
    // The left edge comes from position 0, the start given to showCallTip, and the top lies one
    // text height below the first line. The tip so covers the second line and leaves the call
    // itself readable.
    const wxPoint expected = editor->ClientToScreen(
        wxPoint(editor->PointFromPosition(0).x,
                editor->PointFromPosition(editor->GetLineEndPosition(0)).y + editor->TextHeight(0)));
    EXPECT_EQ(editor->callTip()->GetPosition(), expected);

    // Starting a completion closes the tip; Escape closes whichever is open.
    editor->startCompletion(4);
    EXPECT_FALSE(editor->isCallTipShown());
    ASSERT_TRUE(editor->isCompletionShown());
    key(WXK_ESCAPE);
    EXPECT_FALSE(editor->isCompletionShown());
    editor->showCallTip("max(x, y)", 0, true);
    key(WXK_ESCAPE);
    EXPECT_FALSE(editor->isCallTipShown());
    // The tip's window is gone and not merely hidden: callTip() gives null once the tip is closed,
    // so a caller has to check before using it.
    EXPECT_EQ(editor->callTip(), nullptr);
}

TEST_F(CodeEditorTest, ACallTipAloneTakesEscapeAndLetsOtherKeysThrough)
{
    editor->SetText("abs(");
    editor->showCallTip("abs(x)", 3, false);
    wxKeyEvent other(wxEVT_KEY_DOWN);
    other.m_keyCode = 'A';
    // The event goes to the call tip's key handler directly. A new event starts out unskipped, so
    // a skipped one shows that the handler passed the letter on, while WXK_CANCEL closes the tip.
    editor->keyOnCallTip(other);
    EXPECT_TRUE(other.GetSkipped());
    EXPECT_TRUE(editor->isCallTipShown());
    wxKeyEvent cancel(wxEVT_KEY_DOWN);
    cancel.m_keyCode = WXK_CANCEL;
    editor->keyOnCallTip(cancel);
    EXPECT_FALSE(editor->isCallTipShown());
}

TEST_F(CodeEditorTest, LeavingAfterTypingCommitsOnce)
{
    std::vector<std::string> seen;
    editor->focusLost.connect([&] { seen.push_back("lost"); });
    editor->editCommitted.connect([&] { seen.push_back("committed"); });
    // Text added by code counts as an edit here, so the next loss of focus has something to
    // commit.
    editor->AddText("x");
    wxFocusEvent leave(wxEVT_KILL_FOCUS);
    editor->GetEventHandler()->ProcessEvent(leave);
    editor->GetEventHandler()->ProcessEvent(leave);
    // focusLost comes first and goes out on both leaves. editCommitted follows the first one
    // alone, as the second finds no new edit.
    EXPECT_EQ(seen, (std::vector<std::string>{"lost", "committed", "lost"}));
}

TEST_F(CodeEditorTest, AContainerLexerStylesTheText)
{
    std::vector<std::pair<int, int>> ranges;
    editor->setContainerLexer(
        [&](CodeEditor& target, int start, int end)
        {
            ranges.emplace_back(start, end);
            // SetStyling continues from the current styling position, so that has to be moved to
            // start first. The run then covers end - start characters.
            target.StartStyling(start);
            target.SetStyling(end - start, 5);
        });
    editor->SetText("speed * 2");
    // An end of -1 means the end of the text. The call styles at once, without waiting for a
    // repaint.
    editor->Colourise(0, -1);
    ASSERT_FALSE(ranges.empty());
    // The text may be handed over in several ranges, so the last one is checked: it must end at 9,
    // the length of "speed * 2".
    EXPECT_EQ(ranges.back().second, 9);
    EXPECT_EQ(editor->GetStyleAt(3), 5);
}

// Keys in a frame that has shortcuts for some of them.
class CodeEditorShortcutTest : public CodeEditorTest
{
protected:
    void SetUp() override
    {
        CodeEditorTest::SetUp();
        main = new uw::Frame(nullptr, "editor");
        mainEditor = new CodeEditor(main);
        main->Show();
        // The shortcut is the part of the label behind the tab. The frame gets Ctrl+S, while the
        // editor keeps Ctrl+C and Ctrl+Home although the frame has actions for them.
        define(save, "&Save\tCtrl+S", saves);
        define(copy, "&Copy\tCtrl+C", copies);
        define(top, "&Top\tCtrl+Home", tops);
        runPosted();
    }
    void TearDown() override
    {
        // This frame has no parent to delete it, so it is destroyed by hand, and mainEditor goes
        // with it as its child.
        main->Destroy();
        CodeEditorTest::TearDown();
    }
    // Defines an action on the second frame and counts its runs in the caller's counter. The
    // counter is held by reference and must last as long as the action can fire; here both are
    // members of the fixture.
    void define(uw::Action& action, const char* label, int& runs)
    {
        action.define(main, label);
        action.activated.connect(
            [&runs](bool, uw::ActionEventArgs& args)
            {
                ++runs;
                args.handled = true;
            });
    }
    // The hook's event as the editor left it: skipped without propagation goes on to the
    // editor's own key handling and the input method, never up to the frame.
    wxKeyEvent press(int code, int modifiers, wxChar character = WXK_NONE)
    {
        // wx sends this event ahead of the normal key events, which is where it is settled whether
        // a shortcut or the editor gets the key.
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        key.m_uniChar = character;
        key.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        key.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        key.m_altDown = (modifiers & wxMOD_ALT) != 0;
        key.SetEventObject(mainEditor);
        mainEditor->ProcessWindowEvent(key);
        return key;
    }

    uw::Frame* main = nullptr;
    CodeEditor* mainEditor = nullptr;
    uw::Action save;
    uw::Action copy;
    uw::Action top;
    int saves = 0;
    int copies = 0;
    int tops = 0;
};

TEST_F(CodeEditorShortcutTest, OwnKeysStayInTheEditorAndOthersReachTheFrame)
{
    const wxKeyEvent saveKey = press('S', wxMOD_CONTROL);
    EXPECT_EQ(saves, 1) << "Ctrl+S reaches the frame's action";
    EXPECT_FALSE(saveKey.GetSkipped()) << "and the editor does not see it";

    const wxKeyEvent copyKey = press('C', wxMOD_CONTROL);
    EXPECT_EQ(copies, 0);
    EXPECT_TRUE(copyKey.GetSkipped()) << "Ctrl+C goes to the editor";
    EXPECT_FALSE(copyKey.ShouldPropagate()) << "and not on to the frame";

    press(WXK_HOME, wxMOD_CONTROL);
    EXPECT_EQ(tops, 0);
    // The same key code without Ctrl is a typed letter: it stays in the editor, and saves keeps
    // the 1 from the first press.
    const wxKeyEvent typed = press('S', wxMOD_NONE, 's');
    EXPECT_TRUE(typed.GetSkipped());
    EXPECT_FALSE(typed.ShouldPropagate());
    EXPECT_EQ(saves, 1);

    // A combination no action takes is the editor's, such as its own undo.
    const wxKeyEvent undo = press('Z', wxMOD_CONTROL);
    EXPECT_TRUE(undo.GetSkipped());
    EXPECT_FALSE(undo.ShouldPropagate());
}

// An index into the editor's active scheme, with the colour expected there in the light and in the
// dark theme.
struct ExpectedEntry
{
    int entry;
    const char* light;
    const char* dark;
};

// The fixed entries of the two default schemes, as the named colour table gives them.
constexpr ExpectedEntry kNamedEntries[] = {
    {3, "#1E90FF", "#66CDAA"},  {4, "#008000", "#D69D85"},  {5, "#2F4F4F", "#9CDCFE"},
    {6, "#DA70D6", "#B5CEA8"},  {7, "#FF0000", "#F14C4C"},  {8, "#708090", "#FFD700"},
    {9, "#A9A9A9", "#6A9955"},  {10, "#008080", "#DCDCAA"}, {11, "#B8860B", "#BEB7FF"},
    {12, "#FFA500", "#8CDCFE"}, {13, "#FF0000", "#F14C4C"}, {15, "#808080", "#808080"},
};

// Resolves the colour to its present value and writes it as hex, so that a mismatch can be read in
// the test's output.
wxString hexOf(const uw::SmartColour& colour)
{
    return uw::toWxColour(colour.colour()).GetAsString(wxC2S_HTML_SYNTAX);
}

TEST(CodeEditorColours, TheThemeKindPicksTheDefaults)
{
    for (int mode : {0, 1})
    {
        // Mode 0 is checked against the light column and 1 against the dark one. The mode is set
        // before the editor is made, so the editor starts out in it.
        ScopedThemeMode theme(mode);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "colours");
        auto* editor = new CodeEditor(frame);
        for (const ExpectedEntry& e : kNamedEntries)
            EXPECT_EQ(hexOf(editor->activeScheme()[e.entry]), mode == 1 ? e.dark : e.light)
                << "entry " << e.entry;
        // Entry 14 is left out of the table because in dark mode it follows a system colour, which
        // differs between desktops and has to be asked for at run time.
        const wxString guide = mode == 1
                                   ? uw::SystemColour(wxSYS_COLOUR_BTNFACE).GetAsString(wxC2S_HTML_SYNTAX)
                                   : wxString("#A9A9A9");
        EXPECT_EQ(hexOf(editor->activeScheme()[14]), guide);
        frame->Destroy();
    }
}

TEST_F(CodeEditorTest, BaseColoursFollowAThemeSwitch)
{
    const uw::Colour before = uw::SmartColour::SystemColour(wxSYS_COLOUR_WINDOW);
    EXPECT_EQ(editor->StyleGetBackground(0), uw::SystemColour(wxSYS_COLOUR_WINDOW));
    uw::setSystemColourOverride(wxSYS_COLOUR_WINDOW, uw::Colour{30, 30, 30, 255});
    uw::setSystemColourOverride(wxSYS_COLOUR_WINDOWTEXT, uw::Colour{220, 220, 220, 255});
    // Both overrides are set before the change is announced, so the editor takes the new
    // background and text colours together.
    uw::systemColoursChanged();
    const wxColour dark(30, 30, 30);
    const wxColour light(220, 220, 220);
    // Styles 0, 17 and 31 are samples from below wxSTC_STYLE_DEFAULT, which is 32. A style left
    // out of the update would keep its old background and show as a patch.
    for (int style : {0, 17, 31, wxSTC_STYLE_DEFAULT, wxSTC_STYLE_LINENUMBER})
    {
        EXPECT_EQ(editor->StyleGetBackground(style), dark) << style;
        EXPECT_EQ(editor->StyleGetForeground(style), light) << style;
    }
    EXPECT_EQ(editor->GetCaretForeground(), light);
    // A colour of all zeros, alpha included, lifts the override: afterwards the window colour
    // equals the one saved at the start. Left in place, the dark colours would carry over into
    // later tests of the same process.
    uw::setSystemColourOverride(wxSYS_COLOUR_WINDOW, uw::Colour{0, 0, 0, 0});
    uw::setSystemColourOverride(wxSYS_COLOUR_WINDOWTEXT, uw::Colour{0, 0, 0, 0});
    uw::systemColoursChanged();
    EXPECT_EQ(uw::SmartColour::SystemColour(wxSYS_COLOUR_WINDOW), before);
}

} // namespace
