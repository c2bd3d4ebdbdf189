#pragma once
// The keyboard back where the user was once a dialog goes: the window manager would give it to a
// window of its own choice, and openbox passes over the program's child frames, so that the user,
// back from a dialog of a setup editor, typed into the main window.
#include <wx/modalhook.h>
#include <wx/weakref.h>

#include <vector>

class wxDialog;
class wxTopLevelWindow;
class wxWindow;

namespace ulvo::gui::wx
{

// The window a dialog is opened from, taken as it opens: the window the keyboard is on its way
// back to, as when a dialog that closed just before gave it back, else the active one; while
// none is, the window of the dialog's parent.
class FocusReturn
{
public:
    // `first`, when given, is the window to go back to while it is still shown.
    explicit FocusReturn(const wxTopLevelWindow* opened, wxWindow* first = nullptr);

    // Once the dialog has gone: makes that window the active one again, if it is still shown,
    // unless a window shown meanwhile is to take the keyboard.
    void giveBack() const;
    // Whether the keyboard is on its way back to the window, given back while the current event
    // is handled: a dialog that asked a question before closing holds it though the window
    // manager has yet to say so.
    static bool isComingBackTo(const wxWindow* window);
    // That window, or null.
    static wxWindow* windowComingBack();
    // Whether the shown window holds the keyboard, or has it on its way back.
    static bool heldBy(wxTopLevelWindow* window);

private:
    wxWeakRef<wxWindow> m_first;
    wxWeakRef<wxWindow> m_origin;
    // The windows with a caption shown when the dialog opened; compared, never dereferenced.
    std::vector<const wxWindow*> m_shown;
};

// Registered for its lifetime: each modal dialog, the toolkit's or the program's own, gives the
// keyboard back when its run ends.
class ModalFocusReturn : public wxModalDialogHook
{
public:
    ModalFocusReturn();
    ~ModalFocusReturn() override;
    ModalFocusReturn(const ModalFocusReturn&) = delete;
    ModalFocusReturn& operator=(const ModalFocusReturn&) = delete;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    struct Run
    {
        wxWeakRef<wxDialog> dialog;
        FocusReturn focus;
    };
    // The open runs, innermost last; the toolkit's file dialog enters twice for one run.
    std::vector<Run> m_runs;
};

} // namespace ulvo::gui::wx
