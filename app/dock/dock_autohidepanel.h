#pragma once
// The pop-up that shows one pinned-away pane over an edge of the docking area. It borrows the
// pane's host panel, sits beside a sash that sets its size and slides in and out in 10 ms frames.
#include "dock_autohidegeometry.h"
#include "dock_component.h"
#include "dock_sash.h"

#include "ulvo_gui_wx_panel.h"

#include <wx/timer.h>

#include <memory>

class MainDockPanelDocking;

class DockAutoHidePanel : public ulvo::gui::wx::Panel, public IDockSashHandler
{
public:
    static constexpr int kFrameMs = 10;

    DockAutoHidePanel(wxWindow* parent, MainDockPanelDocking* panel, DockComponent* pane, int side);
    ~DockAutoHidePanel() override;

    void slideIn();
    void slideOut();
    // None once the pane has died.
    DockComponent* pane() const { return m_pane.get(); }
    int side() const { return m_side; }
    DockSlide slide() const { return m_slide; }
    int step() const { return m_step; }
    wxWindow* container() const { return m_container; }
    DockSashControl* sash() const { return m_sash.get(); }
    wxTimer& timer() { return m_timer; }
    void placeAtStep();
    // One frame of the slide; the timer calls it.
    void animationTick();

    void sashMoved(const wxPoint& screenPoint) override;
    wxPoint limitSashPosition(const wxPoint& screenPoint) override;

    bool Destroy() override;

private:
    wxSize remembered() const;
    int sashThickness() const;
    void layoutInside();
    void onSize(wxSizeEvent& event);

    MainDockPanelDocking* m_panel;
    int m_side;
    ulvo::GuardedPtr<DockComponent> m_pane;
    std::unique_ptr<DockSashControl> m_sash;
    wxRect m_sashRect;
    wxWindow* m_container = nullptr;
    DockSlide m_slide = DockSlide::Opening;
    wxTimer m_timer;
    int m_step = 0;
};
