/*
 * Renders and orders the rows of the logger run list. The constructor of LogRunItemFieldTraits
 * adds the columns, whose text functions all lead to cellText, and gives the Run column its own
 * painting with a check box. Sorting takes a separate path: LogRunItemSortPolicy compares the
 * stored values of the runs and not the cell texts, so a change of zones alters the dates and
 * times shown but not their order. Both paths address the columns through the same constants.
 */
#include "dialogs_logrunlisttraits.h"

#include "log_durationtext.h"

#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_celldrawing.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_stringarg.h"

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace ryn
{
namespace
{

// The values are the positions at which the constructor adds its titles, so a new column needs the
// same place in both lists.
enum LogRunColumn
{
    kRunColumn = 0,
    kDateColumn = 1,
    kTimeColumn = 2,
    kLengthColumn = 3,
    kLapBeaconsColumn = 4,
};

constexpr int kRunCheckBoxIndent = 5;
constexpr int kRunTextGap = 10;

// Year, month, day and hour above minute, second and milliseconds, each as unsigned 16 bits.
std::pair<std::uint64_t, std::uint64_t> runStartKey(const ulvo::SYSTEMTIME& start)
{
    // The larger unit sits in the higher bits, so comparing the pairs compares the dates: 31
    // January, 23 h stays below 1 February, 0 h of the same year, because month 2 outweighs day
    // 31. The day of the week is left out, as it must not affect the order.
    const auto high = (std::uint64_t{start.wYear} << 48) | (std::uint64_t{start.wMonth} << 32) |
                      (std::uint64_t{start.wDay} << 16) | start.wHour;
    const auto low =
        (std::uint64_t{start.wMinute} << 32) | (std::uint64_t{start.wSecond} << 16) | start.wMilliseconds;
    return {high, low};
}

// Each row's key is taken once and sorted with its row, so comparisons touch no run.
template<class Key>
void sortRunRows(const LogRunItemModel& model, ulvo::ModelRowMap& rows, bool descending, Key key)
{
    using KeyType = decltype(key(std::declval<const LogRunItem&>()));
    std::vector<std::pair<KeyType, std::int32_t>> keyed;
    keyed.reserve(rows.size());
    // A row index outside the model gets a zero key instead of being looked up, so the map keeps
    // its length and all its entries.
    for (const std::int32_t row : rows)
        keyed.emplace_back(row >= 0 && row < model.count() ? key(model.element(row)) : KeyType{}, row);
    if (descending)
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    else
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::transform(keyed.begin(), keyed.end(), rows.begin(), [](const auto& entry) { return entry.second; });
}

} // namespace

LogRunItemFieldTraits::LogRunItemFieldTraits()
{
    for (const char* title : {"Run", "Date", "Time", "Length", "Lap Beacons"})
    {
        Column& column = addColumn(ulvo::translate(title));
        // Read after the column was added, so the first title gets 0, the value of kRunColumn. The
        // lambda copies the index, and each column asks cellText for its own text.
        const int index = static_cast<int>(columnCount()) - 1;
        column.textFunction = [this, index](const LogRunItem& run) { return cellText(run, index); };
        column.toolTipFunction = column.textFunction;
    }
    columns()[kRunColumn].drawFunction = [this](LogRunItem& run, ulvo::FieldTraitsDrawParams& params)
    { return drawRunCell(run, params); };
    columns()[kLapBeaconsColumn].roleValueMap[ulvo::RoleTextColour] =
        [](const LogRunItem& run, std::uint32_t& colour)
    {
        // Only a run of zero length greys its lap beacon text; for other runs no colour is set
        // here.
        if (run.length.count() != 0)
            return false;
        colour = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT).GetRGB();
        return true;
    };
}

ulvo::SYSTEMTIME LogRunItemFieldTraits::convertedStart(const LogRunItem& run) const
{
    return convertRunStart(run.start, m_zones);
}

