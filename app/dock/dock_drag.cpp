#include "dock_drag.h"

#include "dock_maindockpanel.h"
#include "dock_placedgeometry.h"

IDragDockSource::~IDragDockSource() = default;

bool IDragDockSource::canMerge()
{
    return true;
}

IDraggable::~IDraggable() = default;

IDragResizable::~IDragResizable() = default;

std::array<int, 4> IDragResizable::handleInsets()
{
    return {0, 0, 0, 0};
}

bool IDragResizable::startMove(int, const wxPoint&)
{
    return false;
}

void fitToClient(MainDockPanel& panel, DockGeometry& geometry)
{
    const wxRect fitted = fitRectToCanvas(
        {geometry.horz.position, geometry.vert.position, geometry.horz.size, geometry.vert.size},
        [&panel](const wxPoint& point)
        {
            wxPoint snapped = point;
            panel.snapPoint(snapped.x, snapped.y);
            return snapped;
        });
    geometry.horz.position = fitted.x;
    geometry.vert.position = fitted.y;
    geometry.horz.size = fitted.width;
    geometry.vert.size = fitted.height;
}
