#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"
#include "ulvo_guiqueue.h"

#include "scoped_theme_mode.h"
#include "shown_frame_fixture.h"

#include <gtk/gtk.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::String;

// Every signal of an edit as one line of text, in the order they came.
class TextEditRecorder
{
public:
    explicit TextEditRecorder(uw::TextEdit& edit)
    {
        edit.editingFinished.connect([this](const String& t) { add("finished", t); });
        edit.enterPressed.connect([this](const String& t) { add("enter", t); });
        edit.valueChanged.connect([this](const String& t) { add("value", t); });
        edit.textEdited.connect([this](const String& t) { add("edited", t); });
        edit.editCancelled.connect([this] { add("cancelled", ""); });
        edit.lengthChanged.connect([this](int from, int to)
                                   { add("length", String::Format("%d,%d", from, to)); });
    }
    std::vector<std::string> take() { return std::exchange(m_events, {}); }

private:
    void add(const char* what, const String& text)
    {
        m_events.push_back(std::string(what) + ":" + text.ToStdString());
    }
    std::vector<std::string> m_events;
};

using Events = std::vector<std::string>;

class TextEditTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        panel = new wxPanel(frame);
        panel->SetSize(400, 300);
    }

    uw::TextEdit* makeEdit(const String& text)
    {
        auto* edit = new uw::TextEdit(panel, text);
        edit->SetSize(10, 10, 200, -1);
        return edit;
    }

    // Typing as GTK reports it: a change that is the user's, not the edit's.
    static void type(uw::TextEdit* edit, long at, const String& text)
    {
        edit->SetInsertionPoint(at);
        edit->WriteText(text);
    }
    static void retype(uw::TextEdit* edit, const String& text)
    {
        edit->SelectAll();
        edit->WriteText(text);
    }

    static void key(uw::TextEdit* edit, int code, int modifiers = wxMOD_NONE)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
        event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
        event.SetEventObject(edit);
        edit->GetEventHandler()->ProcessEvent(event);
    }
    static void enter(uw::TextEdit* edit)
    {
        wxCommandEvent event(wxEVT_TEXT_ENTER, edit->GetId());
        event.SetEventObject(edit);
        edit->GetEventHandler()->ProcessEvent(event);
    }
    static void leave(uw::TextEdit* edit)
    {
        wxFocusEvent event(wxEVT_KILL_FOCUS, edit->GetId());
        event.SetEventObject(edit);
        edit->GetEventHandler()->ProcessEvent(event);
    }

    wxPanel* panel = nullptr;
};

TEST_F(TextEditTest, EnterCommitsAndAlwaysAnnouncesFinishing)
{
    uw::TextEdit* edit = makeEdit("12");
    TextEditRecorder recorder(*edit);
    enter(edit);
    EXPECT_EQ(recorder.take(), (Events{"enter:12", "finished:12"}));

    retype(edit, "34");
    recorder.take();
    enter(edit);
    EXPECT_EQ(recorder.take(), (Events{"enter:34", "finished:34", "value:34"}));
    EXPECT_EQ(edit->committedText(), String("34"));
    // Committed already: leaving afterwards announces nothing.
    leave(edit);
    EXPECT_EQ(recorder.take(), Events{});
}

TEST_F(TextEditTest, EscapeRestoresTheCommittedText)
{
    uw::TextEdit* edit = makeEdit("alpha");
    retype(edit, "beta");
    TextEditRecorder recorder(*edit);
    key(edit, WXK_ESCAPE);
    EXPECT_EQ(edit->text(), String("alpha"));
    EXPECT_EQ(recorder.take(), Events{"cancelled:"});
    // The edited state went with it: leaving now commits nothing.
    leave(edit);
    EXPECT_EQ(recorder.take(), Events{});
}

TEST_F(TextEditTest, LeavingCommitsOnlyAChangedText)
{
    uw::TextEdit* edit = makeEdit("12");
    TextEditRecorder recorder(*edit);
    leave(edit);
    EXPECT_EQ(recorder.take(), Events{});

    // Edited, but back where it started.
    type(edit, 2, "3");
    edit->Remove(2, 3);
    recorder.take();
    leave(edit);
    EXPECT_EQ(recorder.take(), Events{});

    type(edit, 2, "5");
    recorder.take();
    leave(edit);
    EXPECT_EQ(recorder.take(), (Events{"finished:125", "value:125"}));
}

TEST_F(TextEditTest, SetTextMovesTheCommittedValueSilently)
{
    uw::TextEdit* edit = makeEdit("a");
    TextEditRecorder recorder(*edit);
    edit->setText("b");
    EXPECT_EQ(edit->committedText(), String("b"));
    EXPECT_EQ(recorder.take(), Events{});
    edit->SetValue("c");
    EXPECT_EQ(edit->committedText(), String("c"));
    EXPECT_EQ(recorder.take(), Events{});
}

