#pragma once
// The base of every dialog, modal or modeless: one way to end (`finish` with a return code)
// reached through accept, reject, OK and Cancel, Escape and the close box, with the outcome
// reported as signals so modeless dialogs are handled like modal ones. The shortcuts of actions
// of windows inside run as in a frame, before Escape ends the dialog. Enter presses the default
// button (the affirmative one, or Close, when none was chosen) unless the focused window takes
// Enter itself (a grid the dialog opened on only once the user clicked in it or typed); Close ends
// the dialog as Cancel does. A dialog opens at least at its contents'
// size, inside its display, and one that was only centred is centred again when it opens, over
// its parent as the parent then stands. Of its size only what the user gave is worth storing. A
// dialog that closes holding the keyboard gives it back to the window it was opened from.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_focusreturn.h"
#include "ulvo_signal.h"

#include <wx/dialog.h>

#include <wx/gdicmn.h>
#include <wx/weakref.h>

#include <optional>

namespace ulvo::gui::wx
{

// The width a window manager's title bar needs to show `title` whole beside its icon and
// buttons, measured in the font of `window`.
int titleBarWidth(const wxWindow& window, const wxString& title);

class Dialog : public wxDialog, public GuardedObject
{
public:
    Dialog(wxWindow* parent, const wxString& title, long style = wxDEFAULT_DIALOG_STYLE,
           const wxString& name = wxASCII_STR(wxDialogNameStr));

    // Derived dialogs validate or store their values before calling the base.
    virtual void accept();
    virtual void reject();
    // Ends the dialog with the code; nothing while a finish is already running.
    void finish(int code);

    bool Show(bool show = true) override;

    void setDestroyOnClose(bool destroy) { m_destroyOnClose = destroy; }
    // The window the keyboard goes back to, while it is shown, when the dialog closes: one it
    // belongs to though it has another parent.
    void giveKeyboardBackTo(wxWindow* window) { m_keyboardBackTo = window; }
    int acceptCode() const { return m_acceptCode; }
    // The whole window's size the user gave by resizing, now or at an earlier opening.
    const std::optional<wxSize>& userSize() const { return m_userSize; }
    // A size the user gave at an earlier opening; the dialog still opens at least at the size it
    // has without it, and stays centred.
    void restoreUserSize(const wxSize& size);
    int rejectCode() const { return m_rejectCode; }
    // The width a window manager's title bar needs to show the whole title beside its icon and
    // buttons; a dialog whose controls are narrower cuts its title short.
    int titleBarWidth() const;

    Signal0 accepted;
    // Also when the window closes before a result was given.
    Signal0 rejected;
    Signal0 closed;

protected:
    virtual void onCharHook(wxKeyEvent& event);
    // True when Escape was dealt with; the base rejects.
    virtual bool onEscape();
    virtual void onClose(wxCloseEvent& event);
    void DoCentre(int direction) override;
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

    int m_acceptCode = wxID_OK;
    int m_rejectCode = wxID_CANCEL;
    // A modeless dialog nobody keeps destroys itself once it finished or was hidden.
    bool m_destroyOnClose = false;

private:
    void onButton(wxCommandEvent& event);
    void emitOutcome(int code);
    void openAtContentsSize();
    void chooseDefaultButton();
    void focusFirstControl();
    void centreIn(int direction, const wxRect& area);
    void onShown(wxShowEvent& event);
    void keepOwnPlace();
    void assumeSeenFrame();
    void onSized(wxSizeEvent& event);
    void refitAroundFrame();
    void refit();

    bool m_resultGiven = false;
    bool m_finishing = false;
    // Opened, and not a key typed since but Enter.
    bool m_fresh = false;
    // The direction of a centring still to be redone when the dialog opens; 0 once placed.
    int m_centreDirection = 0;
    bool m_centring = false;
    // The display's client area, asked for once when the dialog opens and kept while it is shown.
    std::optional<wxRect> m_openArea;
    std::optional<wxSize> m_userSize;
    // Where the keyboard goes back when the dialog closes without a modal run.
    std::optional<FocusReturn> m_focusReturn;
    wxWeakRef<wxWindow> m_keyboardBackTo;
    // What the program last asked for, and the size the dialog opened at.
    int m_sizing = 0;
    wxSize m_askedSize;
    wxSize m_askedClientSize;
    wxPoint m_askedPosition = wxDefaultPosition;
    wxSize m_openSize;
};

} // namespace ulvo::gui::wx