ulvo::String LogRunItemFieldTraits::cellText(const LogRunItem& run, int column) const
{
    switch (column)
    {
    case kRunColumn:
        return ulvo::String::Format(L"%d", run.number);
    case kDateColumn:
    case kTimeColumn:
        // Tested on the stored start before any conversion, and for both columns, so such a run
        // shows the word under Date and under Time.
        if (isUnknownStart(run.start))
            return ulvo::translate("Looped");
        return ulvo::formatSystemTime(convertedStart(run), column == kDateColumn ? "dd MMM yyyy" : "h:mm:ss");
    case kLengthColumn:
    {
        ulvo::String text;
        durationText(run.length.count(), text);
        return text;
    }
    case kLapBeaconsColumn:
        return run.lapBeacons < 0 ? ulvo::translate("Unavailable")
                                  : ulvo::String::Format(L"%d", run.lapBeacons);
    default:
        return ulvo::String();
    }
}

ulvo::String LogRunItemFieldTraits::getDisplayText(const LogRunItem& run, int column) const
{
    return cellText(run, column);
}

wxRect LogRunItemFieldTraits::checkBoxRect(ulvo::gui::wx::AbstractGrid& grid, const wxRect& cell)
{
    const wxSize box = ulvo::gui::wx::checkBoxSize(&grid);
    const int indent = static_cast<int>(ulvo::gui::wx::ScaleForDpi(&grid, kRunCheckBoxIndent));
    // Centred vertically: a box 13 high in a cell 21 high starts 4 below the cell's top.
    return wxRect(cell.x + indent, cell.y + (cell.height - box.y) / 2, box.x, box.y);
}

bool LogRunItemFieldTraits::drawRunCell(const LogRunItem& run, ulvo::FieldTraitsDrawParams& params) const
{
    ulvo::gui::wx::GridCellRenderInfo& info = params.state;
    params.renderer.prepare(info);
    // The background goes first, since it would cover the check box if drawn later; the text
    // follows in what is left of the cell.
    params.renderer.drawParts(info, ulvo::gui::wx::kCellPartBackground);
    const wxRect box = checkBoxRect(info.grid, info.cellRect);
    int flags = run.download ? int{wxCONTROL_CHECKED} : 0;
    if (info.grid.isHoverCell(info.row, info.column))
        flags |= wxCONTROL_CURRENT;
    wxRendererNative::Get().DrawCheckBox(&info.grid, info.dc, box, flags);
    // The gap counts from the cell's edge and so includes the box's indent. Unscaled, a cell at x
    // 100 with a box 13 wide has the box from 105 to 118 and the text from 123.
    const int textLeft =
        info.cellRect.x + box.width + static_cast<int>(ulvo::gui::wx::ScaleForDpi(&info.grid, kRunTextGap));
    info.contentRect = info.cellRect;
    info.contentRect.Deflate(0, 2);
    // GetRight is the last pixel inside the cell, hence the 1 added. A column narrower than the
    // box gives 0 rather than a negative width.
    info.contentRect.width = std::max(0, info.cellRect.GetRight() + 1 - textLeft);
    info.contentRect.x = textLeft;
    params.renderer.drawParts(info, ulvo::gui::wx::kCellPartText);
    return true;
}

void LogRunItemSortPolicy::sort(ulvo::Model* viewModel, ulvo::ModelRowMap& rows, int column,
                                ulvo::ModelSortMode mode)
{
    const auto* model = dynamic_cast<const LogRunItemModel*>(viewModel);
    // In any other sort mode the rows stay in the order in which they came.
    if (!model || (mode != ulvo::ModelSortMode::Ascending && mode != ulvo::ModelSortMode::Descending))
        return;
    const bool descending = mode == ulvo::ModelSortMode::Descending;
    switch (column)
    {
    case kDateColumn:
    case kTimeColumn:
        // Date and Time share the full start as key, so sorting by Time does not mix the days by
        // their time of day.
        sortRunRows(*model, rows, descending, [](const LogRunItem& run) { return runStartKey(run.start); });
        break;
    case kLengthColumn:
        sortRunRows(*model, rows, descending, [](const LogRunItem& run) { return run.length.count(); });
        break;
    case kLapBeaconsColumn:
        // Runs shown as "Unavailable" hold a negative count and come before those with 0 when
        // ascending.
        sortRunRows(*model, rows, descending, [](const LogRunItem& run) { return run.lapBeacons; });
        break;
    default:
        sortRunRows(*model, rows, descending, [](const LogRunItem& run) { return run.number; });
        break;
    }
}

} // namespace ryn