TEST_F(TextEditTest, InvalidKeystrokeIsUndone)
{
    uw::TextEdit* edit = makeEdit("123");
    edit->setValidator(new uw::UIntValidator(10));
    type(edit, 2, " ");
    EXPECT_EQ(edit->text(), String("123"));
    EXPECT_EQ(edit->GetInsertionPoint(), 3);

    // Letters may still lead somewhere while typing; the commit puts the committed value back.
    type(edit, 3, "x");
    EXPECT_EQ(edit->text(), String("123x"));
    leave(edit);
    EXPECT_EQ(edit->text(), String("123"));
}

TEST_F(TextEditTest, CommitRepairsThroughTheValidator)
{
    uw::TextEdit* edit = makeEdit("00AB");
    auto* validator = new uw::UIntValidator(16);
    validator->setDigits(4);
    edit->setValidator(validator);
    TextEditRecorder recorder(*edit);
    retype(edit, "FF");
    recorder.take();
    enter(edit);
    EXPECT_EQ(edit->text(), String("00FF"));
    EXPECT_EQ(recorder.take(), (Events{"enter:00FF", "finished:00FF", "value:00FF"}));
}

TEST_F(TextEditTest, RefusedSetTextKeepsTheCommittedText)
{
    uw::TextEdit* edit = makeEdit("42");
    edit->setValidator(new uw::UIntValidator(10));
    TextEditRecorder recorder(*edit);
    edit->setText("4x2");
    EXPECT_EQ(edit->text(), String("42"));
    EXPECT_EQ(edit->committedText(), String("42"));

    // Also when the user's typing is on display: the committed value comes back.
    retype(edit, "7a");
    edit->setText("nonsense");
    EXPECT_EQ(edit->text(), String("42"));
    EXPECT_EQ(edit->committedText(), String("42"));
    recorder.take();
    key(edit, WXK_ESCAPE);
    EXPECT_EQ(edit->text(), String("42"));
}

TEST_F(TextEditTest, MultipleShowsTheHintAndKeepsTheCommittedValue)
{
    uw::TextEdit* edit = makeEdit("12");
    std::vector<String> texts;
    edit->textChanged.connect([&](const String& t) { texts.push_back(t); });
    TextEditRecorder recorder(*edit);
    edit->showMultiple();
    EXPECT_EQ(edit->text(), String());
    EXPECT_EQ(edit->GetHint(), wxString("{Multiple}"));
    EXPECT_EQ(edit->committedText(), String("12"));
    EXPECT_EQ(texts, std::vector<String>{String()});
    EXPECT_EQ(recorder.take(), Events{"value:"});

    type(edit, 0, "5");
    recorder.take();
    enter(edit);
    EXPECT_EQ(recorder.take(), (Events{"enter:5", "finished:5", "value:5"}));

    edit->clearText();
    EXPECT_EQ(edit->GetHint(), wxString());
}

TEST_F(TextEditTest, CtrlBackspaceRemovesThePreviousWord)
{
    struct Case
    {
        const char* text;
        long caret;
        const char* expected;
        long expectedCaret;
    };
    const Case cases[] = {
        {"engine speed", 12, "engine ", 7}, {"engine speed", 9, "engine eed", 7},
        {"engine speed", 7, "speed", 0},    {"engine   ", 9, "", 0},
        {"engine", 0, "engine", 0},         {"", 0, "", 0},
    };
    for (const Case& c : cases)
    {
        uw::TextEdit* edit = makeEdit(c.text);
        TextEditRecorder recorder(*edit);
        edit->SetInsertionPoint(c.caret);
        key(edit, WXK_BACK, wxMOD_CONTROL);
        EXPECT_EQ(edit->text(), String(c.expected)) << c.text << " at " << c.caret;
        EXPECT_EQ(edit->GetInsertionPoint(), c.expectedCaret) << c.text << " at " << c.caret;
        // A change of the user's: announced when the edit is left.
        leave(edit);
        const Events events = recorder.take();
        if (String(c.expected) != String(c.text))
            EXPECT_EQ(events,
                      (Events{std::string("edited:") + c.expected, std::string("finished:") + c.expected,
                              std::string("value:") + c.expected}));
        else
            EXPECT_EQ(events, Events{});
        edit->Destroy();
    }
}

