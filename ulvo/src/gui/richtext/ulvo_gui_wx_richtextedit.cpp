/*
 * Marks the text as changed on every text event that is not suppressed, and hands it to
 * valueCommitted later: when the focus leaves, the window closes, a dialog collects its data or
 * the control is destroyed. These paths all go through commitValue, which clears the mark, so
 * several of them in a row send one change once. Colours and minimum size come from applyTheme,
 * run by the constructors and again after Clear. With a scroll bar override in place, the native
 * bars are updated without a repaint and the override is refreshed instead.
 */
#include "ulvo_gui_wx_richtextedit.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_destroylater.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

constexpr int minimumVisibleLines = 6;

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(RichTextEdit, wxRichTextCtrl)
    EVT_TEXT(wxID_ANY, RichTextEdit::onText)
    EVT_KILL_FOCUS(RichTextEdit::onKillFocus)
    EVT_SET_FOCUS(RichTextEdit::onSetFocus)
    EVT_CLOSE(RichTextEdit::onClose)
    EVT_SYS_COLOUR_CHANGED(RichTextEdit::onSysColourChanged)
wxEND_EVENT_TABLE()
    // clang-format on

    RichTextEdit::RichTextEdit(wxWindow* parent, const String& value, long style)
    : wxRichTextCtrl(parent, wxID_ANY, value, wxDefaultPosition, wxDefaultSize,
                     App::adjustTextBorderStyle(style), wxDefaultValidator, "text")
{
    applyTheme();
}

RichTextEdit::RichTextEdit(wxWindow* parent, const String& value, const wxString& name)
    : wxRichTextCtrl(parent, wxID_ANY, value, wxDefaultPosition, wxDefaultSize,
                     App::adjustTextBorderStyle(wxRE_MULTILINE), wxDefaultValidator, name)
{
    applyTheme();
}

// The control comes at a best size of 10 x 10, where GTK cannot draw its native scroll bars: it
// grows to its minimum, which leaves room for them.
void RichTextEdit::keepRoomForBars()
{
    GtkRequisition least;
    gtk_widget_get_preferred_size(m_widget, &least, nullptr);
    // The minimum width arrives as -1 from applyTheme, so GTK's least width wins. With a text
    // height of 17 the minimum height arrives as 6 * 17 = 102, and a least height of 40 leaves it
    // at that.
    const wxSize minimum(std::max(GetMinSize().x, least.width), std::max(GetMinSize().y, least.height));
    SetMinSize(minimum);
    wxSize size = GetSize();
    // Only grows: a side already longer than the minimum keeps its length.
    size.IncTo(minimum);
    SetSize(size);
}

void RichTextEdit::applyTheme()
{
    if (App::themeMode() != 0)
    {
        // Clear leads here again, so the override and its capture handler are set up once and then
        // kept.
        if (!m_scrollBarOverride)
        {
            m_scrollBarOverride = std::make_unique<ScrollBarOverride>(this);
            Bind(wxEVT_MOUSE_CAPTURE_LOST,
                 [this](wxMouseCaptureLostEvent& event)
                 {
                     m_scrollBarOverride->release();
                     event.Skip();
                 });
        }
        const wxColour window = SystemColour(wxSYS_COLOUR_WINDOW);
        const wxColour text = SystemColour(wxSYS_COLOUR_WINDOWTEXT);
        // Colouring must not count as the user's edit: it records no undo step, and afterwards the
        // edit mark and the whole command history are dropped.
        BeginSuppressUndo();
        SetBackgroundColour(window);
        SetForegroundColour(text);
        wxRichTextAttr basic = GetBasicStyle();
        basic.SetTextColour(text);
        SetBasicStyle(basic);
        wxRichTextAttr defaultStyle = GetDefaultStyleEx();
        defaultStyle.SetTextColour(text);
        defaultStyle.SetBackgroundColour(window);
        SetDefaultStyle(defaultStyle);
        EndSuppressUndo();
        DiscardEdits();
        GetCommandProcessor()->ClearCommands();
    }
    int width = 0;
    int height = 0;
    GetTextExtent("Tp", &width, &height);
    SetMinSize(wxSize(-1, minimumVisibleLines * height));
    keepRoomForBars();
}

