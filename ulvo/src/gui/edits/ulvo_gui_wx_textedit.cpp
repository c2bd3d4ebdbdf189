/*
 * Tracks three texts next to the native one: the last valid, the committed and the previously
 * committed. Typing arrives in onText for a lenient check, while commit and onEnter check
 * strictly, store the new committed text and then emit. The edit's own writes go through
 * replaceText, whose flag tells onText that they are not the user's. Listeners may destroy the
 * edit, so a GuardedPtr is tested before members are used again after an emission. Selection
 * checks are posted, and margins and alignment are turned into a CSS padding.
 */
#include "ulvo_gui_wx_textedit.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_buttonbase.h"
#include "ulvo_gui_wx_destroylater.h"
#include "ulvo_gui_wx_textkeys.h"
#include "ulvo_messagedelegateserver.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>

namespace ulvo::gui::wx
{
namespace
{

// Runs from the message queue, by which time the window or the guard may be gone. They can be
// different objects, so each is watched by its own weak pointer and Destroy needs both alive.
class GuardedDestroyLaterClosure
{
public:
    GuardedDestroyLaterClosure(wxWindow* window, GuardedObject& guard) : m_guard(&guard), m_window(window) {}

    void operator()() const
    {
        if (m_guard.valid() && m_window)
            m_window->Destroy();
    }

private:
    GuardedPtr<GuardedObject> m_guard;
    wxWeakRef<wxWindow> m_window;
};

// The GTK widget that shows the text: the entry, or the text view inside a multi-line control.
GtkWidget* textEditTextWidget(wxTextCtrl& edit)
{
    GtkWidget* widget = edit.GetHandle();
    if (widget && edit.IsMultiLine() && GTK_IS_BIN(widget))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    return widget;
}

} // namespace

void GuardedDestroyLater(wxWindow* window, GuardedObject& guard)
{
    if (window)
        MessageDelegateServer::instance().post(
            new MessageDelegate0(GuardedDestroyLaterClosure(window, guard)));
}

// The initial text counts as valid and committed, which gives a validator set later something to
// fall back on. It is written before the handlers are bound, so it reaches no listener.
// wxTE_PROCESS_ENTER is needed for wxEVT_TEXT_ENTER to arrive.
TextEdit::TextEdit(wxWindow* parent, const String& text, int style)
    : wxTextCtrl(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                 App::adjustTextBorderStyle(style) | wxTE_PROCESS_ENTER, wxDefaultValidator, wxS("text")),
      m_lastValidText(text), m_committedText(text)
{
    m_checkRequest.connect(this, [this] { checkSelection(); });
    m_showStartRequest.connect(this, [this] { showStart(); });
    App::postToGuiThread(m_showStartRequest);

    applyThemeColours(true);

    Bind(wxEVT_TEXT, &TextEdit::onText, this);
    Bind(wxEVT_TEXT_ENTER, &TextEdit::onTextEnter, this);
    Bind(wxEVT_KILL_FOCUS, &TextEdit::onKillFocus, this);
    Bind(wxEVT_SET_FOCUS, &TextEdit::onSetFocus, this);
    Bind(wxEVT_KEY_DOWN, &TextEdit::onKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &TextEdit::onClose, this);
    Bind(wxEVT_SIZE, &TextEdit::onSize, this);
    // Clicks, drags and the wheel share one handler, since a mouse event may change the selection.
    for (const wxEventTypeTag<wxMouseEvent>& type : std::initializer_list<wxEventTypeTag<wxMouseEvent>>{
             wxEVT_LEFT_DOWN,    wxEVT_LEFT_UP,       wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN,
             wxEVT_MIDDLE_UP,    wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN,  wxEVT_RIGHT_UP,
             wxEVT_RIGHT_DCLICK, wxEVT_AUX1_DOWN,     wxEVT_AUX1_UP,     wxEVT_AUX1_DCLICK,
             wxEVT_AUX2_DOWN,    wxEVT_AUX2_UP,       wxEVT_AUX2_DCLICK, wxEVT_MOTION,
             wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW,  wxEVT_MOUSEWHEEL,  wxEVT_MAGNIFY})
        Bind(type, &TextEdit::onMouse, this);
}

void TextEdit::applyThemeColours(bool enabled)
{
    // Mode 0 keeps the native colours.
    if (App::themeMode() == 0)
        return;
    // The colour system resolves the window colours of the dark theme; colours set on the edit
    // hold in every state, so a disabled edit takes the disabled ones itself.
    SetBackgroundColour(SystemColour(enabled ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE));
    SetForegroundColour(SystemColour(enabled ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT));
}

void TextEdit::DoEnable(bool enable)
{
    wxTextCtrl::DoEnable(enable);
    applyThemeColours(enable);
}

TextEdit::~TextEdit()
{
    // Drops the reference from gtk_css_provider_new; the style context holds one of its own.
    if (m_paddingProvider)
        g_object_unref(m_paddingProvider);
}

void TextEdit::replaceText(const String& text)
{
    m_programmaticChange = true;
    // Must name the base class: the override leads to setText, which calls back into this method.
    wxTextCtrl::SetValue(text);
    // GTK reports the change before SetValue returns; an unchanged text may report nothing.
    m_programmaticChange = false;
}

void TextEdit::setText(const String& newText)
{
    if (newText == text())
        return;
    // Validators edit the text in place, so they get a copy. One that stays unacceptable after
    // fixup gives way to the committed text.
    String copy(newText);
    if (m_validator)
    {
        int cursor = 0;
        if (m_validator->validate(copy, cursor) != Validator::Acceptable)
        {
            m_validator->fixup(copy);
            if (m_validator->validate(copy, cursor) != Validator::Acceptable)
                copy = m_committedText;
        }
        if (copy == text())
            return;
    }
    // Set before the native write, so that onText finds the new text equal to the committed one
    // and emits no valueChanged.
    m_committedText = copy;
    replaceText(copy);
}

// Keeps callers of the native name on the validated path.
void TextEdit::SetValue(const wxString& value)
{
    setText(String(value));
}

void TextEdit::getText(String& out) const
{
    out = GetValue();
}

String TextEdit::text() const
{
    return String(GetValue());
}

void TextEdit::clearText()
{
    // Bypasses the validator and the committed text. When that text is not empty, onText sees a
    // difference and emits valueChanged with the empty text.
    replaceText(String());
    SetHint(wxString());
}

void TextEdit::showMultiple()
{
    // A native hint shows only in an empty control.
    replaceText(String());
    SetHint(translate("{Multiple}"));
}

void TextEdit::focusParent()
{
    wxWindow* target = GetParent();
    if (!target && wxTheApp)
        target = wxTheApp->GetTopWindow();
    if (target)
        target->SetFocus();
}

bool TextEdit::AcceptsFocusFromKeyboard() const
{
    return m_focusable && wxTextCtrl::AcceptsFocusFromKeyboard();
}

void TextEdit::setValidator(RCPtr<Validator> validator)
{
    m_validator = std::move(validator);
    // The text present now is checked strictly at once and may be rewritten without a
    // valueChanged.
    validateText(true);
}

void TextEdit::validateText(bool strict)
{
    if (!m_validator)
        return;
    String current = text();
    // Passed along with the text so that a validator can move the cursor to fit its changes.
    int cursor = static_cast<int>(GetInsertionPoint());
    const Validator::State state = m_validator->validate(current, cursor);
    if (strict)
    {
        if (state != Validator::Acceptable)
        {
            m_validator->fixup(current);
            if (m_validator->validate(current, cursor) != Validator::Acceptable)
                current = m_committedText;
        }
    }
    else if (state == Validator::Invalid)
    {
        current = m_lastValidText;
    }
    if (current != text())
    {
        // Not a change of the committed value: the commit that follows announces it.
        m_silentChange = true;
        // Runs onText in a nested call, which emits textChanged and renews m_lastValidText before
        // returning here.
        replaceText(current);
        m_silentChange = false;
    }
    // The rewritten text may be shorter than the old cursor position.
    SetInsertionPoint(std::clamp<long>(cursor, 0, GetLastPosition()));
}

void TextEdit::revert()
{
    setText(m_committedText);
    m_userEdited = false;
}

// Losing focus, closing, Destroy and dialog transfer may all call this for one edit. The first
// call clears m_userEdited, so later ones stay silent until the user types again.
void TextEdit::commit()
{
    validateText(true);
    const String value = text();
    const bool changed = value != m_committedText;
    // Both texts are stored before the signals go out, because a listener to editingFinished may
    // compare the finished text with the previous one, as the integer edits do.
    m_previousCommittedText = m_committedText;
    m_committedText = value;
    m_lastValidText = value;
    // A text the user did not type still becomes the committed one; only the signals are withheld.
    if (!m_userEdited)
        return;
    m_userEdited = false;
    // Typing "56" over "5" and deleting the 6 again ends here without a signal.
    if (!changed)
        return;
    // The signals pass the local copy of the text, which stays valid even when a listener destroys
    // the edit.
    GuardedPtr<TextEdit> self(this);
    editingFinished(value);
    if (self.valid())
        valueChanged(value);
}

// The event is not skipped, so wxEVT_TEXT handlers of parent windows do not get it.
void TextEdit::onText(wxCommandEvent&)
{
    GuardedPtr<TextEdit> self(this);
    if (!m_programmaticChange)
        validateText(false);
    // Read after the check, which may have put back an earlier text.
    const String value = text();
    m_lastValidText = value;
    textChanged(value);
    if (!self.valid())
        return;
    const bool changed = value != m_committedText;
    if (m_programmaticChange)
    {
        m_programmaticChange = false;
        // setText has already made its text the committed one and so stays silent here; clearText
        // and showMultiple have not, and are announced.
        if (changed && !m_silentChange)
            valueChanged(value);
    }
    else
    {
        m_userEdited = true;
        textEdited(value);
    }
}

void TextEdit::onTextEnter(wxCommandEvent& event)
{
    onEnter(event);
}

void TextEdit::onEnter(wxCommandEvent&)
{
    GuardedPtr<TextEdit> self(this);
    // Cleared before the focus moves: the commit on losing focus then emits nothing and leaves the
    // signals to this method.
    m_userEdited = false;
    validateText(true);
    const String value = text();
    const bool changed = value != m_committedText;
    m_previousCommittedText = m_committedText;
    m_committedText = value;
    focusParent();
    if (!self.valid())
        return;
    // An edit whose Enter means nothing of its own leaves Enter to its window's default button.
    const bool enterIsOwn = enterPressed.hasConnections();
    enterPressed(value);
    if (!self.valid())
        return;
    // Unlike commit, Enter announces the end of editing for an unchanged text too; valueChanged
    // still needs a change.
    editingFinished(value);
    if (self.valid() && changed)
        valueChanged(value);
    // Comes last, so that the button's handlers find the value committed and announced.
    if (self.valid() && !enterIsOwn)
        clickDefaultButton(wxDynamicCast(wxGetTopLevelParent(this), wxTopLevelWindow));
}

void TextEdit::onKeyDown(wxKeyEvent& event)
{
    event.Skip();
    const int code = event.GetKeyCode();
    if (code == WXK_ESCAPE)
    {
        GuardedPtr<TextEdit> self(this);
        // Must precede the move of focus, whose commit would otherwise take the typed text.
        revert();
        focusParent();
        if (self.valid())
            editCancelled();
        return;
    }
    // Exactly Ctrl: with Shift or Alt held as well, the key keeps its native meaning. Skip(false)
    // stops the native control from deleting a second time.
    if (code == WXK_BACK && event.GetModifiers() == wxMOD_CONTROL)
    {
        event.Skip(false);
        removePreviousWord();
        return;
    }
    // Enter arrives again as wxEVT_TEXT_ENTER and is dealt with in onEnter.
    if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER)
        return;
    // The control has not applied the key yet, so the selection is read later, from the posted
    // request.
    scheduleSelectionCheck();
}

