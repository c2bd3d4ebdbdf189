// Dragging channel names out of the list onto other views.
#include "channels_view.h"

#include "dock_dragframe.h"
#include "log_channelkindicon.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_namelistdata.h"
#include "ulvo_smartcolour.h"

#include <wx/dcmemory.h>

#include <algorithm>

namespace
{

constexpr int kDragImageMargin = 2;
constexpr int kDragFrameShift = 16;

wxColour preferenceColour(const char* key)
{
    return ulvo::gui::wx::toWxColour(ulvo::gui::wx::SmartColour(key).colour());
}

} // namespace

// Buttons 1 to 3 start a drag and any other number is ignored silently. Nothing is collected yet:
// the names and the picture are built in dragStarted, from the rows selected at that moment.
void ChannelsView::beginDrag(int button, const wxPoint& screenStart)
{
    if (button < 1 || button > 3)
        return;
    ulvo::gui::wx::DragEventHandler::instance().beginDrag(this, button, screenStart, this, m_grid);
}

// The view keeps ownership. The pointer is null until dragStarted finds a name, and it goes stale
// when a later dragStarted resets or replaces the data.
wxDataObject* ChannelsView::dataObject()
{
    return m_dragData.get();
}

// Works in two passes, because the bitmap's size must be known before anything can be drawn: the
// first measures the widest row and the tallest text, the second paints each row into a strip of
// equal height. No rows give an invalid bitmap.
wxBitmap ChannelsView::dragImage(const std::vector<int>& rows)
{
    // Only the picture is capped; the dragged data still carries the names of every row passed on
    // by dragStarted.
    const int shown = std::min(static_cast<int>(rows.size()), kMaxDragImageRows);
    if (shown == 0)
        return wxBitmap();
    const unsigned scale = ulvo::gui::wx::BitmapScalePercent(m_grid);
    wxMemoryDC measure;
    measure.SetFont(m_grid->GetFont());
    // Starting at 1 keeps the bitmap from having zero width.
    int width = 1;
    // The font's character height sets the minimum. With a height of 15 a row takes 19 pixels; a
    // text 18 high raises that to 22 for all rows, so two rows need 44.
    int rowHeight = m_grid->GetCharHeight() + 2 * kDragImageMargin;
    for (int i = 0; i < shown; ++i)
    {
        const int row = rows[static_cast<std::size_t>(i)];
        const wxSize text = measure.GetTextExtent(m_model.channelNameAt(row));
        width = std::max(width, text.x + ryn::channelKindIconWidth(scale, m_model.iconKind(row), 0) +
                                    2 * kDragImageMargin);
        rowHeight = std::max(rowHeight, text.y + 2 * kDragImageMargin);
    }
    wxBitmap bitmap(width, shown * rowHeight);
    wxMemoryDC dc(bitmap);
    dc.SetFont(m_grid->GetFont());
    const wxColour background = preferenceColour("Preferences/GridBackground");
    const wxColour text = preferenceColour("Preferences/GridText");
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    for (int i = 0; i < shown; ++i)
    {
        const int row = rows[static_cast<std::size_t>(i)];
        ulvo::gui::wx::GridCellRenderInfo cell(*m_grid, dc, wxRect(0, i * rowHeight, width, rowHeight), row,
                                               0, 0);
        cell.contentRect.Deflate(kDragImageMargin);
        ryn::drawChannelKindIcon(0, cell, ulvo::gui::wx::toWxColour(m_model.rowColour(row)),
                                 m_model.iconKind(row), m_model.showsColourSwatch(row));
        dc.SetTextForeground(text);
        dc.DrawLabel(m_model.channelNameAt(row), cell.contentRect, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
    // The bitmap has to be released from the DC before it is handed out, since wxWidgets does not
    // allow a selected bitmap to be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void ChannelsView::dragStarted(ulvo::gui::wx::DragInfo& info)
{
    // Both lists skip nameless rows together, so the picture shows the same channels, in the same
    // order, as the data.
    std::vector<int> rows;
    std::vector<ulvo::String> names;
    for (int row : selectedRows())
    {
        const ulvo::String name = m_model.channelNameAt(row);
        if (name.empty())
            continue;
        rows.push_back(row);
        names.push_back(name);
    }
    if (names.empty())
    {
        // Dropping the old data first keeps names from an earlier drag from being offered while
        // this one is ended.
        m_dragData.reset();
        ulvo::gui::wx::DragEventHandler::instance().endDrag(false);
        return;
    }
    m_dragData = std::make_unique<ulvo::gui::wx::NameListClipboardData>(names);
    destroyCurrentDragFrame();
    setCurrentDragFrame(imageDragFrame(this, ulvo::gui::wx::Icon(dragImage(rows))));
    // Places and shows the frame and sets the cursor without waiting for the first movement. It
    // must come after m_dragData is set, as dragMoved returns at once without data.
    dragMoved(info);
}

void ChannelsView::dragMoved(ulvo::gui::wx::DragInfo& info)
{
    if (!m_dragData)
        return;
    if (DragFrame* frame = currentDragFrame())
    {
        // The frame sits to the right of the pointer: at (300, 200) it moves to (316, 200).
        frame->Move(info.current + wxPoint(kDragFrameShift, 0));
        frame->Show();
    }
    const int result = ulvo::gui::wx::DragEventHandler::dragOverAt(info, info.current);
    const bool accepted = result == wxDragCopy || result == wxDragMove || result == wxDragLink;
    m_grid->SetCursor(wxCursor(accepted ? wxCURSOR_HAND : wxCURSOR_NO_ENTRY));
}

bool ChannelsView::drop(bool cancelled, ulvo::gui::wx::DragInfo& info)
{
    if (cancelled || !m_dragData)
        return false;
    // The target's answer decides the outcome: copy, move and link count as a drop, while none,
    // cancel and error return false.
    const int result = ulvo::gui::wx::DragEventHandler::dropAt(info, info.current);
    return result == wxDragCopy || result == wxDragMove || result == wxDragLink;
}

// Cleans up the same way whatever the outcome. The null cursor gives the grid its default pointer
// back in place of the hand or no-entry one.
void ChannelsView::finished(bool, ulvo::gui::wx::DragInfo&)
{
    destroyCurrentDragFrame();
    m_grid->SetCursor(wxNullCursor);
}
