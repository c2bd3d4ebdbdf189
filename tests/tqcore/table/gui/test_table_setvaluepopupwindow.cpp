/*
 * Drives a small pop-up frame holding a title and a text edit, and checks what it hands to its
 * target and when it goes away. The fixture opens the pop-up over a table window; on Enter the
 * text passes through the target's textToValue() and the result through setSelectionValue(), both
 * logged by FakeTable. Closing is deferred: the window dies only once posted work has run, so
 * tests ask closed() rather than look at the pointer. Events meant for other windows are given
 * straight to the application's filter, whose return value tells whether they go on.
 */
#include "table_setvaluepopupwindow.h"

#include "gui_pump.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_textedit.h"
#include "x_test_keyboard.h"
#include "x_test_pointer.h"

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

namespace
{

using tqcore::SetValuePopupWindow;
using ulvocom::Var;

// The cells of a table by index: what a model's selection would name.
using Cells = std::vector<int>;

// Logs both halves of the commit, so a test can tell "text never parsed" from "parsed but not
// set".
class FakeTable : public tqcore::ISetValueTarget<Cells>
{
public:
    struct Call
    {
        Cells cells;
        double value;
    };

    // The text is logged before it is parsed, so text that is no number shows up in texts too.
    // "50" gives the double 50; text that does not parse gives NaN.
    Var textToValue(const ulvo::String& text) override
    {
        texts.push_back(text);
        double value = 0;
        return text.ToDouble(&value) ? Var::fromDouble(value) : Var::nan();
    }
    // The cells are copied into the log, so a later change to the caller's list does not alter
    // what was recorded.
    void setSelectionValue(const Cells& cells, const Var& value) override
    {
        calls.push_back({cells, value.toDouble()});
    }

    std::vector<ulvo::String> texts;
    std::vector<Call> calls;
};

// Only its lifetime matters: the pop-up gets a plain pointer to it, and one test deletes it while
// the pop-up is open.
struct Editor : ulvo::GuardedObject
{
};

class SetValuePopupTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        table = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 300), wxWANTS_CHARS);
        elsewhere = new wxWindow(frame, wxID_ANY, wxPoint(200, 0), wxSize(200, 300), wxWANTS_CHARS);
        // The focus is not on the table before the pop-up opens, so only the pop-up puts it there.
        elsewhere->SetFocus();
        settle();
    }
    // A test may end with its pop-up still open. It is destroyed and the posted work run before
    // the base class takes the frame down.
    void TearDown() override
    {
        if (popup)
            popup->Destroy();
        runPosted();
        ShownFrameFixture::TearDown();
    }

    // The parent and the window that gets the focus back are separate arguments: without a parent
    // the table serves as both. The fixture's cells are passed here, so a test can change them
    // afterwards to see which list the pop-up uses.
    SetValuePopupWindow* open(const ulvo::String& text, wxWindow* parent = nullptr)
    {
        auto* window = new SetValuePopupWindow(parent ? parent : table, table, editor.get(), &target, cells,
                                               text, "Set site value(s)");
        window->popup();
        window->CentreOnParent();
        // The weak reference empties itself when the window is destroyed, which is what closed()
        // tests.
        popup = window;
        settle();
        return window;
    }

    // Needs an open pop-up, since it walks the children of popup; returns null if none of them is
    // a text edit.
    ulvo::gui::wx::TextEdit* edit() const
    {
        for (wxWindow* child : popup->GetChildren())
            if (auto* found = dynamic_cast<ulvo::gui::wx::TextEdit*>(child))
                return found;
        return nullptr;
    }

    // Sends the Enter event to the edit directly and synchronously, without keyboard or focus. On
    // return the handler has run, but posted work has not.
    void pressEnter()
    {
        wxCommandEvent enter(wxEVT_TEXT_ENTER, edit()->GetId());
        enter.SetEventObject(edit());
        edit()->GetEventHandler()->ProcessEvent(enter);
    }

    // Runs the posted work first, so a close already asked for has taken effect before the
    // reference is read. EXPECT_FALSE(closed()) therefore also catches a close that was merely
    // queued.
    bool closed()
    {
        runPosted();
        return !popup;
    }

    ScopedUlvoApp app;
    std::unique_ptr<Editor> editor = std::make_unique<Editor>();
    FakeTable target;
    Cells cells{1, 2, 3};
    wxWindow* table = nullptr;
    wxWindow* elsewhere = nullptr;
    wxWeakRef<SetValuePopupWindow> popup;
};

