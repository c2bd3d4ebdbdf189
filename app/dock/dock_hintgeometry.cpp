#include "dock_hintgeometry.h"

#include "dock_splitter.h"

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
    const DockComponentRef dropped(new DummyHudDockComponent(sourceGeometry));
    const DockComponentRef kept(new DummyHudDockComponent(target->geometry()));
    const ulvo::RefCountedGuardedPtr<DockSplitter> splitter(new DockSplitter());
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
