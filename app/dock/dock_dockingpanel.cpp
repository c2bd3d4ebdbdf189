/*
 * Runs a docking area with auto-hide strips, one pop-up for a hidden pane, and drag and drop.
 * Hiding a pane adds it to the strip of its side and opens the pop-up, and both layout paths then
 * move the client panels out of the pop-up's way. While a pop-up is open, idle events and a
 * repeating timer both run the same check, which starts or stops the countdown that slides it out.
 * A drag creates a hint tracker, each move updates it, and the drop reads target and position from
 * it. Tree changes end in layout(), which also refreshes the strips.
 */
#include "dock_dockingpanel.h"

#include "dock_autohidepanel.h"
#include "dock_autohidestrip.h"
#include "dock_dockedwindow.h"
#include "dock_docking.h"
#include "dock_dragframe.h"
#include "dock_hints.h"
#include "dock_sizeradapter.h"

#include "ulvo_archive.h"
#include "ulvo_gui_wx_panel.h"

#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

namespace
{

// Only to tell that the mouse moved between two checks.
wxPoint lastCheckedPointer{INT_MIN, INT_MIN};

// Strips in array order, with their sides.
constexpr int kStripSides[] = {2, 1, 3, 4};

// A window counts as inside itself, and a null window is inside nothing.
bool isInside(const wxWindow* window, const wxWindow* ancestor)
{
    for (const wxWindow* w = window; w; w = w->GetParent())
    {
        if (w == ancestor)
            return true;
    }
    return false;
}

} // namespace

MainDockPanelDocking::MainDockPanelDocking(wxWindow* parent) : MainDockPanel(parent, Docking)
{
    // wxIdleEvent can be restricted to windows that carry this style; setting it keeps onIdle()
    // running in that mode too.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    m_outerPanel = new ulvo::gui::wx::Panel(this, wxBORDER_NONE);
    // Nested on purpose: the outer panel is cut to the free area while the client panel keeps its
    // full size inside it, see layoutClientPanels().
    m_clientPanel = new ulvo::gui::wx::Panel(m_outerPanel, wxBORDER_NONE);
    for (std::size_t i = 0; i < m_strips.size(); ++i)
    {
        m_strips[i] = new DockAutoHideStrip(this, kStripSides[i]);
        // Strips stay hidden until they hold a tab; updateStripVisibility() shows them.
        m_strips[i]->Hide();
    }
    // The adapter keeps the component tree; its rectangle is the layout area.
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // The left and right strips span the full height, while the top and bottom ones fit between
    // them. Only the adapter has a stretch factor, so it takes the remaining space.
    auto* middle = new wxBoxSizer(wxVERTICAL);
    sizer->Add(strip(2), 0, wxEXPAND);
    sizer->Add(middle, 1, wxEXPAND);
    sizer->Add(strip(3), 0, wxEXPAND);
    middle->Add(strip(1), 0, wxEXPAND);
    middle->Add(sizerAdapter(), 1, wxEXPAND);
    middle->Add(strip(4), 0, wxEXPAND);
    // The false keeps wxWidgets from deleting a sizer that was set before.
    SetSizer(sizer, false);
    Bind(wxEVT_IDLE, &MainDockPanelDocking::onIdle, this);
    m_hideTimer.Bind(wxEVT_TIMER, &MainDockPanelDocking::onHideTimer, this);
    m_idleCheckTimer.Bind(wxEVT_TIMER, &MainDockPanelDocking::onIdleCheckTimer, this);
}

MainDockPanelDocking::~MainDockPanelDocking()
{
    // The tracker and the pop-up were given this panel, so they are let go while it is still
    // intact.
    m_hintTracker.reset();
    destroyPopup();
    m_hideTimer.Stop();
    m_idleCheckTimer.Stop();
}

DockAutoHideStrip* MainDockPanelDocking::strip(int side) const
{
    for (std::size_t i = 0; i < m_strips.size(); ++i)
    {
        if (kStripSides[i] == side)
            return m_strips[i];
    }
    return nullptr;
}