void TextEdit::removePreviousWord()
{
    if (!IsEditable())
        return;
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    // With a selection just that is removed, otherwise the text from the start of the previous
    // word to the cursor. At the start of the text nothing is left to remove.
    if (from == to)
    {
        to = GetInsertionPoint();
        from = previousWordStart(text(), to);
    }
    if (from < to)
    {
        // Removed as the user's own edit: checked leniently and committed later.
        Remove(from, to);
        SetInsertionPoint(from);
    }
    scheduleSelectionCheck();
}

void TextEdit::onMouse(wxMouseEvent& event)
{
    event.Skip();
    scheduleSelectionCheck();
    if (!IsMultiLine() || event.GetEventType() != wxEVT_MOUSEWHEEL)
        return;
    event.Skip(false);
    // Guards the division below against a delta of zero.
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    m_wheelRemainder += event.GetWheelRotation();
    // Fine wheels report parts of a step, which add up here: with a delta of 120, three turns of
    // 50 give 0, 0 and then 1 line, leaving 30. A positive rotation scrolls up, hence the minus
    // sign below.
    const int lines = m_wheelRemainder / delta;
    if (lines != 0)
    {
        m_wheelRemainder %= delta;
        ScrollLines(-lines);
    }
}

void TextEdit::onSetFocus(wxFocusEvent& event)
{
    event.Skip();
    focusGained();
}

