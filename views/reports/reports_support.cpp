/*
 * Carries out the double-click action on the project, applies the report colours, measures text
 * and fills the clipboard. A view builds a ReportDClickTarget from its cell and passes it with its
 * settings to runReportDoubleClick, which selects, zooms, sets the cursor and centres in that
 * order. ReportColours binds its members to preference keys on construction and hands them to the
 * grids in apply.
 */
#include "reports_support.h"

#include "reportdata_timereportmodel.h"
#include "reports_cornercontrol.h"

#include "project_appproject.h"

#include "log_cursordata.h"
#include "log_logfilemodel.h"

#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_dpi.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <unordered_map>

namespace
{

// The comparison is strict, so the default range 0 to 0 and a reversed range both count as empty.
bool notEmpty(const ryn::TimeRange& range)
{
    return range.first < range.second;
}

ryn::TRange<ryn::TimeValue> timeRange(const ryn::TimeRange& range)
{
    return {ryn::TimeValue(range.first), ryn::TimeValue(range.second)};
}

} // namespace

void runReportDoubleClick(AppProject& project, const ReportDClickSettings& settings,
                          const ReportDClickTarget& target)
{
    if (settings.select && notEmpty(target.range))
        project.setSelectionTimeRange(timeRange(target.range));
    // Stays null when zooming is off, which leaves the project's view range alone.
    const ryn::TimeRange* zoom = nullptr;
    switch (settings.zoom)
    {
    case DClickZoomRange:
        zoom = &target.range;
        break;
    case DClickZoomLayer:
        zoom = &target.layer;
        break;
    case DClickZoomGroup:
        zoom = &target.group;
        break;
    default:
        break;
    }
    if (zoom && notEmpty(*zoom))
        project.setViewTimeRange(timeRange(*zoom));
    // Zooming comes before this return because a layer or group range can be usable while the
    // cell's own range is empty. The cursor and centring need the cell's range.
    if (!notEmpty(target.range))
        return;
    // Optional rather than a marker number, so that time 0 remains a valid cursor position.
    std::optional<std::int64_t> cursor;
    switch (settings.setCursor)
    {
    // With a range of 5000 to 9000, a sample time of 6200 is used as it is, while a negative one
    // or the maximum value gives 5000.
    case DClickSetCursorSample:
        // Values without a time of their own go to the row's start.
        cursor = target.sampleTime >= 0 && target.sampleTime != std::numeric_limits<std::int64_t>::max()
                     ? target.sampleTime
                     : target.range.first;
        break;
    case DClickSetCursorStart:
        cursor = target.range.first;
        break;
    case DClickSetCursorEnd:
        cursor = target.range.second;
        break;
    default:
        break;
    }
    if (cursor)
        project.getLogFileModel()->setCursor(ryn::toLogCursor(ryn::AxisValue(ryn::TimeValue(*cursor))), true);
    // Runs after the cursor is set, so centring follows the new position. With cursor setting off
    // it still runs, on the cursor the project already has.
    if (settings.centre)
        project.centreToCursor();
}

ReportColours::ReportColours()
{
    bindReportColour(m_background, L"Preferences/ReportBackground");
    bindReportColour(m_background2, L"Preferences/ReportBackground2");
    bindReportColour(m_gridline, L"Preferences/ReportGridline");
    bindReportColour(m_text, L"Preferences/ReportText");
    bindReportColour(m_selection, L"Preferences/ReportSelection");
    bindReportColour(m_selectionText, L"Preferences/ReportSelectionText");
    bindReportColour(m_headerBackground, L"Preferences/ReportHeaderBackground");
    bindReportColour(m_headerGridline, L"Preferences/ReportHeaderGridline");
    bindReportColour(m_headerText, L"Preferences/ReportHeaderText");
}

void ReportColours::apply(ulvo::gui::wx::AbstractGrid& grid, ulvo::gui::wx::AbstractGrid* columnHeader,
                          ulvo::gui::wx::AbstractGrid* rowHeader, ReportCornerControl& corner) const
{
    grid.setBackground(m_background);
    grid.setAlternateRowColour(m_background2);
    grid.setLineColour(m_gridline);
    grid.setTextColour(m_text);
    grid.setSelectionColour(m_selection);
    grid.setSelectionTextColour(m_selectionText);
    // Headers are optional, and both take the same header colours, which the corner shares so that
    // it blends with them.
    for (ulvo::gui::wx::AbstractGrid* header : {columnHeader, rowHeader})
    {
        if (!header)
            continue;
        header->setGridLineWidth(1);
        header->setBackground(m_headerBackground);
        header->setLineColour(m_headerGridline);
        header->setTextColour(m_headerText);
    }
    corner.setLineColour(m_headerGridline);
    corner.setBackgroundColour(m_headerBackground);
}

// Keeps one measuring context and the advances found with it. The cache is valid for a single
// font, so a different font needs a new ReportTextMeasure.
struct ReportTextMeasure::Impl
{
    explicit Impl(const wxFont& font) : dc(font) {}
    ulvo::gui::wx::MeasuringDC dc;
    std::unordered_map<wchar_t, int> advances;
};

ReportTextMeasure::ReportTextMeasure(const wxFont& font) : m_impl(std::make_unique<Impl>(font)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
ReportTextMeasure::~ReportTextMeasure() = default;

int ReportTextMeasure::width(const ulvo::String& text)
{
    int total = 0;
    for (const wchar_t c : text)
    {
        // After "1:23.456" has been measured, "1:23.789" costs only three new measurements, for 7,
        // 8 and 9. Empty text gives 0.
        auto found = m_impl->advances.find(c);
        if (found == m_impl->advances.end())
            found = m_impl->advances.emplace(c, m_impl->dc.GetTextExtent(wxString(c)).x).first;
        total += found->second;
    }
    return total;
}

void copyReportText(const ulvo::String& text)
{
    wxClipboardLocker locker;
    // If the clipboard cannot be opened, its contents stay as they are.
    if (!locker)
        return;
    // On X11 this picks the regular clipboard instead of the primary selection.
    wxTheClipboard->UsePrimarySelection(false);
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text));
}
