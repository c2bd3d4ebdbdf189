#pragma once
// The docking area of the main window: a tree of splitters whose leaves are panes and the
// document area, with an auto-hide strip on each side and at most one pop-up that slides a
// pinned-away pane out over the layout.
#include "dock_drag.h"
#include "dock_maindockpanel.h"

#include <wx/timer.h>

#include <array>
#include <functional>
#include <memory>

class DockAutoHidePanel;
class DockAutoHideStrip;
class DockHintTracker;

namespace ulvo::gui::wx
{
class Panel;
}

class MainDockPanelDocking : public MainDockPanel
{
public:
    // Injected by tests: the pointer and the window that holds the focus.
    using PointerSource = std::function<wxPoint()>;
    using FocusSource = std::function<wxWindow*()>;

    // How long the pop-up stays after the mouse left it and its tab.
    static constexpr int kHideDelayMs = 1500;
    // wxGTK does not send idle events while nothing happens: the hide check also runs on this
    // timer while a pop-up is open.
    static constexpr int kIdleCheckMs = 100;

    explicit MainDockPanelDocking(wxWindow* parent);
    ~MainDockPanelDocking() override;

    void removeAll() override;
    wxWindow* clientWindow() override;
    using MainDockPanel::dock;
    bool dock(IDragDockSource* source, DockComponent* target, DockPosition position) override;
    bool setAutoHide(DockComponent* component, bool on, bool restoreDocked) override;
    void updateAutoHidePanel(bool animated) override;
    void componentRemoved(DockComponent* component) override;
    bool isAutoHidden(DockComponent* component) const override;
    void afterSerializeComponent(ulvo::Archive& archive, DockComponent* component) override;
    bool isAutoHidePopupOf(DockComponent* component) const override;
    void startAutoHideTimer(int milliseconds) override;

    void serialize(ulvo::Archive& archive) override;
    void layout() override;

    void dragStarted(ulvo::gui::wx::DragInfo& info) override;
    void dragMoved(ulvo::gui::wx::DragInfo& info) override;
    bool drop(bool cancelled, ulvo::gui::wx::DragInfo& info) override;
    void finished(bool nothingDropped, ulvo::gui::wx::DragInfo& info) override;

    // Brings a view to sight: opens its pop-up or makes it the current tab of its pane.
    bool showWindow(wxWindow* window);
    void showAutoHidePopup(DockComponent* component, int side, bool animate);
    void moveToAutoHideStrip(DockComponent* component, DockAutoHideStrip* strip);
    void layoutClientPanels();
    void updateStripVisibility();
    bool isAutoHidePopupOnSide(int side) const;
    void armHideTimer(bool on);
    // The idle check that closes the pop-up once the mouse left it and its tab.
    void checkHideTimer();

    // By side: 1 top, 2 left, 3 right, 4 bottom.
    DockAutoHideStrip* strip(int side) const;
    DockAutoHidePanel* autoHidePopup() const { return m_popup; }
    // Timers deliver to themselves, so tests can fire them.
    wxTimer& hideTimer() { return m_hideTimer; }
    wxTimer& idleCheckTimer() { return m_idleCheckTimer; }
    wxWindow* outerPanel() const;
    // Only while a drag runs over the panel.
    DockHintTracker* hintTracker() const { return m_hintTracker.get(); }
    void setPointerSource(PointerSource source) { m_pointer = std::move(source); }
    void setFocusSource(FocusSource source) { m_focus = std::move(source); }

protected:
    void onSize(wxSizeEvent& event) override;

private:
    void onIdle(wxIdleEvent& event);
    void onHideTimer(wxTimerEvent& event);
    void onIdleCheckTimer(wxTimerEvent& event);
    void destroyPopup();
    wxPoint pointer() const;
    wxWindow* focusWindow() const;

    ulvo::gui::wx::Panel* m_outerPanel = nullptr;
    ulvo::gui::wx::Panel* m_clientPanel = nullptr;
    // Left, top, right, bottom.
    std::array<DockAutoHideStrip*, 4> m_strips{};
    std::unique_ptr<DockHintTracker> m_hintTracker;
    DockAutoHidePanel* m_popup = nullptr;
    wxTimer m_hideTimer;
    wxTimer m_idleCheckTimer;
    PointerSource m_pointer;
    FocusSource m_focus;
};
