#pragma once
// The channel report's table model: its options and channel list, the project events that
// schedule a recalculation, the requests handed to its worker, and the result laid out as a grid
// whose rows and columns are nested header levels (layer, group, segment, statistic, channel).
// It decides each cell's text and its minimum, maximum and alarm colours, and archives its
// configuration. GUI thread only.
#include "reportdata_channelreportthread.h"

#include "log_channel.h"
#include "log_channellimit.h"
#include "log_contextevents.h"
#include "log_events.h"
#include "log_layers.h"
#include "log_modelevents.h"
#include "log_ranges.h"

#include "ulvo_eventhandlers.h"
#include "ulvo_model.h"
#include "ulvo_modelgroupedgridaxis.h"
#include "ulvo_smartcolour.h"

#include <limits>
#include <memory>
#include <optional>

namespace ryn
{
class LogContext;
}

namespace ulvo
{
class Archive;
}

// The position of one grid row or column; -1 where the level is not on this axis.
struct ChannelReportLeaf
{
    std::int32_t channel = -1;
    std::int32_t layer = -1;
    std::int32_t statistic = -1;
    std::int32_t group = -1;
    ulvo::String groupName;
    std::int32_t row = -1;
    ulvo::String rowName;
};

struct ChannelReportGridCell
{
    enum Flag : std::uint32_t
    {
        HasValue = 1,
        ReportMin = 2,
        ReportMax = 4,
        ColumnMin = 8,
        ColumnMax = 16,
        RowMin = 32,
        RowMax = 64,
    };

    ulvo::String text;
    std::uint32_t flags = 0;
    // 0 none, 1 below the lower limit, 2 above the upper one.
    std::int32_t alarm = 0;
    ryn::TimeRange rowRange{0, 0};
    ryn::TimeRange layerRange{0, 0};
    ryn::TimeRange groupRange{0, 0};
    std::int64_t timePoint = std::numeric_limits<std::int64_t>::max();
    const ChannelReportCell* source = nullptr;
    std::int32_t statistic = -1;
};

