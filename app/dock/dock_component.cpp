/*
 * Implements what the nodes of a docking layout share: geometry, state changes, links to parent
 * and dock panel, and reading and writing through an archive. Most virtual methods here are
 * neutral defaults that a kind of node overrides, while state changes run through setState, which
 * calls the stateChanged hook. Loading goes through serializeComponent, which creates a node by
 * its class name, links it to its parent and panel and only then lets it read itself, recursing
 * for nested nodes. Saving and loading both look kinds up in one registry, so
 * registerDockComponentTypes must run before either. Questions about the main dock panel or the
 * document are answered through the node's own panel, so they yield nothing until setDockPanel has
 * been called.
 */
#include "dock_component.h"

#include "dock_dockedwindow.h"
#include "dock_document.h"
#include "dock_sash.h"
#include "dock_splitter.h"
#include "dock_tabstrip.h"

#include "ulvo_archive.h"
#include "ulvo_classregistry.h"
#include "ulvo_storageerror.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{

// Indexed by the value of DockState, so the order must match the enum. The texts are stored in
// layouts: a changed text makes older layouts read that state as Docked.
constexpr const wchar_t* kStateTexts[] = {L"Docked", L"Dragging", L"Floating", L"Hidden", L"AutoHide"};

// Layouts come from shared projects and the clipboard: keep loaded numbers within what a screen
// can hold, with -1 left as "unset".
int loadedPosition(int value)
{
    return std::clamp(value, -32768, 32767);
}

// Only -1 passes as a negative value: -1 stays -1, -5 becomes 0 and 40000 becomes 32767.
int loadedExtent(int value)
{
    return value == -1 ? -1 : std::clamp(value, 0, 32767);
}

double loadedFraction(double value)
{
    // The finite test has to come first, because std::clamp hands a NaN back unchanged. Infinity
    // also gives 0.0 here, not 1.0.
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

// The registry is a local static, built on first use, so a registration made during static
// initialisation elsewhere still finds it constructed.
ulvo::ClassRegistry<DockComponentCreator>& componentRegistry()
{
    static ulvo::ClassRegistry<DockComponentCreator> registry;
    return registry;
}

// How deep the component being read or written lies; GUI thread only.
int currentComponentDepth = 0;

// Counts one level for as long as it lives, including when an exception leaves the scope. Copying
// is deleted because a copy would decrement without having incremented.
class ComponentDepthScope
{
public:
    ComponentDepthScope() { ++currentComponentDepth; }
    ~ComponentDepthScope() { --currentComponentDepth; }
    ComponentDepthScope(const ComponentDepthScope&) = delete;
    ComponentDepthScope& operator=(const ComponentDepthScope&) = delete;
};

} // namespace

ulvo::String dockStateText(DockState state)
{
    // A negative value turns into a huge unsigned index, so the single upper bound check catches
    // values off either end of the table.
    const auto index = static_cast<std::size_t>(state);
    return index < std::size(kStateTexts) ? ulvo::String(kStateTexts[index]) : ulvo::String(kStateTexts[0]);
}

DockState dockStateFromText(const ulvo::String& text)
{
    for (std::size_t i = 0; i < std::size(kStateTexts); ++i)
    {
        if (text == kStateTexts[i])
            return static_cast<DockState>(i);
    }
    return DockState::Docked;
}

void DockAxis::serialize(ulvo::Archive& archive)
{
    const bool loading = archive.isLoading();
    // Fractions start from zero on loading, so ones computed for an earlier geometry cannot
    // survive the load.
    if (loading)
        frac1 = frac2 = 0.0;
    archive.namedValue(L"position", position);
    archive.namedValue(L"size", size);
    archive.namedValue(L"min", min);
    archive.namedValue(L"max", max);
    archive.namedValue(L"autohide", autohide);
    archive.namedValue(L"best", best);
    archive.namedValue(L"frac1", frac1);
    archive.namedValue(L"frac2", frac2);
    archive.namedValue(L"priority", priority);
    // Saving ends here; the clamping below changes members and is meant for loaded values only.
    if (!loading)
        return;
    position = loadedPosition(position);
    size = loadedExtent(size);
    min = loadedExtent(min);
    max = loadedExtent(max);
    autohide = loadedExtent(autohide);
    best = loadedExtent(best);
    frac1 = loadedFraction(frac1);
    frac2 = loadedFraction(frac2);
}

