/*
 * Creates a header as a child of the grid and ties it to the grid's model through an adapter.
 */
#include "ulvo_gui_wx_attachheaderview.h"

#include "ulvo_gui_wx_headerview.h"
#include "ulvo_gui_wx_headerviewgridadapter.h"
#include "ulvo_gui_wx_modelgrid.h"

namespace ulvo::gui::wx
{

HeaderViewGridAdapter* AttachHeaderView(AbstractModelGrid& grid)
{
    auto* header = new HeaderView(&grid);
    auto* adapter = new HeaderViewGridAdapter(grid, header);
    // The modelChanged signal covers later changes only.
    header->setModel(grid.model());
    grid.modelChanged.connect(adapter, [adapter](Model* model) { adapter->setGridModel(model); });
    grid.setColumnHeader(adapter);
    return adapter;
}

} // namespace ulvo::gui::wx
