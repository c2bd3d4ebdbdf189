#pragma once
// A thin bar of the laps and track segments along a time or distance axis, with the cursor line,
// the shaded selection and the box of the view range whose edges can be dragged. A click or double
// click on a cell asks for that cell's range; a double click on a lap also names the lap.
#include "ruler_rulerbase.h"

#include "log_events.h"
#include "log_layers.h"
#include "log_modelevents.h"
#include "log_ranges.h"

#include "ulvo_eventhandlers.h"
#include "ulvo_signal.h"
#include "ulvo_smartcolour.h"
#include "ulvo_string.h"

#include <memory>
#include <optional>
#include <vector>

namespace ulvo::gui::wx
{
class MenuPopup;
}

namespace ryn
{

class LogContext;

class SegmentStrip : public RulerBase,
                     public ulvo::EventHandler<events::SelectionTime>,
                     public ulvo::EventHandler<events::SelectionDistance>,
                     public ulvo::EventHandler<events::ViewTime>,
                     public ulvo::EventHandler<events::ViewDistance>,
                     public ulvo::EventHandler<events::MarkersChanged>,
                     public ulvo::EventHandler<events::LayersChanged>,
                     public ulvo::EventHandler<events::CursorData>,
                     public ulvo::EventHandler<events::TrackChanged>
{
public:
    // Bits of the option word; owners pass them as numbers.
    enum Option : unsigned
    {
        ShowLaps = 1,
        ShowSegments = 2,
        // A press off the view box's edges goes to the ruler's press and drag.
        PassLeftClick = 4,
        ShowCursor = 8,
        ShowSelection = 16,
        ShowViewBox = 32,
        LapRow = ShowLaps,
        SegmentRow = ShowSegments,
        OwnerClicks = PassLeftClick,
        CursorLine = ShowCursor,
        SelectionShade = ShowSelection,
        ViewBox = ShowViewBox,
    };

    using Item = SegmentStripItem;

    // What the owner lays out: a lap (lap >= 0) or another stretch of the laps row.
    struct Segment
    {
        RangeVariant range;
        // -1 for a stretch that is no lap.
        int lap = -1;
        ulvo::String label;
    };

    SegmentStrip(wxWindow* parent, unsigned options);

    void paint(ulvo::gui::wx::OffscreenBitmap& image) override;
    // The strip has no ticks: the cells are laid out again at the next paint.
    void updateTicks() override;

    void setLogContext(LogContext* context);
    void setContext(LogContext* context) { setLogContext(context); }
    LogContext* logContext() const { return m_context; }
    const RangeVariant& mappedRange() const { return viewRange(); }
    void setSegments(std::vector<Segment> segments);
    const std::vector<Segment>& segments() const { return m_segments; }
    // Track segments of every lap: split times on a time axis, start distances on a distance axis.
    void setTrack(std::vector<StripLap> laps, std::vector<StripTrackSegment> track,
                  std::function<double(TimeValue)> distanceAt);
    void setCursor(std::optional<AxisValue> cursor);
    void setSelection(const RangeVariant& selection);
    void setViewRange(const RangeVariant& view);
    void setShowLaps(bool show);
    void setShowSegments(bool show);
    void updateMinSize();
    unsigned options() const { return m_options; }

    const std::vector<Item>& lapItems();
    const std::vector<Item>& segmentItems();
    // The laps-row cell under a client x, or -1.
    int segmentAt(int x);
    // Client x of a position: -1 before the view, left margin + plot width after it or when
    // nothing is mapped.
    int xOf(const AxisValue& value) const;
    const PixelBox& viewBox() const { return m_viewBox; }

    static ulvo::String shortLabel(const ulvo::String& name) { return ryn::shortLabel(name); }

    // The cell's menu: "Set as Main Layer" for laps, "Zoom" and "Select" for every cell.
    std::unique_ptr<ulvo::gui::wx::MenuPopup> contextMenuFor(const Item& item);
    void setMainLayer(int lap);
    void zoomTo(const RangeVariant& range);
    void selectRange(const RangeVariant& range);
    // The cell under the pointer, null for none.
    const Item* hovered() const { return hoveredItem(); }

    void handleEvent(const events::SelectionTime& event) override;
    void handleEvent(const events::SelectionDistance& event) override;
    void handleEvent(const events::ViewTime& event) override;
    void handleEvent(const events::ViewDistance& event) override;
    void handleEvent(const events::MarkersChanged& event) override;
    void handleEvent(const events::LayersChanged& event) override;
    void handleEvent(const events::CursorData& event) override;
    void handleEvent(const events::TrackChanged& event) override;

    ulvo::Signal<RangeVariant> rangeRequested;
    ulvo::Signal<int> lapRequested;
    ulvo::Signal<RangeVariant>& rangeClicked = rangeRequested;
    ulvo::Signal<int>& lapDoubleClicked = lapRequested;

    void dragStarted(ulvo::gui::wx::DragInfo& info) override;
    void dragMoved(ulvo::gui::wx::DragInfo& info) override;
    void finished(bool nothingDropped, ulvo::gui::wx::DragInfo& info) override;

private:
    void rebuild();
    void drawRows(wxDC& dc, bool fill);
    void drawRow(wxDC& dc, bool fill, const std::vector<Item>& items, const StripRow& row, int hover);
    wxColour borderColour() const;
    const Item* hoveredItem() const;
    void updateHover(const wxPoint& point);
    void onMotion(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onDoubleClick(wxMouseEvent& event);
    void refreshImage();
    void onContextMenu(wxContextMenuEvent& event);
    // The project's selection, view range and cursor for the strip's axis.
    void followSelection();
    void followView();
    wxColour preference(const ulvo::gui::wx::SmartColour& colour, bool found, const wxColour& fallback) const;

    unsigned m_options;
    LogContext* m_context = nullptr;
    std::vector<Segment> m_segments;
    std::vector<StripLap> m_laps;
    std::vector<StripTrackSegment> m_track;
    std::function<double(TimeValue)> m_distanceAt;
    std::vector<Item> m_lapItems;
    std::vector<Item> m_segmentItems;
    bool m_rebuildNeeded = true;
    int m_hoverRow = -1;
    int m_hoverIndex = -1;
    std::optional<AxisValue> m_cursor;
    RangeVariant m_selection;
    RangeVariant m_view;
    PixelBox m_viewBox;
    int m_draggedEdge = -1;
    ulvo::gui::wx::SmartColour m_leftCornerColour;
    ulvo::gui::wx::SmartColour m_rightCornerColour;
    ulvo::gui::wx::SmartColour m_cursorColour;
    ulvo::gui::wx::SmartColour m_highlightColour;
    // Whether each colour names a preference the theme provides.
    std::array<bool, 4> m_themed{};
};

} // namespace ryn
