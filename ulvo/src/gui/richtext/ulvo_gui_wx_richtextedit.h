#pragma once
// The program's multi-line text box: a rich text control that follows the theme and reports a
// changed text once, when the user leaves it, the window closes or a dialog collects its values.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_scrollbaroverride.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/richtext/richtextctrl.h>

#include <memory>

namespace ulvo::gui::wx
{

class RichTextEdit : public wxRichTextCtrl, public GuardedObject
{
public:
    RichTextEdit(wxWindow* parent, const String& value, long style);
    RichTextEdit(wxWindow* parent, const String& value, const wxString& name);

    // Programmatic texts are not the user's: no textChanged, and nothing to commit.
    void SetValue(const wxString& value) override;
    void Clear() override;
    bool Destroy() override;
    bool TransferDataFromWindow() override;
    bool AcceptsFocus() const override { return acceptsFocus; }
    bool AcceptsFocusFromKeyboard() const override;
    // With skinned bars the native bars change silently and the skin repaints.
    void SetScrollbar(int orientation, int position, int thumbSize, int range, bool refresh = true) override;
    void SetScrollPos(int orientation, int position, bool refresh = true) override;
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

    // Only under a theme other than the system's.
    ScrollBarOverride* scrollBarOverride() const { return m_scrollBarOverride.get(); }

    // Emits valueCommitted once per run of user changes, when anybody listens.
    void commitValue();
    // Changed by the user since the last commit.
    bool modified() const { return m_modified; }

    bool acceptsFocus = true;

    Signal<const String&> textChanged;
    Signal<const String&> valueCommitted;
    // The same signal under the name the edit notifications give it.
    Signal<const String&>& textCommitted = valueCommitted;
    Signal0 focusGained;
    Signal0 focusLost;

private:
    void keepRoomForBars();
    void applyTheme();
    void onText(wxCommandEvent& event);
    void onSetFocus(wxFocusEvent& event);
    void onKillFocus(wxFocusEvent& event);
    void onClose(wxCloseEvent& event);
    void onSysColourChanged(wxSysColourChangedEvent& event);

    std::unique_ptr<ScrollBarOverride> m_scrollBarOverride;
    bool m_suppressTextEvents = false;
    bool m_modified = false;

    wxDECLARE_EVENT_TABLE();
};

// A text changed below the view asks to redraw from the change up to the view's bottom: a
// rectangle of negative height, with nothing in it to redraw, that GTK's region code reports.
bool isInvertedRect(const wxRect* rect);

// Whether the last position of the text is in view; logs keep following a growing text only
// while it is.
bool isEndVisible(wxRichTextCtrl& control);
void scrollToEnd(wxRichTextCtrl& control);

} // namespace ulvo::gui::wx
