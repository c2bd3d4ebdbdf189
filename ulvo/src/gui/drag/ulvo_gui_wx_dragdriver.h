#pragma once
// The one driver of the program's own drags: it follows the mouse from a press on a source,
// decides when the press becomes a drag, tells the drag's handler about every stage and the
// windows under the pointer that the drag enters and leaves them.
#include "ulvo_gui_wx_dragdrop.h"

#include <wx/event.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>

namespace ulvo::gui::wx
{

class DragEventHandler : public wxEvtHandler
{
public:
    // Milliseconds on any steady scale.
    using TimeSource = std::function<std::int64_t()>;
    // The pointer in screen coordinates.
    using PointerSource = std::function<wxPoint()>;

    // GUI thread only.
    static DragEventHandler& instance();

    ~DragEventHandler() override;

    // Ignored while a drag runs. The mouse is captured on the top-level window of `origin`;
    // without one, on that of the window of the toolkit's current event, else on the
    // application's top window. Throws Exception when the driver is already pushed there.
    void beginDrag(IDragHandler* handler, int button, const wxPoint& start, IDragSource* source = nullptr,
                   wxWindow* origin = nullptr);
    // Ends a running drag; `dropped` false ends it as cancelled.
    void endDrag(bool dropped = true);

    bool isActiveHandler(const IDragHandler* handler) const { return handler && handler == m_handler; }
    IDragHandler* handler() const { return m_handler; }
    bool isDragging() const { return m_dragging; }
    wxWindow* captureWindow() const { return m_captureWindow.get(); }
    wxWindow* hoverWindow() const { return m_hover; }
    bool isTimerRunning() const { return m_timer.IsRunning(); }

    // Empty sources restore the real clock and pointer.
    void setTimeSource(TimeSource source);
    void setPointerSource(PointerSource source);

    // What the window at the screen point says to the drag; wxDragNone without a window.
    static int dragOverAt(DragInfo& info, const wxPoint& point);
    static bool canDropAt(DragInfo& info, const wxPoint& point);
    static int dropAt(DragInfo& info, const wxPoint& point);

    static constexpr int kThresholdMs = 200;
    static constexpr int kTimerMs = 50;

private:
    // Sees a release wherever it lands: one the toolkit queued before the capture was taken goes
    // to the pressed window, and the capture would otherwise outlive the press.
    class ReleaseWatch : public wxEventFilter
    {
    public:
        explicit ReleaseWatch(DragEventHandler& driver) : m_driver(driver) {}
        int FilterEvent(wxEvent& event) override;

    private:
        DragEventHandler& m_driver;
    };

    DragEventHandler();

    static wxWindow* captureWindowFor(wxWindow* origin);
    bool isPushedOn(wxWindow* window) const;
    std::int64_t elapsedMs() const;
    void testThreshold(const wxPoint& point);
    void startDragging();
    void finish(bool cancelled);
    void detachFromCaptureWindow();
    void setHover(wxWindow* window, DragInfo& info);

    void onMotion(wxMouseEvent& event);
    void onButtonUp(const wxMouseEvent& event);
    void onKeyUp(wxKeyEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onTimer(wxTimerEvent& event);
    void onCaptureWindowDestroyed(wxWindowDestroyEvent& event);
    void onHoverDestroyed(wxWindowDestroyEvent& event);

    IDragHandler* m_handler = nullptr;
    wxWeakRef<wxWindow> m_captureWindow;
    DragInfo m_info;
    bool m_dragging = false;
    wxTimer m_timer;
    std::int64_t m_pressTime = 0;
    wxWindow* m_hover = nullptr;
    TimeSource m_time;
    PointerSource m_pointer;
    ReleaseWatch m_releaseWatch{*this};

    wxDECLARE_EVENT_TABLE();
};

} // namespace ulvo::gui::wx
