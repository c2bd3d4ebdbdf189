/*
 * Checks the key filter and the caret movement behind text editing, both driven by tables of
 * cases. keyDown() builds synthetic events, so no window or real keyboard input is involved.
 */
#include "ulvo_gui_wx_textkeys.h"

#include <gtest/gtest.h>
#include <wx/event.h>

namespace
{

namespace uw = ulvo::gui::wx;

// The key code and the character are set apart because a test may need only one of them: the
// umlaut case has WXK_NONE as its code, and the character alone makes it an editing key.
wxKeyEvent keyDown(int code, wxChar unicode, bool shift = false, bool control = false, bool alt = false)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.m_uniChar = unicode;
    event.SetShiftDown(shift);
    event.SetControlDown(control);
    event.SetAltDown(alt);
    return event;
}

TEST(TextEditingKeyTest, Classification)
{
    struct Case
    {
        wxKeyEvent event;
        bool expected;
        const char* what;
    };
    const Case cases[] = {
        {keyDown('A', 'a'), true, "letter"},
        {keyDown('A', 'A', true), true, "shifted letter"},
        {keyDown('1', '1'), true, "digit"},
        {keyDown(' ', ' '), true, "space"},
        {keyDown(WXK_NONE, 0x00E4), true, "umlaut"},
        {keyDown('A', 'a', false, true), false, "Ctrl+A"},
        {keyDown('A', 'a', false, false, true), false, "Alt+A"},
        {keyDown(WXK_HOME, WXK_NONE), true, "Home"},
        {keyDown(WXK_END, WXK_NONE), true, "End"},
        {keyDown(WXK_INSERT, WXK_NONE), true, "Insert"},
        {keyDown(WXK_DELETE, 127), true, "Delete"},
        {keyDown(WXK_HOME, WXK_NONE, true), false, "Shift+Home"},
        {keyDown(WXK_DELETE, 127, false, true), false, "Ctrl+Delete"},
        {keyDown(WXK_TAB, '\t'), false, "Tab"},
        {keyDown(WXK_RETURN, '\r'), false, "Enter"},
        {keyDown(WXK_LEFT, WXK_NONE), false, "Left"},
        {keyDown(WXK_UP, WXK_NONE), false, "Up"},
        {keyDown(WXK_F2, WXK_NONE), false, "F2"},
        {keyDown(WXK_ESCAPE, 27), false, "Escape"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uw::isTextEditingKey(c.event), c.expected) << c.what;

    // The table accepts this same letter as a key-down event, so the changed event type alone must
    // turn the answer to false.
    wxKeyEvent up = keyDown('A', 'a');
    up.SetEventType(wxEVT_KEY_UP);
    EXPECT_FALSE(uw::isTextEditingKey(up));
}

TEST(TextEditingKeyTest, PreviousWordStart)
{
    struct Case
    {
        const char* text;
        long caret;
        long expected;
    };
    // In "engine speed" the second word starts at 7. A caret at 9 goes back to 7, while a caret
    // already at 7 passes the space and reaches 0. A caret of 99 lies past the 12 characters and
    // gives the same 7 as the end. An underscore does not split a word, so "c_d" gives 4.
    const Case cases[] = {
        {"engine speed", 12, 7}, {"engine speed", 9, 7},  {"engine speed", 7, 0},
        {"engine  ", 8, 0},      {"engine", 0, 0},        {"", 0, 0},
        {"a.b c_d", 7, 4},       {"engine speed", 99, 7}, {"  x", 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uw::previousWordStart(ulvo::String(c.text), c.caret), c.expected)
            << "\"" << c.text << "\" at " << c.caret;
}

} // namespace
