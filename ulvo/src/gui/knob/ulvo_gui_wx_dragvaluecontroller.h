#pragma once
// Turns a small handle window, such as the label beside a numeric edit, into a vertical drag
// control for the edit's value: press on the handle, move up to raise or down to lower the
// value, release to finish. Control slows the rate tenfold, Shift speeds it up tenfold, both
// together a hundredfold. GUI thread only.
#include "ulvo_gui_wx_buddyable.h"
#include "ulvo_gui_wx_pinnedpointer.h"
#include "ulvo_signal.h"

#include <wx/event.h>
#include <wx/weakref.h>
#include <wx/window.h>

class wxMouseCaptureLostEvent;
class wxMouseEvent;
class wxWindowDestroyEvent;

namespace ulvo::gui::wx
{

class DragValueController : public wxEvtHandler
{
public:
    // Listens to the handle's mouse; the handle is not owned.
    explicit DragValueController(wxWindow* handle);
    ~DragValueController() override;
    DragValueController(const DragValueController&) = delete;
    DragValueController& operator=(const DragValueController&) = delete;

    // Makes the window the target when it is a `Buddyable`; false, with no target, otherwise.
    bool attach(wxWindow* window);
    // A null interface clears the target.
    bool setTarget(wxWindow* window, Buddyable* numeric);

    // The target's value while it exists, else 0.
    double value() const;
    // Dropped when the target no longer exists.
    void setValue(double value);

    void endDrag();
    bool dragging() const { return m_dragging; }

    // Emitted around every drag of any controller; they always pair.
    static Signal<>& dragStarted();
    static Signal<>& dragFinished();

private:
    bool targetUsable() const;
    void onMouse(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void dragTo(const wxMouseEvent& event);

    wxWindow* m_handle;
    PinnedPointer m_pointer;
    bool m_dragging = false;
    wxWeakRef<wxWindow> m_target;
    Buddyable* m_numeric = nullptr;
};

// When the window is a `Buddyable`, dragging on the handle changes its value; the controller
// lives as long as the handle.
void attachDragValueController(wxWindow* handle, wxWindow* window);

} // namespace ulvo::gui::wx
