#include "ulvo_gui_wx_gridcellrenderer.h"

#include "ulvo_exception.h"
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_dpi.h"

#include <wx/dc.h>
#include <wx/renderer.h>

namespace ulvo::gui::wx
{

GridCellRenderInfo::GridCellRenderInfo(AbstractGrid& grid, wxDC& dc, const wxRect& rect, int row, int column,
                                       int state)
    : grid(grid), dc(dc), cellRect(rect), contentRect(rect), row(row), column(column), state(state)
{
}

ModelIndex GridCellRenderInfo::index() const
{
    return grid.cellIndex(row, column);
}

IGridCellRenderer::~IGridCellRenderer() = default;

wxRect IGridCellRenderer::checkBoxRect(const wxRect& cell, int alignment, AbstractGrid& grid)
{
    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(&grid);
    wxRect area = cell;
    if (alignment != 1)
    {
        area.x += int(ScaleForDpi(&grid, 5));
        area.width = box.x;
    }
    return wxRect(box).CentreIn(area);
}

void IGridCellRenderer::drawDefault(GridCellRenderInfo&)
{
    throw Exception(L"IGridCellRenderer::drawDefault not overridden");
}

void BasicGridCellRenderPolicy::fetchText(GridCellRenderInfo& info) const
{
    info.text = info.grid.cellText(info.row, info.column);
}

void BasicGridCellRenderPolicy::prepare(GridCellRenderInfo& info) const
{
    fetchText(info);
    info.grid.cellColours(info, &info.backgroundColour, &info.textColour);
    info.dc.SetTextForeground(info.textColour);
}

void BasicGridCellRenderPolicy::shrinkByMargins(GridCellRenderInfo& info) const
{
    info.contentRect.Deflate(horizontalMargin, verticalMargin);
}

void BasicGridCellRenderPolicy::drawBackground(GridCellRenderInfo& info)
{
    brush.SetColour(info.backgroundColour);
    info.dc.SetBrush(brush);
    info.dc.SetPen(*wxTRANSPARENT_PEN);
    info.dc.DrawRectangle(info.cellRect);
}

void BasicGridCellRenderPolicy::drawCellText(GridCellRenderInfo& info) const
{
    static constexpr int kHorizontal[] = {wxALIGN_LEFT, wxALIGN_CENTRE_HORIZONTAL, wxALIGN_RIGHT};
    static constexpr int kVertical[] = {wxALIGN_TOP, wxALIGN_CENTRE_VERTICAL, wxALIGN_BOTTOM};
    const int horizontal = std::clamp(info.grid.colAlignment(info.column), 0, 2);
    const int vertical = std::clamp(info.grid.verticalAlignment(), 0, 2);
    info.dc.SetPen(pen);
    info.dc.SetTextBackground(info.backgroundColour);
    info.dc.SetTextForeground(info.textColour);
    info.dc.DrawLabel(info.text, info.contentRect, kHorizontal[horizontal] | kVertical[vertical]);
    info.dc.SetPen(*wxTRANSPARENT_PEN);
}

void BasicGridCellRenderPolicy::draw(GridCellRenderInfo& info)
{
    prepare(info);
    shrinkByMargins(info);
    drawBackground(info);
    drawCellText(info);
}

void BasicGridCellRenderPolicy::drawParts(GridCellRenderInfo& info, int parts)
{
    if (parts & kCellPartMargins)
        shrinkByMargins(info);
    if (parts & kCellPartBackground)
        drawBackground(info);
    if (parts & kCellPartText)
        drawCellText(info);
}

int BasicGridCellRenderPolicy::rowHeight(AbstractGrid& grid) const
{
    return grid.GetCharHeight() + 2 * verticalMargin;
}

int BasicGridCellRenderPolicy::bestWidth(GridCellRenderInfo& info) const
{
    return info.dc.GetTextExtent(info.text).x + 2 * int(ScaleForDpi(&info.grid, 5)) + 2 * horizontalMargin;
}

wxSize BasicGridCellRenderPolicy::bestSize(GridCellRenderInfo& info) const
{
    const wxSize text = info.dc.GetTextExtent(info.text);
    return wxSize(text.x + 2 * horizontalMargin, text.y + 2 * verticalMargin);
}

} // namespace ulvo::gui::wx
