/*
 * Draws a tab for the views of the panes pinned to one edge and opens a pane when its tab is
 * hovered or clicked. render measures the views, stores the resulting rectangles in the groups and
 * paints them into m_buffer; hitTest reads those stored rectangles, so the mouse sees the tabs as
 * last rendered. Motion and clicks set m_hoveredPane and m_hoveredInfo, and both the timer and a
 * click end in openHovered, which needs the two together. Panes are held by guarded pointers, so
 * code walking the groups has to expect a pane that is gone.
 */
#include "dock_autohidestrip.h"

#include "dock_dockedwindow.h"
#include "dock_dockingpanel.h"
#include "dock_tabgeometry.h"
#include "dock_windowinfo.h"

#include "ulvo_gui_wx_dpi.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>

namespace
{

bool isVerticalStrip(int side)
{
    return side == 2 || side == 3;
}

} // namespace

DockAutoHideStrip::DockAutoHideStrip(MainDockPanelDocking* panel, int side)
    : Panel(panel, wxBORDER_NONE), m_panel(panel), m_side(side)
{
    const int thickness = ulvo::gui::wx::StandardBarHeight(this);
    // Fixes the thickness across the edge; -1 leaves the length to the layout.
    SetMinSize(isVerticalStrip(side) ? wxSize(thickness, -1) : wxSize(-1, thickness));
    Bind(wxEVT_PAINT, &DockAutoHideStrip::onPaint, this);
    Bind(wxEVT_SIZE, &DockAutoHideStrip::onSize, this);
    // Erasing is suppressed because onPaint covers the strip with the finished buffer; a separate
    // erase would flicker.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_MOTION, &DockAutoHideStrip::onMotion, this);
    Bind(wxEVT_LEFT_DOWN, &DockAutoHideStrip::onLeftDown, this);
    Bind(wxEVT_LEAVE_WINDOW, &DockAutoHideStrip::onLeave, this);
    m_hoverTimer.Bind(wxEVT_TIMER, &DockAutoHideStrip::onHoverTimer, this);
}

DockAutoHideStrip::~DockAutoHideStrip()
{
    m_hoverTimer.Stop();
}

void DockAutoHideStrip::addPane(DockedWindow* pane)
{
    // A pane has at most one group here, so adding it twice changes nothing.
    if (!pane || hasPane(pane))
        return;
    m_groups.push_back({ulvo::GuardedPtr<DockComponent>(pane), {}});
    // Rendering now gives the new tabs rectangles before the next paint. In a strip without a size
    // render returns early, and hitTest passes over the group until a later render.
    render();
    Refresh();
}

void DockAutoHideStrip::removePane(const DockComponent* pane)
{
    std::erase_if(m_groups, [pane](const Group& group) { return group.pane.get() == pane; });
    // A hover delay may still be running for this pane. With the info cleared, openHovered does
    // nothing when it fires.
    if (m_hoveredPane.get() == pane)
    {
        m_hoveredPane = nullptr;
        m_hoveredInfo = nullptr;
    }
    render();
    Refresh();
}

void DockAutoHideStrip::removeAll()
{
    m_groups.clear();
    m_hoveredPane = nullptr;
    m_hoveredInfo = nullptr;
    Refresh();
}

bool DockAutoHideStrip::hasPane(const DockComponent* pane) const
{
    return pane && std::any_of(m_groups.begin(), m_groups.end(),
                               [pane](const Group& group) { return group.pane.get() == pane; });
}

int DockAutoHideStrip::tabCount() const
{
    int count = 0;
    for (const Group& group : m_groups)
    {
        // Counts hidden views as well, although those get an empty rectangle.
        if (DockComponent* pane = group.pane.get(); pane && pane->asDockedWindow())
            count += static_cast<int>(pane->asDockedWindow()->infos().infos().size());
    }
    return count;
}

DockAutoHideStrip::Hit DockAutoHideStrip::hitTest(const wxPoint& point) const
{
    for (const Group& group : m_groups)
    {
        DockedWindow* pane = group.pane ? group.pane->asDockedWindow() : nullptr;
        if (!pane)
            continue;
        const DockedWindowInfoRefs& infos = pane->infos().infos();
        // The views may have changed since the last render. Rectangles and views are paired by
        // index, so a group whose counts differ is passed over until it is rendered again.
        if (group.tabs.size() != infos.size())
            continue;
        for (std::size_t i = 0; i < infos.size(); ++i)
        {
            // The empty rectangle of a hidden view contains no point. On the edge pixel that two
            // neighbours share, the earlier tab wins.
            if (group.tabs[i].Contains(point))
                return {&group, infos[i].get()};
        }
    }
    return {};
}

