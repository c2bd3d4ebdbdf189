/*
 * Ties a wx window to a tree of dock components: lookups, pruning, visibility and the collecting
 * of views go on to the child, docking requests to the main panel. The constructor enters each
 * panel in one shared list, which the free lookup functions walk, and the destructor takes it out
 * again. A new child comes in through setChild, which tells the sizer adapter, links the component
 * back to the panel and lays out. Layout requests that cannot run yet leave a flag behind that
 * setLayoutEnabled acts on. After a layout or a size event the panel copies the child's geometry
 * into its own component part.
 */
#include "dock_panel.h"

#include "dock_maindockpanel.h"
#include "dock_sashwindow.h"
#include "dock_sizeradapter.h"
#include "dock_windowinfo.h"

#include "ulvo_archive.h"

#include <algorithm>

namespace
{

std::vector<DockPanel*>& livingDockPanels()
{
    // Built on first use, so a panel made during static initialisation still finds the list ready.
    static std::vector<DockPanel*> panels;
    return panels;
}

} // namespace

DockComponent* dockComponentOf(wxWindow* window)
{
    if (!window)
        return nullptr;
    // Panels are asked in order of construction, and the first one whose tree answers wins.
    for (DockPanel* panel : livingDockPanels())
    {
        if (DockComponent* component = panel->componentOfWindow(window))
            return component;
    }
    return nullptr;
}

DockComponent* dockComponentOfWindow(wxWindow* window)
{
    for (; window; window = window->GetParent())
    {
        if (DockComponent* component = dockComponentOf(window))
            return component;
    }
    return nullptr;
}

// The window must not be null. Detach takes it out of the sizer without destroying it, so the
// caller can give it a new parent.
void dockDetachFromSizer(wxWindow* window)
{
    if (wxSizer* sizer = window->GetContainingSizer())
        sizer->Detach(window);
}

DockPanel::DockPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL,
              "DockPanel")
{
    // The window owns the component part: this reference keeps any holder from deleting it.
    addStrong();
    // SetSizer hands the adapter to the window, which deletes it; m_sizerAdapter merely borrows
    // it.
    m_sizerAdapter = new DockWxSizerAdapter();
    SetSizer(m_sizerAdapter);
    setDockPanel(this);
    livingDockPanels().push_back(this);
    // The lambda calls onSize virtually, so a derived panel overrides the handler without binding
    // again.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) { onSize(event); });
}

// Leaves the shared list first, so that no lookup made during the teardown meets a half-destroyed
// panel. The adapter lets go of the root before m_child drops its reference, because the adapter
// itself lives on until the window base deletes its sizer.
DockPanel::~DockPanel()
{
    auto& panels = livingDockPanels();
    panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
    if (m_sizerAdapter)
        m_sizerAdapter->setRoot(nullptr);
    m_child = nullptr;
}

// SetSizer(nullptr) deletes the adapter, so its root is cleared and the member nulled before that
// call. setChild and the destructor test the member and then leave the adapter out; a second call
// returns at once.
void DockPanel::dropSizerAdapter()
{
    if (!m_sizerAdapter)
        return;
    m_sizerAdapter->setRoot(nullptr);
    m_sizerAdapter = nullptr;
    SetSizer(nullptr);
}

const std::vector<DockPanel*>& DockPanel::allDockPanels()
{
    return livingDockPanels();
}

// The pending flag starts out true, so enabling a panel that was never laid out lays it out even
// if nobody asked meanwhile.
void DockPanel::setLayoutEnabled(bool enabled)
{
    m_layoutEnabled = enabled;
    if (enabled && m_layoutPending)
        layout();
}

// The test against this ends the recursion for a main panel that is entered as its own main panel.
bool DockPanel::allowDrag() const
{
    return m_allowDrag && (!m_mainPanel || m_mainPanel == this || m_mainPanel->allowDrag());
}

bool DockPanel::allowMoveResize() const
{
    return m_allowMoveResize && (!m_mainPanel || m_mainPanel == this || m_mainPanel->allowMoveResize());
}

bool DockPanel::allowClose() const
{
    return m_allowClose && (!m_mainPanel || m_mainPanel == this || m_mainPanel->allowClose());
}

bool DockPanel::allowAutoHide() const
{
    return m_allowAutoHide && (!m_mainPanel || m_mainPanel == this || m_mainPanel->allowAutoHide());
}

wxWindow* DockPanel::hostWindow()
{
    return this;
}

// Made on first request. As a child of the panel it dies with it, together with any window still
// parked in it.
wxWindow* DockPanel::hiddenHost()
{
    if (!m_hiddenHost)
    {
        m_hiddenHost = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "DockHiddenHost");
        m_hiddenHost->Hide();
    }
    return m_hiddenHost;
}

// The local list holds the views until the function returns, so they are let go after the tree has
// been dismantled.
void DockPanel::removeAll()
{
    DockedWindowInfoRefs windows;
    takeWindows(windows);
    setChild(nullptr);
    layout();
}

wxRect DockPanel::layoutToClient(const wxRect& rect) const
{
    return rect;
}