TEST_F(SetValuePopupTest, ShowsTheBoldTitleAboveTheTypedTextWithTheCaretAfterIt)
{
    open("5");
    ASSERT_NE(edit(), nullptr);
    EXPECT_EQ(edit()->GetValue(), "5");
    EXPECT_EQ(edit()->GetInsertionPoint(), 1);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->GetTitle(), "Set site value(s)");
    // Masked, so style bits beyond these three do not matter.
    EXPECT_EQ(popup->GetWindowStyleFlag() & (wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxWANTS_CHARS),
              wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxWANTS_CHARS);

    ulvo::gui::wx::Label* heading = nullptr;
    for (wxWindow* child : popup->GetChildren())
        if (auto* found = dynamic_cast<ulvo::gui::wx::Label*>(child))
            heading = found;
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->GetLabel(), "Set site value(s)");
    EXPECT_EQ(heading->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    const wxRect title = heading->GetRect();
    const wxRect text = edit()->GetRect();
    EXPECT_EQ(title.GetPosition(), wxPoint(5, 5));
    EXPECT_EQ(text.x, 5);
    // GetBottom() is the last row inside the rectangle, hence the + 1. A title at y 5 and 20 high
    // ends at row 24, so the edit starts at 24 + 1 + 10 = 35.
    EXPECT_EQ(text.y, title.GetBottom() + 1 + 10);
    EXPECT_EQ(text.width, popup->GetClientSize().x - 10);
    EXPECT_EQ(popup->GetClientSize().y, text.GetBottom() + 1 + 5) << "sized to fit its content";

    // A line round the edge sets it off from the window below.
    const wxImage shown = capture(popup);
    const wxColour edge = ulvo::gui::wx::SystemColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour face = ulvo::gui::wx::SystemColour(wxSYS_COLOUR_BTNFACE);
    // With equal colours the pixel checks below could not tell the line from the background.
    ASSERT_NE(edge, face);
    const wxSize size = shown.GetSize();
    for (const wxPoint corner : {wxPoint(0, 0), wxPoint(size.x - 1, size.y - 1), wxPoint(size.x / 2, 0)})
        EXPECT_EQ(pixelText(shown, corner.x, corner.y).ToStdString(),
                  edge.GetAsString(wxC2S_HTML_SYNTAX).ToStdString())
            << corner.x << ", " << corner.y;
    // Two pixels in is past the line but short of the content, which starts at 5.
    EXPECT_EQ(pixelText(shown, 2, 2).ToStdString(), face.GetAsString(wxC2S_HTML_SYNTAX).ToStdString());
}

// The user goes on typing after the key that opened the pop-up, then presses Enter: the real
// keys go through the toolkit's own input path.
TEST_F(SetValuePopupTest, EnterSetsTheTypedValueOnceOnTheCellsSelectedAtOpening)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    open("5");
    // Changed after opening: the value must still go to 1, 2, 3, as the pop-up keeps the cells it
    // was opened with.
    cells = {7};
    const wxPoint centre = edit()->GetScreenRect().GetPosition() + edit()->GetSize() / 2;
    ulvo::testing::XTestPointer::moveTo(centre.x, centre.y);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxGetMousePosition() == centre; }));
    // A key tapped before the edit has the focus would go to another window.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return edit()->HasFocus(); }));
    ulvo::testing::XTestKeyboard::tap("0");
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return edit()->GetValue() == "50"; }))
        << edit()->GetValue();
    ulvo::testing::XTestKeyboard::tap("Return");
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return closed(); }));

    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].cells, (Cells{1, 2, 3}));
    EXPECT_EQ(target.calls[0].value, 50.0);
    EXPECT_EQ(target.texts, std::vector<ulvo::String>{"50"});
}

TEST_F(SetValuePopupTest, AnEmptyTextOrAGoneEditorOnlyCloses)
{
    open("");
    pressEnter();
    EXPECT_TRUE(closed());

    // Closing the first pop-up may have put the focus on the table, which would spoil the last
    // check of this test.
    elsewhere->SetFocus();
    open("5");
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return edit()->HasFocus(); }));
    editor.reset();
    pressEnter();
    EXPECT_TRUE(closed());
    // Lets a focus change that is still pending happen before the focus is checked.
    settle();
    EXPECT_TRUE(target.calls.empty());
    EXPECT_TRUE(target.texts.empty());
    EXPECT_NE(wxWindow::FindFocus(), table) << "no focus goes to a gone editor";
}

