#pragma once
// A node of a docking layout: its rectangle in the dock panel, its state, its size limits and the
// operations each kind of node fills in. Layouts name each node's kind in "class" and are read
// back through the component class registry.
#include "ulvo_guarded.h"
#include "ulvo_icon.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <wx/gdicmn.h>

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

class wxWindow;

namespace ulvo
{
class Archive;
}

class DockComponent;
class DockedWindow;
class DockedWindowInfo;
class DockedWindowTarget;
class DockSashControl;
struct DockTabStyle;
class IDockSashHandler;
class IDragDockSource;

enum class DockState : int
{
    Docked = 0,
    Dragging = 1,
    Floating = 2,
    Hidden = 3,
    AutoHide = 4,
};

// Where a dragged or added component goes relative to its target.
enum DockPosition : int
{
    DockPositionNone = 0,
    DockPositionTop = 1,
    DockPositionLeft = 2,
    DockPositionRight = 3,
    DockPositionBottom = 4,
    DockPositionInside = 5,
    DockPositionIntoView = 6,
};

// The archive text of a state; an unknown text reads as Docked.
ulvo::String dockStateText(DockState state);
DockState dockStateFromText(const ulvo::String& text);

// Geometry along one axis, in pixels of the dock panel's client area; -1 marks an unset extent.
struct DockAxis
{
    int position = 0;
    int size = 0;
    double frac1 = 0.0;
    double frac2 = 0.0;
    int min = 0;
    // 2 or less: no maximum.
    int max = 3000;
    int autohide = -1;
    int best = -1;
    int priority = 0;

    // Loaded values are kept in range, since layouts come from shared projects and the clipboard.
    void serialize(ulvo::Archive& archive);
    // Relative positions of the first and last pixel; kept when the client has no extent.
    void updateFractions(int clientExtent);
    bool operator==(const DockAxis&) const = default;
};

// What a drag hands to its drop target and a dock panel takes from its root child.
struct DockGeometry
{
    DockAxis horz;
    DockAxis vert;
    int priority = 0;

    bool operator==(const DockGeometry&) const = default;
};

using DockComponentRef = ulvo::RefCountedGuardedPtr<DockComponent>;
using DockComponentList = std::vector<DockComponentRef>;
using DockedWindowInfoRef = ulvo::RCPtr<DockedWindowInfo>;
using DockedWindowInfoRefs = std::vector<DockedWindowInfoRef>;

class DockComponent : public ulvo::RefCountedGuardedObject
{
public:
    DockComponent() = default;
    DockComponent(const DockComponent&) = delete;
    DockComponent& operator=(const DockComponent&) = delete;
    ~DockComponent() override;

    // Closes every view of a docked window; other components have none of their own.
    void destroy();

    virtual void children(DockComponentList& list) = 0;
    virtual void serialize(ulvo::Archive& archive) = 0;
    // Called on the tree after a whole layout was read or written.
    virtual void afterSerialize(ulvo::Archive& archive) = 0;
    virtual void updateSizeLimits() = 0;
    // Applies the stored rectangle to the windows of this subtree.
    virtual void layout() = 0;
    // Mode 3 also recomputes the relative positions from the main dock panel's client area.
    virtual void setRect(int x, int y, int width, int height, int mode);
    virtual DockedWindow* asDockedWindow();
    virtual void dockPanelChanged(DockComponent* oldPanel, DockComponent* newPanel) = 0;
    // Read just now on the panel it already held: told once more, now that its content exists.
    // Composites have told their own children while reading them, so only the component itself
    // needs it; by default it hears of its panel again.
    virtual void loadedOnPanel();
    virtual void updateFeatures() = 0;
    virtual void setChild(DockComponent* component) = 0;
    // A null newChild removes oldChild.
    virtual void replaceChild(DockComponent* oldChild, DockComponent* newChild) = 0;
    virtual bool canDock(DockPosition position, IDragDockSource* source, wxRect* rect) = 0;
    virtual bool dock(IDragDockSource* source, DockPosition position) = 0;
    virtual void stateChanged(DockState newState, DockState oldState);
    // Removes components that have become empty, bottom-up.
    virtual void prune();
    virtual void takeWindows(DockedWindowInfoRefs& windows) = 0;
    virtual DockComponent* componentAt(int x, int y, DockComponent* exclude);
    virtual ulvo::String title() const;
    virtual ulvo::gui::wx::Icon icon() const;
    virtual void show(bool visible) = 0;
    virtual void focus();
    virtual bool activateWindow(wxWindow* window);
    virtual bool activateInfo(DockedWindowInfo* info);
    virtual bool isEmpty() const;
    virtual void setWindowTitle(DockedWindowInfo* info, const ulvo::String& title);
    virtual DockedWindowInfo* findInfo(wxWindow* window);
    virtual DockComponent* componentOfInfo(DockedWindowInfo* info);
    virtual DockComponent* componentOfWindow(wxWindow* window);
    virtual DockComponent* componentOfTarget(DockedWindowTarget* target);
    virtual void setParent(DockComponent* component);
    // 1 vertical, 2 horizontal for a splitter; 0 for every other kind.
    virtual int orientation() const;
    virtual int childIndex(const DockComponent* component) const;
    virtual void setShowTitleBar(bool show);
    virtual void setShowBorder(bool show);
    virtual bool showTitleBar() const;
    virtual bool showBorder() const;
    virtual void raise();
    virtual wxWindow* componentWindow();
    virtual void setSelected(bool selected);
    virtual bool isSelected() const;
    virtual DockedWindowInfo* findInfoByTitle(const ulvo::String& title);
    virtual void setBorder(bool border);

