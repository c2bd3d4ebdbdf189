#pragma once
// Eight small handles around a resizable object on screen, in one variant with edge bars and a
// move handle. Dragging a handle moves the object's edges; the object keeps its own geometry
// rules. The window is shaped to its handles so that everything else stays clickable, and it
// never takes the focus: the canvas below forwards the delete keys to it.
#include "dock_drag.h"
#include "dock_resizegeometry.h"

#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <wx/frame.h>
#include <wx/weakref.h>

class ResizeHandleWin : public wxFrame, public IDragResizable, public ulvo::GuardedObject
{
public:
    // `options` are ResizeHandleOptions. Created hidden.
    ResizeHandleWin(wxWindow* parent, int options);
    ~ResizeHandleWin() override;

    void setTarget(IDragResizable* target);
    IDragResizable* target() const { return m_target; }
    void syncToTarget();
    void setTargetRect(const wxRect& rect);
    const wxRect& targetRect() const { return m_targetRect; }
    int options() const { return m_options; }
    int edges() const { return m_edges; }
    bool isDragging() const { return m_dragging; }
    // The user pressed a delete key on the handles.
    ulvo::Signal<>& deleteRequested() { return m_deleteRequested; }

    // The target's, with the margin of the handles.
    void setScreenRect(int edges, const wxRect& rect) override;
    wxRect screenRect() override;
    void resizeFinished() override;
    std::array<int, 4> handleInsets() override;
    bool startMove(int button, const wxPoint& point) override;

    // Follows the parent window and the target when either moved.
    void onUpdateUI(wxUpdateUIEvent& event);

private:
    void rebuildShape();
    void hitTest(const wxPoint& point);
    wxPoint resizeBy(int dx, int dy, const wxMouseEvent& event);
    void handleMouse(wxMouseEvent& event, const wxPoint& screenPoint);

    void onPaint(wxPaintEvent& event);
    void onMouse(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onSize(wxSizeEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onIconize(wxIconizeEvent& event);

    wxRect m_targetRect;
    wxSize m_frameSize;
    // The drag: the handle window itself while it has a target.
    IDragResizable* m_resizable = nullptr;
    bool m_dragging = false;
    wxPoint m_last;
    int m_edges = 0;
    IDragResizable* m_target = nullptr;
    int m_options;
    wxPoint m_parentPosition;
    ulvo::Signal<> m_deleteRequested;
    wxWeakRef<wxWindow> m_topLevel;
    bool m_hiddenWhileIconized = false;

    wxDECLARE_EVENT_TABLE();
};