TEST_F(TextEditTest, CtrlBackspaceTakesASelectionAndSparesReadOnlyText)
{
    uw::TextEdit* edit = makeEdit("one two three");
    edit->SetSelection(4, 8);
    key(edit, WXK_BACK, wxMOD_CONTROL);
    EXPECT_EQ(edit->text(), String("one three"));

    edit->SetEditable(false);
    edit->SetInsertionPoint(9);
    key(edit, WXK_BACK, wxMOD_CONTROL);
    EXPECT_EQ(edit->text(), String("one three"));

    // Other modifiers are the native control's business.
    edit->SetEditable(true);
    edit->SetInsertionPoint(9);
    key(edit, WXK_BACK, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(edit->text(), String("one three"));
}

TEST_F(TextEditTest, FirstSelectionCheckReportsTheLength)
{
    uw::TextEdit* edit = makeEdit("abc");
    TextEditRecorder recorder(*edit);
    edit->scheduleSelectionCheck();
    uw::GuiThreadQueue::runPosted();
    EXPECT_EQ(recorder.take(), Events{"length:-1,3"});
    edit->scheduleSelectionCheck();
    uw::GuiThreadQueue::runPosted();
    EXPECT_EQ(recorder.take(), Events{});
}

TEST_F(TextEditTest, SlotDestroyingTheEditEndsTheAnnouncement)
{
    uw::TextEdit* edit = makeEdit("1");
    int values = 0;
    edit->valueChanged.connect([&](const String&) { ++values; });
    edit->editingFinished.connect([&](const String&) { edit->Destroy(); });
    retype(edit, "2");
    enter(edit);
    EXPECT_EQ(values, 0);
}

// The theme animates padding changes, so the test waits for the padding to arrive.
GtkBorder settledPadding(wxWindow* window, const std::function<bool(const GtkBorder&)>& arrived)
{
    GtkStyleContext* context = gtk_widget_get_style_context(window->GetHandle());
    GtkBorder padding{};
    for (int i = 0; i < 200; ++i)
    {
        gtk_style_context_get_padding(context, gtk_style_context_get_state(context), &padding);
        if (arrived(padding))
            break;
        wxYield();
        wxMilliSleep(10);
    }
    return padding;
}

TEST_F(TextEditTest, BorderlessEditsGetMargins)
{
    uw::TextEdit* plain = makeEdit("x");
    auto* borderless = new uw::TextEdit(panel, "x", wxBORDER_NONE);
    settle();
    const GtkBorder native = settledPadding(borderless, [](const GtkBorder&) { return true; });
    borderless->updateMargins();
    const GtkBorder moved =
        settledPadding(borderless, [&](const GtkBorder& p) { return p.top == native.top + 2; });
    EXPECT_EQ(moved.top, native.top + 2);
    EXPECT_EQ(moved.left, std::max(0, native.left - 3));
    EXPECT_EQ(moved.right, native.right);

    plain->updateMargins();
    settle();
    const GtkBorder unchanged = settledPadding(plain, [](const GtkBorder&) { return true; });
    EXPECT_EQ(unchanged.top, native.top);
}

TEST_F(TextEditTest, PasswordModeHidesTheText)
{
    auto* edit = new uw::TextEdit(panel, "secret", wxTE_PASSWORD);
    GtkEntry* entry = GTK_ENTRY(edit->GetHandle());
    EXPECT_FALSE(gtk_entry_get_visibility(entry));
    edit->setPasswordMode(false);
    EXPECT_TRUE(gtk_entry_get_visibility(entry));
    EXPECT_FALSE(edit->HasFlag(wxTE_PASSWORD));
    edit->setPasswordMode(true);
    EXPECT_FALSE(gtk_entry_get_visibility(entry));
    EXPECT_EQ(edit->text(), String("secret"));
}

} // namespace

namespace
{

TEST_F(TextEditTest, ClosingCommitsThenDestroysAfterTheEvent)
{
    uw::TextEdit* edit = makeEdit("a");
    TextEditRecorder recorder(*edit);
    retype(edit, "b");
    recorder.take();
    wxWeakRef<wxWindow> watch(edit);
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, edit->GetId());
    close.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(close);
    EXPECT_EQ(recorder.take(), (Events{"finished:b", "value:b"}));
    EXPECT_TRUE(watch);
    runPosted();
    EXPECT_FALSE(watch);
}

TEST_F(TextEditTest, DataTransferCommits)
{
    uw::TextEdit* edit = makeEdit("a");
    TextEditRecorder recorder(*edit);
    retype(edit, "c");
    recorder.take();
    EXPECT_TRUE(edit->TransferDataFromWindow());
    EXPECT_EQ(recorder.take(), (Events{"finished:c", "value:c"}));
    EXPECT_EQ(edit->committedText(), String("c"));
}

} // namespace

namespace
{

TEST_F(TextEditTest, InTheDarkThemeADisabledEditLooksDisabled)
{
    const ScopedThemeMode dark(1);
    uw::TextEdit* edit = makeEdit(L"1234");
    settle();
    const wxColour text = edit->GetForegroundColour();
    const wxImage enabled = capture(edit);
    edit->Disable();
    settle();
    const wxImage disabled = capture(edit);
    EXPECT_NE(edit->GetForegroundColour(), text);
    EXPECT_NE(edit->GetBackgroundColour(), uw::SystemColour(wxSYS_COLOUR_WINDOW));
    ASSERT_EQ(disabled.GetSize(), enabled.GetSize());
    int differing = 0;
    for (int y = 0; y < enabled.GetHeight(); ++y)
        for (int x = 0; x < enabled.GetWidth(); ++x)
            differing += pixel(enabled, x, y) != pixel(disabled, x, y) ? 1 : 0;
    EXPECT_GT(differing, enabled.GetWidth() * enabled.GetHeight() / 2) << "the field's colour too";
    edit->Enable();
    EXPECT_EQ(edit->GetForegroundColour(), text);
}

} // namespace