wxWindow* MainDockPanelDocking::outerPanel() const
{
    return m_outerPanel;
}

void MainDockPanelDocking::removeAll()
{
    MainDockPanel::removeAll();
    for (DockAutoHideStrip* s : m_strips)
        s->removeAll();
}

wxWindow* MainDockPanelDocking::clientWindow()
{
    return m_clientPanel;
}

bool MainDockPanelDocking::dock(IDragDockSource* source, DockComponent* target, DockPosition position)
{
    if (!source)
        return false;
    wxWindowUpdateLocker freeze(this);
    return dockBesideTarget(*this, *source, target, position);
}

bool MainDockPanelDocking::setAutoHide(DockComponent* component, bool on, bool restoreDocked)
{
    if (!component)
        return true;
    wxWindowUpdateLocker freeze(this);
    if (on)
    {
        const int side = component->sideOfDocument();
        // Side 0 belongs to no strip, so the component stays where it is and the call still counts
        // as done.
        if (side == 0)
            return true;
        // The size has to be taken before the move, while the component still has its docked
        // extent.
        component->rememberAutoHideSize();
        moveToAutoHideStrip(component, strip(side));
        return true;
    }
    updateAutoHidePanel(false);
    componentRemoved(component);
    // Set after the pane has left its strip and before the last layout, so that layout already
    // sees it as docked.
    if (restoreDocked)
        component->setState(DockState::Docked);
    layout();
    return true;
}

void MainDockPanelDocking::moveToAutoHideStrip(DockComponent* component, DockAutoHideStrip* target)
{
    DockedWindow* pane = component ? component->asDockedWindow() : nullptr;
    if (!pane || !target)
        return;
    wxWindowUpdateLocker freeze(this);
    target->Show();
    target->addPane(pane);
    // Read before the state changes, so the pop-up opens on the side the pane had until now.
    const int side = component->sideOfDocument();
    component->setState(DockState::AutoHide);
    // Two different calls: layout() arranges the dock components, Layout() is the sizer pass of
    // wxWidgets.
    layout();
    Layout();
    Refresh();
    Update();
    showAutoHidePopup(component, side, false);
}

void MainDockPanelDocking::showAutoHidePopup(DockComponent* component, int side, bool animate)
{
    if (m_popup && m_popup->pane() == component)
    {
        // Already open for this pane: stopping first matters, because arming leaves a running
        // countdown alone. Together the two calls grant the full 1500 ms again.
        armHideTimer(false);
        armHideTimer(true);
        return;
    }
    destroyPopup();
    // Taken before the pop-up exists and given back at the end, so that opening it does not move
    // the focus.
    wxWindow* focused = focusWindow();
    wxWindowUpdateLocker freeze(this);
    m_popup = new DockAutoHidePanel(this, this, component, side);
    // A countdown left over from the previous pop-up would close the new one too early.
    m_hideTimer.Stop();
    if (animate)
        m_popup->slideIn();
    else
        m_popup->Show();
    m_idleCheckTimer.Start(kIdleCheckMs);
    layoutClientPanels();
    if (focused)
        focused->SetFocus();
}

void MainDockPanelDocking::destroyPopup()
{
    if (!m_popup)
        return;
    DockAutoHidePanel* popup = m_popup;
    // Cleared before Destroy(), so calls made meanwhile see no pop-up. A hide timer that still
    // fires finds null and does nothing.
    m_popup = nullptr;
    m_idleCheckTimer.Stop();
    popup->Destroy();
}

void MainDockPanelDocking::updateAutoHidePanel(bool animated)
{
    if (!animated)
    {
        destroyPopup();
        layoutClientPanels();
        return;
    }
    // Only starts the slide; the client panels are not laid out again here.
    if (m_popup)
        m_popup->slideOut();
}

void MainDockPanelDocking::componentRemoved(DockComponent* component)
{
    // The pop-up goes first, since it may be showing the very pane that is leaving.
    updateAutoHidePanel(false);
    for (DockAutoHideStrip* s : m_strips)
        s->removePane(component);
    layout();
}

