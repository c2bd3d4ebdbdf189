#pragma once
// The segment editor's table: name, start distance and type of each track segment. Each cell's
// editor writes its text back through a row setter, which stores it in that row of the table.
#include "log_track.h"
#include "track_tablemodel.h"

#include "ulvo_elementmodel.h"
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_string.h"

class wxWindow;

namespace ryn
{

// Column 0 the name, 1 the start distance, 2 the type's name (empty for an unknown type); other
// columns are empty.
ulvo::String trackSegmentCellText(const TrackSegment& segment, int column);

class TrackSegmentTraits : public ulvo::ModelTraits<TrackSegment>
{
public:
    TrackSegmentTraits();
    ulvo::String getDisplayText(const TrackSegment& segment, int column) const override;
};

using TrackSegmentTable = TrackTableModel<TrackSegment, TrackSegmentTraits>;

// Each stores the text in the row and announces the table; the row after the last appends the
// pending row first, any other row outside the table is ignored.
void setTrackSegmentName(TrackSegmentTable& table, int row, const ulvo::String& text);
// A text that reads as no number changes nothing.
void setTrackSegmentDistance(TrackSegmentTable& table, int row, const ulvo::String& text);
// The type of that name, ignoring case; Straight for a name that is none.
void setTrackSegmentType(TrackSegmentTable& table, int row, const ulvo::String& text);

// Carries an editor's text to one row of the table while the table lives.
struct TrackRowSetter
{
    using Setter = void (*)(TrackSegmentTable&, int, const ulvo::String&);

    void operator()(const ulvo::String& text) const;

    int row = -1;
    ulvo::GuardedPtr<TrackSegmentTable> target;
    Setter setter = nullptr;
};

using TrackSegmentTypeBox = ulvo::gui::wx::DataBoundComboBox<TrackSegment::Type>;

// A read-only, borderless drop-down of the type names in alphabetical order, on `current` (nothing
// selected for an unknown type).
TrackSegmentTypeBox* createTrackSegmentTypeBox(wxWindow* parent, TrackSegment::Type current);

} // namespace ryn
