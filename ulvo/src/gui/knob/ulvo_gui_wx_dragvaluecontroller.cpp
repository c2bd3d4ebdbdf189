/*
 * Turns mouse drags on a handle window into changes of another window's value. A press pins the
 * pointer and captures the mouse, each motion turns vertical travel into a clamped new value, and
 * a release, a lost capture or the controller's end goes through endDrag. m_dragging makes that
 * ending happen once per drag.
 */
#include "ulvo_gui_wx_dragvaluecontroller.h"

#include <cmath>

namespace ulvo::gui::wx
{

namespace
{

double modifierRate(const wxMouseEvent& event)
{
    // Both keys together must be tested first, or the Control branch would take them.
    if (event.ControlDown() && event.ShiftDown())
        return 100;
    if (event.ControlDown())
        return 0.1;
    if (event.ShiftDown())
        return 10;
    return 1;
}

} // namespace

DragValueController::DragValueController(wxWindow* handle) : m_handle(handle)
{
    // The toolkit requires a window that captures the mouse to handle the loss of the capture.
    handle->Bind(wxEVT_MOUSE_CAPTURE_LOST, &DragValueController::onCaptureLost, this);
    handle->Bind(wxEVT_LEFT_DOWN, &DragValueController::onMouse, this);
    handle->Bind(wxEVT_LEFT_UP, &DragValueController::onMouse, this);
    handle->Bind(wxEVT_MOTION, &DragValueController::onMouse, this);
    handle->SetCursor(wxCursor(wxCURSOR_SIZENS));
}

DragValueController::~DragValueController()
{
    endDrag();
}

bool DragValueController::attach(wxWindow* window)
{
    return setTarget(window, dynamic_cast<Buddyable*>(window));
}

bool DragValueController::setTarget(wxWindow* window, Buddyable* numeric)
{
    m_numeric = numeric;
    // Set together, so a live m_target means that m_numeric is set. The weak reference clears
    // itself when the window dies, while the bare interface pointer would dangle; the accessors
    // therefore test m_target first.
    m_target = numeric ? window : nullptr;
    return numeric != nullptr;
}

double DragValueController::value() const
{
    return m_target ? m_numeric->value() : 0.0;
}

void DragValueController::setValue(double value)
{
    if (m_target)
        m_numeric->setValue(value);
}

void DragValueController::endDrag()
{
    if (!m_dragging)
        return;
    // Cleared before anything else, so a call that comes back in while the mouse is released finds
    // no drag to end.
    m_dragging = false;
    m_handle->SetCursor(wxCursor(wxCURSOR_SIZENS));
    m_pointer.restore();
    if (m_handle->HasCapture())
        m_handle->ReleaseMouse();
    dragFinished()();
}

Signal<>& DragValueController::dragStarted()
{
    // One signal for all controllers, made at first use.
    static Signal<> signal;
    return signal;
}

Signal<>& DragValueController::dragFinished()
{
    static Signal<> signal;
    return signal;
}

bool DragValueController::targetUsable() const
{
    return m_target && m_target->IsEnabled();
}

void DragValueController::onMouse(wxMouseEvent& event)
{
    // A release ends a drag even when the target went meanwhile, so the pointer comes back.
    if (event.ButtonUp())
    {
        endDrag();
        return;
    }
    // A gone or disabled target starts no drag, and then announces none: listeners expect the
    // two signals to bracket a drag.
    if (!targetUsable())
        return;
    if (event.ButtonDown() && !m_dragging)
    {
        m_pointer.pin(m_handle, event.GetPosition());
        m_dragging = true;
        dragStarted()();
        m_handle->SetCursor(PinnedPointer::blankCursor());
        m_handle->CaptureMouse();
        return;
    }
    if (m_dragging && event.GetEventType() == wxEVT_MOTION)
        dragTo(event);
}

void DragValueController::onCaptureLost(wxMouseCaptureLostEvent&)
{
    endDrag();
}

void DragValueController::dragTo(const wxMouseEvent& event)
{
    const int travelled = m_pointer.travel(event.GetY());
    if (travelled == 0)
        return;
    // Asked for at each motion, so limits or a step changed during the drag take effect at once.
    const BuddyRange range = m_numeric->effectiveRange();
    // Travel is negative upwards. Moving up 5 pixels at step 0.1 with Shift gives -5 * 0.1 * 10 =
    // -5, and a value of 20 becomes 25.
    const double delta = travelled * range.step * modifierRate(event);
    double current = m_numeric->value();
    // An edit without a number starts from 0; arithmetic on NaN would never leave it.
    if (std::isnan(current))
        current = 0;
    double moved = current - delta;
    moved = moved > range.maximum ? range.maximum : std::max(range.minimum, moved);
    // Pushing on at a limit sets nothing.
    if (moved != current)
        m_numeric->setValue(moved);
}

void attachDragValueController(wxWindow* handle, wxWindow* window)
{
    if (!handle || !dynamic_cast<Buddyable*>(window))
        return;
    // Nothing else holds the controller; the handler below deletes it.
    auto* controller = new DragValueController(handle);
    controller->attach(window);
    handle->Bind(wxEVT_DESTROY,
                 [controller, handle](wxWindowDestroyEvent& event)
                 {
                     event.Skip();
                     // Destroy events also travel up from child windows, and a child's end must
                     // not take the controller along.
                     if (event.GetEventObject() == handle)
                         delete controller;
                 });
}

} // namespace ulvo::gui::wx
