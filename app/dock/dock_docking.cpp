/*
 * Changes the component tree for a drop: the dragged component is taken out of its old parent and
 * hung into a new splitter, beside the target or as a panel's only content. Every check that can
 * refuse the drop comes before the component is detached, so a refusal leaves the tree as it was.
 * References are held on the pieces being moved, because they change parents on the way. Layout
 * runs once the tree is complete, and pruning comes last.
 */
#include "dock_docking.h"

#include "dock_drag.h"
#include "dock_splitter.h"

namespace
{

// The first component the source moves, or none when it moves none, a dead one or the target.
DockComponentRef firstDraggedComponent(IDragDockSource& source, DockComponent* panel,
                                       const DockComponent* target)
{
    // Only the front entry counts; further components the source lists are ignored.
    DockComponentList list;
    source.draggedComponents(panel, 0, list);
    if (list.empty() || !list.front() || list.front().get() == target)
        return {};
    return list.front();
}

void detachFromParent(DockComponent& component)
{
    // May drop the parent's hold on the component, so callers keep a DockComponentRef of their own
    // across this call.
    if (DockComponent* parent = component.parent())
        parent->removeChild(&component);
}

DockComponent* rootOf(DockComponent& panel)
{
    DockComponentList children;
    panel.children(children);
    for (const DockComponentRef& child : children)
    {
        if (child)
            return child.get();
    }
    return nullptr;
}

bool isPanelPart(const DockComponent* component)
{
    // A dock panel's component part is recognised by naming itself as its dock panel.
    return component && component->dockPanel() == component;
}

// The component becomes the single child of a new splitter that is the panel's root.
void makeOnlyContent(DockComponent& panel, DockComponent& component)
{
    const DockComponentRef splitter(new DockSplitter());
    splitter->setDockPanel(&panel);
    panel.setChild(splitter.get());
    splitter->setChild(&component);
    component.setState(DockState::Docked);
    component.focus();
    panel.layout();
}

bool dockInside(DockComponent& panel, IDragDockSource& source, DockComponent* target)
{
    if (target && target != &panel)
        return false;
    // No target is excluded here, because the target can only be the panel itself or null.
    const DockComponentRef component = firstDraggedComponent(source, &panel, nullptr);
    if (!component)
        return false;
    detachFromParent(*component);
    makeOnlyContent(panel, *component);
    panel.prune();
    return true;
}

bool dockOnSide(DockComponent& panel, IDragDockSource& source, DockComponent* target, DockPosition position)
{
    // A drop on a dock panel as a whole splits its root, or fills it when it is empty.
    DockComponent* owner = target ? target->parent() : nullptr;
    DockComponent* host = target ? target->dockPanel() : &panel;
    const bool onPanel = isPanelPart(target);
    if (onPanel)
    {
        // The panel becomes the owner and its first live child the target; that child is null when
        // the panel is empty.
        owner = target;
        target = rootOf(*target);
    }
    else if (target && !owner)
        return false;
    // The target changes parents below, so it is held here until the work is done.
    const DockComponentRef keepTarget(target);
    const DockComponentRef component = firstDraggedComponent(source, host ? host : &panel, target);
    if (!component)
        return false;
    const DockComponent* main = target ? target->mainDockPanel() : nullptr;
    const bool besideDocument = main && main->documentComponent() == target;
    // Beside an ordinary pane the newcomer takes over that pane's state; on a whole panel, beside
    // the document or in an empty panel it becomes docked.
    const DockState newState = onPanel || besideDocument || !target ? DockState::Docked : target->state();
    detachFromParent(*component);
    if (!target)
    {
        makeOnlyContent(owner ? *owner : panel, *component);
        panel.prune();
        return true;
    }
    auto* splitter = new DockSplitter();
    const DockComponentRef keepSplitter(splitter);
    splitter->setDockPanel(target->dockPanel());
    splitter->setChild(target);
    // The splitter takes the target's place in its owner. With an owner holding A and B, dropping
    // C to the right of B gives A and a splitter holding B and C.
    owner->replaceChild(target, splitter);
    splitter->insert(component.get(), position);
    component->setState(newState);
    component->focus();
    // The target may belong to another dock panel than the one passed in, so the layout goes to
    // the target's own.
    if (DockComponent* targetPanel = target->dockPanel())
        targetPanel->layout();
    panel.prune();
    return true;
}

} // namespace

bool dockBesideTarget(DockComponent& panel, IDragDockSource& source, DockComponent* target,
                      DockPosition position)
{
    switch (position)
    {
    case DockPositionTop:
    case DockPositionLeft:
    case DockPositionRight:
    case DockPositionBottom:
        return dockOnSide(panel, source, target, position);
    case DockPositionInside:
        return dockInside(panel, source, target);
    // Callers may cast a plain number to DockPosition, so values outside the five positions are
    // refused before anything is touched.
    default:
        return false;
    }
}