void TextEdit::onKillFocus(wxFocusEvent& event)
{
    event.Skip();
    GuardedPtr<TextEdit> self(this);
    // Committed before focusLost, whose listeners then find the final value.
    commit();
    if (self.valid())
        focusLost();
}

void TextEdit::onClose(wxCloseEvent& event)
{
    event.Skip();
    GuardedPtr<TextEdit> self(this);
    commit();
    // The edit is still handling its own event, so it is destroyed later. The commit in Destroy
    // then has nothing more to announce unless the user typed in between.
    if (self.valid())
        GuardedDestroyLater(this, *this);
}

bool TextEdit::Destroy()
{
    GuardedPtr<TextEdit> self(this);
    commit();
    // A listener to the commit has already destroyed the edit, so the base must not be called.
    if (!self.valid())
        return true;
    return wxTextCtrl::Destroy();
}

bool TextEdit::TransferDataFromWindow()
{
    // The edit may still have the focus when a dialog collects its values, so the typed text is
    // not committed yet.
    commit();
    return wxTextCtrl::TransferDataFromWindow();
}

void TextEdit::scheduleSelectionCheck()
{
    App::postToGuiThread(m_checkRequest);
}

void TextEdit::checkSelection()
{
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    // All empty selections become -1, -1, so moving the cursor alone is not reported as a change.
    if (from == to)
        from = to = -1;
    GuardedPtr<TextEdit> self(this);
    if (from != m_lastSelectionFrom || to != m_lastSelectionTo)
    {
        // Stored before the signal, so that a nested check does not report the same selection
        // again.
        m_lastSelectionFrom = static_cast<int>(from);
        m_lastSelectionTo = static_cast<int>(to);
        selectionChanged();
        if (!self.valid())
            return;
    }
    const int length = static_cast<int>(GetLastPosition());
    if (length != m_lastLength)
    {
        // The first check reports an old length of -1, the initial value.
        const int old = m_lastLength;
        m_lastLength = length;
        lengthChanged(old, length);
    }
}

