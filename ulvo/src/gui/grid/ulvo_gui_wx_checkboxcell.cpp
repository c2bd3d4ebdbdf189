/*
 * Draws a whole cell as one check box: a plain policy prepares the record and its background
 * colour fills the cell, then the renderer prepares the record again. The fill is done by then, so
 * only state the renderer changes still shows, in the hot mark.
 */
#include "ulvo_gui_wx_checkboxcell.h"

#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_celldrawing.h"

#include <wx/dc.h>
#include <wx/renderer.h>

namespace ulvo::gui::wx
{

void DrawCheckBoxCell(bool checked, GridCellRenderInfo& info, IGridCellRenderer& renderer)
{
    BasicGridCellRenderPolicy background;
    background.prepare(info);
    info.dc.SetPen(*wxTRANSPARENT_PEN);
    info.dc.SetBrush(wxBrush(info.backgroundColour));
    info.dc.DrawRectangle(info.cellRect);
    renderer.prepare(info);
    int flags = 0;
    if (checked)
        flags |= wxCONTROL_CHECKED;
    if (info.state & kCellHot)
        flags |= wxCONTROL_CURRENT;
    const wxRect box = wxRect(checkBoxSize(&info.grid)).CentreIn(info.cellRect);
    wxRendererNative::Get().DrawCheckBox(&info.grid, info.dc, box, flags);
}

} // namespace ulvo::gui::wx