DockedWindow* DockAutoHideStrip::paneAt(const wxPoint& screenPoint) const
{
    // The stored rectangles outlive hiding, so without this test a hidden strip would still report
    // panes.
    if (!IsShown())
        return nullptr;
    const Hit hit = hitTest(ScreenToClient(screenPoint));
    return hit.group && hit.group->pane ? hit.group->pane->asDockedWindow() : nullptr;
}

DockedWindow* DockAutoHideStrip::paneOf(const wxWindow* view) const
{
    for (const Group& group : m_groups)
    {
        DockedWindow* pane = group.pane ? group.pane->asDockedWindow() : nullptr;
        if (!pane)
            continue;
        for (const DockedWindowInfoRef& info : pane->infos().infos())
        {
            // Matches the view's own window, not a child inside it.
            if (info && info->target() && info->target()->window() == view)
                return pane;
        }
    }
    return nullptr;
}

std::vector<std::vector<wxRect>> DockAutoHideStrip::tabRects() const
{
    std::vector<std::vector<wxRect>> rects;
    for (const Group& group : m_groups)
        rects.push_back(group.tabs);
    return rects;
}

void DockAutoHideStrip::openHovered()
{
    // A click can come before the hover delay has run out; stopping the timer keeps the same tab
    // from being opened a second time.
    m_hoverTimer.Stop();
    DockedWindow* pane = m_hoveredPane ? m_hoveredPane->asDockedWindow() : nullptr;
    if (!m_hoveredInfo || !pane)
        return;
    m_animate = !m_panel->isAutoHidePopupOnSide(m_side);
    // The view is made active before the pop-up is shown, so the pane comes up with the hovered
    // view in front.
    pane->infos().setActive(m_hoveredInfo.get());
    m_panel->showAutoHidePopup(pane, m_side, m_animate);
}

std::vector<AutoHideTabMeasure> DockAutoHideStrip::measure(DockedWindow& pane)
{
    std::vector<AutoHideTabMeasure> tabs;
    for (const DockedWindowInfoRef& info : pane.infos().infos())
    {
        // Null and hidden views get an entry too, so that index i means the same view in the
        // measures, the rectangles and the pane's list.
        AutoHideTabMeasure tab;
        tab.drawn = info && !info->hidden();
        const wxBitmap icon = info ? info->icon().getBitmap(this) : wxBitmap();
        tab.iconWidth = icon.IsOk() ? icon.GetWidth() : 0;
        tab.titleWidth = info ? GetTextExtent(wxString(info->title().c_str())).x : 0;
        tabs.push_back(tab);
    }
    return tabs;
}

