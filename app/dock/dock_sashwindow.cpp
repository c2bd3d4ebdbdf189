#include "dock_sashwindow.h"

#include "dock_panel.h"

#include "ulvo_gui_wx_dragdriver.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace
{

constexpr int kHintAlpha = 127;

} // namespace

DockSashHint::DockSashHint(wxWindow* parent, const wxRect& screenRect)
    : DockOverlay(parent, "DockSashHint", DockOverlayMode::Solid)
{
    setColour(*wxBLACK);
    setAlpha(kHintAlpha);
    SetSize(screenRect);
}

DockSash::DockSash(wxWindow* parent, IDockSashHandler* handler, int thickness, int orientation)
    : Panel(parent, wxBORDER_NONE), m_orientation(orientation), m_thickness(thickness), m_handler(handler)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const bool horizontal = orientation == wxHORIZONTAL;
    const wxSize limit = horizontal ? wxSize(-1, thickness) : wxSize(thickness, -1);
    SetMinSize(limit);
    SetMaxSize(limit);
    SetCursor(wxCursor(horizontal ? wxCURSOR_SIZENS : wxCURSOR_SIZEWE));
    setPaintHandler(
        [this](wxDC& dc)
        {
            dc.SetBrush(wxBrush(GetBackgroundColour()));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(GetClientRect());
        });
    Bind(wxEVT_LEFT_DOWN, &DockSash::onLeftDown, this);
}

DockSash::~DockSash()
{
    auto& driver = ulvo::gui::wx::DragEventHandler::instance();
    if (driver.isActiveHandler(this))
        driver.endDrag(false);
    destroyHint();
}

void DockSash::dragStarted(ulvo::gui::wx::DragInfo&)
{
    destroyHint();
    m_hint = new DockSashHint(this, GetScreenRect());
    m_hint->Show();
}

void DockSash::dragMoved(ulvo::gui::wx::DragInfo& info)
{
    if (!m_hint)
        return;
    wxPoint position = GetScreenPosition();
    if (m_orientation == wxHORIZONTAL)
        position.y += info.current.y - info.start.y;
    else
        position.x += info.current.x - info.start.x;
    if (m_handler)
        position = m_handler->limitSashPosition(position);
    m_hint->Move(position);
}

bool DockSash::drop(bool cancelled, ulvo::gui::wx::DragInfo&)
{
    const wxPoint released = m_hint ? m_hint->GetScreenPosition() : GetScreenPosition();
    const bool apply = !cancelled && m_hint && m_handler;
    destroyHint();
    // The handler may relayout and even destroy this sash: nothing of it is touched after.
    if (apply)
        m_handler->sashMoved(released);
    return true;
}

bool DockSash::startsAtOnce(ulvo::gui::wx::DragInfo&)
{
    return true;
}

void DockSash::onLeftDown(wxMouseEvent& event)
{
    if (wxWindow* parent = GetParent())
        parent->SetFocus();
    ulvo::gui::wx::DragEventHandler::instance().beginDrag(this, 1, ClientToScreen(event.GetPosition()),
                                                          nullptr, this);
}

void DockSash::destroyHint()
{
    if (!m_hint)
        return;
    m_hint->Destroy();
    m_hint = nullptr;
}

DockSashWindowControl::DockSashWindowControl(DockSash* sash)
    : m_sash(sash), m_thickness(sash->thickness()), m_orientation(sash->orientation())
{
}

DockSashWindowControl::~DockSashWindowControl()
{
    if (DockSash* sash = m_sash.get())
        sash->Destroy();
}

int DockSashWindowControl::thickness() const
{
    return m_thickness;
}

int DockSashWindowControl::orientation() const
{
    return m_orientation;
}

void DockSashWindowControl::setRect(const wxRect& rect)
{
    if (DockSash* sash = m_sash.get())
        sash->SetSize(rect);
}

void DockSashWindowControl::show(bool visible)
{
    if (DockSash* sash = m_sash.get())
        sash->Show(visible);
}

bool DockSashWindowControl::isShown() const
{
    const DockSash* sash = m_sash.get();
    return sash && sash->IsShown();
}

void DockSashWindowControl::enable(bool enabled)
{
    if (DockSash* sash = m_sash.get())
        sash->Enable(enabled);
}

wxPoint DockSashWindowControl::screenToHost(const wxPoint& point) const
{
    const DockSash* sash = m_sash.get();
    return sash && sash->GetParent() ? sash->GetParent()->ScreenToClient(point) : point;
}

wxPoint DockSashWindowControl::hostToScreen(const wxPoint& point) const
{
    const DockSash* sash = m_sash.get();
    return sash && sash->GetParent() ? sash->GetParent()->ClientToScreen(point) : point;
}

void DockSashWindowControl::moveToPanel(DockComponent* panel)
{
    DockSash* sash = m_sash.get();
    auto* dockPanel = dynamic_cast<DockPanel*>(panel);
    if (!sash || !dockPanel)
        return;
    wxWindow* host = dockPanel->hostWindow();
    if (host && sash->GetParent() != host)
        sash->Reparent(host);
}
