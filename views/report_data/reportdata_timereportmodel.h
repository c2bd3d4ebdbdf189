#pragma once
// The time report: for the laps of the main layer's log, the time of every split or track
// segment, a composite-fastest and a rolling-fastest column and a total row, presented to a grid
// as an item model (optionally with rows and columns swapped). Changes of the project and of the
// settings only schedule one deferred rebuild, which recomputes the whole table. GUI thread only.
#include "reportdata_enums.h"

#include "log_events.h"
#include "log_laps.h"
#include "log_layers.h"
#include "log_modelevents.h"

#include "ulvo_eventhandlers.h"
#include "ulvo_model.h"
#include "ulvo_refcount.h"
#include "ulvo_signal.h"
#include "ulvo_smartcolour.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ryn
{
class LogContext;
class LogFile;
} // namespace ryn

enum class TimeReportColumnKind : std::int32_t
{
    Lap = 0,
    CompositeFastest = 1,
    RollingFastest = 2,
};

struct TimeReportColumn
{
    TimeReportColumnKind kind = TimeReportColumnKind::Lap;
    // In the log's lap table; -1 for the two fastest columns.
    std::int32_t lapIndex = -1;
};

struct TimeReportCell
{
    std::int64_t time = 0;
    bool valid = false;
    bool fastest = false;
    bool inRolling = false;
    // Start never after end.
    ryn::TimeRange timeRange{0, 0};
    ryn::TimeRange groupRange{0, 0};
    ryn::TimeRange layerRange{0, 0};
};

struct TimeReportRow
{
    ulvo::String title;
    std::vector<TimeReportCell> cells;
};

class TimeReportModel;

// Builds the rows of one kind of report.
class TimeReportHandler
{
public:
    virtual ~TimeReportHandler() = default;
    virtual void attach(TimeReportModel& model) = 0;
    // Without the total row.
    virtual int rowCount() const = 0;
    virtual void rowName(int row, ulvo::String& title) const = 0;
    virtual void cellTime(int row, const ryn::LapRecord& lap, TimeReportCell& cell) const = 0;
};

