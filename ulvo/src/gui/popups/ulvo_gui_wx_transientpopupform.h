#pragma once
// A borderless floating form that stays only while the user works inside it, like a drop-down:
// a click or a focus move elsewhere, Escape or another application closes it.
#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <wx/frame.h>

namespace ulvo::gui::wx
{

class TransientPopupForm : public wxFrame, public GuardedObject
{
public:
    explicit TransientPopupForm(wxWindow* parent);
    ~TransientPopupForm() override;

    // Shows the form and starts watching the rest of the application.
    void popup();
    // Stops watching, hides the form and emits dismissed; nothing while dismissing is disabled.
    void dismiss();

    // 1: the form also closes when the pointer leaves it, and moves elsewhere are not watched.
    void setHoverMode(int mode) { m_hoverMode = mode; }
    void setDismissEnabled(bool enabled) { m_dismissEnabled = enabled; }
    bool isFilterInstalled() const { return m_filterInstalled; }

    Signal0 dismissed;

private:
    static int filterEvent(void* self, wxEvent& event);
    void filter(wxEvent& event);
    void onFocusChanged(wxWindow* gained);
    bool isOutside(wxPoint screenPoint) const;

    bool m_filterInstalled = false;
    int m_hoverMode = 0;
    wxPoint m_lastMouse{-1, -1};
    bool m_dismissEnabled = true;
};

} // namespace ulvo::gui::wx