void DockAxis::updateFractions(int clientExtent)
{
    // Fractions are measured between first and last pixel, hence the extent less one. With an
    // extent of 101, position 0 and size 51 give frac1 = 0/100 = 0.0 and frac2 = 50/100 = 0.5. An
    // extent of 1 or less would divide by zero or a negative number, so the old fractions stay.
    const int denominator = clientExtent - 1;
    if (denominator <= 0)
        return;
    frac1 = static_cast<double>(position) / denominator;
    frac2 = static_cast<double>(position + size - 1) / denominator;
}

DockComponent::~DockComponent() = default;

void DockComponent::setRect(int x, int y, int width, int height, int mode)
{
    m_geometry.horz.position = x;
    m_geometry.vert.position = y;
    m_geometry.horz.size = width;
    m_geometry.vert.size = height;
    if (mode != 3)
        return;
    // A node that is not yet on a panel has no client area to measure against; it takes the new
    // rectangle but keeps its old fractions.
    if (DockComponent* main = mainDockPanel())
    {
        const wxRect client = main->clientRect();
        m_geometry.horz.updateFractions(client.width);
        m_geometry.vert.updateFractions(client.height);
    }
}

DockedWindow* DockComponent::asDockedWindow()
{
    return nullptr;
}

void DockComponent::destroy()
{
    DockedWindow* docked = asDockedWindow();
    if (!docked)
        return;
    // Closing a view changes the list; the pane itself goes on a later turn of the event loop.
    const ulvo::GuardedPtr<DockComponent> self(this);
    // This is a copy holding a reference to each view, so the loop and the pointers it passes stay
    // valid while close() alters the pane's own list. `self` is tested before each close because
    // an earlier one may have ended the pane.
    const DockedWindowInfoRefs infos = docked->infos().infos();
    for (const auto& info : infos)
        if (self)
            docked->close(info.get());
}

void DockComponent::stateChanged(DockState, DockState) {}

void DockComponent::prune() {}

DockComponent* DockComponent::componentAt(int x, int y, DockComponent* exclude)
{
    // Suits a node without children: it answers for itself or not at all. `exclude` lets a caller
    // skip one node, which then gives null even when the point lies inside it.
    return this != exclude && contains(x, y) ? this : nullptr;
}

ulvo::String DockComponent::title() const
{
    return {};
}

ulvo::gui::wx::Icon DockComponent::icon() const
{
    return {};
}

void DockComponent::focus() {}

bool DockComponent::activateWindow(wxWindow*)
{
    return false;
}

bool DockComponent::activateInfo(DockedWindowInfo*)
{
    return false;
}

bool DockComponent::isEmpty() const
{
    return false;
}

void DockComponent::setWindowTitle(DockedWindowInfo*, const ulvo::String&) {}

DockedWindowInfo* DockComponent::findInfo(wxWindow*)
{
    return nullptr;
}

DockComponent* DockComponent::componentOfInfo(DockedWindowInfo*)
{
    return nullptr;
}

DockComponent* DockComponent::componentOfWindow(wxWindow*)
{
    return nullptr;
}

DockComponent* DockComponent::componentOfTarget(DockedWindowTarget*)
{
    return nullptr;
}

void DockComponent::setParent(DockComponent* component)
{
    if (m_parent.get() != component)
        m_parent = component;
}

int DockComponent::orientation() const
{
    return 0;
}

int DockComponent::childIndex(const DockComponent*) const
{
    return -1;
}

