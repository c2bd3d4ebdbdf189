/*
 * Runs one mouse drag at a time through a handler pushed on the top-level window that captures the
 * mouse. beginDrag stores the press; motion events and a timer then test time and distance until
 * the drag starts, after which moves go to the drag handler and the window under the pointer gets
 * enter and leave events. Button release, Escape, lost capture and destruction of the capture
 * window all end in finish, which resets the state before it reports a drop or a click. Callbacks
 * may end the drag, so m_handler is tested again after them.
 */
#include "ulvo_gui_wx_dragdriver.h"

#include "ulvo_exception.h"
#include "ulvo_gui_wx_stackedchildren.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

namespace ulvo::gui::wx
{

namespace
{

// A steady clock, so that setting the system time cannot shorten or stretch the threshold.
std::int64_t steadyMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

// The top-level window of the event GTK is dispatching: the source's window while its mouse
// handler runs, even under a modal dialog.
wxWindow* topLevelOfCurrentGtkEvent()
{
    // GTK returns a copy that has to be freed, which is done as soon as the widget has been read
    // from it.
    GdkEvent* event = gtk_get_current_event();
    if (!event)
        return nullptr;
    GtkWidget* widget = gtk_get_event_widget(event);
    gdk_event_free(event);
    if (!widget)
        return nullptr;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (window->GetHandle() == top)
            return window;
    }
    return nullptr;
}

// At least 4 pixels: a metric of -1, for one the system does not know, gives 4, while 8 stays 8.
int dragDistance(wxSystemMetric metric)
{
    return std::max(std::abs(wxSystemSettings::GetMetric(metric)), 4);
}

// Events are processed before the call returns, so the handlers' answer can be read from the local
// event.
int sendDragEvent(wxWindow* window, wxEventType type, DragInfo& info)
{
    DragDropEvent event(type, &info);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
    return event.result();
}

int sendDragEventAt(const wxPoint& point, wxEventType type, DragInfo& info)
{
    wxWindow* window = findWindowAtPoint(point);
    return window ? sendDragEvent(window, type, info) : wxDragNone;
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(DragEventHandler, wxEvtHandler)
    EVT_MOTION(DragEventHandler::onMotion)
    EVT_MOUSE_CAPTURE_LOST(DragEventHandler::onCaptureLost)
    EVT_KEY_UP(DragEventHandler::onKeyUp)
wxEND_EVENT_TABLE()
    // clang-format on

    DragEventHandler& DragEventHandler::instance()
{
    static DragEventHandler driver;
    return driver;
}

DragEventHandler::DragEventHandler() : m_timer(this)
{
    Bind(wxEVT_TIMER, &DragEventHandler::onTimer, this, m_timer.GetId());
    // For good: taken out while the toolkit walks its filters, it would cut off the ones after it.
    wxEvtHandler::AddFilter(&m_releaseWatch);
}

DragEventHandler::~DragEventHandler()
{
    // The filter is a member, so the toolkit must drop its pointer to it before it is destroyed.
    wxEvtHandler::RemoveFilter(&m_releaseWatch);
    m_timer.Stop();
    m_captureWindow.Release();
}

// Sees a button release before the window it is meant for, wherever that is, and lets normal
// processing go on. The cast holds because these three types are mouse events.
int DragEventHandler::ReleaseWatch::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (m_driver.m_handler && (type == wxEVT_LEFT_UP || type == wxEVT_MIDDLE_UP || type == wxEVT_RIGHT_UP))
        m_driver.onButtonUp(static_cast<const wxMouseEvent&>(event));
    return Event_Skip;
}

void DragEventHandler::setTimeSource(TimeSource source)
{
    m_time = std::move(source);
}

void DragEventHandler::setPointerSource(PointerSource source)
{
    m_pointer = std::move(source);
}

// The press time came from the same source, so the source must not change during a press.
std::int64_t DragEventHandler::elapsedMs() const
{
    return (m_time ? m_time() : steadyMilliseconds()) - m_pressTime;
}

// Falls back from the origin's top-level window to that of the current GTK event, when no origin
// is given, and then to the application's top window. Null means no drag can start.
wxWindow* DragEventHandler::captureWindowFor(wxWindow* origin)
{
    if (wxWindow* top = origin ? wxGetTopLevelParent(origin) : topLevelOfCurrentGtkEvent())
        return top;
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// Walks the handlers pushed on the window; the chain ends at the window itself.
bool DragEventHandler::isPushedOn(wxWindow* window) const
{
    for (wxEvtHandler* handler = window->GetEventHandler(); handler && handler != window;
         handler = handler->GetNextHandler())
    {
        if (handler == this)
            return true;
    }
    return false;
}

void DragEventHandler::beginDrag(IDragHandler* handler, int button, const wxPoint& start, IDragSource* source,
                                 wxWindow* origin)
{
    // A second start during a drag is ignored and leaves the running one as it is.
    if (m_handler || !handler)
        return;
    wxWindow* window = captureWindowFor(origin);
    if (!window)
        return;
    // Checked before anything is stored, so a refused start leaves the driver idle.
    if (isPushedOn(window))
        throw Exception("Drag event handler already registered with window");
    m_handler = handler;
    m_info = DragInfo{start, start, button, source, nullptr, false};
    m_dragging = false;
    m_captureWindow = window;
    window->PushEventHandler(this);
    window->Bind(wxEVT_DESTROY, &DragEventHandler::onCaptureWindowDestroyed, this);
    if (wxWindow::GetCapture() != window)
        window->CaptureMouse();
    m_pressTime = m_time ? m_time() : steadyMilliseconds();
    // A handler that starts at once begins with its first motion and needs no timer. For the
    // others the timer covers a pointer that moved far enough too early and then stopped, so that
    // no further motion event would test it.
    if (!handler->startsAtOnce(m_info))
        m_timer.Start(kTimerMs);
}

void DragEventHandler::endDrag(bool dropped)
{
    finish(!dropped);
}

void DragEventHandler::testThreshold(const wxPoint& point)
{
    if (!m_handler)
        return;
    if (!m_handler->startsAtOnce(m_info))
    {
        if (elapsedMs() < kThresholdMs)
            return;
        // Distance on one axis is enough: with a limit of 4, a move of 3 across and 4 down starts
        // the drag, 3 and 3 does not.
        if (std::abs(point.x - m_info.start.x) < dragDistance(wxSYS_DRAG_X) &&
            std::abs(point.y - m_info.start.y) < dragDistance(wxSYS_DRAG_Y))
            return;
    }
    startDragging();
}

void DragEventHandler::startDragging()
{
    // Set before the callbacks, so that a drag ended from one of them counts as a drag and not as
    // a click.
    m_dragging = true;
    setHover(findWindowAtPoint(m_info.current), m_info);
    if (m_handler)
        m_handler->dragStarted(m_info);
}

// The state is cleared before the handler hears of the end, so a handler that throws or starts
// the next drag from its callbacks finds the driver idle.
void DragEventHandler::finish(bool cancelled)
{
    m_timer.Stop();
    // A capture window that is gone cannot have taken a drop.
    cancelled = cancelled || !m_captureWindow;
    // Done after the window was tested above, because this clears the reference.
    detachFromCaptureWindow();
    IDragHandler* handler = std::exchange(m_handler, nullptr);
    const bool wasDragging = std::exchange(m_dragging, false);
    // A copy for the callbacks, since a drag started from one of them overwrites m_info.
    DragInfo info = m_info;
    m_info.source = nullptr;
    m_info.mouseEvent = nullptr;
    // Reached when a drag is ended while none is running; only a leftover hover is cleared.
    if (!handler)
    {
        setHover(nullptr, info);
        return;
    }
    bool nothingDropped = true;
    // A drag that had started calls drop even when cancelled, with the flag telling which. A press
    // that never became a drag is a click unless cancelled.
    if (wasDragging)
        nothingDropped = !handler->drop(cancelled, info);
    else if (!cancelled)
        handler->clicked(info);
    setHover(nullptr, info);
    if (info.source)
        info.source->dragDone(nothingDropped);
    // The last call on the handler, after the hovered window and the source have heard of the end.
    handler->finished(nothingDropped, info);
}

void DragEventHandler::detachFromCaptureWindow()
{
    wxWindow* window = m_captureWindow.get();
    m_captureWindow.Release();
    if (!window)
        return;
    window->Unbind(wxEVT_DESTROY, &DragEventHandler::onCaptureWindowDestroyed, this);
    if (window->HasCapture())
    {
        window->ReleaseMouse();
        // The toolkit hands the capture back to the source that held it at the press. That press
        // is over; kept, the capture holds the mouse from every window, and a late grab-broken
        // event makes the toolkit forget it while the server keeps the grab.
        while (wxWindow* previous = wxWindow::GetCapture())
            previous->ReleaseMouse();
    }
    // Another handler may have been pushed on top meanwhile, so this one is removed by itself
    // rather than popped, and only if it is still in the chain.
    if (isPushedOn(window))
        window->RemoveEventHandler(this);
}

void DragEventHandler::setHover(wxWindow* window, DragInfo& info)
{
    if (window == m_hover)
        return;
    // Cleared before the leave event goes out, so code run by that event does not find the old
    // window still hovered.
    if (wxWindow* previous = std::exchange(m_hover, nullptr))
    {
        previous->Unbind(wxEVT_DESTROY, &DragEventHandler::onHoverDestroyed, this);
        sendDragEvent(previous, ulvoEVT_DRAG_LEAVE, info);
    }
    if (!window)
        return;
    m_hover = window;
    // Lets onHoverDestroyed forget the window before the pointer to it goes stale.
    window->Bind(wxEVT_DESTROY, &DragEventHandler::onHoverDestroyed, this);
    sendDragEvent(window, ulvoEVT_DRAG_ENTER, info);
}

void DragEventHandler::onMotion(wxMouseEvent& event)
{
    wxWindow* capture = m_captureWindow.get();
    if (!m_handler || !capture)
        return;
    // Something else took the mouse, which ends the drag like a release: with a drop if it had
    // started, otherwise with a click.
    if (wxWindow::GetCapture() != capture)
    {
        finish(false);
        return;
    }
    // The event lives only during this call; the destructor clears the pointer on each way out,
    // exceptions included.
    struct MotionScope
    {
        DragInfo& info;
        ~MotionScope() { info.mouseEvent = nullptr; }
    } scope{m_info};
    m_info.mouseEvent = &event;
    auto* target = dynamic_cast<wxWindow*>(event.GetEventObject());
    // The position is relative to the window that sent the event, so that window converts it to
    // screen coordinates.
    m_info.current = (target ? target : capture)->ClientToScreen(event.GetPosition());
    if (!m_dragging)
    {
        // The motion that starts the drag is not also reported as a move; dragMoved begins with
        // the next one.
        testThreshold(m_info.current);
        return;
    }
    m_info.moved = true;
    m_handler->dragMoved(m_info);
    if (m_handler)
        setHover(findWindowAtPoint(m_info.current), m_info);
}

void DragEventHandler::onButtonUp(const wxMouseEvent& event)
{
    // Button 0 ends on the release of any watched button; otherwise releasing a different button
    // does not end the drag.
    if (m_info.button == 0 || m_info.button == event.GetButton())
        finish(false);
}

void DragEventHandler::onKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE)
        finish(true);
}

