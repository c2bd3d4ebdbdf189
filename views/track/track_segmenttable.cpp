#include "track_segmenttable.h"

#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_validator.h"

#include <locale>
#include <sstream>

namespace ryn
{
namespace
{

using EditorFunction = std::function<wxWindow*(TrackSegment&, const ulvo::FieldTraitsEditorParams&)>;

// The row to store into: the row after the last becomes a copy of the pending row first.
TrackSegment* editedRow(TrackSegmentTable& table, int row)
{
    if (row == table.count() && table.pendingElement())
        table.append(*table.pendingElement());
    return row >= 0 && row < table.count() ? &table.element(row) : nullptr;
}

TrackRowSetter rowSetter(const ulvo::FieldTraitsEditorParams& params, TrackRowSetter::Setter setter)
{
    return TrackRowSetter{params.index.row(), dynamic_cast<TrackSegmentTable*>(params.factory), setter};
}

EditorFunction textEditor(int column, TrackRowSetter::Setter setter, bool numeric)
{
    return [column, setter, numeric](TrackSegment& segment,
                                     const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        auto* edit = ulvo::gui::wx::createTextEdit(params, trackSegmentCellText(segment, column),
                                                   rowSetter(params, setter));
        if (numeric)
            edit->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::DoubleValidator));
        return edit;
    };
}

wxWindow* typeEditor(TrackSegment& segment, const ulvo::FieldTraitsEditorParams& params)
{
    ulvo::gui::wx::installEditorWindowDisposer();
    TrackSegmentTypeBox* box = createTrackSegmentTypeBox(params.parent, segment.kind);
    box->valueChanged.connect(box, rowSetter(params, &setTrackSegmentType));
    return box;
}

void addSegmentColumn(TrackSegmentTraits& traits, const wchar_t* title, int column, EditorFunction editor)
{
    auto& added = traits.addColumn(ulvo::translate(title));
    added.textFunction = [column](const TrackSegment& segment)
    { return trackSegmentCellText(segment, column); };
    added.editorFunction = std::move(editor);
}

// Six significant digits, as the segment editor has always shown distances.
ulvo::String distanceText(double distance)
{
    std::wostringstream text;
    text.imbue(std::locale::classic());
    text << distance;
    return ulvo::String(text.str());
}

} // namespace

ulvo::String trackSegmentCellText(const TrackSegment& segment, int column)
{
    switch (column)
    {
    case 0:
        return segment.name;
    case 1:
        return distanceText(segment.startDistance);
    case 2:
        return trackSegmentTypeNames().label(segment.kind);
    default:
        return ulvo::String();
    }
}

TrackSegmentTraits::TrackSegmentTraits()
{
    addSegmentColumn(*this, L"Name", 0, textEditor(0, &setTrackSegmentName, false));
    addSegmentColumn(*this, L"Distance [m]", 1, textEditor(1, &setTrackSegmentDistance, true));
    addSegmentColumn(*this, L"Type", 2, &typeEditor);
}

ulvo::String TrackSegmentTraits::getDisplayText(const TrackSegment& segment, int column) const
{
    return trackSegmentCellText(segment, column);
}

void setTrackSegmentName(TrackSegmentTable& table, int row, const ulvo::String& text)
{
    if (TrackSegment* segment = editedRow(table, row))
    {
        segment->name = text;
        table.notifyAllChanged();
    }
}

void setTrackSegmentDistance(TrackSegmentTable& table, int row, const ulvo::String& text)
{
    bool ok = false;
    const double distance = text.toDouble(&ok);
    if (!ok)
        return;
    if (TrackSegment* segment = editedRow(table, row))
    {
        segment->startDistance = distance;
        table.notifyAllChanged();
    }
}

void setTrackSegmentType(TrackSegmentTable& table, int row, const ulvo::String& text)
{
    if (TrackSegment* segment = editedRow(table, row))
    {
        segment->kind = trackSegmentTypeNames().valueNoCase(text);
        table.notifyAllChanged();
    }
}

void TrackRowSetter::operator()(const ulvo::String& text) const
{
    if (TrackSegmentTable* table = target.get())
        setter(*table, row, text);
}

TrackSegmentTypeBox* createTrackSegmentTypeBox(wxWindow* parent, TrackSegment::Type current)
{
    auto* box = new TrackSegmentTypeBox(parent, wxCB_READONLY | wxBORDER_NONE);
    box->fillFromLabels(ulvo::gui::wx::enumLabelsOf<TrackSegment::Type>(), current);
    return box;
}

} // namespace ryn
