#include "dock_hintgeometry.h"

#include "dock_sash.h"
#include "dock_splitter.h"

namespace
{

// Takes the room of a real sash, so that the hint's lengths are those of the drop.
class HintSash : public DockSashControl
{
public:
    explicit HintSash(int orientation) : m_orientation(orientation) {}
    int thickness() const override { return kDockSashThickness; }
    int orientation() const override { return m_orientation; }
    void setRect(const wxRect&) override {}
    void show(bool visible) override { m_shown = visible; }
    bool isShown() const override { return m_shown; }
    void enable(bool) override {}
    wxPoint screenToHost(const wxPoint& point) const override { return point; }
    wxPoint hostToScreen(const wxPoint& point) const override { return point; }
    void moveToPanel(DockComponent*) override {}

private:
    int m_orientation;
    bool m_shown = false;
};

// Stands for the target's dock panel: its splitter gets a sash without a window.
class HintPanel : public DummyHudDockComponent
{
public:
    HintPanel() : DummyHudDockComponent(DockGeometry()) { setDockPanel(this); }
    std::unique_ptr<DockSashControl> createSash(IDockSashHandler*, int orientation) override
    {
        return std::make_unique<HintSash>(orientation);
    }
};

} // namespace

DummyHudDockComponent::DummyHudDockComponent(const DockGeometry& geometry)
{
    this->geometry() = geometry;
}

void DummyHudDockComponent::children(DockComponentList& list)
{
    list.clear();
}

void DummyHudDockComponent::serialize(ulvo::Archive& archive)
{
    serializeBase(archive);
}

void DummyHudDockComponent::afterSerialize(ulvo::Archive&) {}
void DummyHudDockComponent::updateSizeLimits() {}
void DummyHudDockComponent::layout() {}
void DummyHudDockComponent::dockPanelChanged(DockComponent*, DockComponent*) {}
void DummyHudDockComponent::updateFeatures() {}
void DummyHudDockComponent::setChild(DockComponent*) {}
void DummyHudDockComponent::replaceChild(DockComponent*, DockComponent*) {}

bool DummyHudDockComponent::canDock(DockPosition, IDragDockSource*, wxRect*)
{
    return false;
}

bool DummyHudDockComponent::dock(IDragDockSource*, DockPosition)
{
    return false;
}

void DummyHudDockComponent::takeWindows(DockedWindowInfoRefs&) {}
void DummyHudDockComponent::show(bool) {}

DockGeometry computeHint(IDragDockSource* source, const DockGeometry& sourceGeometry, DockComponent* target,
                         DockPosition position)
{
    DockGeometry result = sourceGeometry;
    if (!target)
        return result;
    result.horz.position = target->horz().position;
    result.horz.size = target->horz().size;
    result.vert.position = target->vert().position;
    result.vert.size = target->vert().size;
    if (position == DockPositionInside)
        return result;
    if (position == DockPositionIntoView)
    {
        wxRect offered;
        if (target->canDock(DockPositionIntoView, source, &offered) && offered.width > 0 &&
            offered.height > 0)
        {
            result.horz.position = target->horz().position + offered.x;
            result.vert.position = target->vert().position + offered.y;
            result.horz.size = offered.width;
            result.vert.size = offered.height;
        }
        return result;
    }
    if (position < DockPositionTop || position > DockPositionBottom)
        return result;
    const DockComponentRef panel(new HintPanel());
    const DockComponentRef dropped(new DummyHudDockComponent(sourceGeometry));
    const DockComponentRef kept(new DummyHudDockComponent(target->geometry()));
    const ulvo::RefCountedGuardedPtr<DockSplitter> splitter(new DockSplitter());
    splitter->setDockPanel(panel.get());
    const wxRect area = target->rect();
    splitter->setRect(area.x, area.y, area.width, area.height, 0);
    splitter->setChild(kept.get());
    splitter->insert(dropped.get(), position);
    return dropped->geometry();
}

wxRect dockGeometryRect(const DockGeometry& geometry)
{
    return {geometry.horz.position, geometry.vert.position, geometry.horz.size, geometry.vert.size};
}
