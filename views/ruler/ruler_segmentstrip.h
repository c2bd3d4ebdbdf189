#pragma once
// A strip of the segments of a log along its time: the lap row with its boundaries, the cursor
// line, the shaded selection and the box of the view range. A click on a segment asks to show
// that segment's range; a double click also names its lap.
#include "log_rangevariant.h"

#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <optional>
#include <vector>

namespace ryn
{

class LogContext;

class SegmentStrip : public ulvo::gui::wx::Panel
{
public:
    // Bits of the option word.
    enum Option : unsigned
    {
        LapRow = 1,
        SegmentRow = 2,
        // The owner handles single clicks itself.
        OwnerClicks = 4,
        CursorLine = 8,
        SelectionShade = 16,
        ViewBox = 32,
    };

    struct Segment
    {
        RangeVariant range;
        // -1 for a stretch that is no lap.
        int lap = -1;
        ulvo::String label;
        bool fastest = false;
    };

    SegmentStrip(wxWindow* parent, unsigned options);

    void setLogContext(LogContext* context);
    LogContext* logContext() const { return m_context; }
    // The data shown and the part of it mapped onto the strip's width.
    void setRanges(const RangeVariant& data, const RangeVariant& mapped);
    const RangeVariant& mappedRange() const { return m_mapped; }
    void setSegments(std::vector<Segment> segments);
    const std::vector<Segment>& segments() const { return m_segments; }
    void setCursor(std::optional<AxisValue> cursor);
    void setSelection(const RangeVariant& selection);
    void setViewRange(const RangeVariant& view);

    // The segment under a client x, or -1.
    int segmentAt(int x) const;
    // Client x of a position, or -1 when nothing is mapped.
    int xOf(const AxisValue& value) const;

    ulvo::Signal<RangeVariant> rangeRequested;
    ulvo::Signal<int> lapRequested;

private:
    void paint(wxDC& dc);
    void onLeftDown(wxMouseEvent& event);
    void onDoubleClick(wxMouseEvent& event);

    unsigned m_options;
    LogContext* m_context = nullptr;
    RangeVariant m_data;
    RangeVariant m_mapped;
    std::vector<Segment> m_segments;
    std::optional<AxisValue> m_cursor;
    RangeVariant m_selection;
    RangeVariant m_view;
};

} // namespace ryn
