/*
 * Slides one pane over an edge of the docking area and back. Each timer tick changes m_step,
 * placeAtStep turns the step into a rectangle, and the size event that follows lays out sash and
 * content. The constructor moves the pane's host window into m_container, and Destroy has to hand
 * it back before the pop-up goes. The pane's two autohide extents are the shared state: placement
 * reads them, and layoutInside writes them back once the slide is idle.
 */
#include "dock_autohidepanel.h"

#include "dock_dockingpanel.h"
#include "dock_panel.h"
#include "dock_sashwindow.h"

#include "ulvo_gui_wx_reparent.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace
{

void detachFromSizer(wxWindow* window)
{
    // Left in its old sizer, the window would still be positioned by a parent it no longer belongs
    // to.
    if (wxSizer* sizer = window->GetContainingSizer())
        sizer->Detach(window);
}

} // namespace

DockAutoHidePanel::DockAutoHidePanel(wxWindow* parent, MainDockPanelDocking* panel, DockComponent* pane,
                                     int side)
    : Panel(parent, wxBORDER_NONE, "DockAutoHidePanel"), m_panel(panel), m_side(side), m_pane(pane)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    const bool across = side == 1 || side == 4;
    m_sash = std::make_unique<DockSashWindowControl>(
        new DockSash(this, this, kDockSashThickness, across ? wxHORIZONTAL : wxVERTICAL));
    m_container = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "panel");
    if (wxWindow* host = pane ? pane->componentWindow() : nullptr)
    {
        if (host->GetParent() != m_container)
        {
            detachFromSizer(host);
            ulvo::gui::wx::reparentShown(host, m_container);
        }
        m_container->SetMinSize(wxSize(pane->horz().min, pane->vert().min));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(host, 1, wxEXPAND);
        m_container->SetSizer(sizer);
    }
    if (pane)
        pane->setVisible(true);
    // Bound once sash and container exist, because layoutInside uses both.
    Bind(wxEVT_SIZE, &DockAutoHidePanel::onSize, this);
    Layout();
    // m_slide still holds its initial Opening here, so a size event from this placement leaves the
    // remembered size alone. Idle follows afterwards.
    placeAtStep();
    m_slide = DockSlide::Idle;
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { animationTick(); });
}

DockAutoHidePanel::~DockAutoHidePanel()
{
    m_timer.Stop();
}

bool DockAutoHidePanel::Destroy()
{
    m_timer.Stop();
    if (DockComponent* pane = m_pane.get())
    {
        pane->show(false);
        // The host goes back before the base class destroys this window, since wxWidgets destroys
        // children with their parent and the pane would lose its content.
        auto* dockPanel = dynamic_cast<DockPanel*>(pane->dockPanel());
        wxWindow* host = pane->componentWindow();
        if (dockPanel && host && host->GetParent() != dockPanel->hostWindow())
        {
            detachFromSizer(host);
            ulvo::gui::wx::reparentShown(host, dockPanel->hostWindow());
        }
    }
    return Panel::Destroy();
}

void DockAutoHidePanel::slideIn()
{
    // Step and state are set before the window is placed and shown, so the first visible frame is
    // the start of the slide. With 0 frames the first tick already ends it.
    m_step = 0;
    m_slide = DockSlide::Opening;
    m_timer.Start(kFrameMs);
    placeAtStep();
    Show();
}

void DockAutoHidePanel::slideOut()
{
    // Counts down from the full step number. With 8 frames, seven ticks place steps 7 to 1 and the
    // eighth closes the pop-up.
    m_step = static_cast<int>(autoHideFrames());
    m_slide = DockSlide::Closing;
    m_timer.Start(kFrameMs);
}

wxSize DockAutoHidePanel::remembered() const
{
    const DockComponent* pane = m_pane.get();
    return pane ? wxSize(pane->horz().autohide, pane->vert().autohide) : wxSize(-1, -1);
}

int DockAutoHidePanel::sashThickness() const
{
    return m_sash ? m_sash->thickness() : kDockSashThickness;
}

void DockAutoHidePanel::placeAtStep()
{
    const wxRect rect = autoHidePopupRect(m_side, m_panel->clientRect(), remembered(), sashThickness(),
                                          m_step, autoHideFrames(), m_slide);
    SetSize(rect);
    Refresh();
}

void DockAutoHidePanel::animationTick()
{
    if (m_slide == DockSlide::Opening)
    {
        ++m_step;
        if (m_step >= static_cast<int>(autoHideFrames()))
        {
            // Idle is set before the last placement, so a size event from it lays out the resting
            // form and stores the size.
            m_timer.Stop();
            m_slide = DockSlide::Idle;
        }
        placeAtStep();
        return;
    }
    if (m_slide != DockSlide::Closing)
        return;
    --m_step;
    if (m_step > 0)
    {
        placeAtStep();
        return;
    }
    // The timer stops first, and no member is used after the call, which may end this pop-up.
    m_timer.Stop();
    m_panel->updateAutoHidePanel(false);
}

void DockAutoHidePanel::onSize(wxSizeEvent& event)
{
    event.Skip();
    layoutInside();
}

void DockAutoHidePanel::layoutInside()
{
    DockComponent* pane = m_pane.get();
    if (!pane || !pane->componentWindow())
        return;
    const AutoHideInnerLayout inner = autoHideInnerLayout(m_side, GetClientSize(), sashThickness(),
                                                          remembered(), m_slide != DockSlide::Idle);
    m_sashRect = inner.sash;
    if (m_sash)
        m_sash->setRect(inner.sash);
    m_container->SetSize(inner.container);
    if (m_slide == DockSlide::Idle)
    {
        // The stored size is the content's; kept so that the pop-up itself stays at its minimum
        // instead of growing by the sash on every placement.
        const int least = kMinAutoHideExtent - sashThickness() - 1;
        // With a sash of 4 the floor is 100 - 4 - 1 = 95. Both extents are written, including the
        // one along the edge.
        pane->horz().autohide = std::max(inner.container.width, least);
        pane->vert().autohide = std::max(inner.container.height, least);
    }
    m_container->Layout();
    pane->layout();
    Refresh();
    m_panel->layoutClientPanels();
}

wxPoint DockAutoHidePanel::limitSashPosition(const wxPoint& screenPoint)
{
    // When no position is possible the point comes back unchanged; sashMoved makes the same test
    // itself and ignores such a drag.
    return limitAutoHideSash(m_side, screenPoint, m_panel->clientScreenRect()).value_or(screenPoint);
}

void DockAutoHidePanel::sashMoved(const wxPoint& screenPoint)
{
    if (m_slide != DockSlide::Idle || !m_sash)
        return;
    // An area too small for any sash position ignores the drag.
    const auto limited = limitAutoHideSash(m_side, screenPoint, m_panel->clientScreenRect());
    if (!limited)
        return;
    const bool vertical = m_side == 2 || m_side == 3;
    // The sash rectangle is in client coordinates and the limited point in screen coordinates, so
    // the sash is converted first. A sash at screen x 300 dragged to 340 on side 2 gives a delta
    // of 40.
    const wxPoint sashScreen = ClientToScreen(m_sashRect.GetPosition());
    const int delta = vertical ? limited->x - sashScreen.x : limited->y - sashScreen.y;
    const wxSize size = GetSize();
    const wxSize resized = autoHideSizeAfterSash(m_side, size, delta);
    // The new size reaches the pane through the size event: layoutInside runs while idle and
    // stores it.
    if (resized != size)
        SetSize(resized);
}
