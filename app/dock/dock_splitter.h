#pragma once
// The inner node of a docking layout: two children side by side or one above the other, with a
// sash between them. Extra length goes by child priority, or to the side that moved.
#include "dock_component.h"
#include "dock_sash.h"
#include "dock_splittergeometry.h"

#include <memory>

class DockSplitter : public DockComponent, public IDockSashHandler
{
public:
    enum Orientation : int
    {
        None = 0,
        Vertical = 1,
        Horizontal = 2,
    };

    DockSplitter() = default;
    ~DockSplitter() override;

    void children(DockComponentList& list) override;
    void serialize(ulvo::Archive& archive) override;
    void afterSerialize(ulvo::Archive& archive) override;
    void updateSizeLimits() override;
    void layout() override;
    void setRect(int x, int y, int width, int height, int mode) override;
    void dockPanelChanged(DockComponent* oldPanel, DockComponent* newPanel) override;
    void loadedOnPanel() override;
    void updateFeatures() override;
    void setChild(DockComponent* component) override;
    void replaceChild(DockComponent* oldChild, DockComponent* newChild) override;
    bool canDock(DockPosition position, IDragDockSource* source, wxRect* rect) override;
    bool dock(IDragDockSource* source, DockPosition position) override;
    void stateChanged(DockState newState, DockState oldState) override;
    void prune() override;
    void takeWindows(DockedWindowInfoRefs& windows) override;
    DockComponent* componentAt(int x, int y, DockComponent* exclude) override;
    ulvo::String title() const override;
    void show(bool visible) override;
    bool activateWindow(wxWindow* window) override;
    bool activateInfo(DockedWindowInfo* info) override;
    DockComponent* componentOfInfo(DockedWindowInfo* info) override;
    DockComponent* componentOfWindow(wxWindow* window) override;
    DockComponent* componentOfTarget(DockedWindowTarget* target) override;
    int orientation() const override;
    int childIndex(const DockComponent* component) const override;

    void sashMoved(const wxPoint& screenPoint) override;
    wxPoint limitSashPosition(const wxPoint& screenPoint) override;

    void setChildren(DockComponent* first, DockComponent* second, int orientation);
    // Adds a second child at a DockPosition from 1 to 4; false when the splitter is full.
    bool insert(DockComponent* component, DockPosition position);
    void layoutPanes(int mode);
    void setLengths(int length1, int length2);
    void applyProportion();
    void updateProportion();
    DockLengths clampLengths(int length1, int length2) const;
    int sashThickness() const;

    DockComponent* first() const { return m_first.get(); }
    DockComponent* second() const { return m_second.get(); }
    DockSashControl* sash() const { return m_sash.get(); }
    double proportion() const { return m_proportion; }
    int size1() const { return m_size1; }
    int size2() const { return m_size2; }

private:
    // Where the lengths of the panes come from: a layout that was read keeps its own; a pane
    // without extent starts at its preferred one, and so does a child just added beside one of
    // higher priority.
    enum class PaneLengths
    {
        Loaded,
        Kept,
        ChildAdded,
    };
    void assignChildren(DockComponent* first, DockComponent* second, int orientation, PaneLengths lengths);
    // None lays out as Horizontal.
    bool splitsHorizontally() const { return m_orientation != Vertical; }
    int extent() const { return axis(splitsHorizontally()).size; }
    int start() const { return axis(splitsHorizontally()).position; }
    int available() const { return extent() - sashThickness(); }
    static bool isVisible(const DockComponent* child) { return child && child->state() == DockState::Docked; }
    void setSashShown(bool shown);
    // As the panel allows moving and resizing; the sash exists.
    void enableSash();

    std::unique_ptr<DockSashControl> m_sash;
    DockComponentRef m_first;
    DockComponentRef m_second;
    int m_orientation = Horizontal;
    double m_proportion = 0.5;
    int m_size1 = 1;
    int m_size2 = 1;
};

// The archive text of an orientation; an unknown text reads as None.
ulvo::String dockSplitText(int orientation);
int dockSplitFromText(const ulvo::String& text);
