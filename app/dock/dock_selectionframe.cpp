#include "dock_selectionframe.h"

#include "dock_overlay.h"
#include "dock_placedpanel.h"
#include "dock_resizehandle.h"

#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_windowcapture.h"

#include <gtk/gtk.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

SelectedWindowsFrame::SelectedWindowsFrame(MainDockPanelPlaced* page)
    : wxFrame(page, wxID_ANY, wxString(), page->GetScreenPosition(), wxSize(0, 0),
              wxBORDER_NONE | wxFRAME_SHAPED | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW |
                  wxFRAME_NO_TASKBAR,
              "SelectedWindowsFrame"),
      m_page(page)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (dockOverlayCompositing() && CanSetTransparent())
        SetTransparent(kHighlightAlpha);
    SetCursor(wxCursor(wxCURSOR_SIZING));
    Bind(wxEVT_LEFT_DOWN, &SelectedWindowsFrame::onLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &SelectedWindowsFrame::onLeftDoubleClick, this);
    Bind(wxEVT_KEY_DOWN, &SelectedWindowsFrame::onKeyDown, this);
    Bind(wxEVT_CONTEXT_MENU, &SelectedWindowsFrame::onContextMenu, this);
    Bind(wxEVT_PAINT, &SelectedWindowsFrame::onPaint, this);
    if (wxWindow* top = wxGetTopLevelParent(page))
        top->Bind(wxEVT_ICONIZE, &SelectedWindowsFrame::onTopLevelIconize, this);
    refuseFocus();
}

SelectedWindowsFrame::~SelectedWindowsFrame()
{
    auto& driver = ulvo::gui::wx::DragEventHandler::instance();
    if (driver.isActiveHandler(this))
        driver.endDrag(false);
    if (wxWindow* top = m_page ? wxGetTopLevelParent(m_page.get()) : nullptr)
        top->Unbind(wxEVT_ICONIZE, &SelectedWindowsFrame::onTopLevelIconize, this);
}

void SelectedWindowsFrame::refuseFocus()
{
    if (GtkWidget* widget = GetHandle(); widget && GTK_IS_WINDOW(widget))
        gtk_window_set_accept_focus(GTK_WINDOW(widget), FALSE);
}

void SelectedWindowsFrame::place(const wxRect& canvasScreenRect, const wxRegion& region)
{
    m_region = region;
    SetSize(canvasScreenRect);
    SetShape(region);
    const bool visible = !region.IsEmpty() && !m_iconized;
    if (visible)
    {
        retakeBackdrop();
        if (!IsShown())
            ShowWithoutActivating();
    }
    else
        Hide();
    Refresh();
    Update();
}

void SelectedWindowsFrame::retakeBackdrop()
{
    m_backdrop = wxBitmap();
    if (dockOverlayCompositing() || !m_page)
        return;
    // Without a compositor the panes show through as a capture tinted with the highlight.
    const wxBitmap capture = ulvo::gui::wx::windowToBitmap(m_page->clientWindow());
    if (capture.IsOk())
        m_backdrop = dockOverlayBlend(capture, GetBackgroundColour(), kHighlightAlpha);
}

bool SelectedWindowsFrame::forwardKey(int keyCode)
{
    if (!m_page)
        return false;
    switch (keyCode)
    {
    case WXK_ESCAPE:
        m_page->clearSelection();
        return true;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
    case WXK_BACK:
        // The group's handles decide whether a delete key means anything.
        if (ResizeHandleWin* handle = m_page->resizeHandle())
        {
            wxKeyEvent key(wxEVT_KEY_DOWN);
            key.m_keyCode = keyCode;
            key.SetEventObject(handle);
            return handle->ProcessWindowEvent(key);
        }
        return false;
    default:
        return false;
    }
}

wxPoint SelectedWindowsFrame::canvasPoint(const wxPoint& screenPoint) const
{
    return m_page->clientWindow()->ScreenToClient(screenPoint);
}

void SelectedWindowsFrame::dragStarted(ulvo::gui::wx::DragInfo& info)
{
    if (!m_page)
        return;
    ++m_dragDepth;
    m_steps.begin(canvasPoint(info.start));
    if (m_dragDepth == 1)
        m_page->beginUpdate(true);
}

void SelectedWindowsFrame::dragMoved(ulvo::gui::wx::DragInfo& info)
{
    if (!m_page)
        return;
    const wxPoint asked = m_steps.step(canvasPoint(info.current));
    int dx = asked.x;
    int dy = asked.y;
    m_page->moveSelectionBy(dx, dy);
    m_steps.applied(asked, {dx, dy});
}

bool SelectedWindowsFrame::drop(bool, ulvo::gui::wx::DragInfo&)
{
    return true;
}

void SelectedWindowsFrame::finished(bool, ulvo::gui::wx::DragInfo&)
{
    if (m_dragDepth <= 0)
        return;
    if (--m_dragDepth == 0 && m_page)
        m_page->beginUpdate(false);
}

bool SelectedWindowsFrame::startsAtOnce(ulvo::gui::wx::DragInfo&)
{
    return true;
}

void SelectedWindowsFrame::clicked(ulvo::gui::wx::DragInfo&) {}

void SelectedWindowsFrame::onLeftDown(wxMouseEvent& event)
{
    if (!m_page)
        return;
    if (event.ControlDown())
    {
        m_page->deselectAt(event.GetPosition());
        return;
    }
    ulvo::gui::wx::DragEventHandler::instance().beginDrag(this, 1, ClientToScreen(event.GetPosition()),
                                                          nullptr, this);
}

void SelectedWindowsFrame::onLeftDoubleClick(wxMouseEvent&)
{
    if (!m_page)
        return;
    m_page->clearSelection();
}

void SelectedWindowsFrame::onKeyDown(wxKeyEvent& event)
{
    // Other keys stop here.
    if (event.GetKeyCode() == WXK_ESCAPE)
        forwardKey(WXK_ESCAPE);
}

void SelectedWindowsFrame::onContextMenu(wxContextMenuEvent&)
{
    if (!m_page)
        return;
    m_page->popupContextMenu();
}

void SelectedWindowsFrame::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (m_backdrop.IsOk())
    {
        dc.DrawBitmap(m_backdrop, 0, 0);
        return;
    }
    dc.SetBackground(GetBackgroundColour());
    dc.Clear();
}

void SelectedWindowsFrame::onTopLevelIconize(wxIconizeEvent& event)
{
    event.Skip();
    m_iconized = event.IsIconized();
    if (m_iconized)
        Hide();
    else if (!m_region.IsEmpty())
        ShowWithoutActivating();
}