void DragEventHandler::onCaptureLost(wxMouseCaptureLostEvent&)
{
    finish(true);
}

void DragEventHandler::onTimer(wxTimerEvent&)
{
    if (!m_handler)
    {
        m_timer.Stop();
        return;
    }
    // Stricter than the test in testThreshold, so the time condition there is met once this lets
    // the call through. The timer then stops, and later checks come from motion events.
    if (elapsedMs() <= kThresholdMs)
        return;
    m_timer.Stop();
    if (!m_dragging)
        testThreshold(m_pointer ? m_pointer() : wxGetMousePosition());
}

// Sent while the window still stands: the driver leaves its handler chain before the window's
// own destructor checks it, and the drag ends so that the next one can start.
void DragEventHandler::onCaptureWindowDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events also travel up from child windows, so the object has to be the capture window
    // itself.
    if (event.GetEventObject() == m_captureWindow.get())
        finish(true);
}

void DragEventHandler::onHoverDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (!m_hover || event.GetEventObject() != m_hover)
        return;
    // The window is being destroyed, so it is dropped without a leave event.
    m_hover->Unbind(wxEVT_DESTROY, &DragEventHandler::onHoverDestroyed, this);
    m_hover = nullptr;
}

int DragEventHandler::dragOverAt(DragInfo& info, const wxPoint& point)
{
    return sendDragEventAt(point, ulvoEVT_DRAG_OVER, info);
}

// Asks by sending a drag-over event, so the window under the point notices the question.
bool DragEventHandler::canDropAt(DragInfo& info, const wxPoint& point)
{
    return isDropAccepted(dragOverAt(info, point));
}

int DragEventHandler::dropAt(DragInfo& info, const wxPoint& point)
{
    return sendDragEventAt(point, ulvoEVT_DRAG_DROP, info);
}

} // namespace ulvo::gui::wx
