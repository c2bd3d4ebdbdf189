/*
 * Follows a drag over a main dock panel. Each update looks for a site button under the mouse,
 * which settles target and position by itself; without one the component under the point is looked
 * up and the sites are laid out around it. The recorded pair is what a drop will use, and the hint
 * frame is moved over its rectangle only when the pair changes. Sites are pop-ups kept in two
 * pools and reused, so the list of current sites is just a selection from them. Components are
 * held by guarded pointers, the pop-ups by raw pointers that the tracker destroys.
 */
#include "dock_hints.h"

#include "dock_drag.h"
#include "dock_hintgeometry.h"
#include "dock_maindockpanel.h"
#include "dock_windowatpoint.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>
#include <stdexcept>

const DockSiteIcons& dockSiteIcons(int position)
{
    // The pictures come from the application's catalogue: made again for a new application.
    static const void* madeFor = nullptr;
    static std::vector<DockSiteIcons> icons;
    if (icons.empty() || madeFor != ulvo::gui::wx::App::current())
    {
        icons.clear();
        madeFor = ulvo::gui::wx::App::current();
        // The order of the names is the lookup order: position 1 takes the first pair of pictures,
        // position 6 the last. Moving a name here changes the picture of a position.
        for (const char* name : {"top", "left", "right", "bottom", "inside", "insert"})
        {
            const ulvo::String base = ulvo::String(L"dock_") + name;
            icons.push_back({ulvo::gui::wx::ThemedPngIcon(base + L".png"),
                             ulvo::gui::wx::ThemedPngIcon(base + L"_hover.png")});
        }
    }
    if (position < DockPositionTop || position > DockPositionIntoView)
        throw std::out_of_range(ulvo::translate(L"Unable to locate dock button image").utf8_string());
    return icons[position - 1];
}

DockSite::DockSite(wxWindow* parent, DockComponent* component, DockPosition position)
    : DockOverlay(parent, "DockSite", DockOverlayMode::Solid), m_component(component), m_position(position)
{
    const DockSiteIcons& icons = dockSiteIcons(position);
    m_icon = icons.icon;
    m_hoverIcon = icons.hoverIcon;
    const wxBitmap bitmap = m_icon.getBitmap(this);
    if (bitmap.IsOk())
    {
        SetSize(bitmap.GetSize());
        setShapeBitmap(bitmap);
    }
}

// Only the picture changes. Size and shape stay those of the normal icon set in the constructor,
// so a larger hover picture would be cut off at them.
void DockSite::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    Refresh(true);
}

wxBitmap DockSite::currentBitmap()
{
    if (m_highlighted && !m_hoverIcon.isEmpty())
        return m_hoverIcon.getBitmap(this);
    return m_icon.getBitmap(this);
}

// Replaces the base's coloured fill. The bitmap is drawn without its mask because the window shape
// already cuts away the transparent pixels.
void DockSite::paintOverlay(wxDC& dc)
{
    const wxBitmap bitmap = currentBitmap();
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, 0, 0, false);
}

DockHintFrame::DockHintFrame(wxWindow* panel) : DockOverlay(panel, "DockHintFrame")
{
    setColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    // 159 of 255 is about 62 % opacity, so the layout stays readable below the hint.
    setAlpha(159);
    // A provisional size: the tracker sets the real rectangle before it shows the frame.
    SetSize(wxRect(panel->GetScreenPosition(), wxSize(200, 200)));
    // Windows passing under a translucent frame can leave stale pixels in it.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    Bind(wxEVT_IDLE,
         [this](wxIdleEvent& event)
         {
             event.Skip();
             if (IsShown())
                 Refresh(false);
         });
}

bool canDockInside(DockComponent* component, IDragDockSource* source)
{
    return component && component->isEmpty() && component->canDock(DockPositionInside, source, nullptr);
}

// In Placed mode there are no sites at the area's edges and the panel itself is never a target;
// update() and showSitesFor() both go by this flag.
DockHintTracker::DockHintTracker(MainDockPanel* panel)
    : m_panel(panel), m_outerSites(panel->mode() != MainDockPanel::Placed),
      m_hintFrame(new DockHintFrame(panel))
{
}

DockHintTracker::~DockHintTracker()
{
    // Goes through the pools and not m_sites, which lists just the sites of the current layout. A
    // slot stays null until its position is first needed.
    for (auto* pool : {&m_outerPool, &m_innerPool})
        for (DockSite* site : *pool)
            if (site)
                site->Destroy();
    m_hintFrame->Destroy();
}