wxRect DockPanel::clientToLayout(const wxRect& rect) const
{
    return rect;
}

wxRect DockPanel::layoutToScreen(const wxRect& rect) const
{
    return {ClientToScreen(rect.GetPosition()), rect.GetSize()};
}

void DockPanel::notifyLayoutChanged()
{
    if (m_mainPanel && m_mainPanel != this)
        m_mainPanel->notifyLayoutChanged();
}

void DockPanel::children(DockComponentList& list)
{
    list.clear();
    if (m_child)
        list.push_back(m_child);
}

void DockPanel::serialize(ulvo::Archive& archive)
{
    serializeBase(archive);
    // Loading fills this local reference, not m_child, so that a component just read enters
    // through setChild and gets its links. The local also keeps it alive until then.
    DockComponentRef child = m_child;
    serializeComponent(archive, child, this, this);
    if (archive.isLoading())
        setChild(child.get());
}

void DockPanel::afterSerialize(ulvo::Archive& archive)
{
    if (m_child)
        m_child->afterSerialize(archive);
}

void DockPanel::updateSizeLimits() {}

// A request that comes while layout is disabled or no sizer is set is remembered as pending.
// Otherwise the minimum size is settled before Layout runs, and the child's geometry is read after
// it, when the child has its new place.
void DockPanel::layout()
{
    if (!m_layoutEnabled || !GetSizer())
    {
        m_layoutPending = true;
        return;
    }
    const wxSize sizerMinimum = GetSizer()->GetMinSize();
    // An axis without a minimum reports -1, so the first layout takes over what the sizer needs.
    const wxSize ownMinimum = GetMinSize();
    if (ownMinimum.x < sizerMinimum.x || ownMinimum.y < sizerMinimum.y)
        SetMinSize(sizerMinimum);
    Layout();
    adoptChildGeometry();
    m_layoutPending = false;
    Refresh();
}

void DockPanel::dockPanelChanged(DockComponent*, DockComponent*) {}

void DockPanel::updateFeatures()
{
    if (m_child)
        m_child->updateFeatures();
}

// Null empties the panel. The adapter gets the new root while m_child still holds the old
// component, so the old one outlives the switch.
void DockPanel::setChild(DockComponent* component)
{
    if (m_sizerAdapter)
        m_sizerAdapter->setRoot(component);
    m_child = component;
    if (component)
    {
        component->setDockPanel(this);
        component->setParent(this);
        component->updateFeatures();
    }
    layout();
    notifyLayoutChanged();
}

void DockPanel::replaceChild(DockComponent*, DockComponent* newChild)
{
    setChild(newChild);
}

bool DockPanel::canDock(DockPosition position, IDragDockSource*, wxRect*)
{
    return position == DockPositionInside;
}

bool DockPanel::dock(IDragDockSource* source, DockPosition position)
{
    return m_mainPanel && m_mainPanel->dock(source, this, position);
}

void DockPanel::prune()
{
    if (m_child)
        m_child->prune();
}

void DockPanel::takeWindows(DockedWindowInfoRefs& windows)
{
    if (m_child)
        m_child->takeWindows(windows);
}

DockComponent* DockPanel::componentAt(int x, int y, DockComponent* exclude)
{
    DockComponent* child = m_child.get();
    return child && child != exclude ? child->componentAt(x, y, exclude) : nullptr;
}

void DockPanel::show(bool visible)
{
    Show(visible);
    if (m_child)
        m_child->setVisible(visible);
}

bool DockPanel::isEmpty() const
{
    return !m_child;
}

DockComponent* DockPanel::componentOfInfo(DockedWindowInfo* info)
{
    return m_child ? m_child->componentOfInfo(info) : nullptr;
}

DockComponent* DockPanel::componentOfWindow(wxWindow* window)
{
    return m_child ? m_child->componentOfWindow(window) : nullptr;
}

DockComponent* DockPanel::componentOfTarget(DockedWindowTarget* target)
{
    return m_child ? m_child->componentOfTarget(target) : nullptr;
}

DockComponent* DockPanel::panelMainDockPanel()
{
    return m_mainPanel;
}

// hostWindow() is virtual, so a derived panel can have its sashes made inside another window.
std::unique_ptr<DockSashControl> DockPanel::createSash(IDockSashHandler* handler, int orientation)
{
    return std::make_unique<DockSashWindowControl>(
        new DockSash(hostWindow(), handler, kDockSashThickness, orientation));
}

void DockPanel::panelLayoutChanged()
{
    notifyLayoutChanged();
}

bool DockPanel::panelDock(IDragDockSource* source, DockComponent* target, DockPosition position)
{
    return m_mainPanel && m_mainPanel->dock(source, target, position);
}

// Without a child the last geometry stays as it was.
void DockPanel::adoptChildGeometry()
{
    if (m_child)
        geometry() = m_child->geometry();
}

void DockPanel::onSize(wxSizeEvent& event)
{
    // Runs the sizer directly and not layout(), so the minimum size and the pending flag are left
    // alone.
    if (GetAutoLayout())
        Layout();
    event.Skip();
    adoptChildGeometry();
}