class ChannelReportModel : public ulvo::Model,
                           public ulvo::gui::wx::IColourObserver,
                           public ulvo::EventHandler<ryn::events::LayersChanged>,
                           public ulvo::EventHandler<ryn::events::TrackChanged>,
                           public ulvo::EventHandler<ryn::events::MarkersChanged>,
                           public ulvo::EventHandler<ryn::events::LapDataChanged>,
                           public ulvo::EventHandler<ryn::events::SelectionTime>,
                           public ulvo::EventHandler<ryn::events::LayerSelectionCorrelatedAll>,
                           public ulvo::EventHandler<ryn::events::LogClosed>,
                           public ulvo::EventHandler<ryn::events::ChannelPropertiesChanged>,
                           public ulvo::EventHandler<ryn::events::AlarmsChanged>,
                           public ulvo::EventHandler<ryn::events::OffsetsChanged>,
                           public ulvo::EventHandler<ryn::events::ChannelChanged>
{
public:
    // Statistics 0 to 6 and 10: what a dropped channel shows first.
    static constexpr std::uint32_t kDefaultMask = 0x47F;

    ChannelReportModel();
    ~ChannelReportModel() override;
    ChannelReportModel(const ChannelReportModel&) = delete;
    ChannelReportModel& operator=(const ChannelReportModel&) = delete;

    // ulvo::Model
    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    bool roleValue(const ulvo::ModelIndex& index, int role, std::uint32_t& colour) const override;

    void onColourChanged(ulvo::gui::wx::IColourSource* source) override;
    void handleEvent(const ryn::events::LayersChanged& event) override;
    void handleEvent(const ryn::events::TrackChanged& event) override;
    void handleEvent(const ryn::events::MarkersChanged& event) override;
    void handleEvent(const ryn::events::LapDataChanged& event) override;
    void handleEvent(const ryn::events::SelectionTime& event) override;
    void handleEvent(const ryn::events::LayerSelectionCorrelatedAll& event) override;
    void handleEvent(const ryn::events::LogClosed& event) override;
    void handleEvent(const ryn::events::ChannelPropertiesChanged& event) override;
    void handleEvent(const ryn::events::AlarmsChanged& event) override;
    void handleEvent(const ryn::events::OffsetsChanged& event) override;
    void handleEvent(const ryn::events::ChannelChanged& event) override;

    // A changed value marks the project modified and schedules an update.
    ReportTimeFilter timeFilter() const { return m_request.options.timeFilter; }
    void setTimeFilter(ReportTimeFilter filter);
    ChannelReportMinMaxMode minMaxMode() const { return m_request.options.minMaxMode; }
    void setMinMaxMode(ChannelReportMinMaxMode mode);
    bool showOverlays() const { return flag(ChannelReportOptions::ShowOverlays); }
    void setShowOverlays(bool on) { setFlag(ChannelReportOptions::ShowOverlays, on); }
    bool showLayerDelta() const { return flag(ChannelReportOptions::ShowLayerDelta); }
    void setShowLayerDelta(bool on) { setFlag(ChannelReportOptions::ShowLayerDelta, on); }
    bool showInAndOutLaps() const { return flag(ChannelReportOptions::ShowInAndOutLaps); }
    void setShowInAndOutLaps(bool on) { setFlag(ChannelReportOptions::ShowInAndOutLaps, on); }
    bool segmentsAsSubgroup() const { return flag(ChannelReportOptions::SegmentsAsSubgroup); }
    void setSegmentsAsSubgroup(bool on) { setFlag(ChannelReportOptions::SegmentsAsSubgroup, on); }
    bool statsAsSubgroup() const { return flag(ChannelReportOptions::StatsAsSubgroup); }
    void setStatsAsSubgroup(bool on) { setFlag(ChannelReportOptions::StatsAsSubgroup, on); }
    bool channelsAsColumns() const { return flag(ChannelReportOptions::ChannelsAsColumns); }
    void setChannelsAsColumns(bool on) { setFlag(ChannelReportOptions::ChannelsAsColumns, on); }
    const std::vector<ChannelReportAxisItem>& rowAxis() const { return m_request.options.rowAxis; }
    const std::vector<ChannelReportAxisItem>& columnAxis() const { return m_request.options.colAxis; }
    // Equal lists change nothing; others are stored normalised.
    void setAxes(std::vector<ChannelReportAxisItem> rows, std::vector<ChannelReportAxisItem> columns);
    const ChannelReportOptions& options() const { return m_request.options; }

    // Schedule an update without marking the project modified.
    const std::vector<ChannelReportChannel>& channels() const { return m_request.channels; }
    void setChannels(const std::vector<ChannelReportChannel>& channels);
    void renameChannel(const ulvo::String& oldName, const ulvo::String& newName);

    // Alarm colours; a change repaints without recalculating.
    bool showOutOfRangeLimits() const { return m_showAlarms; }
    void setShowOutOfRangeLimits(bool on);
    // Follows the view's visibility: an inactive model starts no calculation.
    bool isActive() const { return m_active; }
    void setActive(bool active);
    void setContext(ryn::LogContext* context);
    ryn::LogContext* context() const { return m_context; }

    // The "channels" and "options" children, or the least form's values when those are absent.
    void serialize(ulvo::Archive& archive);

    void scheduleUpdate();
    bool isUpdatePending() const { return m_updatePending; }
    // Builds the ranges and hands the request to the worker.
    void startUpdate();
    // The worker's result laid out again.
    void onResult();

    const ChannelReportGridCell* cellAt(const ulvo::ModelIndex& index) const;
    const ChannelReportRequest& request() const { return m_request; }
    const ChannelReportRequest& result() const { return m_result; }
    ulvo::ModelGroupedGridAxis& columnHeaderAxis() { return m_columnAxis; }
    ulvo::ModelGroupedGridAxis& rowHeaderAxis() { return m_rowAxis; }
    const std::vector<ChannelReportLeaf>& columnLeaves() const { return m_columnLeaves; }
    const std::vector<ChannelReportLeaf>& rowLeaves() const { return m_rowLeaves; }
    ChannelReportThread& worker() { return *m_worker; }
    std::uint32_t maskUnion() const { return m_maskUnion; }
    int channelDecimals(const ulvo::String& name) const;
    static bool holdsChannel(const std::vector<ChannelReportAxisItem>& axis);
    std::optional<ulvo::gui::wx::Colour> backgroundColour(const ulvo::ModelIndex& index) const;
    const ulvo::gui::wx::SmartColour& alarmLowerColour() const { return m_alarmLowerColour; }

    // Emitted after every layout of a result, for tests and benchmarks.
    ulvo::Signal0 laidOut;

private:
    friend class ChannelReportHeaderBuilder;

    bool flag(ChannelReportOptions::Flag which) const { return m_request.options.flag(which); }
    void setFlag(ChannelReportOptions::Flag which, bool on);
    void markModified();
    void onScheduledUpdate();
    void onSelectionEvent();

    // Ranges.
    void buildLayers();
    void collectSegments();
    void buildGroups(ChannelReportLayer& entry);
    void buildLapGroups(ChannelReportLayer& entry);
    void addSplitRows(const ryn::LapRecord& lap, ChannelReportGroup& group);
    void addSegmentRows(const ryn::LapRecord& lap, ChannelReportGroup& group);
    std::vector<ulvo::String> trackSegmentNames() const;

    // Layout.
    void buildGrid();
    void markGridExtremes();
    // What the cells of one channel in one layer entry are formatted with.
    struct CellFormat
    {
        ulvo::String channel;
        int decimals = 2;
        ryn::LogChannelInfoPtr info;
        ryn::ChannelLimits alarms;
    };
    CellFormat cellFormat(const ChannelReportLayer& entry, const ulvo::String& channelName) const;
    void formatCell(ChannelReportGridCell& out, int statistic, const ChannelReportCell& cell,
                    const CellFormat& format) const;

    ChannelReportRequest m_request;
    ChannelReportRequest m_result;
    std::unique_ptr<ChannelReportThread> m_worker;
    std::vector<std::vector<ChannelReportGridCell>> m_grid;
    ulvo::ModelGroupedGridAxis m_columnAxis{true};
    ulvo::ModelGroupedGridAxis m_rowAxis{false};
    std::vector<ChannelReportLeaf> m_columnLeaves;
    std::vector<ChannelReportLeaf> m_rowLeaves;
    std::uint32_t m_maskUnion = 0xFFFFFFFFu;
    int m_largestStatCount = 0;
    int m_statTotal = 0;
    std::vector<std::int32_t> m_segments;
    ulvo::gui::wx::SmartColour m_minColour;
    ulvo::gui::wx::SmartColour m_maxColour;
    ulvo::gui::wx::SmartColour m_alarmLowerColour;
    ulvo::gui::wx::SmartColour m_alarmUpperColour;
    bool m_showAlarms = true;
    bool m_active = true;
    bool m_updatePending = false;
    ulvo::Signal0 m_updateSignal;
    ryn::TRange<ryn::TimeValue> m_lastSelection{};
    ryn::LogContext* m_context = nullptr;
};
