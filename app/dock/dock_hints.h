#pragma once
// While a pane or a tab is dragged over a main dock panel: small dock-site buttons around the
// component under the mouse and at the edges of the docking area, and a hint frame over the
// place where the pane would land. The panel's drag handler docks the source at the recorded
// target and position when the drag ends.
#include "dock_component.h"
#include "dock_overlay.h"
#include "dock_windowatpoint.h"

#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_icon.h"

#include <array>
#include <vector>

class DockPanel;
class IDragDockSource;
class MainDockPanel;

struct DockSiteIcons
{
    ulvo::gui::wx::Icon icon;
    ulvo::gui::wx::Icon hoverIcon;
};

// Positions 1 to 6; any other throws std::out_of_range.
const DockSiteIcons& dockSiteIcons(int position);

// A button showing where a drop at its position would go; shaped by its picture.
class DockSite : public DockOverlay
{
public:
    DockSite(wxWindow* parent, DockComponent* component, DockPosition position);

    DockComponent* component() const { return m_component.get(); }
    void setComponent(DockComponent* component) { m_component = component; }
    DockPosition position() const { return m_position; }
    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

protected:
    void paintOverlay(wxDC& dc) override;

private:
    wxBitmap currentBitmap();

    ulvo::GuardedPtr<DockComponent> m_component;
    DockPosition m_position;
    bool m_highlighted = false;
    ulvo::gui::wx::Icon m_icon;
    ulvo::gui::wx::Icon m_hoverIcon;
};

// The landing area, in the highlight colour.
class DockHintFrame : public DockOverlay
{
public:
    explicit DockHintFrame(wxWindow* panel);
};

// The component exists, is empty and takes the source as its only content.
bool canDockInside(DockComponent* component, IDragDockSource* source);

class DockHintTracker
{
public:
    explicit DockHintTracker(MainDockPanel* panel);
    ~DockHintTracker();
    DockHintTracker(const DockHintTracker&) = delete;
    DockHintTracker& operator=(const DockHintTracker&) = delete;

    // The drag moved to drag.current.
    void update(ulvo::gui::wx::DragInfo& drag);

    DockComponent* target() const { return m_target.get(); }
    int position() const { return m_position; }

    const std::vector<DockSite*>& sites() const { return m_sites; }
    DockSite* hoveredSite() const { return m_hoveredSite; }
    DockComponent* sitesComponent() const { return m_sitesComponent.get(); }
    DockHintFrame* hintFrame() const { return m_hintFrame; }

private:
    DockSite* siteAt(const wxPoint& point) const;
    DockComponent* componentUnder(const wxPoint& point, DockComponent* excluded) const;
    void showSitesFor(DockComponent* component, IDragDockSource* source);
    void releaseSites();
    void addSite(DockComponent* component, DockPosition position, const wxPoint& at);
    void hideHint();

    MainDockPanel* m_panel;
    mutable WindowScreenPositions m_screen;
    bool m_outerSites;
    std::vector<DockSite*> m_sites;
    // By position: sites at the area's edges and around the component under the mouse.
    std::array<DockSite*, 6> m_outerPool{};
    std::array<DockSite*, 6> m_innerPool{};
    DockSite* m_hoveredSite = nullptr;
    ulvo::GuardedPtr<DockComponent> m_sitesComponent;
    DockHintFrame* m_hintFrame;
    ulvo::GuardedPtr<DockComponent> m_target;
    int m_position = 0;
};
