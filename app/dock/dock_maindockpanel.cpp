/*
 * Keeps the nested panels of a layout, finds the panel under a screen point and ties the panel's
 * own geometry to its client area. Components added by code are wrapped in a drag source and take
 * the same dock() path as a user's drop. Nested panels enter the list only while an archive is
 * loaded, and they point back to this panel until it is destroyed. Size events copy the client
 * rectangle into the horizontal and vertical geometry.
 */
#include "dock_maindockpanel.h"

#include "dock_dragframe.h"
#include "dock_sizeradapter.h"
#include "dock_windowatpoint.h"

#include "ulvo_archive.h"

SimpleDragSource::SimpleDragSource(DockComponent* component) : m_component(component) {}

void SimpleDragSource::dragDone(bool) {}

void SimpleDragSource::draggedComponents(DockComponent*, int, DockComponentList& list)
{
    if (m_component)
        list.push_back(m_component);
}

DragFrame* SimpleDragSource::beginDrag()
{
    return nullptr;
}

DockGeometry SimpleDragSource::dragGeometry()
{
    DockComponent* component = m_component.get();
    return component ? component->geometry() : DockGeometry();
}

MainDockPanel::MainDockPanel(wxWindow* parent, int mode) : DockPanel(parent), m_mode(mode)
{
    // A main panel is its own main panel, so mainPanel() gives the same answer for it as for the
    // panels nested in it.
    setMainPanel(this);
}

MainDockPanel::~MainDockPanel()
{
    // Nested panels may outlive this one, so their back pointer is cleared. One that has since
    // moved to another main panel keeps its new link.
    for (DockPanel* panel : m_nestedPanels)
    {
        if (panel->mainPanel() == this)
            panel->setMainPanel(nullptr);
    }
    setDocumentComponent(nullptr);
}

wxWindow* MainDockPanel::hostWindow()
{
    return clientWindow();
}

void MainDockPanel::notifyLayoutChanged()
{
    m_layoutChanged();
}

wxRect MainDockPanel::clientScreenRect() const
{
    wxRect rect = clientRect();
    const wxWindow* client = const_cast<MainDockPanel*>(this)->clientWindow();
    // The rectangle is relative to this panel when a sizer adapter supplies it, but to the client
    // window's parent otherwise. Each case needs its own window for the conversion; the size stays
    // as it is.
    if (sizerAdapter())
        rect.SetPosition(ClientToScreen(rect.GetPosition()));
    else if (client && client->GetParent())
        rect.SetPosition(client->GetParent()->ClientToScreen(rect.GetPosition()));
    return rect;
}

wxRect MainDockPanel::clientRect() const
{
    if (const DockWxSizerAdapter* adapter = sizerAdapter())
        return {adapter->GetPosition(), adapter->GetSize()};
    const wxWindow* client = const_cast<MainDockPanel*>(this)->clientWindow();
    return client ? client->GetRect() : wxRect();
}

bool MainDockPanel::add(DockComponent* component, DockPosition position, DockComponent* target)
{
    // The source lives on the stack: dock() must take what it needs from it before it returns.
    SimpleDragSource source(component);
    DockComponent* into = target ? target : this;
    return into->dock(&source, position);
}

void MainDockPanel::snapPoint(int&, int&) {}

bool MainDockPanel::setAutoHide(DockComponent*, bool, bool)
{
    return false;
}

void MainDockPanel::updateAutoHidePanel(bool) {}

void MainDockPanel::componentRemoved(DockComponent*) {}

bool MainDockPanel::isAutoHidden(DockComponent*) const
{
    return false;
}

void MainDockPanel::afterSerializeComponent(ulvo::Archive&, DockComponent*) {}

void MainDockPanel::selectionChanged() {}

bool MainDockPanel::isAutoHidePopupOf(DockComponent*) const
{
    return false;
}

void MainDockPanel::startAutoHideTimer(int) {}

wxRect MainDockPanel::snapRect(int, const wxRect& rect, DockComponent*)
{
    return rect;
}

wxRect MainDockPanel::clampRect(int, const wxRect& rect)
{
    return rect;
}

void MainDockPanel::recomputeFractions() {}

void MainDockPanel::serialize(ulvo::Archive& archive)
{
    DockPanel::serialize(archive);
    // Set up before enterChild so that the early return passes through the guard as well.
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"panels"))
        return;
    if (!archive.isLoading())
    {
        for (DockPanel* panel : m_nestedPanels)
        {
            DockComponentRef component(panel);
            serializeComponent(archive, component, this, this);
        }
        return;
    }
    // No count is written here, so reading goes on until an empty component comes back: three
    // saved panels take four reads.
    for (;;)
    {
        DockComponentRef component;
        serializeComponent(archive, component, this, this);
        if (!component)
            break;
        // Anything else than a dock panel is read past and not listed.
        if (auto* panel = dynamic_cast<DockPanel*>(component.get()))
        {
            panel->setMainPanel(this);
            m_nestedPanels.push_back(panel);
        }
    }
}

void MainDockPanel::prune()
{
    for (DockPanel* panel : m_nestedPanels)
        panel->prune();
    DockPanel::prune();
}

DragFrame* MainDockPanel::dragFrameFor(const ulvo::String& title, const ulvo::gui::wx::Icon& icon)
{
    return paneDragFrame(hostWindow(), title, icon);
}

DockPanel* MainDockPanel::nestedPanelAt(const wxPoint& screenPoint)
{
    // One position cache for the search and the rectangles: asked once per top-level window.
    WindowScreenPositions positions;
    return nestedPanelAt(screenPoint, positions);
}

DockPanel* MainDockPanel::nestedPanelAt(const wxPoint& screenPoint, WindowScreenPositions& positions)
{
    // The window is looked up once and shared by the tests of all panels.
    wxWindow* under = positions.windowAt(screenPoint);
    const auto holds = [&](DockPanel* panel)
    {
        // Both tests are needed. The rectangle alone would accept a panel covered by another
        // window; the parent walk alone ignores where the panel's own area ends. With no window at
        // the point the walk ends at once and the panel is refused.
        if (!positions.rectOf(panel).Contains(screenPoint))
            return false;
        for (wxWindow* window = under; window; window = window->GetParent())
        {
            if (window == panel)
                return true;
        }
        return false;
    };
    // Nested panels come first, since this panel may hold the same point. The first match in list
    // order wins.
    for (DockPanel* panel : m_nestedPanels)
    {
        if (holds(panel))
            return panel;
    }
    return holds(this) ? this : nullptr;
}

void MainDockPanel::onSize(wxSizeEvent& event)
{
    // Decided once, so that each Freeze has its Thaw.
    const bool freeze = !IsBeingDeleted();
    if (freeze)
        Freeze();
    // The sizer has to run before clientRect() is read below, or the geometry would take the
    // client area's size from before the change.
    if (GetAutoLayout())
        Layout();
    event.Skip();
    const wxRect client = clientRect();
    horz().position = client.x;
    horz().size = client.width;
    vert().position = client.y;
    vert().size = client.height;
    if (freeze)
        Thaw();
}