void TextEdit::showStart()
{
    const long insertion = GetInsertionPoint();
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    SetInsertionPoint(0);
    SetInsertionPoint(insertion);
    // Moving the cursor drops the selection, such as that of an edit opened with all its text
    // selected.
    if (from != to)
        SetSelection(from, to);
}

void TextEdit::updateMargins()
{
    if ((GetWindowStyleFlag() & wxBORDER_MASK) == wxBORDER_NONE)
        setMargins(-3, 2, 0, 0);
    else
        setMargins(0, 0, 0, 0);
}

void TextEdit::setMargins(int left, int top, int right, int bottom)
{
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
    applyTextPadding();
    Refresh();
}

void TextEdit::setVerticalAlignment(int alignment)
{
    m_verticalAlignment = alignment;
    applyTextPadding();
    Refresh();
}

void TextEdit::setStyleBits(long clear, long set)
{
    SetWindowStyleFlag((GetWindowStyleFlag() & ~clear) | set);
}

void TextEdit::setPasswordMode(bool on)
{
    // Only an entry can hide its characters; a multi-line control gets just the style bit.
    if (GtkWidget* widget = textEditTextWidget(*this); widget && GTK_IS_ENTRY(widget))
        gtk_entry_set_visibility(GTK_ENTRY(widget), !on);
    // Only the style word: re-applying the style would recreate nothing on GTK.
    const long style = GetWindowStyleFlag();
    wxWindow::SetWindowStyleFlag(on ? style | wxTE_PASSWORD : style & ~wxTE_PASSWORD);
    Refresh();
}

