#include "dock_drag.h"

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
