#pragma once
// The other windows disabled while a modal window runs, each keeping its keyboard focus: the
// toolkit takes the focus from a widget it disables and does not give it back, so that the user,
// back in the window after the dialog, typed into nothing.
#include <wx/utils.h>
#include <wx/weakref.h>

#include <optional>
#include <vector>

typedef struct _GtkWidget GtkWidget;

namespace ulvo::gui::wx
{

class WindowDisabler
{
public:
    // Every top-level window but `kept` for the object's lifetime, as wxWindowDisabler does.
    explicit WindowDisabler(wxWindow* kept);
    ~WindowDisabler();
    WindowDisabler(const WindowDisabler&) = delete;
    WindowDisabler& operator=(const WindowDisabler&) = delete;

private:
    struct Focus
    {
        wxWeakRef<wxWindow> window;
        // Referenced while the object lives.
        GtkWidget* widget;
    };

    std::vector<Focus> m_focus;
    std::optional<wxWindowDisabler> m_disabler;
};

// Runs the pending events with every window but `kept` disabled, as wxSafeYield does, each
// keeping its focus.
void safeYield(wxWindow* kept);

} // namespace ulvo::gui::wx
