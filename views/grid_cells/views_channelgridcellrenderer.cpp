/*
 * Draws grid cells whose value appears as a horizontal bar with up to two marks and with text that
 * changes colour where it crosses the bar. For each cell, prepare fetches the value, settles range
 * and colours and stores the geometry in cellState; drawBar and drawText then work from that
 * state, so prepare has to run first. The state describes one cell at a time. Cells outside the
 * channel columns get only their background and ordinary text.
 */
#include "views_channelgridcellrenderer.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_celldrawing.h"
#include "ulvo_gui_wx_textline.h"

#include <wx/dc.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tqcore
{

namespace
{

using ulvocom::Var;

bool isPresent(const Var& value)
{
    return value.type() != Var::kUndefined;
}

// Far outside the cell is as good as just outside: the cell clips, and ints must not overflow.
int truncatedPixels(double pixels, int origin, int width)
{
    // NaN would pass through the clamp, and converting it to int is undefined behaviour.
    if (std::isnan(pixels))
        return origin;
    // Taking at least 1 keeps the lower bound below the upper one, which std::clamp requires, even
    // for a zero or negative width. With origin 0 and width 80 the result stays within -160 to
    // 160.
    const double limit = 2.0 * std::max(width, 1);
    return static_cast<int>(std::trunc(std::clamp(pixels, origin - limit, origin + limit)));
}

void drawStrokes(wxDC& dc, const wxRect& bar, int column, const wxColour& colour)
{
    // DrawLine leaves out its end point, so each stroke is two pixels long: a bar at y 0 with
    // height 20 gets rows 0, 1 and 18, 19.
    dc.SetPen(wxPen(colour, 1));
    dc.DrawLine(column, bar.y, column, bar.y + 2);
    dc.DrawLine(column, bar.y + bar.height - 2, column, bar.y + bar.height);
}

} // namespace

void ChannelGridCellRenderPolicy::prepare(GridCellRenderInfo& info)
{
    BasicGridCellRenderPolicy::prepare(info);
    shrinkByMargins(info);
    ChannelGridValue value;
    if (provider)
        value = provider(info.grid.model(), info.index());
    // This has to come before cellState is filled, because it can replace both the range ends and
    // the cell's colours, which are copied below.
    if (value.object)
        applyValue(info, value);
    cellState.cell = info.cellRect;
    cellState.bar = wxRect();
    cellState.barColour = info.textColour;
    cellState.backgroundColour = info.backgroundColour;
    cellState.textColour = info.textColour;
    cellState.mark1Column = -1;
    cellState.mark2Column = -1;
    cellState.minimum = value.minimum;
    cellState.maximum = value.maximum;
    layout(value);
}

void ChannelGridCellRenderPolicy::applyValue(GridCellRenderInfo& info, ChannelGridValue& value) const
{
    if (isChannelColumn(info.column))
    {
        // The display range is used only when both ends are missing. If one end was supplied, the
        // other comes from the object's own minimum or maximum.
        if (!isPresent(value.minimum) && !isPresent(value.maximum))
            std::tie(value.minimum, value.maximum) = value.object->displayRange();
        if (!isPresent(value.minimum))
            value.minimum = value.object->minimumValue();
        if (!isPresent(value.maximum))
            value.maximum = value.object->maximumValue();
        return;
    }
    if (value.whiteCell)
    {
        info.backgroundColour = *wxWHITE;
        info.textColour = ulvo::gui::wx::contrastingTextColour(*wxWHITE);
    }
}

void ChannelGridCellRenderPolicy::layout(const ChannelGridValue& value)
{
    Var& minimum = cellState.minimum;
    Var& maximum = cellState.maximum;
    if (minimum > maximum)
        std::swap(minimum, maximum);
    const Var zero = Var::fromSigned(0, Var::kI32);
    if (value.symmetric && minimum < zero && maximum > zero)
    {
        // A range of -20 to 50 becomes -50 to 50, which puts zero in the middle; a range of 10 to
        // 50 does not straddle zero and stays as it is.
        const Var largest = std::max(minimum.abs(), maximum.abs());
        minimum = largest.negate();
        maximum = largest;
    }
    // Without a value the bar remains the empty rectangle set by prepare and both marks remain -1,
    // which drawMarks takes as no mark.
    if (!isPresent(value.value))
        return;
    wxRect& bar = cellState.bar;
    bar = cellState.cell;
    // An empty range has no span to take a fraction of, so the bar keeps the full cell width and
    // no marks are placed.
    if (minimum == maximum)
        return;
    const double width = bar.width;
    // A fraction of 0.33 in a cell 80 wide gives 26.4, truncated to 26 pixels. A negative fraction
    // gives a negative width, for which drawBar paints no bar.
    bar.width = truncatedPixels(width * Var::fraction(value.value, minimum, maximum), 0, bar.width);
    const auto markColumn = [&](const Var& mark)
    {
        if (!isPresent(mark))
            return -1;
        return truncatedPixels(Var::fraction(mark, minimum, maximum) * width + bar.x - 1, bar.x, bar.width);
    };
    cellState.mark1Column = markColumn(value.mark1);
    cellState.mark2Column = markColumn(value.mark2);
}

void ChannelGridCellRenderPolicy::drawBar(GridCellRenderInfo& info)
{
    drawBackground(info);
    if (!isChannelColumn(info.column))
        return;
    const wxRect& bar = cellState.bar;
    wxDC& dc = info.dc;
    if (showBar && bar.width > 0 && bar.height > 0)
    {
        // The dc may still hold the shared brush from an earlier cell, so another one is selected
        // while its colour changes.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        brush.SetColour(cellState.barColour);
        dc.SetBrush(brush);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(bar);
    }
    if (showMarks)
        drawMarks(dc);
    dc.SetPen(*wxTRANSPARENT_PEN);
}

void ChannelGridCellRenderPolicy::drawMarks(wxDC& dc) const
{
    const wxRect& bar = cellState.bar;
    // With the bar hidden the end equals the start, so no column counts as over the bar.
    const int barEnd = bar.x + (showBar ? bar.width : 0);
    if (cellState.mark1Column >= 0)
    {
        // A mark over the bar takes the colour that shows on it.
        const bool overBar = cellState.mark1Column >= bar.x && cellState.mark1Column < barEnd;
        drawStrokes(dc, bar, cellState.mark1Column,
                    overBar ? ulvo::gui::wx::contrastingTextColour(cellState.barColour)
                            : cellState.barColour);
    }
    if (cellState.mark2Column >= 0)
        drawStrokes(dc, bar, cellState.mark2Column, cellState.barColour);
}

void ChannelGridCellRenderPolicy::drawText(GridCellRenderInfo& info)
{
    if (!isChannelColumn(info.column))
    {
        drawCellText(info);
        return;
    }
    if (showBar)
    {
        drawInvertedText(info);
        return;
    }
    info.dc.SetTextBackground(info.backgroundColour);
    info.dc.SetTextForeground(info.textColour);
    ulvo::gui::wx::drawCellLabel(info.dc, info.text, info.contentRect, 2, info.grid.verticalAlignment(),
                                 info.grid.ellipsize());
}

// Right-aligned, in the background colour over the bar and in the text colour beyond it.
void ChannelGridCellRenderPolicy::drawInvertedText(GridCellRenderInfo& info) const
{
    const wxRect& bar = cellState.bar;
    if (bar.height <= 0 || info.text.empty())
        return;
    wxDC& dc = info.dc;
    const wxSize extent = ulvo::gui::wx::textLineExtent(dc, info.text);
    // One pixel stays free at the right: content at x 10 with width 80 and text 30 wide gives x
    // 59, so the text ends before 89 and the content before 90.
    const int x = info.contentRect.x + info.contentRect.width - extent.x - 1;
    const int y = info.contentRect.y;
    const int barEnd = bar.x + bar.width;
    // The part of the cell to the right of the bar. A bar as wide as the cell or wider leaves a
    // width of zero or less, and nothing is drawn for it.
    const wxRect rest(barEnd, bar.y, cellState.cell.x + cellState.cell.width - barEnd, bar.height);
    const auto drawIn = [&](const wxRect& clip, const wxColour& background, const wxColour& foreground)
    {
        if (clip.width <= 0 || clip.height <= 0)
            return;
        dc.SetTextBackground(background);
        dc.SetTextForeground(foreground);
        // Text wholly on one side needs no clipping of its own.
        if (x >= clip.x && x + extent.x <= clip.x + clip.width)
        {
            ulvo::gui::wx::drawTextLine(dc, info.text, x, y);
            return;
        }
        if (x + extent.x <= clip.x || x >= clip.x + clip.width)
            return;
        // Only text that crosses an edge of this area gets here. The clipper lifts the clipping
        // again when it goes out of scope.
        const wxDCClipper clipper(dc, clip);
        ulvo::gui::wx::drawTextLine(dc, info.text, x, y);
    };
    // Plain text over a bar of its own colour cannot be seen: it needs no clipping of its own, as
    // long as it goes first.
    if (cellState.barColour == cellState.textColour && rest.width > 0 && x + extent.x > barEnd)
    {
        dc.SetTextBackground(cellState.backgroundColour);
        dc.SetTextForeground(cellState.textColour);
        ulvo::gui::wx::drawTextLine(dc, info.text, x, y);
    }
    else
        drawIn(rest, cellState.backgroundColour, cellState.textColour);
    drawIn(bar, cellState.textColour, cellState.backgroundColour);
}

void ChannelGridCellRenderPolicy::draw(GridCellRenderInfo& info)
{
    prepare(info);
    drawBar(info);
    drawText(info);
}

// The margins part must be drawn before a cell's other parts, and those before the next cell is
// prepared, since they read the shared cellState. If several parts come in one call, the text goes
// over the bar.
void ChannelGridCellRenderPolicy::drawParts(GridCellRenderInfo& info, int parts)
{
    // The grid's first part, its margins, is where this renderer lays out the whole cell.
    if (parts & ulvo::gui::wx::kCellPartMargins)
        prepare(info);
    if (parts & ulvo::gui::wx::kCellPartBackground)
        drawBar(info);
    if (parts & ulvo::gui::wx::kCellPartText)
        drawText(info);
}

} // namespace tqcore