void DockComponent::setShowTitleBar(bool) {}

void DockComponent::setShowBorder(bool) {}

bool DockComponent::showTitleBar() const
{
    return false;
}

bool DockComponent::showBorder() const
{
    return false;
}

void DockComponent::raise() {}

wxWindow* DockComponent::componentWindow()
{
    return nullptr;
}

void DockComponent::setSelected(bool selected)
{
    m_selected = selected;
}

bool DockComponent::isSelected() const
{
    return m_selected;
}

DockedWindowInfo* DockComponent::findInfoByTitle(const ulvo::String&)
{
    return nullptr;
}

void DockComponent::setBorder(bool border)
{
    m_border = border;
}

DockComponent* DockComponent::panelMainDockPanel()
{
    return nullptr;
}

wxRect DockComponent::clientRect() const
{
    return {};
}

std::unique_ptr<DockSashControl> DockComponent::createSash(IDockSashHandler*, int)
{
    return nullptr;
}

void DockComponent::panelLayoutChanged() {}

bool DockComponent::allowMoveResize() const
{
    return true;
}

bool DockComponent::panelDock(IDragDockSource*, DockComponent*, DockPosition)
{
    return false;
}

void DockComponent::setState(DockState newState)
{
    const DockState oldState = m_state;
    if (newState == oldState)
        return;
    // m_unhidden is the state setVisible(true) returns to, so Dragging and Hidden are not
    // recorded, and AutoHide is recorded as Docked. Floating then Hidden leaves Floating here, and
    // showing the component again makes it float.
    if (oldState != DockState::Dragging && oldState != DockState::Hidden)
        m_unhidden = oldState == DockState::AutoHide ? DockState::Docked : oldState;
    // The order matters to stateChanged overrides: state() already gives the new state, while
    // lastState() still gives the earlier one. Dragging is not stored as the last state, so during
    // a drag lastState() tells where the component came from.
    m_state = newState;
    stateChanged(newState, oldState);
    if (newState != DockState::Dragging)
        m_lastState = newState;
}

void DockComponent::hide()
{
    // Hiding twice keeps the remembered state, since setState returns early when nothing changes;
    // show(false) is still repeated.
    setState(DockState::Hidden);
    show(false);
}

void DockComponent::setVisible(bool visible)
{
    // With `visible` false only show() runs and the state stays as it is, unlike hide(). A
    // component in any state but Hidden likewise keeps its state when shown.
    show(visible);
    if (visible && m_state == DockState::Hidden)
        setState(m_unhidden);
}

void DockComponent::setDockPanel(DockComponent* panel)
{
    DockComponent* previous = m_dockPanel.get();
    if (panel != previous)
        m_dockPanel = panel;
    // Sent even when the panel is the same as before, so overrides of dockPanelChanged must cope
    // with two equal arguments.
    dockPanelChanged(previous, panel);
}

void DockComponent::loadedOnPanel()
{
    dockPanelChanged(dockPanel(), dockPanel());
}

void DockComponent::removeChild(DockComponent* child)
{
    replaceChild(child, nullptr);
}

wxRect DockComponent::clampSize(const wxRect& rect) const
{
    wxRect clamped = rect;
    // The minimum is applied first and the maximum last, so the maximum wins if they conflict: min
    // 200 and max 100 turn a width of 50 into 200 and then 100. Neither extent falls below 2
    // pixels.
    clamped.width = std::max(clamped.width, std::max(horz().min, 2));
    if (horz().max > 2)
        clamped.width = std::min(clamped.width, horz().max);
    clamped.height = std::max(clamped.height, std::max(vert().min, 2));
    if (vert().max > 2)
        clamped.height = std::min(clamped.height, vert().max);
    return clamped;
}

bool DockComponent::contains(int x, int y) const
{
    // The far edges are exclusive: position 10 with size 5 covers 10 to 14.
    return rect().Contains(x, y);
}

