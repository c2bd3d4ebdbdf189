#pragma once
// The lanes and traces of a log view as a tree of settings records: lanes at the top, their traces
// below in drawing order. The traits give the tree's seventeen columns, their texts, check boxes,
// colour swatch and row shading; the tree fills itself from a view and hands itself back to one.
#include "tracegraph_logviewimpl.h"

#include "ulvo_ttreemodel.h"

#include <optional>
#include <vector>

class wxColour;

namespace ulvo::gui::wx
{
class IGridCellRenderer;
struct GridCellRenderInfo;
} // namespace ulvo::gui::wx

namespace ryn
{

using LogTraceNode = ulvo::TTreeModelValueNode<LogTraceInfoConfig>;

class LogTraceTraits
{
public:
    enum Column : int
    {
        kName,
        kMultiAxis,
        kAutoRange,
        kMin,
        kMax,
        kChartLines,
        kDrawAxis,
        kAxisColumn,
        kHeight,
        kOffset,
        kLimits,
        kLimitBounds,
        kColourOverride,
        kColour,
        kLegend,
        kLayer,
        kDelta,
        kColumnCount,
    };

    explicit LogTraceTraits(LogViewImpl* view) : m_view(view) {}

    LogViewImpl* view() const { return m_view; }
    int columnCount() const { return kColumnCount; }
    ulvo::String columnTitle(int column) const;
    // Empty throughout while the view has no log context.
    ulvo::String cellText(const LogTraceNode& node, const ulvo::ModelIndex& index) const;
    // The flag a check box column shows on this kind of row; none on the other kind.
    static std::optional<bool> cellFlag(const LogTraceInfoConfig& record, int column);
    // The background moved a tenth of the way toward its contrasting text colour; lane rows in
    // every column, trace rows in the name column only.
    static bool rowBackground(const LogTraceInfoConfig& record, int column, wxColour& background);
    // Check boxes and the swatch; false leaves the cell to the plain drawing.
    bool drawCell(ulvo::gui::wx::GridCellRenderInfo& info, const LogTraceNode& node,
                  ulvo::gui::wx::IGridCellRenderer& renderer) const;

private:
    LogViewImpl* m_view;
};

class LogTraceConfigTree : public ulvo::ModelTreeTemplate<LogTraceInfoConfig, LogTraceTraits>
{
public:
    explicit LogTraceConfigTree(LogViewImpl* view) : ModelTreeTemplate(view) {}

    bool mayHaveChildren(const ulvo::ModelIndex& index) const override;
    bool roleValue(const ulvo::ModelIndex& index, int role, std::uint32_t& colour) const override;

    // A top-level row with the default record naming the lane.
    LogTraceNode* appendLaneRow(LogLane* lane);
    // The record as last trace of the lane row; without one a lane row for its lane comes first.
    LogTraceNode* appendToTree(const LogTraceInfoConfig& record, LogTraceNode* laneRow);
    void fillLaneConfiguration(const LogViewImpl& view);
    // The rows as the engine's lane records, in tree order.
    std::vector<LaneConfig> laneConfiguration() const;
    // Rebuilds the view's lanes from the rows; the rows then name the lanes and traces made, so
    // the next apply reuses them.
    void applyLaneConfiguration(LogViewImpl& view);
    // Whether the rows name the view's lanes and traces one for one.
    bool matchesView(const LogViewImpl& view) const;
    // The lanes' settings and the traces' records into the rows that name them.
    void refreshFromView(const LogViewImpl& view);
    // Each trace's automatic range from the channel list; the lane's is their union, kept while
    // the lane has no traces.
    static void refreshLaneAutoRange(LogTraceNode& lane, ChannelsModel* channels);
    // The lane row of a row: itself, or its parent.
    LogTraceNode* laneOf(LogTraceNode* row) const;
};

} // namespace ryn
