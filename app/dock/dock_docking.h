#pragma once
// How the docking area inserts a dragged or added component: always on one side of an existing
// component, splitting its space, or as the whole content of an empty panel.
#include "dock_component.h"

class IDragDockSource;

// `panel` is the component part of the docking area. Positions 1 to 4 put the source's first
// component beside `target` (or into an empty dock panel when `target` is a panel's component
// part); 5 makes it the panel's only content. False changes nothing.
bool dockBesideTarget(DockComponent& panel, IDragDockSource& source, DockComponent* target,
                      DockPosition position);
