#include "dock_sash.h"

IDockSashHandler::~IDockSashHandler() = default;

DockSashControl::~DockSashControl() = default;