    // Hooks of the dock panels, whose own component part is a DockComponent: the top panel of the
    // layout, its client area, and the sash windows made for splitters. Other kinds answer none.
    virtual DockComponent* panelMainDockPanel();
    virtual wxRect clientRect() const;
    virtual std::unique_ptr<DockSashControl> createSash(IDockSashHandler* handler, int orientation);
    // Tells the main dock panel that the layout changed.
    virtual void panelLayoutChanged();
    virtual bool allowMoveResize() const;
    // The main dock panel's docking of a source beside or into a target.
    virtual bool panelDock(IDragDockSource* source, DockComponent* target, DockPosition position);

    void setState(DockState newState);
    void hide();
    void setVisible(bool visible);
    void setDockPanel(DockComponent* panel);
    void removeChild(DockComponent* child);
    wxRect clampSize(const wxRect& rect) const;
    bool contains(int x, int y) const;
    void rememberAutoHideSize();
    DockComponent* mainDockPanel() const;
    // The placed style on a placed main dock panel, else the docking style.
    const DockTabStyle& tabStyle() const;
    void collectDescendants(DockComponentList& list);
    // 1 top, 2 left, 3 right, 4 bottom of the document component; 0 when it cannot be told.
    int sideOfDocument() const;
    void setDocumentComponent(DockComponent* document);
    DockComponent* documentComponent() const;

    DockComponent* parent() const { return m_parent.get(); }
    DockComponent* dockPanel() const { return m_dockPanel.get(); }
    DockAxis& horz() { return m_geometry.horz; }
    DockAxis& vert() { return m_geometry.vert; }
    const DockAxis& horz() const { return m_geometry.horz; }
    const DockAxis& vert() const { return m_geometry.vert; }
    // Along the horizontal axis when `horizontal`, else the vertical one.
    DockAxis& axis(bool horizontal) { return horizontal ? m_geometry.horz : m_geometry.vert; }
    const DockAxis& axis(bool horizontal) const { return horizontal ? m_geometry.horz : m_geometry.vert; }
    DockGeometry& geometry() { return m_geometry; }
    const DockGeometry& geometry() const { return m_geometry; }
    wxRect rect() const;
    int priority() const { return m_geometry.priority; }
    void setPriority(int priority) { m_geometry.priority = priority; }
    DockState state() const { return m_state; }
    DockState unhidden() const { return m_unhidden; }
    DockState lastState() const { return m_lastState; }
    bool border() const { return m_border; }

protected:
    // The part every kind's serialize runs first: sizes, state and unhidden.
    void serializeBase(ulvo::Archive& archive);

private:
    ulvo::GuardedPtr<DockComponent> m_parent;
    ulvo::GuardedPtr<DockComponent> m_dockPanel;
    DockGeometry m_geometry;
    DockState m_state = DockState::Docked;
    DockState m_unhidden = DockState::Docked;
    DockState m_lastState = DockState::Docked;
    bool m_selected = false;
    bool m_border = false;
    // Held by main dock panels only.
    ulvo::GuardedPtr<DockComponent> m_documentComponent;
};

using DockComponentCreator = std::function<DockComponentRef()>;

// Names match without regard to ASCII case; registering a name again replaces its creator.
void registerDockComponentClass(std::type_index type, const ulvo::String& name, DockComponentCreator creator);
// Registers the kinds of this library; start-up and test mains call it once.
void registerDockComponentTypes();
DockComponentRef createDockComponent(const ulvo::String& name);
// Empty for an unregistered kind.
ulvo::String dockComponentClassName(const DockComponent& component);

// Saves or loads one "component" element. A component that cannot be read is reported as a
// non-fatal archive message and left out; the answer is then false.
bool serializeComponent(ulvo::Archive& archive, DockComponentRef& component, DockComponent* dockPanel,
                        DockComponent* parent);

// Deepest nesting of components a layout may hold; deeper subtrees are left out.
inline constexpr int kMaxDockNesting = 64;
