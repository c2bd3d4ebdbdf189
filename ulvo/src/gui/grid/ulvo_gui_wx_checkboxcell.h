#pragma once
// A native check box centred in a grid cell, for renderers that show a flag as their whole cell.
#include "ulvo_gui_wx_gridcellrenderer.h"

namespace ulvo::gui::wx
{

// Paints the cell's background, lets `renderer` prepare the cell, and draws the box checked or
// not, marked as under the mouse when the cell is hot.
void DrawCheckBoxCell(bool checked, GridCellRenderInfo& info, IGridCellRenderer& renderer);

} // namespace ulvo::gui::wx