// Tests the whole rectangle, so transparent corners of a picture count as hits. Where sites
// overlap the one added first wins, which puts edge sites before those around a component.
DockSite* DockHintTracker::siteAt(const wxPoint& point) const
{
    // A site is a pop-up placed in screen coordinates: its own rectangle is on the screen.
    for (DockSite* site : m_sites)
        if (site->GetRect().Contains(point))
            return site;
    return nullptr;
}

DockComponent* DockHintTracker::componentUnder(const wxPoint& point, DockComponent* excluded) const
{
    DockPanel* panel = m_panel->nestedPanelAt(point, m_screen);
    // A panel that belongs to another main panel is no target of this drag.
    if (!panel || (panel != m_panel && panel->mainPanel() != m_panel))
        return nullptr;
    // The screen point becomes panel-relative first: (500, 300) with the origin at (480, 260)
    // gives (20, 40). Only then can it be turned into layout coordinates, in which componentAt
    // searches.
    const wxRect layout = panel->clientToLayout(wxRect(point - m_screen.clientOriginOf(panel), wxSize(1, 1)));
    DockComponent* found = panel->componentAt(layout.x, layout.y, excluded);
    return found ? found : static_cast<DockComponent*>(panel);
}

void DockHintTracker::update(ulvo::gui::wx::DragInfo& drag)
{
    const wxPoint point = drag.current;
    auto* source = dynamic_cast<IDragDockSource*>(drag.source);
    DockSite* site = siteAt(point);
    DockComponent* candidate = nullptr;
    int position = 0;
    // The old site loses its highlight before the new one gets it, and moving within one site
    // repaints nothing.
    if (site != m_hoveredSite)
    {
        if (m_hoveredSite)
            m_hoveredSite->setHighlighted(false);
        m_hoveredSite = site;
        if (site)
            site->setHighlighted(true);
    }
    // While a site is hovered the sites are not laid out again. Otherwise a site lying over a
    // neighbouring component would vanish as the mouse reached it.
    if (site)
    {
        candidate = site->component();
        position = site->position();
    }
    else
    {
        DockComponent* excluded = nullptr;
        if (source)
        {
            DockComponentList moving;
            source->draggedComponents(m_panel, 1, moving);
            // Just a single dragged component can be left out of the search; with none or several
            // nothing is excluded.
            if (moving.size() == 1)
                excluded = moving.front().get();
        }
        DockComponent* under = componentUnder(point, excluded);
        DockComponent* own = m_panel;
        // With edge sites, a point over no component falls back to the panel, so the edge sites
        // stay. Without them the panel counts as no component and the sites are hidden.
        if (m_outerSites)
            showSitesFor(under ? under : own, source);
        else
            showSitesFor(under == own ? nullptr : under, source);
        // Without a hovered site, dropping into an empty component is the only landing offered. A
        // null component is refused here too.
        if (canDockInside(under, source))
        {
            candidate = under;
            position = DockPositionInside;
        }
    }
    if (!m_outerSites && candidate == static_cast<DockComponent*>(m_panel))
    {
        hideHint();
        return;
    }
    if (!candidate)
    {
        hideHint();
        return;
    }
    // Same target and position: the frame already stands right, so the trial layout of computeHint
    // is spared on most motions within a site.
    if (candidate == m_target.get() && position == m_position)
        return;
    m_target = candidate;
    m_position = position;
    // An empty component is filled whole by the drop; only an occupied one needs the share
    // computed.
    wxRect hint = candidate->rect();
    if (!candidate->isEmpty())
    {
        const DockGeometry sourceGeometry = source ? source->dragGeometry() : DockGeometry();
        hint = dockGeometryRect(
            computeHint(source, sourceGeometry, candidate, static_cast<DockPosition>(position)));
    }
    // Up to here the rectangle is in layout coordinates, while the frame, a pop-up, is placed on
    // the screen.
    if (auto* dockPanel = dynamic_cast<DockPanel*>(candidate->dockPanel()))
        hint = dockPanel->layoutToScreen(hint);
    m_hintFrame->SetSize(hint);
    m_hintFrame->Show();
}

// Clearing the pair also matters for the next update: left in place, a return to the same target
// would pass as unchanged and the frame would stay hidden.
void DockHintTracker::hideHint()
{
    m_hintFrame->Hide();
    m_target = nullptr;
    m_position = 0;
}

// Hides and destroys nothing. The windows stay in their pools, and showSitesFor() hides those that
// are not chosen again.
void DockHintTracker::releaseSites()
{
    if (m_hoveredSite)
        m_hoveredSite->setHighlighted(false);
    m_hoveredSite = nullptr;
    m_sites.clear();
}

