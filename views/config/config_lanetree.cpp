/*
 * Presents lanes and their traces as a two-level tree of settings records and moves those records
 * between the tree and a log view. Text, check box and shading queries branch on whether a record
 * is a lane, so a column can be live on one kind of row and blank on the other. Filling builds
 * rows from the view's lanes; applying sends the rows out as lane configurations, then writes the
 * resulting lane and trace pointers back into them. Applying, matching and refreshing pair rows
 * with lanes by position, so row order carries meaning.
 */
#include "config_lanetree.h"

#include "log_channelsmodel.h"
#include "log_palette.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_checkboxcell.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_stringarg.h"

#include <wx/colour.h>
#include <wx/dc.h>

#include <algorithm>
#include <array>

namespace ryn
{

namespace
{

// Indexed by the Column enum, so the titles must stand in its order. An extra title fails to
// compile, but one too few leaves a null pointer at the end.
constexpr std::array<const wchar_t*, LogTraceTraits::kColumnCount> kLaneTreeTitles = {
    L"Name",        L"Multi Axis",   L"Auto Range",      L"Min",      L"Max",
    L"Chart Lines", L"Draw Axis",    L"Axis Column",     L"% Height", L"% Offset",
    L"Limits",      L"Limit Bounds", L"Colour Override", L"Colour",   L"Legend",
    L"Layer",       L"Delta"};

// A tenth of the way toward the target, truncating toward zero.
unsigned char laneTreeShade(unsigned char from, unsigned char to)
{
    // From 200 toward 0 the step is -20 and the result 180; from 250 toward 255 the step of 0.5
    // truncates to 0 and the channel stays put. A difference below ten never moves it.
    return static_cast<unsigned char>(from + static_cast<int>((to - from) * 0.1));
}

} // namespace

ulvo::String LogTraceTraits::columnTitle(int column) const
{
    // The bounds test comes first because the table lookup below does no checking; kColumnCount is
    // a count, not a column, and is refused too.
    if (column < 0 || column >= kColumnCount)
        return ulvo::String();
    return ulvo::translate(kLaneTreeTitles[static_cast<std::size_t>(column)]);
}

// No value means the cell has no check box, which is not the same as false, an unticked box.
// drawCell relies on the difference: it draws a box for either bool and looks further only when
// there is none.
std::optional<bool> LogTraceTraits::cellFlag(const LogTraceInfoConfig& record, int column)
{
    switch (column)
    {
    // The one column with a box on both lane and trace rows.
    case kAutoRange:
        return record.autoMinMax;
    case kMultiAxis:
        return record.isLane ? std::optional<bool>(record.multiAxis) : std::nullopt;
    case kLegend:
        return record.isLane ? std::optional<bool>(record.showLegend) : std::nullopt;
    case kLayer:
        return record.isLane ? std::optional<bool>(record.showLayerLegend) : std::nullopt;
    case kDelta:
        return record.isLane ? std::optional<bool>(record.showDeltaLegend) : std::nullopt;
    case kChartLines:
        return record.isLane ? std::nullopt : std::optional<bool>(record.drawHLines);
    case kDrawAxis:
        return record.isLane ? std::nullopt : std::optional<bool>(record.drawAxis);
    case kLimits:
        return record.isLane ? std::nullopt : std::optional<bool>(record.drawAlarms);
    case kLimitBounds:
        return record.isLane ? std::nullopt : std::optional<bool>(record.drawAlarmBounds);
    case kColourOverride:
        return record.isLane ? std::nullopt : std::optional<bool>(record.colourOverride);
    default:
        return std::nullopt;
    }
}

ulvo::String LogTraceTraits::cellText(const LogTraceNode& node, const ulvo::ModelIndex& index) const
{
    LogContext* context = m_view != nullptr ? m_view->context() : nullptr;
    ChannelsModel* channels = m_view != nullptr ? m_view->channelsModel() : nullptr;
    // Tested before the column is looked at, so even texts that need no channel, such as the
    // height, stay blank.
    if (context == nullptr || channels == nullptr)
        return ulvo::String();
    const LogTraceInfoConfig& record = node.value;
    const int column = index.column();
    if (column == kName)
    {
        // A lane's name is its position, counted from one: row 0 reads "Lane 1". It is not stored,
        // so lanes are renumbered when rows move.
        if (record.isLane)
            return ulvo::String(ulvo::translate(L"Lane %0")).arg(std::to_wstring(index.row() + 1));
        return channels->getLabelWithUnits(ChannelName(record.channelName));
    }
    if (column == kMin || column == kMax)
    {
        // A fixed range wins on both kinds of row. With automatic range a lane shows nothing, and
        // a trace shows what the channel list reports for its channel.
        if (!record.autoMinMax)
            return ulvo::toString(column == kMin ? record.userMin : record.userMax);
        if (record.isLane)
            return ulvo::String();
        double low = 0.0;
        double high = 0.0;
        channels->getViewRange(ChannelName(record.channelName), &low, &high);
        // Ordered before either end is picked, so a range reported as 80 to 20 gives 20 under Min
        // and 80 under Max.
        if (low > high)
            std::swap(low, high);
        return ulvo::toString(column == kMin ? low : high);
    }
    if (record.isLane)
        return ulvo::String();
    switch (column)
    {
    case kAxisColumn:
        // Any negative column number stands for automatic placement; 0 is a real column and is
        // shown as a number.
        return record.axisColumn < 0 ? ulvo::translate(L"Auto")
                                     : ulvo::String(std::to_wstring(record.axisColumn));
    case kHeight:
        return ulvo::toString(record.percentMul);
    case kOffset:
        return ulvo::toString(record.percentOffset);
    default:
        return ulvo::String();
    }
}

// The colour is both input and output: it must hold the cell's normal background on entry, and it
// is left untouched when the answer is false.
bool LogTraceTraits::rowBackground(const LogTraceInfoConfig& record, int column, wxColour& background)
{
    if (!record.isLane && column != kName)
        return false;
    const wxColour toward = ulvo::gui::wx::contrastingTextColour(background);
    background = wxColour(
        laneTreeShade(background.Red(), toward.Red()), laneTreeShade(background.Green(), toward.Green()),
        laneTreeShade(background.Blue(), toward.Blue()), laneTreeShade(background.Alpha(), toward.Alpha()));
    return true;
}

bool LogTraceTraits::drawCell(ulvo::gui::wx::GridCellRenderInfo& info, const LogTraceNode& node,
                              ulvo::gui::wx::IGridCellRenderer& renderer) const
{
    const LogTraceInfoConfig& record = node.value;
    // Both states of the flag are drawn here; the test is for the presence of a value, not for
    // true.
    if (const std::optional<bool> flag = cellFlag(record, info.column))
    {
        ulvo::gui::wx::DrawCheckBoxCell(*flag, info, renderer);
        return true;
    }
    // The swatch needs the view's palette and applies to trace rows only; other cells go back to
    // the caller.
    if (info.column != kColour || record.isLane || m_view == nullptr)
        return false;
    renderer.prepare(info);
    renderer.drawParts(info, ulvo::gui::wx::kCellPartBackground);
    // Inset by three pixels on each side so the background drawn just before frames the swatch: a
    // 40 by 20 cell gets a 34 by 14 one.
    wxRect swatch = info.cellRect;
    swatch.Deflate(3, 3);
    info.dc.SetPen(*wxBLACK_PEN);
    info.dc.SetBrush(wxBrush(ulvo::gui::wx::toWxColour(record.layerColour(m_view->palette(), 0).colour())));
    info.dc.DrawRectangle(swatch);
    return true;
}

// A lane answers yes even before it has traces; a trace row goes by its actual child count.
bool LogTraceConfigTree::mayHaveChildren(const ulvo::ModelIndex& index) const
{
    const LogTraceNode* node = nodeOf(index);
    return node != nullptr && (node->childCount() > 0 || node->value.isLane);
}

bool LogTraceConfigTree::roleValue(const ulvo::ModelIndex& index, int role, std::uint32_t& colour) const
{
    const LogTraceNode* node = nodeOf(index);
    if (node == nullptr || role != ulvo::RoleBackgroundColour)
        return false;
    wxColour background;
    // wxColour reads the top byte as alpha, so it is forced to opaque here; GetRGB drops it again
    // on the way out.
    background.SetRGBA(colour | 0xFF000000u);
    if (!LogTraceTraits::rowBackground(node->value, index.column(), background))
        return false;
    colour = background.GetRGB();
    return true;
}

// Sets just the lane pointer. fillLaneConfiguration has the lane write its settings into the row
// afterwards.
LogTraceNode* LogTraceConfigTree::appendLaneRow(LogLane* lane)
{
    LogTraceInfoConfig record;
    record.lanePtr = lane;
    return append(record);
}

LogTraceNode* LogTraceConfigTree::appendToTree(const LogTraceInfoConfig& record, LogTraceNode* laneRow)
{
    // If the record's pointer is null or not a LogLane, the cast gives null and the new lane row
    // names no lane.
    if (laneRow == nullptr)
        laneRow = appendLaneRow(dynamic_cast<LogLane*>(record.lanePtr.get()));
    return append(record, laneRow);
}

void LogTraceConfigTree::fillLaneConfiguration(const LogViewImpl& view)
{
    // Rows are appended below, so without this a second fill would list each lane twice.
    clear();
    for (std::size_t i = 0; i < view.laneCount(); ++i)
    {
        LogLane* lane = view.lane(i);
        LogTraceNode* row = appendLaneRow(lane);
        lane->getSettings(row->value);
        for (std::size_t t = 0; t < lane->traceCount(); ++t)
            appendToTree(lane->trace(t)->info(), row);
    }
}

std::vector<LaneConfig> LogTraceConfigTree::laneConfiguration() const
{
    std::vector<LaneConfig> configuration;
    configuration.reserve(root().children().size());
    for (const auto& laneRow : root().children())
    {
        LaneConfig& entry = configuration.emplace_back();
        entry.lane = laneRow->value;
        entry.laneObject = dynamic_cast<LogLane*>(laneRow->value.lanePtr.get());
        entry.traces.reserve(laneRow->children().size());
        for (const auto& traceRow : laneRow->children())
        {
            // The flag is forced rather than copied: standing under a lane row makes the entry a
            // trace, whatever its record says.
            LogTraceInfo& trace = entry.traces.emplace_back(traceRow->value);
            trace.isLane = false;
        }
    }
    return configuration;
}

void LogTraceConfigTree::applyLaneConfiguration(LogViewImpl& view)
{
    // The view must take the configuration before any pointer is read back, since the rows are to
    // name the lanes and traces that exist afterwards.
    view.applyLaneConfiguration(laneConfiguration());
    const auto& lanes = root().children();
    // Both counts bound the loop. With three lane rows and two lanes in the view, the third row
    // keeps the pointers it had.
    for (std::size_t i = 0; i < lanes.size() && i < view.laneCount(); ++i)
    {
        LogLane* lane = view.lane(i);
        lanes[i]->value.lanePtr = lane;
        const auto& traces = lanes[i]->children();
        for (std::size_t t = 0; t < traces.size() && t < lane->traceCount(); ++t)
        {
            traces[t]->value.lanePtr = lane;
            traces[t]->value.tracePtr = lane->trace(t);
        }
    }
}

// Compares identity and order, not settings: an edited height still matches, while two swapped
// lanes do not. Equal counts are established before indexing, which keeps each lookup in range.
bool LogTraceConfigTree::matchesView(const LogViewImpl& view) const
{
    const auto& lanes = root().children();
    if (lanes.size() != view.laneCount())
        return false;
    for (std::size_t i = 0; i < lanes.size(); ++i)
    {
        const LogLane* lane = view.lane(i);
        const auto& traces = lanes[i]->children();
        if (lanes[i]->value.lanePtr.get() != lane || traces.size() != lane->traceCount())
            return false;
        for (std::size_t t = 0; t < traces.size(); ++t)
        {
            if (traces[t]->value.tracePtr.get() != lane->trace(t))
                return false;
        }
    }
    return true;
}

// Pairs by position without looking at the pointers, so the rows should already match the view.
// Each trace record is replaced whole, and edits not yet applied are lost.
void LogTraceConfigTree::refreshFromView(const LogViewImpl& view)
{
    const auto& lanes = root().children();
    for (std::size_t i = 0; i < lanes.size() && i < view.laneCount(); ++i)
    {
        const LogLane* lane = view.lane(i);
        lane->getSettings(lanes[i]->value);
        const auto& traces = lanes[i]->children();
        for (std::size_t t = 0; t < traces.size() && t < lane->traceCount(); ++t)
            traces[t]->value = lane->trace(t)->info();
    }
}

void LogTraceConfigTree::refreshLaneAutoRange(LogTraceNode& lane, ChannelsModel* channels)
{
    bool first = true;
    for (const auto& traceRow : lane.children())
    {
        LogTraceInfoConfig& trace = traceRow->value;
        trace.refreshAutoRange(channels);
        // The first trace overwrites the lane's old range, which lets the range shrink as well as
        // grow. Traces of 10 to 50 and -5 to 30 give -5 to 50, even if the lane held 0 to 100
        // before.
        lane.value.autoMinimum = first ? trace.minimum : std::min(lane.value.autoMinimum, trace.minimum);
        lane.value.autoMaximum = first ? trace.maximum : std::max(lane.value.autoMaximum, trace.maximum);
        first = false;
    }
}

// Going up one step is enough because traces hang directly below lanes; a deeper tree would need a
// loop.
LogTraceNode* LogTraceConfigTree::laneOf(LogTraceNode* row) const
{
    if (row == nullptr)
        return nullptr;
    return row->parentNode() == &root() ? row : row->parentNode();
}

} // namespace ryn