void RichTextEdit::SetScrollbar(int orientation, int position, int thumbSize, int range, bool refresh)
{
    if (!m_scrollBarOverride)
        return wxRichTextCtrl::SetScrollbar(orientation, position, thumbSize, range, refresh);
    wxRichTextCtrl::SetScrollbar(orientation, position, thumbSize, range, false);
    m_scrollBarOverride->refresh();
}

void RichTextEdit::SetScrollPos(int orientation, int position, bool refresh)
{
    if (!m_scrollBarOverride)
        return wxRichTextCtrl::SetScrollPos(orientation, position, refresh);
    wxRichTextCtrl::SetScrollPos(orientation, position, false);
    m_scrollBarOverride->refresh();
}

void RichTextEdit::Refresh(bool eraseBackground, const wxRect* rect)
{
    if (!isInvertedRect(rect))
        wxRichTextCtrl::Refresh(eraseBackground, rect);
}

void RichTextEdit::SetValue(const wxString& value)
{
    // The earlier state is restored rather than false, so a call made while events are already
    // suppressed does not switch them on again.
    const bool previous = m_suppressTextEvents;
    m_suppressTextEvents = true;
    wxRichTextCtrl::SetValue(value);
    m_suppressTextEvents = previous;
}

void RichTextEdit::Clear()
{
    wxRichTextCtrl::Clear();
    applyTheme();
}

bool RichTextEdit::Destroy()
{
    // A control destroyed while it still holds the focus may have a change that no focus event has
    // committed yet.
    commitValue();
    return wxRichTextCtrl::Destroy();
}

bool RichTextEdit::TransferDataFromWindow()
{
    commitValue();
    return wxRichTextCtrl::TransferDataFromWindow();
}

bool RichTextEdit::AcceptsFocusFromKeyboard() const
{
    return acceptsFocus && wxRichTextCtrl::AcceptsFocusFromKeyboard() && AcceptsFocus();
}

void RichTextEdit::commitValue()
{
    if (!m_modified)
        return;
    // Cleared before the emission and even without listeners: a slot that moves the focus gets
    // back here and finds nothing to send, and a slot connected later is not given an old change.
    m_modified = false;
    if (!valueCommitted.hasConnections())
        return;
    // Taken before the emission: a slot may destroy the control.
    const String text = GetValue();
    valueCommitted(text);
}

void RichTextEdit::onText(wxCommandEvent& event)
{
    event.Skip();
    if (m_suppressTextEvents)
        return;
    m_modified = true;
    textChanged(String(GetValue()));
}

void RichTextEdit::onSetFocus(wxFocusEvent& event)
{
    event.Skip();
    focusGained();
}

void RichTextEdit::onKillFocus(wxFocusEvent& event)
{
    event.Skip();
    // A slot of valueCommitted may destroy the control, and focusLost is one of its members.
    const GuardedPtr<RichTextEdit> self(this);
    commitValue();
    if (self.valid())
        focusLost();
}

void RichTextEdit::onClose(wxCloseEvent& event)
{
    event.Skip();
    commitValue();
    DestroyLater(this);
}

void RichTextEdit::onSysColourChanged(wxSysColourChangedEvent& event)
{
    event.Skip();
    wxRichTextAttr basic = GetBasicStyle();
    basic.SetTextColour(SystemColour(wxSYS_COLOUR_WINDOWTEXT));
    SetBasicStyle(basic);
    SetBackgroundColour(SystemColour(wxSYS_COLOUR_WINDOW));
    Refresh();
}

bool isInvertedRect(const wxRect* rect)
{
    // No rectangle stands for the whole window and passes; so does one of zero width or height.
    return rect != nullptr && (rect->width < 0 || rect->height < 0);
}

bool isEndVisible(wxRichTextCtrl& control)
{
    return control.IsPositionVisible(control.GetLastPosition());
}

void scrollToEnd(wxRichTextCtrl& control)
{
    control.ShowPosition(control.GetLastPosition());
}

} // namespace ulvo::gui::wx