void DockHintTracker::addSite(DockComponent* component, DockPosition position, const wxPoint& at)
{
    // Sites are kept for the whole drag and moved: making pop-ups on each motion is slow.
    const bool outer = component == static_cast<DockComponent*>(m_panel);
    // A reference to the pool slot, so that a new site is stored there at once. DockPositionTop
    // has slot 0.
    DockSite*& site = (outer ? m_outerPool : m_innerPool)[position - DockPositionTop];
    if (!site)
        site = new DockSite(m_panel->hostWindow(), component, position);
    // A reused site may still point to the component of an earlier layout.
    site->setComponent(component);
    site->Move(at);
    m_sites.push_back(site);
}

void DockHintTracker::showSitesFor(DockComponent* component, IDragDockSource* source)
{
    // Sites depend on the component alone, so canDock is asked again only when the component
    // changes, not on each motion.
    if (component == m_sitesComponent.get())
        return;
    releaseSites();
    m_sitesComponent = component;
    wxWindow* host = m_panel->hostWindow();
    const wxBitmap insideBitmap = dockSiteIcons(DockPositionInside).icon.getBitmap(host);
    // The Inside picture is the unit for centring all sites, with 32 by 32 pixels when it can't be
    // loaded.
    const wxSize b = insideBitmap.IsOk() ? insideBitmap.GetSize() : wxSize(32, 32);
    const int gap = static_cast<int>(ulvo::gui::wx::ScaleForDpi(host, 5));
    const auto siteSize = [host](DockPosition position)
    {
        const wxBitmap bitmap = dockSiteIcons(position).icon.getBitmap(host);
        return bitmap.IsOk() ? bitmap.GetSize() : wxSize(32, 32);
    };

    if (m_outerSites)
    {
        const wxRect client = m_panel->clientScreenRect();
        const int cx = client.x + client.width / 2;
        const int cy = client.y + client.height / 2;
        // For an 800 by 600 area at the origin, 32-pixel pictures and a gap of 5: left (5, 284),
        // right (763, 284), top (384, 5), bottom (384, 563).
        addSite(m_panel, DockPositionLeft, {client.x + gap, cy - b.y / 2});
        addSite(m_panel, DockPositionRight,
                {client.x + client.width - siteSize(DockPositionRight).x - gap, cy - b.y / 2});
        addSite(m_panel, DockPositionTop, {cx - b.x / 2, client.y + gap});
        addSite(m_panel, DockPositionBottom,
                {cx - b.x / 2, client.y + client.height - siteSize(DockPositionBottom).y - gap});
    }

    auto* dockPanel = component ? dynamic_cast<DockPanel*>(component->dockPanel()) : nullptr;
    // The panel itself gets no inner sites: its edge sites already stand for it.
    if (component && dockPanel && component != static_cast<DockComponent*>(dockPanel))
    {
        wxRect area = dockPanel->layoutToClient(component->rect());
        area.Offset(dockPanel->GetScreenPosition());
        // The corner of the centre site, from which the others are placed. An area of 400 by 300
        // at (100, 100) with 32-pixel pictures gives (284, 234); with a gap of 5 the left site is
        // then at (247, 234) and the right one at (321, 234).
        const wxPoint o(area.x + area.width / 2 - b.x / 2, area.y + area.height / 2 - b.y / 2);
        bool hasBottom = false;
        // Bottom has to come before IntoView, whose place depends on whether a bottom site was
        // added.
        for (DockPosition position : {DockPositionLeft, DockPositionRight, DockPositionTop,
                                      DockPositionBottom, DockPositionInside, DockPositionIntoView})
        {
            if (!component->canDock(position, source, nullptr))
                continue;
            const wxSize size = siteSize(position);
            wxPoint at = o;
            switch (position)
            {
            case DockPositionLeft:
                at = {o.x - size.x - gap, o.y};
                break;
            case DockPositionRight:
                at = {o.x + b.x + gap, o.y};
                break;
            case DockPositionTop:
                at = {o.x, o.y - gap - size.y};
                break;
            case DockPositionBottom:
                at = {o.x, o.y + b.y + gap};
                hasBottom = true;
                break;
            case DockPositionIntoView:
                // IntoView takes the place below the centre when it is free, else the corner to
                // the right of the bottom site.
                at = hasBottom ? wxPoint(o.x + b.x + gap, o.y + b.y + gap) : wxPoint(o.x, o.y + b.y + gap);
                break;
            default:
                break;
            }
            addSite(component, position, at);
        }
    }
    // Comes after all moves, so that no site shows at its old place, and hides each pooled site
    // that is not in the current list.
    for (auto* pool : {&m_outerPool, &m_innerPool})
        for (DockSite* site : *pool)
            if (site)
                site->Show(std::find(m_sites.begin(), m_sites.end(), site) != m_sites.end());
}