void DockComponent::rememberAutoHideSize()
{
    // Copies the current extents, so call it before a new rectangle overwrites them.
    m_geometry.horz.autohide = m_geometry.horz.size;
    m_geometry.vert.autohide = m_geometry.vert.size;
}

DockComponent* DockComponent::mainDockPanel() const
{
    DockComponent* panel = dockPanel();
    // The panel is asked rather than returned, because it may itself sit below the main one.
    // Callers must handle null, which is also the answer of a node without a panel.
    return panel ? panel->panelMainDockPanel() : nullptr;
}

const DockTabStyle& DockComponent::tabStyle() const
{
    return tabStyleOf(this);
}

void DockComponent::collectDescendants(DockComponentList& list)
{
    // Direct children are appended as a group before any grandchildren: for children A and B,
    // where A holds A1, the list gets A, B, A1. Existing entries stay, and the local list keeps
    // the children referenced during the recursion.
    DockComponentList direct;
    children(direct);
    list.insert(list.end(), direct.begin(), direct.end());
    for (const DockComponentRef& child : direct)
    {
        if (child)
            child->collectDescendants(list);
    }
}

int DockComponent::sideOfDocument() const
{
    const DockComponent* main = mainDockPanel();
    const DockComponent* document = main ? main->documentComponent() : nullptr;
    if (!document)
        return 0;
    std::vector<const DockComponent*> ancestors;
    for (const DockComponent* node = document->parent(); node; node = node->parent())
        ancestors.push_back(node);
    const DockComponent* arrival = this;
    const DockComponent* node = parent();
    // Climbs to the nearest node that also lies above the document, with `arrival` trailing one
    // step behind as the child through which it was reached. If the two share no ancestor, `node`
    // ends null and the side is unknown.
    while (node && std::find(ancestors.begin(), ancestors.end(), node) == ancestors.end())
    {
        arrival = node;
        node = node->parent();
    }
    if (!node)
        return 0;
    const int orientation = node->orientation();
    const int index = node->childIndex(arrival);
    // Example: a horizontal splitter holds the document first and a nested splitter with this pane
    // second. The climb stops at the outer splitter with `arrival` on the nested one, so
    // orientation 2 and index 1 give 3, right.
    if (orientation == 1)
        return index == 0 ? 1 : index == 1 ? 4 : 0;
    if (orientation == 2)
        return index == 0 ? 2 : index == 1 ? 3 : 0;
    return 0;
}

void DockComponent::setDocumentComponent(DockComponent* document)
{
    // The document is kept on the main panel, so all nodes below it share one answer. Without a
    // main panel the call has no effect.
    if (DockComponent* main = mainDockPanel())
        main->m_documentComponent = document;
}

DockComponent* DockComponent::documentComponent() const
{
    const DockComponent* main = mainDockPanel();
    return main ? main->m_documentComponent.get() : nullptr;
}

wxRect DockComponent::rect() const
{
    return {horz().position, vert().position, horz().size, vert().size};
}

void DockComponent::serializeBase(ulvo::Archive& archive)
{
    const bool loading = archive.isLoading();
    if (loading)
        m_state = m_unhidden = m_lastState = DockState::Docked;
    {
        // The extra block ends the guard's life before the state is handled, so "state" and
        // "unhidden" belong to the component element and not to "size".
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"size"))
        {
            archive.namedValue(L"priority", m_geometry.priority);
            archive.serializeObjectChild(L"horz", m_geometry.horz);
            archive.serializeObjectChild(L"vert", m_geometry.vert);
        }
    }
    if (!loading)
    {
        // Docked is not written, because a state text that matches no name reads back as Docked.
        if (m_state != DockState::Docked)
        {
            ulvo::String text = dockStateText(m_state);
            archive.namedValue(L"state", text);
        }
        if (m_unhidden != DockState::Docked)
        {
            ulvo::String text = dockStateText(m_unhidden);
            archive.namedValue(L"unhidden", text);
        }
        return;
    }
    ulvo::String stateText;
    archive.namedValue(L"state", stateText);
    ulvo::String unhiddenText;
    archive.namedValue(L"unhidden", unhiddenText);
    const DockState loaded = dockStateFromText(stateText);
    m_unhidden = dockStateFromText(unhiddenText);
    m_lastState = loaded;
    if (loaded != DockState::Docked)
    {
        m_unhidden = DockState::Docked;
        m_state = loaded;
        // Called directly, since setState would redo the bookkeeping just loaded. A derived kind
        // has not read its own content yet, so its stateChanged must work on a node that is still
        // bare.
        stateChanged(loaded, DockState::Docked);
    }
    if (m_state == DockState::Hidden)
        show(false);
}

