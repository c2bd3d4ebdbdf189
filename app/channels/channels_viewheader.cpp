/*
 * Runs the channel list's header as a grid with a single row, whose contents are read from the
 * view's model at paint time rather than copied. Model signals lead to syncColumnCount, which
 * matches the column count and repaints. Column 0 stands for the name and sort order, and column n
 * for layer n - 1. Clicks leave through columnClicked with the column number, while sizes and
 * scroll offsets come in through the adapter, which forwards them to the header. The view must
 * outlive its use here, and stopFollowingModel has to run while the model still exists.
 */
#include "channels_viewheader.h"

#include "channels_view.h"

#include "log_layers.h"
#include "log_logfilemodel.h"

#include "ulvo_gridaxisvariable.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_resourceicons.h"

#include <wx/dc.h>

namespace
{

// The two column widths are in DPI-independent pixels and pass through FromDIP; the inset and the
// text room are used as plain pixels.
constexpr int kHeaderDefaultWidth = 80;
constexpr int kHeaderNameWidth = 160;
constexpr int kHeaderCellInset = 2;
constexpr int kHeaderTextRoom = 8;

} // namespace

ChannelsViewHeader::ChannelsViewHeader(ChannelsView* view, wxWindow* parent)
    : AbstractGrid(parent, new ulvo::gui::GridAxisVariableResize(), nullptr, wxBORDER_NONE), m_view(view)
{
    disableScrollBars();
    setBackground(m_background);
    setLineColour(m_line);
    setTextColour(m_text);
    setDefaultColumnWidth(static_cast<float>(FromDIP(kHeaderDefaultWidth)));
    setColWidth(0, static_cast<float>(FromDIP(kHeaderNameWidth)));
    setColAlignment(0, 0);
    const int height = ulvo::gui::wx::DefaultTextHeight() + kHeaderTextRoom;
    setFixedAxisSize(static_cast<float>(height));
    // Whole pixels, so the header lands exactly on the list's scroll offset.
    SetScrollRate(1, height);
    setRowCount(1);
    enableToolTips();
    SetMinSize(wxSize(-1, height));
    SetSize(wxSize(GetSize().x, height));
    cellClicked.connect(this, [this](ulvo::gui::wx::GridCellEvent& cell) { columnClicked(cell.column); });
    // Passing this as the receiver is what lets stopFollowingModel drop the connections later. Any
    // further model signal connected here needs a matching disconnect there.
    m_view->model().changedSignal().connect(this, [this](const ulvo::ModelSelection&, const ulvo::Model*)
                                            { syncColumnCount(); });
    m_view->model().resetSignal().connect(this, [this] { syncColumnCount(); });
    // The signals report later changes only, so the columns already in the model are picked up
    // here.
    syncColumnCount();
}

void ChannelsViewHeader::stopFollowingModel()
{
    m_view->model().changedSignal().disconnectReceiver(this);
    m_view->model().resetSignal().disconnectReceiver(this);
}

void ChannelsViewHeader::syncColumnCount()
{
    const int count = m_view->model().columnCount();
    if (count != columnCount())
        setColumnCount(count);
    // Repaints even when the count is unchanged, since a sort change or a new header text alters
    // the cells without altering their number.
    refreshAll();
}

// The model's text carries the delta of the columns shown relative to the chosen one.
ulvo::String ChannelsViewHeader::cellText(int, int column) const
{
    return m_view->model().columnHeaderText(column);
}

ulvo::String ChannelsViewHeader::cellToolTip(int, int column) const
{
    return column == 0 ? ulvo::translate("Click to change sorting mode.")
                       : ulvo::translate("Click to show differences relative to this column.");
}