void DockAutoHideStrip::render()
{
    const wxSize client = GetClientSize();
    // No bitmap can be made without an area; the previous rectangles stay in place.
    if (client.x <= 0 || client.y <= 0)
        return;
    if (!m_buffer.IsOk() || m_buffer.GetSize() != client)
        m_buffer.Create(client);
    wxMemoryDC dc(m_buffer);
    dc.SetBackground(GetBackgroundColour());
    dc.SetTextForeground(GetForegroundColour());
    dc.Clear();
    dc.SetFont(GetFont());
    std::vector<std::vector<AutoHideTabMeasure>> measures;
    for (const Group& group : m_groups)
    {
        DockedWindow* pane = group.pane ? group.pane->asDockedWindow() : nullptr;
        // A pane that is gone contributes an empty list, which keeps layout[g] in step with
        // m_groups[g].
        measures.push_back(pane ? measure(*pane) : std::vector<AutoHideTabMeasure>());
    }
    const auto layout = layoutAutoHideTabs(m_side, client, measures);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    dc.SetPen(wxPen(shadow, 1));
    const int gap = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 4));
    const bool vertical = isVerticalStrip(m_side);
    for (std::size_t g = 0; g < m_groups.size(); ++g)
    {
        Group& group = m_groups[g];
        group.tabs = layout[g];
        DockedWindow* pane = group.pane ? group.pane->asDockedWindow() : nullptr;
        if (!pane)
            continue;
        const DockedWindowInfoRefs& infos = pane->infos().infos();
        for (std::size_t i = 0; i < infos.size() && i < group.tabs.size(); ++i)
        {
            const wxRect& tab = group.tabs[i];
            // This also covers null views: measure marks them as not drawn, so their rectangle is
            // empty and the code below never dereferences them.
            if (tab.IsEmpty())
                continue;
            wxPoint outline[6];
            autoHideTabOutline(outline, tab, m_side);
            dc.SetBrush(infos[i] == m_hoveredInfo ? wxBrush(shadow) : *wxTRANSPARENT_BRUSH);
            dc.DrawPolygon(6, outline, 0, 0, wxODDEVEN_RULE);
            const wxBitmap icon = infos[i]->icon().getBitmap(this);
            const wxString title(infos[i]->title().c_str());
            if (!vertical)
            {
                // Tabs leave a scaled 4 pixel gap on the side facing the docking area, which is
                // the top for side 4 and the bottom for side 1. With a height of 24, a gap of 4
                // and a 16 pixel icon, the band is 20 high and the icon sits at y 6 on side 4 and
                // y 2 on side 1.
                const int bandTop = m_side == 4 ? gap : 0;
                const int bandHeight = client.y - gap;
                if (icon.IsOk())
                    dc.DrawBitmap(icon, tab.x + 3, bandTop + (bandHeight - icon.GetHeight()) / 2, true);
                // A 16 pixel icon puts the title 23 pixels into the tab: 3 before the icon, 16 for
                // it and 4 after it.
                dc.DrawText(title, tab.x + (icon.IsOk() ? icon.GetWidth() + 7 : 3), 3);
                continue;
            }
            const int bandLeft = m_side == 3 ? gap : 0;
            const int bandWidth = client.x - gap;
            int iconHeight = 0;
            if (icon.IsOk())
            {
                // Turned clockwise like the title. The turned height is the icon's former width,
                // which is what measure reported as the length along the strip.
                const wxBitmap turned(icon.ConvertToImage().Rotate90(true));
                dc.DrawBitmap(turned, bandLeft + (bandWidth - turned.GetWidth()) / 2, tab.y + 3, true);
                iconHeight = turned.GetHeight();
            }
            // Rotated by 270 degrees the title reads from top to bottom.
            const int titleHeight = dc.GetCharHeight();
            // Text rotated by 270 degrees extends to the left of its anchor, so the anchor moves
            // right by the character height plus a margin of 3.
            dc.DrawRotatedText(title, tab.x + titleHeight + 3, tab.y + (icon.IsOk() ? iconHeight + 7 : 3),
                               270);
        }
    }
}

void DockAutoHideStrip::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // Rendered anew on each paint, so changed titles, icons and hover state show up, and the hit
    // rectangles follow them.
    render();
    if (m_buffer.IsOk())
        dc.DrawBitmap(m_buffer, 0, 0);
}

void DockAutoHideStrip::onSize(wxSizeEvent& event)
{
    event.Skip();
    Refresh(true);
}

void DockAutoHideStrip::onMotion(wxMouseEvent& event)
{
    const Hit hit = hitTest(event.GetPosition());
    if (hit.info != m_hoveredInfo.get())
        Refresh();
    if (!hit.info)
    {
        // The timer may go on running; openHovered finds no info and returns.
        m_hoveredInfo = nullptr;
        return;
    }
    // While no pop-up is open, each motion over a tab restarts the delay, so the mouse has to
    // rest: motions at 0 and 300 ms open the pane at 700 ms. Once a pop-up is open, moving within
    // the same tab starts nothing.
    if (hit.info != m_hoveredInfo.get() || !m_panel->autoHidePopup())
    {
        m_hoveredPane = hit.group->pane;
        m_hoveredInfo = hit.info;
        m_hoverTimer.StartOnce(kHoverDelayMs);
    }
}

void DockAutoHideStrip::onLeftDown(wxMouseEvent& event)
{
    const Hit hit = hitTest(event.GetPosition());
    if (!hit.info)
        return;
    m_hoveredPane = hit.group->pane;
    m_hoveredInfo = hit.info;
    // Held apart from m_hoveredInfo, which removePane, removeAll and onLeave clear, so the focus
    // call still has its view after the pop-up has opened.
    const DockedWindowInfoRef info = m_hoveredInfo;
    openHovered();
    info->setFocus();
}

void DockAutoHideStrip::onLeave(wxMouseEvent&)
{
    m_hoverTimer.Stop();
    if (!m_hoveredInfo)
        return;
    // m_hoveredPane may stay set, since openHovered does nothing without the info.
    m_hoveredInfo = nullptr;
    Refresh();
}

void DockAutoHideStrip::onHoverTimer(wxTimerEvent&)
{
    openHovered();
}
