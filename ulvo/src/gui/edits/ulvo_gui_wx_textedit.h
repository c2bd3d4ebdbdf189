#pragma once
// The library's text edit: a native entry with a committed value. Typing is checked leniently
// (a keystroke that makes the text invalid is undone); Enter, leaving the edit, closing it and
// dialog data transfer commit the text, checked strictly and announced; Escape returns to the
// committed value. An Enter nobody listens to then presses the window's default button.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_validator.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/textctrl.h>

typedef struct _GtkCssProvider GtkCssProvider;

namespace ulvo::gui::wx
{

class TextEdit : public wxTextCtrl, public GuardedObject
{
public:
    TextEdit(wxWindow* parent, const String& text, int style = 0);
    ~TextEdit() override;

    // Also the committed value; with a validator a refused text leaves both as they were.
    virtual void setText(const String& text);
    virtual void getText(String& out) const;
    virtual String text() const;
    // Empties the text and removes any placeholder; the committed value stays.
    virtual void clearText();
    virtual void focusParent();
    // Empties the text and shows the "{Multiple}" hint; the committed value stays.
    virtual void showMultiple();

    void SetValue(const wxString& value) override;
    bool Destroy() override;
    bool TransferDataFromWindow() override;
    bool AcceptsFocus() const override { return m_focusable; }
    bool AcceptsFocusFromKeyboard() const override;

    void setValidator(RCPtr<Validator> validator);
    const RCPtr<Validator>& validator() const { return m_validator; }
    void validateText(bool strict);
    void commit();
    // Back to the committed value, as Escape goes: nothing is announced, and neither leaving nor
    // closing the edit commits the text typed before.
    void revert();

    const String& committedText() const { return m_committedText; }
    // The display is not touched.
    void setCommittedText(const String& text) { m_committedText = text; }
    // What was committed before the latest commit or Enter, so that a finished edit can tell
    // whether its value really changed.
    const String& previousCommittedText() const { return m_previousCommittedText; }

    // Borderless edits move their text into the space the native frame would take.
    void updateMargins();
    void setMargins(int left, int top, int right, int bottom);
    // 0 top, wxALIGN_BOTTOM or wxALIGN_CENTER_VERTICAL.
    void setVerticalAlignment(int alignment);
    void setStyleBits(long clear, long set);
    void setPasswordMode(bool on);
    void setFocusable(bool focusable) { m_focusable = focusable; }

    void scheduleSelectionCheck();
    // Reveals the beginning of a long text.
    void showStart();

    Signal<int, int> lengthChanged;
    Signal<const String&> editingFinished;
    Signal<const String&> enterPressed;
    Signal0 selectionChanged;
    Signal<const String&> textChanged;
    Signal<const String&> valueChanged;
    Signal<const String&> textEdited;
    Signal0 editCancelled;
    Signal0 focusGained;
    Signal0 focusLost;

protected:
    virtual void onClose(wxCloseEvent& event);
    virtual void onText(wxCommandEvent& event);
    virtual void onTextEnter(wxCommandEvent& event);
    virtual void onKillFocus(wxFocusEvent& event);
    virtual void onSetFocus(wxFocusEvent& event);
    virtual void onMouse(wxMouseEvent& event);
    virtual void onKeyDown(wxKeyEvent& event);
    virtual void checkSelection();
    virtual void onEnter(wxCommandEvent& event);

    // Writes the native text as the edit's own change, not the user's.
    void replaceText(const String& text);
    void DoEnable(bool enable) override;

private:
    void applyThemeColours(bool enabled);
    void removePreviousWord();
    void onSize(wxSizeEvent& event);
    void applyTextPadding();

    bool m_programmaticChange = false;
    // A rewrite by the check of the text, announced by the commit that follows, not by itself.
    bool m_silentChange = false;
    bool m_userEdited = false;
    int m_lastSelectionFrom = -1;
    int m_lastSelectionTo = -1;
    int m_lastLength = -1;
    String m_lastValidText;
    String m_committedText;
    String m_previousCommittedText;
    int m_wheelRemainder = 0;
    int m_verticalAlignment = 0;
    RCPtr<Validator> m_validator;
    Signal0 m_checkRequest;
    bool m_focusable = true;
    Signal0 m_showStartRequest;
    int m_marginLeft = 0;
    int m_marginTop = 0;
    int m_marginRight = 0;
    int m_marginBottom = 0;
    GtkCssProvider* m_paddingProvider = nullptr;
    // Left, top, right, bottom as the theme has them.
    int m_nativePadding[4] = {};
    int m_nativeHeight = 0;
};

// Destroys the window after the current event unless its guarded object died meanwhile.
void GuardedDestroyLater(wxWindow* window, GuardedObject& guard);

} // namespace ulvo::gui::wx