wxBitmap ChannelsViewHeader::columnIcon(int column) const
{
    auto* self = const_cast<ChannelsViewHeader*>(this);
    // Sort modes 1 and 2 pick the ascending and descending pictures; any other value falls back to
    // the unsorted one, which keeps the array index in range.
    if (column == 0)
    {
        static const wchar_t* const kSortIcons[] = {L"sort-none.png", L"sort-asc.png", L"sort-desc.png"};
        const int sort = m_view->model().sort();
        return ulvo::gui::wx::ThemedPngIcon(ulvo::String(kSortIcons[sort >= 1 && sort <= 2 ? sort : 0]))
            .getBitmap(self);
    }
    // Without a project or log data, or for a column past the active layers, the result is an
    // invalid bitmap, which drawCell takes as no icon. With three active layers, columns 1 to 3
    // map to indexes 0 to 2 and column 4 gets none.
    ryn::LogFileModel* data = m_view->model().logData();
    if (m_view->project() == nullptr || data == nullptr ||
        static_cast<unsigned>(column - 1) >= data->getLayers().getActiveLayerCount())
        return wxBitmap();
    return data->getLayers().getLayerIcons(static_cast<unsigned>(column - 1)).numbered.getBitmap(self);
}

void ChannelsViewHeader::drawCell(ulvo::gui::wx::GridCellRenderInfo& info, wxDC& dc, const wxRect& cell)
{
    const bool hover = isHoverCell(info.row, info.column);
    const wxColour background =
        ulvo::gui::wx::toWxColour((hover ? m_hoverBackground : m_background).colour());
    const wxColour text = ulvo::gui::wx::toWxColour((hover ? m_hoverText : m_text).colour());
    wxRect area = cell;
    area.Deflate(kHeaderCellInset);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    // The background fills the whole cell, while icon and label are clipped to the inset area, so
    // a long label cannot run into the next column.
    dc.DrawRectangle(cell);
    dc.SetTextForeground(text);
    dc.SetTextBackground(background);
    wxDCClipper clip(dc, area);
    int x = area.x;
    if (const wxBitmap icon = columnIcon(info.column); icon.IsOk())
    {
        dc.DrawBitmap(icon, x, area.y + (area.height - icon.GetHeight()) / 2, true);
        // The label follows the icon if there is one. In a cell starting at x = 80 the icon goes
        // to 82, and with a width of 16 the label starts at 100; without an icon it starts at 82.
        x += icon.GetWidth() + kHeaderCellInset;
    }
    const ulvo::String label = cellText(info.row, info.column);
    const wxSize extent = dc.GetTextExtent(label);
    dc.DrawText(label, x, area.y + (area.height - extent.y) / 2);
}

void ChannelsViewHeader::setScrollOffset(int pixels)
{
    m_scrollOffset = pixels;
    scrollToPosition(wxPoint(pixels, 0));
}

// Repaints the whole row because drawCell asks for the hover state while painting, and the cell
// just left must lose its hover colours too.
void ChannelsViewHeader::onCellEnter(ulvo::gui::wx::GridCellEvent&)
{
    refreshAll();
}

void ChannelsViewHeader::onCellLeave(ulvo::gui::wx::GridCellEvent&)
{
    refreshAll();
}

// Requests to set a bar end here; the position is driven by setScrollOffset instead.
void ChannelsViewHeader::SetScrollbar(int, int, int, int, bool) {}

wxSize ChannelsViewHeader::DoGetBestSize() const
{
    // The width is the sum of all column widths and the height is the minimum set in the
    // constructor. The adapter's headerSize reports this size.
    return wxSize(static_cast<int>(columnAxis()->totalSize()), GetMinSize().y);
}

wxWindow* ChannelsViewHeaderAdapter::window() const
{
    return m_header;
}

int ChannelsViewHeaderAdapter::orientation() const
{
    return wxHORIZONTAL;
}

wxSize ChannelsViewHeaderAdapter::headerSize() const
{
    return m_header->GetBestSize();
}

int ChannelsViewHeaderAdapter::itemCount() const
{
    return m_header->columnCount();
}

void ChannelsViewHeaderAdapter::setItemSize(int index, float size)
{
    m_header->setColWidth(index, size);
}

void ChannelsViewHeaderAdapter::setUniformItemSize(float size)
{
    // Column 0 is included, so the name column loses its wider default.
    for (int column = 0; column < m_header->columnCount(); ++column)
        m_header->setColWidth(column, size);
}

void ChannelsViewHeaderAdapter::setHeaderRect(const wxRect& rect)
{
    m_header->SetSize(rect);
}

void ChannelsViewHeaderAdapter::setScrollOffset(int pixels)
{
    m_header->setScrollOffset(pixels);
    m_header->Refresh();
}
