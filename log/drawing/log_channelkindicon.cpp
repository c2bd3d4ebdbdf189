#include "log_channelkindicon.h"

#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_resourceicons.h"

#include <wx/dc.h>

#include <array>

namespace ryn
{
namespace
{

constexpr std::array<const char*, 6> kKindIconNames = {"log-channel.png", "formula.png",  "distance.png",
                                                       "adjustment.png",  "channels.png", "timer.png"};

// Into kKindIconNames, or -1.
int kindIconSlot(int kind)
{
    switch (kind)
    {
    case kChannelKindLogged:
        return 0;
    case kChannelKindMaths:
        return 1;
    case kChannelKindDistance:
    case kChannelKindDistanceRow:
        return 2;
    case kChannelKindAdjustment:
        return 3;
    case kChannelKindInternal:
        return 4;
    case kChannelKindTimeRow:
        return 5;
    default:
        return -1;
    }
}

// Loaded together on first use and kept for the process.
const ulvo::gui::wx::Icon* kindIcon(int kind)
{
    static const std::array<ulvo::gui::wx::Icon, 6> icons = []
    {
        std::array<ulvo::gui::wx::Icon, 6> loaded;
        for (std::size_t slot = 0; slot < kKindIconNames.size(); ++slot)
            loaded[slot] = ulvo::gui::wx::FindPngIcon(std::string(kKindIconNames[slot]));
        return loaded;
    }();
    const int slot = kindIconSlot(kind);
    return slot < 0 || icons[slot].isEmpty() ? nullptr : &icons[slot];
}

wxColour mixed(const wxColour& from, const wxColour& to, double share)
{
    const auto channel = [share](int a, int b) { return static_cast<unsigned char>(a + (b - a) * share); };
    return wxColour(channel(from.Red(), to.Red()), channel(from.Green(), to.Green()),
                    channel(from.Blue(), to.Blue()), 255);
}

unsigned cellScale(const ulvo::gui::wx::GridCellRenderInfo& cell)
{
    return ulvo::gui::wx::DcScalePercent(cell.dc);
}

} // namespace

const char* channelKindIconName(int kind)
{
    const int slot = kindIconSlot(kind);
    return slot < 0 ? nullptr : kKindIconNames[slot];
}

wxBitmap channelKindBitmap(int kind, unsigned scale)
{
    const ulvo::gui::wx::Icon* icon = kindIcon(kind);
    return icon ? icon->source()->bitmap(static_cast<int>(scale)) : wxBitmap();
}

ChannelKindIconLayout layoutChannelKindIcon(unsigned scale, int indent, int kind, bool showSwatch,
                                            const wxRect& rect)
{
    const int s = static_cast<int>(scale);
    const int iconSpace = s * 19 / 100;
    const int swatchSize = s * 10 / 100;
    const int scaledIndent = indent * s / 100;
    ChannelKindIconLayout layout;
    layout.withSwatch = showSwatch && kind > 1;
    layout.iconSpace = iconSpace;
    int shift = iconSpace + scaledIndent;
    if (layout.withSwatch)
        shift += swatchSize + scaledIndent;
    layout.text = wxRect(rect.x + shift, rect.y, rect.width - shift, rect.height);
    if (layout.withSwatch && kind < 7)
        layout.swatch = wxRect(rect.x + indent + iconSpace, rect.y + (rect.height - swatchSize) / 2,
                               swatchSize, swatchSize);
    layout.icon = wxPoint(rect.x, rect.y + (rect.height - iconSpace) / 2);
    return layout;
}

void drawChannelSwatch(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
    const wxColour light = mixed(colour, *wxWHITE, 0.4);
    const wxColour dark = mixed(colour, *wxBLACK, 0.2);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(rect);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(light, 1));
    dc.DrawRectangle(rect.x + 1, rect.y + 1, rect.width - 1, rect.height - 1);
    dc.SetPen(wxPen(dark, 1));
    dc.DrawRectangle(rect.x, rect.y, rect.width - 1, rect.height - 1);
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.DrawRectangle(rect);
}

void drawChannelKindIcon(int indent, ulvo::gui::wx::GridCellRenderInfo& cell, const wxColour& colour,
                         int kind, bool showSwatch)
{
    const ChannelKindIconLayout layout =
        layoutChannelKindIcon(cellScale(cell), indent, kind, showSwatch, cell.contentRect);
    cell.contentRect = layout.text;
    if (!layout.swatch.IsEmpty())
        drawChannelSwatch(cell.dc, layout.swatch, colour);
    const ulvo::gui::wx::Icon* icon = kindIcon(kind);
    if (!icon)
        return;
    const wxBitmap bitmap = icon->getBitmap(&cell.grid);
    if (bitmap.IsOk())
        cell.dc.DrawBitmap(bitmap, layout.icon, true);
}

int channelKindIconWidth(unsigned scale, int kind, int indent)
{
    const int s = static_cast<int>(scale);
    const int scaledIndent = indent * s / 100;
    return s * 19 / 100 + (kind == -1 ? scaledIndent : s * 10 / 100 + 2 * scaledIndent);
}

void kindIconWidth(wxSize& size, ulvo::gui::wx::GridCellRenderInfo& cell, int kind, int indent)
{
    size.x += channelKindIconWidth(cellScale(cell), kind, indent);
}

} // namespace ryn
