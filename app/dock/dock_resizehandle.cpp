#include "dock_resizehandle.h"

#include "dock_overlay.h"

#include <gtk/gtk.h>
#include <wx/dcclient.h>
#include <wx/region.h>

namespace
{

// The frame the user iconises: a handle over the selection overlay has that overlay, itself a
// top-level window, as its parent.
wxWindow* mainTopLevel(wxWindow* window)
{
    wxWindow* top = wxGetTopLevelParent(window);
    while (top && top->GetParent())
        top = wxGetTopLevelParent(top->GetParent());
    return top;
}

} // namespace

wxBEGIN_EVENT_TABLE(ResizeHandleWin, wxFrame) EVT_PAINT(ResizeHandleWin::onPaint)
    EVT_MOUSE_EVENTS(ResizeHandleWin::onMouse) EVT_MOUSE_CAPTURE_LOST(ResizeHandleWin::onCaptureLost)
        EVT_SIZE(ResizeHandleWin::onSize) wxEND_EVENT_TABLE()

            ResizeHandleWin::ResizeHandleWin(wxWindow* parent, int options)
    : wxFrame(parent, wxID_ANY, wxString(), parent->GetScreenPosition(), wxSize(0, 0),
              wxBORDER_NONE | wxFRAME_SHAPED | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR |
                  wxFRAME_TOOL_WINDOW,
              "ResizeHandleWin"),
      m_options(options)
{
    SetBackgroundColour(*wxWHITE);
    if (GtkWidget* widget = GetHandle(); widget && GTK_IS_WINDOW(widget))
    {
        gtk_window_set_accept_focus(GTK_WINDOW(widget), FALSE);
        gtk_window_set_focus_on_map(GTK_WINDOW(widget), FALSE);
    }
    if (dockOverlayCompositing())
        SetTransparent(127);
    Bind(wxEVT_UPDATE_UI, &ResizeHandleWin::onUpdateUI, this);
    Bind(wxEVT_KEY_DOWN, &ResizeHandleWin::onKeyDown, this);
    if (wxWindow* top = mainTopLevel(parent))
    {
        m_topLevel = top;
        top->Bind(wxEVT_ICONIZE, &ResizeHandleWin::onIconize, this);
    }
}

ResizeHandleWin::~ResizeHandleWin()
{
    if (wxWindow* top = m_topLevel.get())
        top->Unbind(wxEVT_ICONIZE, &ResizeHandleWin::onIconize, this);
}

void ResizeHandleWin::setTarget(IDragResizable* target)
{
    m_target = target;
    m_drag.setResizable(target ? this : nullptr);
    if (target)
        syncToTarget();
}

void ResizeHandleWin::syncToTarget()
{
    if (m_target)
        setTargetRect(m_target->screenRect());
}

void ResizeHandleWin::setTargetRect(const wxRect& rect)
{
    if (rect == m_targetRect)
        return;
    const int margin = resizeHandleMargin(m_options);
    wxRect outer = rect;
    outer.Inflate(margin);
    SetSize(outer);
    if (outer.GetSize() != m_frameSize)
    {
        m_frameSize = outer.GetSize();
        rebuildShape();
    }
    m_targetRect = rect;
}

void ResizeHandleWin::setScreenRect(int edges, const wxRect& rect)
{
    if (!m_target)
        return;
    m_target->setScreenRect(edges, resizeHandleInnerRect(rect, m_options));
    syncToTarget();
}

wxRect ResizeHandleWin::screenRect()
{
    if (!m_target)
        return {};
    wxRect rect = m_target->screenRect();
    rect.Inflate(resizeHandleMargin(m_options));
    return rect;
}

void ResizeHandleWin::resizeFinished()
{
    if (m_target)
        m_target->resizeFinished();
}

std::array<int, 4> ResizeHandleWin::handleInsets()
{
    if (m_options & ResizeHandleMove)
        return {11, 0, 10, 10};
    return {0, 0, 0, 0};
}

bool ResizeHandleWin::startMove(int button, const wxPoint& point)
{
    return m_target && m_target->startMove(button, point);
}

void ResizeHandleWin::rebuildShape()
{
    wxRegion shape;
    for (const wxRect& rect : resizeHandleShapeRects(m_frameSize, m_options))
        shape.Union(rect);
    if (!shape.IsEmpty())
        SetShape(shape);
}

void ResizeHandleWin::onMouse(wxMouseEvent& event)
{
    event.Skip();
    // The action may take the target away and this window with it.
    const ulvo::GuardedPtr<ResizeHandleWin> alive(this);
    m_drag.handleMouse(event, ClientToScreen(event.GetPosition()));
    if (alive)
        syncToTarget();
}

void ResizeHandleWin::onCaptureLost(wxMouseCaptureLostEvent&)
{
    m_drag.cancel();
}

void ResizeHandleWin::onSize(wxSizeEvent& event)
{
    event.Skip();
    if (event.GetSize() != m_frameSize)
    {
        m_frameSize = event.GetSize();
        rebuildShape();
    }
    Refresh();
    if (wxWindow* parent = GetParent())
        parent->Refresh();
}

void ResizeHandleWin::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    const wxSize frame = GetClientSize();
    for (const wxRect& bar : resizeHandleBars(frame, m_options))
        dc.DrawRectangle(bar);
    const std::vector<wxRect> squares = resizeHandleSquares(frame, m_options);
    for (const wxRect& square : squares)
        dc.DrawRoundedRectangle(square, 1.0);
    if (m_options & ResizeHandleMove)
    {
        static const int glyph[8][4] = {{12, 4, 20, 4}, {12, 5, 20, 5}, {15, 1, 15, 9}, {16, 1, 16, 9},
                                        {14, 2, 18, 2}, {14, 7, 18, 7}, {13, 3, 13, 7}, {18, 3, 18, 7}};
        for (const auto& line : glyph)
            dc.DrawLine(line[0], line[1], line[2], line[3]);
    }
}

void ResizeHandleWin::onUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
    wxWindow* parent = GetParent();
    if (!m_target || !IsShown() || !parent)
        return;
    const wxPoint parentPosition = parent->GetScreenPosition();
    if (parentPosition == m_parentPosition && m_target->screenRect() == m_targetRect)
        return;
    m_parentPosition = parentPosition;
    syncToTarget();
}

void ResizeHandleWin::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key == WXK_BACK || key == WXK_DELETE || key == WXK_NUMPAD_DELETE) &&
        m_deleteRequested.hasConnections())
    {
        m_deleteRequested();
        return;
    }
    event.Skip();
}

void ResizeHandleWin::onIconize(wxIconizeEvent& event)
{
    event.Skip();
    if (event.IsIconized())
    {
        if (IsShown())
        {
            m_hiddenWhileIconized = true;
            Hide();
        }
    }
    else if (m_hiddenWhileIconized)
    {
        m_hiddenWhileIconized = false;
        ShowWithoutActivating();
    }
}
