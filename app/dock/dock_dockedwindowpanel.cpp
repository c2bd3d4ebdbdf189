/*
 * Paints a pane's frame and fill, and turns mouse input on that frame into selection or resizing.
 * The drag handler and the handle window both take this panel as their target, and the panel
 * passes their requests on to the pane it was built for. Layout kind, border and activity together
 * choose the colours. A placed pane without a border can get a handle window in place of the
 * frame, which has to be kept in step whenever the panel moves or changes size. A null pane is
 * tolerated: requests are dropped and colours fall back to a default.
 */
#include "dock_dockedwindowpanel.h"

#include "dock_dockedwindow.h"
#include "dock_maindockpanel.h"
#include "dock_resizehandle.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_bufferedpaintdc.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace
{

// Frame of a pane in a placed layout with border: outer line, three frame lines, inner line.
constexpr int kPlacedBorderWidth = 4;
constexpr int kFrameLines = 5;

wxColour toWx(const ulvo::gui::wx::SmartColour& colour)
{
    return ulvo::gui::wx::toWxColour(colour.colour());
}

} // namespace

DockFrameColours& dockFrameColours()
{
    // Built on the first call and kept as one object, so references taken earlier stay valid when
    // reparseDockFrameColours() assigns new values in place.
    static DockFrameColours colours{ulvo::gui::wx::SmartColour("Preferences/FrameBorderInactive"),
                                    ulvo::gui::wx::SmartColour("Preferences/FrameBorder"),
                                    ulvo::gui::wx::SmartColour("Preferences/ViewBorderOuter"),
                                    ulvo::gui::wx::SmartColour("Preferences/ViewBorderInner"),
                                    ulvo::gui::wx::SmartColour("Preferences/ViewBackground")};
    return colours;
}

void reparseDockFrameColours()
{
    DockFrameColours& colours = dockFrameColours();
    colours.borderInactive = ulvo::gui::wx::SmartColour("Preferences/FrameBorderInactive");
    colours.border = ulvo::gui::wx::SmartColour("Preferences/FrameBorder");
    colours.viewBorderOuter = ulvo::gui::wx::SmartColour("Preferences/ViewBorderOuter");
    colours.viewBorderInner = ulvo::gui::wx::SmartColour("Preferences/ViewBorderInner");
    colours.viewBackground = ulvo::gui::wx::SmartColour("Preferences/ViewBackground");
}

DockedWindowPanel::DockedWindowPanel(wxWindow* parent, DockedWindow* dockedWindow)
    : Panel(parent, wxBORDER_NONE | wxTAB_TRAVERSAL, "ulvopanel"), m_dockedWindow(dockedWindow),
      m_resizable(dockedWindow)
{
    // With this style wxWidgets does not erase the background first, so paint() has to cover the
    // whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    setBackground(dockFrameColours().viewBackground);
    setPaintHandler([this](wxDC& dc) { paint(dc); });
    for (const auto& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
          wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW})
        Bind(type, &DockedWindowPanel::onMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &DockedWindowPanel::onCaptureLost, this);
    Bind(wxEVT_CONTEXT_MENU, &DockedWindowPanel::onContextMenu, this);
    // The panel itself is the target, so a drag arrives at setScreenRect() and the other overrides
    // below, which forward it to the pane.
    m_dragResize.setResizable(this);
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             // The frame follows the edges, so repainting only the newly exposed part would leave
             // old lines inside an enlarged panel.
             Refresh();
             syncResizeHandle();
             event.Skip();
         });
    Bind(wxEVT_MOVE,
         [this](wxMoveEvent& event)
         {
             syncResizeHandle();
             event.Skip();
         });
}

DockedWindowPanel::~DockedWindowPanel()
{
    // wxWidgets does not allow a window to be destroyed while it holds the mouse capture.
    if (HasCapture())
        ReleaseMouse();
    removeResizeHandle();
    if (m_onDestroy)
        m_onDestroy();
}

void DockedWindowPanel::setShowBorder(bool show)
{
    m_showBorder = show;
    // Frame and handles exclude each other. Without a frame only an active pane gets its handles
    // here; an inactive one is left as it is.
    if (show)
        removeResizeHandle();
    else if (m_dockedWindow && m_dockedWindow->isActive())
        updateResizeHandle();
    applyBorderLook();
    Refresh();
}

void DockedWindowPanel::applyBorderLook()
{
    if (wxSizer* sizer = GetSizer())
    {
        if (wxSizerItem* middle = sizer->GetItem(static_cast<size_t>(0)))
            middle->SetBorder(m_placed && m_showBorder ? kPlacedBorderWidth : 0);
        // SetBorder() only stores the width; the item moves when the sizer is laid out again.
        sizer->Layout();
    }
    setBackground(ulvo::gui::wx::SmartColour(m_placed ? wxSYS_COLOUR_BTNFACE : wxSYS_COLOUR_BTNSHADOW));
}

wxColour DockedWindowPanel::fillColour() const
{
    // Only an inactive borderless pane blends into the page; once active it shows its own
    // background.
    if (m_placed && !m_showBorder && !(m_dockedWindow && m_dockedWindow->isActive()))
        return pageColour();
    return GetBackgroundColour();
}

wxColour DockedWindowPanel::pageColour() const
{
    const auto* main =
        m_dockedWindow ? dynamic_cast<MainDockPanel*>(m_dockedWindow->mainDockPanel()) : nullptr;
    return main ? main->GetBackgroundColour() : toWx(dockFrameColours().borderInactive);
}