bool MainDockPanelDocking::isAutoHidden(DockComponent* component) const
{
    for (const DockAutoHideStrip* s : m_strips)
    {
        if (s->hasPane(component))
            return true;
    }
    return false;
}

void MainDockPanelDocking::afterSerializeComponent(ulvo::Archive& archive, DockComponent* component)
{
    // Saving needs nothing here. After loading, a pane whose state says auto-hide is put back on
    // the strip of its side.
    if (!archive.isLoading() || !component || component->state() != DockState::AutoHide)
        return;
    DockedWindow* pane = component->asDockedWindow();
    if (DockAutoHideStrip* target = strip(component->sideOfDocument()); target && pane)
        target->addPane(pane);
}

bool MainDockPanelDocking::isAutoHidePopupOf(DockComponent* component) const
{
    return m_popup && component && m_popup->pane() == component;
}

void MainDockPanelDocking::startAutoHideTimer(int milliseconds)
{
    m_hideTimer.StartOnce(milliseconds);
}

bool MainDockPanelDocking::isAutoHidePopupOnSide(int side) const
{
    return m_popup && m_popup->side() == side;
}

void MainDockPanelDocking::armHideTimer(bool on)
{
    if (!on)
    {
        m_hideTimer.Stop();
        return;
    }
    // A running countdown is not restarted. checkHideTimer() may ask again every 100 ms, and
    // restarting each time would keep the 1500 ms from ever running out while the mouse moves
    // outside.
    if (!m_hideTimer.IsRunning())
    {
        m_hideTimer.Stop();
        m_hideTimer.StartOnce(kHideDelayMs);
    }
}

void MainDockPanelDocking::serialize(ulvo::Archive& archive)
{
    if (archive.isLoading())
    {
        // Loading fills the strips again through afterSerializeComponent(), so old tabs have to go
        // first.
        for (DockAutoHideStrip* s : m_strips)
            s->removeAll();
    }
    MainDockPanel::serialize(archive);
    afterSerialize(archive);
}

void MainDockPanelDocking::layout()
{
    // Strips come first because a strip that appears or vanishes changes the room left for the
    // tree.
    updateStripVisibility();
    MainDockPanel::layout();
    layoutClientPanels();
}

void MainDockPanelDocking::updateStripVisibility()
{
    for (DockAutoHideStrip* s : m_strips)
    {
        s->Show(s->tabCount() > 0);
        s->Refresh();
    }
}

void MainDockPanelDocking::layoutClientPanels()
{
    wxWindowUpdateLocker freeze(this);
    wxRect area = clientRect();
    const wxSize full = area.GetSize();
    wxPoint offset(0, 0);
    if (m_popup)
    {
        // The sizer has to be up to date before the pop-up is placed and its size is read as the
        // band to cut off.
        Layout();
        m_popup->placeAtStep();
        const wxSize band = m_popup->GetSize();
        switch (m_popup->side())
        {
        case 1:
            area.y += band.y;
            area.height -= band.y;
            offset.y = -band.y;
            break;
        case 2:
            area.x += band.x;
            area.width -= band.x;
            offset.x = -band.x;
            break;
        case 3:
            area.width -= band.x;
            break;
        default:
            area.height -= band.y;
            break;
        }
    }
    m_outerPanel->SetSize(area);
    // The offset undoes the shift of the outer panel, so the contents stay still on screen. With
    // 800 x 600 and a pop-up 200 wide on the left, the outer panel starts 200 further right and is
    // 600 wide, while the client panel sits at (-200, 0) with its full 800 x 600. On the right or
    // at the bottom the origin does not move and the offset stays zero.
    m_clientPanel->SetSize(wxRect(offset, full));
}

bool MainDockPanelDocking::showWindow(wxWindow* window)
{
    bool shown = false;
    for (std::size_t i = 0; i < m_strips.size() && !shown; ++i)
    {
        if (DockedWindow* pane = m_strips[i]->paneOf(window))
        {
            showAutoHidePopup(pane, kStripSides[i], true);
            pane->focus();
            shown = true;
        }
    }
    // The tree is asked only when no strip holds the window.
    if (DockComponent* root = child(); !shown && root)
        shown = root->activateWindow(window);
    layout();
    return shown;
}