void registerDockComponentClass(std::type_index type, const ulvo::String& name, DockComponentCreator creator)
{
    componentRegistry().registerClass(type, name, std::move(creator));
}

void registerDockComponentTypes()
{
    // The type serves to find the name when saving, the name to find the creator when loading.
    // Renaming a kind leaves layouts saved under the old name without a creator.
    registerDockComponentClass(typeid(DockedWindow), L"DockedWindow",
                               [] { return DockComponentRef(new DockedWindow()); });
    registerDockComponentClass(typeid(DockDocument), L"DockDocument",
                               [] { return DockComponentRef(new DockDocument()); });
    registerDockComponentClass(typeid(DockSplitter), L"DockSplitter",
                               [] { return DockComponentRef(new DockSplitter()); });
}

DockComponentRef createDockComponent(const ulvo::String& name)
{
    const DockComponentCreator* creator = componentRegistry().creatorFor(name);
    return creator ? (*creator)() : DockComponentRef();
}

ulvo::String dockComponentClassName(const DockComponent& component)
{
    // typeid on a polymorphic reference gives the actual class, so a class derived from a
    // registered kind needs its own registration to be saved by name.
    return componentRegistry().nameOf(typeid(component));
}

bool serializeComponent(ulvo::Archive& archive, DockComponentRef& component, DockComponent* dockPanel,
                        DockComponent* parent)
{
    if (!archive.isLoading())
    {
        DockComponent* saved = component.get();
        if (!saved)
            return true;
        ulvo::Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"component");
        ulvo::String name = dockComponentClassName(*saved);
        archive.namedValue(L"class", name);
        ComponentDepthScope depth;
        saved->serialize(archive);
        return true;
    }
    ulvo::Archive::LeaveChildGuard leave(archive);
    // An absent element is a valid empty slot: the answer is true and `component` keeps its value.
    if (!archive.enterChild(L"component"))
        return true;
    ComponentDepthScope depth;
    try
    {
        // The scope above has already counted this component, so the 64th level is still read and
        // the 65th is refused.
        if (currentComponentDepth > kMaxDockNesting)
            throw ulvo::ArchiveException(
                ulvo::String(ulvo::translate(L"Layout nested deeper than %0 levels")).arg(kMaxDockNesting));
        // Without a class the kind is unknown, as for a name nobody registered.
        ulvo::String name;
        DockComponentRef created;
        if (archive.namedValue(L"class", name))
            created = createDockComponent(name);
        if (created)
        {
            // Parent and panel are set before reading so that serialize can reach the main dock
            // panel. dockPanelChanged therefore runs on a component without content, which is what
            // loadedOnPanel makes up for.
            created->setParent(parent);
            created->setDockPanel(dockPanel);
            created->serialize(archive);
        }
        // Assigned only after the whole read succeeded, so a failure leaves the caller's value
        // untouched. An unknown class stores null and still returns true.
        component = created;
        return true;
    }
    catch (const ulvo::Exception& error)
    {
        // The error ends at this level, so the caller learns of it from the false result and not
        // from an exception.
        archive.reportMessage(
            ulvo::String(ulvo::translate(L"Failed to read component: %1")).arg(error.message()));
        return false;
    }
}