void DockedWindowPanel::updateResizeHandle()
{
    // IsShown() reports a window's own flag only, so each ancestor is asked too. Otherwise a pane
    // on a hidden parent would keep its handles on screen.
    for (wxWindow* window = this; window; window = window->GetParent())
    {
        if (!window->IsShown())
        {
            removeResizeHandle();
            return;
        }
    }
    const auto* main =
        m_dockedWindow ? dynamic_cast<MainDockPanel*>(m_dockedWindow->mainDockPanel()) : nullptr;
    if (!main || !main->allowMoveResize() || !m_placed)
    {
        removeResizeHandle();
        return;
    }
    // An existing handle is kept, which makes repeated calls harmless; it also keeps the owner it
    // was created with, even if another view has become active.
    if (m_resizeHandle)
        return;
    DockedWindowInfo* active = m_dockedWindow->infos().active();
    wxWindow* owner = active && active->window() ? active->window() : this;
    auto* handle = new ResizeHandleWin(owner, ResizeHandleLarge | ResizeHandleMove);
    m_resizeHandle = handle;
    // The handle is placed before it is shown, so it does not appear at a wrong position first,
    // and showing it leaves the activation where it was.
    handle->setTarget(this);
    handle->syncToTarget();
    handle->ShowWithoutActivating();
    // The active view is looked up when the request arrives, not now, so after a tab change the
    // view that is then active gets closed.
    DockedWindow* pane = m_dockedWindow;
    handle->deleteRequested().connect(this, [pane] { pane->close(pane->infos().active()); });
}

void DockedWindowPanel::setScreenRect(int edges, const wxRect& rect)
{
    // m_resizable is the pane seen through its IDragResizable side and is null exactly when the
    // pane is.
    if (m_resizable)
        m_resizable->setScreenRect(edges, rect);
}

wxRect DockedWindowPanel::screenRect()
{
    return m_resizable ? m_resizable->screenRect() : wxRect();
}

void DockedWindowPanel::resizeFinished()
{
    if (m_resizable)
        m_resizable->resizeFinished();
}

std::array<int, 4> DockedWindowPanel::handleInsets()
{
    return m_resizable ? m_resizable->handleInsets() : IDragResizable::handleInsets();
}

bool DockedWindowPanel::startMove(int button, const wxPoint& point)
{
    return m_resizable && m_resizable->startMove(button, point);
}

void DockedWindowPanel::removeResizeHandle()
{
    if (ResizeHandleWin* handle = m_resizeHandle.get())
    {
        // Cleared before Destroy(), so a size or move event arriving meanwhile finds no handle to
        // sync.
        m_resizeHandle = nullptr;
        handle->Destroy();
    }
}

void DockedWindowPanel::syncResizeHandle()
{
    if (ResizeHandleWin* handle = m_resizeHandle.get())
        handle->syncToTarget();
}

void DockedWindowPanel::paint(wxDC& dc)
{
    wxRect rect = GetClientRect();
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (m_placed && m_showBorder)
    {
        const DockFrameColours& colours = dockFrameColours();
        const bool active = m_dockedWindow && m_dockedWindow->isActive();
        const wxColour frame = toWx(active ? colours.border : colours.borderInactive);
        const wxColour lines[kFrameLines] = {toWx(colours.viewBorderOuter), frame, frame, frame,
                                             toWx(colours.viewBorderInner)};
        // Each pass draws a one-pixel ring and shrinks the rectangle by one on every side. A
        // client area of 100 x 80 leaves 90 x 70 at (5, 5) for the fill.
        for (const wxColour& line : lines)
        {
            dc.SetPen(wxPen(line));
            dc.DrawRectangle(rect);
            rect.Deflate(1);
        }
    }
    else if (m_placed)
    {
        // Without window regions the outer pixel ring is painted in the page's colour instead.
        dc.SetPen(wxPen(pageColour()));
        dc.DrawRectangle(rect);
        rect.Deflate(1);
    }
    // Pen and brush share the colour because DrawRectangle() also draws an outline, which would
    // otherwise show as one more ring.
    const wxColour fill = fillColour();
    dc.SetBrush(wxBrush(fill));
    dc.SetPen(wxPen(fill));
    dc.DrawRectangle(rect);
}

void DockedWindowPanel::onMouse(wxMouseEvent& event)
{
    // Skipped up front so that default handling still runs, whichever branch is taken below.
    event.Skip();
    if (!m_placed || !m_dockedWindow)
        return;
    // Ctrl+click only ever selects and never reaches the drag handler, so it cannot start a
    // resize.
    if (event.LeftDown() && event.ControlDown())
    {
        m_dockedWindow->setSelected(true);
        if (auto* main = dynamic_cast<MainDockPanel*>(m_dockedWindow->mainDockPanel()))
            main->selectionChanged();
    }
    else if (allowsMoveResize())
        m_dragResize.handleMouse(event, ClientToScreen(event.GetPosition()));
}

void DockedWindowPanel::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // Once the capture is gone no button release may arrive, so the drag has to be ended here.
    if (m_placed)
        m_dragResize.cancel();
}

bool DockedWindowPanel::allowsMoveResize() const
{
    const DockComponent* panel = m_dockedWindow ? m_dockedWindow->dockPanel() : nullptr;
    return panel && panel->allowMoveResize();
}

void DockedWindowPanel::onContextMenu(wxContextMenuEvent& event)
{
    DockedWindowInfo* active = m_dockedWindow ? m_dockedWindow->infos().active() : nullptr;
    // Context menu events travel up the parent chain, so one the view does not handle can come
    // back here. The flag then lets it pass on to the parents instead of sending it to the view
    // again without end.
    if (m_forwardingContextMenu || !active)
    {
        event.Skip();
        return;
    }
    m_forwardingContextMenu = true;
    if (const DockedWindowTargetRef& target = active->target())
        target->processEvent(event);
    m_forwardingContextMenu = false;
}