void MainDockPanelDocking::checkHideTimer()
{
    if (!m_popup)
        return;
    const wxWindow* focused = focusWindow();
    // Focus inside the pop-up keeps it open wherever the mouse is.
    if (isInside(focused, m_popup))
    {
        m_hideTimer.Stop();
        return;
    }
    const wxPoint mouse = pointer();
    // A resting mouse changes nothing, so a countdown already started goes on to its end. The
    // first check always passes, because the stored point starts at INT_MIN.
    if (mouse == lastCheckedPointer)
        return;
    lastCheckedPointer = mouse;
    DockedWindow* tabPane = nullptr;
    for (const DockAutoHideStrip* s : m_strips)
    {
        if ((tabPane = s->paneAt(mouse)))
            break;
    }
    DockComponent* pane = m_popup->pane();
    wxWindow* paneWindow = pane ? pane->componentWindow() : nullptr;
    const bool paneHasFocus = paneWindow && isInside(focused, paneWindow);
    // The countdown starts only if the pane lacks the focus and the mouse is over neither its tab
    // nor the pop-up. If one of these holds again in time, the stop below cancels it.
    if (!paneHasFocus && tabPane != pane && !m_popup->GetScreenRect().Contains(mouse))
    {
        armHideTimer(true);
        return;
    }
    m_hideTimer.Stop();
}

wxPoint MainDockPanelDocking::pointer() const
{
    return m_pointer ? m_pointer() : wxGetMousePosition();
}

wxWindow* MainDockPanelDocking::focusWindow() const
{
    return m_focus ? m_focus() : wxWindow::FindFocus();
}

void MainDockPanelDocking::onIdle(wxIdleEvent& event)
{
    event.Skip();
    checkHideTimer();
}

void MainDockPanelDocking::onIdleCheckTimer(wxTimerEvent&)
{
    checkHideTimer();
}

void MainDockPanelDocking::onHideTimer(wxTimerEvent&)
{
    updateAutoHidePanel(true);
}

void MainDockPanelDocking::onSize(wxSizeEvent& event)
{
    MainDockPanel::onSize(event);
    layoutClientPanels();
}

void MainDockPanelDocking::dragStarted(ulvo::gui::wx::DragInfo& info)
{
    auto* source = dynamic_cast<IDragDockSource*>(info.source);
    // Without a dock source no tracker is created, and drop() then refuses the drag.
    if (!source)
        return;
    setCurrentDragFrame(source->beginDrag());
    moveDragFrame(info.current);
    m_hintTracker = std::make_unique<DockHintTracker>(this);
    m_hintTracker->update(info);
}

void MainDockPanelDocking::dragMoved(ulvo::gui::wx::DragInfo& info)
{
    moveDragFrame(info.current);
    if (m_hintTracker)
        m_hintTracker->update(info);
}

bool MainDockPanelDocking::drop(bool cancelled, ulvo::gui::wx::DragInfo& info)
{
    // Removed before any return, so a cancelled drag leaves no frame behind.
    destroyCurrentDragFrame();
    // Moved into a local, so hintTracker() is null from here on and the tracker ends with this
    // call on every path.
    const std::unique_ptr<DockHintTracker> tracker = std::move(m_hintTracker);
    auto* source = dynamic_cast<IDragDockSource*>(info.source);
    if (cancelled || !tracker || !source)
        return false;
    DockComponent* target = tracker->target();
    const auto position = static_cast<DockPosition>(tracker->position());
    if (!target)
        return false;
    // Docking may rearrange the tree around the target, so it is held until dock() has returned.
    const DockComponentRef keep(target);
    wxWindowUpdateLocker freeze(this);
    return target->dock(source, position);
}

void MainDockPanelDocking::finished(bool, ulvo::gui::wx::DragInfo&)
{
    // Runs whether or not something was dropped; pruning comes first so that the layout works on
    // the final tree.
    prune();
    layout();
}