void TextEdit::onSize(wxSizeEvent& event)
{
    event.Skip();
    // The spare height depends on the size, so the padding is worked out again; with default
    // settings there is nothing to adapt.
    if (m_verticalAlignment != 0 || m_marginLeft != 0 || m_marginTop != 0 || m_marginRight != 0 ||
        m_marginBottom != 0)
        applyTextPadding();
}

// The margins and the vertical place of the text become the padding of the GTK widget: its own
// padding plus the margins, and for a single line the height beyond the text given to the side
// away from the alignment. GTK restyles lazily, so the widget's own padding and height are taken
// once, before the first change.
void TextEdit::applyTextPadding()
{
    GtkWidget* widget = textEditTextWidget(*this);
    if (!widget)
        return;
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    if (!m_paddingProvider)
    {
        // Nothing to change yet, so the theme's padding stays without a provider.
        if (m_verticalAlignment == 0 && m_marginLeft == 0 && m_marginTop == 0 && m_marginRight == 0 &&
            m_marginBottom == 0)
            return;
        GtkBorder base{};
        // Read before the provider is added, as afterwards the context would report this edit's
        // own padding and the margins would pile up.
        gtk_style_context_get_padding(context, gtk_style_context_get_state(context), &base);
        m_nativePadding[0] = base.left;
        m_nativePadding[1] = base.top;
        m_nativePadding[2] = base.right;
        m_nativePadding[3] = base.bottom;
        int minimum = 0;
        gtk_widget_get_preferred_height(widget, &minimum, &m_nativeHeight);
        m_paddingProvider = gtk_css_provider_new();
        // One above the application priority, so this rule wins over style sheets added at that
        // level.
        gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(m_paddingProvider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    }
    int top = m_nativePadding[1] + m_marginTop;
    int bottom = m_nativePadding[3] + m_marginBottom;
    // A centred single line gets no extra padding, because a GTK entry centres its text by itself.
    if (!IsMultiLine() && m_verticalAlignment != wxALIGN_CENTER_VERTICAL)
    {
        // With a client height of 40, a native height of 30 and no margins, 10 pixels are spare:
        // they go below a top-aligned text and above a bottom-aligned one.
        const int slack = GetClientSize().y - m_nativeHeight - m_marginTop - m_marginBottom;
        if (slack > 0)
            (m_verticalAlignment == wxALIGN_BOTTOM ? top : bottom) += slack;
    }
    // CSS wants top, right, bottom, left, while m_nativePadding starts at the left. CSS allows no
    // negative padding, so a native left of 2 with a margin of -3 becomes 0.
    const String css = String::Format(L"* { padding: %dpx %dpx %dpx %dpx; }", std::max(0, top),
                                      std::max(0, m_nativePadding[2] + m_marginRight), std::max(0, bottom),
                                      std::max(0, m_nativePadding[0] + m_marginLeft));
    // Loading replaces the provider's earlier rule, so repeated calls do not add up.
    gtk_css_provider_load_from_data(m_paddingProvider, css.utf8_str(), -1, nullptr);
}

} // namespace ulvo::gui::wx
