/*
 * Carries one cell's record through drawing: prepare fills in text and colours, the margins shrink
 * the content rectangle, the background step paints the cell and its check box if it has one, and
 * the text goes into what is left. Each step changes the record for the next, so their order
 * matters. The policy's pen and brush are shared by the cells it draws.
 */
#include "ulvo_gui_wx_gridcellrenderer.h"

#include "ulvo_exception.h"
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_celldrawing.h"
#include "ulvo_gui_wx_dpi.h"

#include <wx/dc.h>

#include <algorithm>
#include <optional>

namespace ulvo::gui::wx
{
namespace
{

int scaledFive(AbstractGrid& grid)
{
    return static_cast<int>(ScaleForDpi(&grid, 5));
}

// Puts the context's font back when the cell text was drawn in bold.
class FontRestorer
{
public:
    FontRestorer(wxDC& dc, bool bold) : m_dc(dc)
    {
        // Without bold m_saved stays empty, and the destructor then leaves the context's font
        // alone.
        if (!bold)
            return;
        m_saved = dc.GetFont();
        dc.SetFont(boldVariant(*m_saved));
    }
    ~FontRestorer()
    {
        if (m_saved)
            m_dc.SetFont(*m_saved);
    }
    FontRestorer(const FontRestorer&) = delete;
    FontRestorer& operator=(const FontRestorer&) = delete;

private:
    wxDC& m_dc;
    std::optional<wxFont> m_saved;
};

} // namespace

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
    return checkBoxRectInCell(cell, alignment, &grid);
}

void IGridCellRenderer::drawDefault(GridCellRenderInfo&)
{
    throw Exception(L"IGridCellRenderer::drawDefault not overridden");
}

void BasicGridCellRenderPolicy::fetchText(GridCellRenderInfo& info) const
{
    info.text = info.grid.cellText(info.row, info.column);
}

// Has to run before drawParts, which draws whatever text and colours the record already holds.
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
    // The context lets go of the policy brush before its colour changes.
    info.dc.SetBrush(*wxTRANSPARENT_BRUSH);
    brush.SetColour(info.backgroundColour);
    info.dc.SetBrush(brush);
    info.dc.SetPen(*wxTRANSPARENT_PEN);
    info.dc.DrawRectangle(info.cellRect);
    if (!(info.state & kCellCheckBox))
        return;
    AbstractGrid& grid = info.grid;
    // Room for the box with a gap on both sides: a 16 pixel box and a scaled five of 5 take 16 + 2
    // * 5 = 26 pixels off the left of the content.
    const int reserved = checkBoxSize(&grid).x + 2 * scaledFive(grid);
    info.contentRect.x += reserved;
    info.contentRect.width -= reserved;
    // From here on the record's cell rectangle is the box alone, so code that needs the full cell
    // must read it before this step. The colours are asked for again with the new rectangle and
    // serve the text.
    info.cellRect = checkBoxRectInCell(info.cellRect, grid.colAlignment(info.column), &grid);
    grid.cellColours(info, &info.backgroundColour, &info.textColour);
    drawCellCheckBox(&grid, info.dc, info.cellRect, info.state);
}

void BasicGridCellRenderPolicy::drawCellText(GridCellRenderInfo& info) const
{
    const FontRestorer font(info.dc, info.bold);
    info.dc.SetPen(pen);
    info.dc.SetTextBackground(info.backgroundColour);
    info.dc.SetTextForeground(info.textColour);
    drawCellLabel(info.dc, info.text, info.contentRect, info.grid.colAlignment(info.column),
                  info.grid.verticalAlignment(), info.grid.ellipsize());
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
    // Parts of 6 draw background and text with the content rectangle unshrunk by the margins.
    if (parts & kCellPartMargins)
        shrinkByMargins(info);
    if (parts & kCellPartBackground)
        drawBackground(info);
    if (parts & kCellPartText)
        drawCellText(info);
}

int BasicGridCellRenderPolicy::rowHeight(AbstractGrid& grid) const
{
    // A character height of 17 with margins of 2 gives 21 pixels.
    return grid.GetCharHeight() + 2 * verticalMargin;
}

int BasicGridCellRenderPolicy::bestWidth(GridCellRenderInfo& info) const
{
    // The text must already be in the record. One 40 pixels wide, with a scaled five of 5 and
    // margins of 2, needs 40 + 10 + 4 = 54.
    return info.dc.GetTextExtent(info.text).x + 2 * scaledFive(info.grid) + 2 * horizontalMargin;
}

wxSize BasicGridCellRenderPolicy::bestSize(GridCellRenderInfo& info) const
{
    const wxSize text = info.dc.GetTextExtent(info.text);
    return {text.x + 2 * horizontalMargin, text.y + 2 * verticalMargin};
}

} // namespace ulvo::gui::wx
