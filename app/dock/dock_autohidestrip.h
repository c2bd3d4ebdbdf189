#pragma once
// The strip along one edge of the docking area that holds a tab for each view of every pane
// pinned away to that edge. Resting on a tab or clicking it slides the pane out.
#include "dock_autohidegeometry.h"
#include "dock_component.h"

#include "ulvo_gui_wx_panel.h"

#include <wx/bitmap.h>
#include <wx/timer.h>

#include <vector>

class DockedWindow;
class MainDockPanelDocking;

class DockAutoHideStrip : public ulvo::gui::wx::Panel
{
public:
    // How long the mouse rests on a tab before its pane opens.
    static constexpr int kHoverDelayMs = 400;

    DockAutoHideStrip(MainDockPanelDocking* panel, int side);
    ~DockAutoHideStrip() override;

    void addPane(DockedWindow* pane);
    void removePane(const DockComponent* pane);
    void removeAll();
    bool hasPane(const DockComponent* pane) const;
    int tabCount() const;
    DockedWindow* paneAt(const wxPoint& screenPoint) const;
    DockedWindow* paneOf(const wxWindow* view) const;
    int side() const { return m_side; }

    // The hovered tab's pane opens; sliding unless a pane of this edge is open already.
    void openHovered();
    wxTimer& hoverTimer() { return m_hoverTimer; }
    DockedWindowInfo* hoveredInfo() const { return m_hoveredInfo.get(); }
    // The tabs of the last paint, per pane.
    std::vector<std::vector<wxRect>> tabRects() const;

private:
    struct Group
    {
        ulvo::GuardedPtr<DockComponent> pane;
        std::vector<wxRect> tabs;
    };
    struct Hit
    {
        const Group* group = nullptr;
        DockedWindowInfo* info = nullptr;
    };

    Hit hitTest(const wxPoint& point) const;
    void render();
    std::vector<AutoHideTabMeasure> measure(DockedWindow& pane);
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onHoverTimer(wxTimerEvent& event);

    MainDockPanelDocking* m_panel;
    std::vector<Group> m_groups;
    ulvo::GuardedPtr<DockComponent> m_hoveredPane;
    DockedWindowInfoRef m_hoveredInfo;
    int m_side;
    bool m_animate = true;
    wxBitmap m_buffer;
    wxTimer m_hoverTimer;
};
