#pragma once
// Where a dragged pane would land, computed by laying out a real splitter over placeholders so
// that the hint shows exactly the share the drop will give.
#include "dock_component.h"

// A geometry holder: it has no children, accepts nothing and ignores what it is given.
class DummyHudDockComponent : public DockComponent
{
public:
    explicit DummyHudDockComponent(const DockGeometry& geometry);

    void children(DockComponentList& list) override;
    void serialize(ulvo::Archive& archive) override;
    void afterSerialize(ulvo::Archive& archive) override;
    void updateSizeLimits() override;
    void layout() override;
    void dockPanelChanged(DockComponent* oldPanel, DockComponent* newPanel) override;
    void updateFeatures() override;
    void setChild(DockComponent* component) override;
    void replaceChild(DockComponent* oldChild, DockComponent* newChild) override;
    bool canDock(DockPosition position, IDragDockSource* source, wxRect* rect) override;
    bool dock(IDragDockSource* source, DockPosition position) override;
    void takeWindows(DockedWindowInfoRefs& windows) override;
    void show(bool visible) override;
};

// The geometry of `source` dropped on `target` at `position`: the target's whole rectangle for
// Inside, the place the target offers for IntoView, the splitter's share for the four sides.
// Without a target the source geometry stays as it is.
DockGeometry computeHint(IDragDockSource* source, const DockGeometry& sourceGeometry, DockComponent* target,
                         DockPosition position);

// The rectangle of a geometry on both axes.
wxRect dockGeometryRect(const DockGeometry& geometry);