class TimeReportModel : public ulvo::Model,
                        public ulvo::gui::wx::IColourObserver,
                        public ulvo::EventHandler<ryn::events::LayersChanged>,
                        public ulvo::EventHandler<ryn::events::TrackChanged>,
                        public ulvo::EventHandler<ryn::events::MarkersChanged>,
                        public ulvo::EventHandler<ryn::events::LapDataChanged>
{
public:
    TimeReportModel();
    ~TimeReportModel() override;
    TimeReportModel(const TimeReportModel&) = delete;
    TimeReportModel& operator=(const TimeReportModel&) = delete;

    // ulvo::Model
    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String rowHeaderText(int row,
                               const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String columnHeaderText(int column,
                                  const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    bool roleValue(const ulvo::ModelIndex& index, int role, std::uint32_t& colour) const override;

    void onColourChanged(ulvo::gui::wx::IColourSource* source) override;
    void handleEvent(const ryn::events::LayersChanged& event) override;
    void handleEvent(const ryn::events::TrackChanged& event) override;
    void handleEvent(const ryn::events::MarkersChanged& event) override;
    void handleEvent(const ryn::events::LapDataChanged& event) override;

    // Moves the event handlers to the new context (may be null) and schedules a rebuild.
    void setContext(ryn::LogContext* context);
    ryn::LogContext* context() const { return m_context; }

    // A changed value schedules a rebuild and marks the project modified.
    TimeReportType reportType() const { return m_reportType; }
    void setReportType(TimeReportType type);
    bool showInAndOutLaps() const { return m_showInAndOutLaps; }
    void setShowInAndOutLaps(bool on);
    bool showCompositeFastest() const { return m_showCompositeFastest; }
    void setShowCompositeFastest(bool on);
    bool showRollingFastest() const { return m_showRollingFastest; }
    void setShowRollingFastest(bool on);
    bool swapXY() const { return m_swapXY; }
    void setSwapXY(bool on);

    void scheduleRebuild();
    bool isRebuildScheduled() const { return m_rebuildScheduled; }
    // Columns, rows, the rolling run and the totals from scratch, then the reset notification.
    void rebuild();

    ryn::LogFile* mainLogFile() const;
    // The main log's last lap index; -1 without a main log.
    int lastLapIndex() const;
    // The lap table of the rebuild under way.
    const ryn::LogDataLapInfo* lapTable() const { return m_laps.get(); }

    const std::vector<TimeReportColumn>& columns() const { return m_columns; }
    const std::vector<TimeReportRow>& rows() const { return m_rows; }
    // Internal row and column of a grid index, after the swap.
    const TimeReportRow* rowAt(const ulvo::ModelIndex& index) const;
    const TimeReportCell* cellAt(const ulvo::ModelIndex& index) const;
    ulvo::String rowTitle(int row) const;
    ulvo::String columnTitle(int column) const;
    ulvo::String cellText(const ulvo::ModelIndex& index) const;
    std::optional<ulvo::gui::wx::Colour> backgroundColour(const ulvo::ModelIndex& index) const;

    const ulvo::gui::wx::SmartColour& fastestColour() const { return m_fastestColour; }
    const ulvo::gui::wx::SmartColour& rollingFastestColour() const { return m_rollingFastestColour; }
    const ulvo::gui::wx::SmartColour& totalColour() const { return m_totalColour; }

    // Emitted at the end of every rebuild, for tests and benchmarks.
    ulvo::Signal0 rebuilt;

private:
    template<class T>
    void change(T& field, T value);
    void connectContext();
    void disconnectContext();
    void buildColumns();
    void buildRows();
    void computeRollingFastest();
    void computeTotals();
    int internalRow(const ulvo::ModelIndex& index) const;
    int internalColumn(const ulvo::ModelIndex& index) const;

    std::vector<TimeReportColumn> m_columns;
    std::vector<TimeReportRow> m_rows;
    TimeReportType m_reportType = TimeReportSegmentTimes;
    bool m_showCompositeFastest = true;
    bool m_showRollingFastest = true;
    bool m_showInAndOutLaps = false;
    bool m_swapXY = false;
    bool m_rebuildScheduled = false;
    ryn::LogContext* m_context = nullptr;
    ulvo::RCPtr<ryn::LogDataLapInfo> m_laps;
    ulvo::gui::wx::SmartColour m_fastestColour;
    ulvo::gui::wx::SmartColour m_rollingFastestColour;
    ulvo::gui::wx::SmartColour m_totalColour;
    ulvo::Signal0 m_rebuildSignal;
};

// Rows are the splits of the laps: "Split 1" .. as many as the lap with the most splits has.
class TimeReportHandler_SplitTimes : public TimeReportHandler
{
public:
    void attach(TimeReportModel& model) override;
    int rowCount() const override;
    void rowName(int row, ulvo::String& title) const override;
    void cellTime(int row, const ryn::LapRecord& lap, TimeReportCell& cell) const override;

private:
    TimeReportModel* m_model = nullptr;
};

// Rows are the track's segments: all of them, the turns or the straights by the report type.
class TimeReportHandler_SegmentTimes : public TimeReportHandler
{
public:
    void attach(TimeReportModel& model) override;
    int rowCount() const override;
    void rowName(int row, ulvo::String& title) const override;
    void cellTime(int row, const ryn::LapRecord& lap, TimeReportCell& cell) const override;

private:
    TimeReportModel* m_model = nullptr;
    std::vector<ulvo::String> m_names;
    std::size_t m_segmentCount = 0;
    std::vector<std::int32_t> m_rowMap;
};

// Rows of a report cell: a lap's range, ordered.
ryn::TimeRange orderedRange(std::int64_t a, std::int64_t b);
// Red in the lowest byte, then green, blue and alpha.
std::uint32_t reportColourWord(const ulvo::gui::wx::Colour& colour);
// Parsed from the preference key, then following it.
void bindReportColour(ulvo::gui::wx::SmartColour& colour, const wchar_t* key);