// The pop-up's parent is a panel other than the table, so the focus going to the table shows that
// it follows the focus argument and not the parent.
TEST_F(SetValuePopupTest, ClosingGivesTheFocusBackAndHandsThePopupToTheTopWindow)
{
    auto* panel = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(50, 50));
    open("5", panel);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return edit()->HasFocus(); }));
    pressEnter();
    // Enter has been handled but posted work has not run, so the window still exists and its new
    // parent can be read.
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetParent(), frame);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == table; }));
    EXPECT_EQ(target.calls.size(), 1u);
}

// Builds a mouse event of the given type without a real pointer; the tests pass it to app.filter()
// themselves.
wxMouseEvent press(wxEventType type, wxWindow* window, wxPoint position)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetPosition(position);
    return event;
}

TEST_F(SetValuePopupTest, APressOnItsEditKeepsItOneElsewhereClosesItAndStillActs)
{
    open("5");
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN})
    {
        auto onEdit = press(type, edit(), wxPoint(2, 2));
        // In wxWidgets a filter result of -1 lets the event carry on as usual, while 0 or 1 ends
        // its processing.
        EXPECT_EQ(app.filter(onEdit), -1);
    }
    // Other mouse events outside pass without closing.
    for (wxEventType type : {wxEVT_MOTION, wxEVT_LEFT_UP, wxEVT_MOUSEWHEEL})
    {
        auto moved = press(type, table, wxPoint(1, 1));
        app.filter(moved);
    }
    EXPECT_FALSE(closed());
    EXPECT_TRUE(popup->IsShown());

    auto onTable = press(wxEVT_RIGHT_DOWN, table, wxPoint(1, 1));
    EXPECT_EQ(app.filter(onTable), -1) << "the press goes on to the table";
    EXPECT_TRUE(closed());
    EXPECT_TRUE(target.calls.empty());
    // The filter went with the pop-up.
    auto later = press(wxEVT_LEFT_DOWN, table, wxPoint(1, 1));
    EXPECT_EQ(app.filter(later), -1);
}

// Both event types can bring the key, so each is tried on a fresh pop-up, first with a plain
// letter that must pass.
TEST_F(SetValuePopupTest, EscapeClosesItAndStopsThere)
{
    for (wxEventType type : {wxEVT_CHAR_HOOK, wxEVT_KEY_DOWN})
    {
        open("5");
        wxKeyEvent other(type);
        other.m_keyCode = 'A';
        other.SetEventObject(table);
        EXPECT_EQ(app.filter(other), -1);
        EXPECT_FALSE(closed());

        wxKeyEvent escape(type);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(table);
        EXPECT_EQ(app.filter(escape), 1) << "the table never sees it";
        EXPECT_TRUE(closed());
    }
    EXPECT_TRUE(target.calls.empty());
}

TEST_F(SetValuePopupTest, SwitchingToAnotherProgramCloses)
{
    open("5");
    wxActivateEvent activated(wxEVT_ACTIVATE_APP, true);
    app.filter(activated);
    EXPECT_FALSE(closed());
    wxActivateEvent deactivated(wxEVT_ACTIVATE_APP, false);
    app.filter(deactivated);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(target.calls.empty());
}

// Builds the pop-up by hand, because open() always passes a target. The cast gives the null
// pointer the target type for these cells.
TEST_F(SetValuePopupTest, WithoutATargetEnterOnlyCloses)
{
    popup = new SetValuePopupWindow(table, table, editor.get(),
                                    static_cast<tqcore::ISetValueTarget<Cells>*>(nullptr), cells, "5",
                                    "Set site value(s)");
    popup->popup();
    pressEnter();
    EXPECT_TRUE(closed());
}

TEST_F(SetValuePopupTest, DestroyedWhileOpenItLeavesNoFilterBehind)
{
    open("5");
    // Deleted outright instead of closed, so the filter has to be removed by destruction itself;
    // one left behind would act on a dead window.
    delete popup.get();
    auto onTable = press(wxEVT_LEFT_DOWN, table, wxPoint(1, 1));
    EXPECT_EQ(app.filter(onTable), -1);
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    EXPECT_EQ(app.filter(escape), -1);
}

} // namespace
