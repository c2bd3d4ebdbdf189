/*
 * Computes the time report's table and answers the grid from it. A rebuild takes the log's lap
 * table, derives the columns from it, lets a handler measure each row's time in each shown lap,
 * and then adds the rolling run and the totals, which read the finished lap cells. The grid's
 * queries compute no times: they translate the grid index through the swap and read m_rows and
 * m_columns. Those two keep the unswapped layout, with laps as columns, whatever the swap setting
 * is.
 */
#include "reportdata_timereportmodel.h"

#include "log_file.h"
#include "log_logcontext.h"
#include "log_track.h"
#include "log_valuetexts.h"

#include "ulvo_guiqueue.h"
#include "ulvo_stringarg.h"

#include <algorithm>

// Puts the smaller time first, so a section whose end lies before its start still gives a usable
// range: (50, 20) becomes 20 to 50.
ryn::TimeRange orderedRange(std::int64_t a, std::int64_t b)
{
    return {std::min(a, b), std::max(a, b)};
}

// Each part is widened to 32 bits before its shift. Red 255, green 128, blue 0 and alpha 255 give
// 0xFF0080FF.
std::uint32_t reportColourWord(const ulvo::gui::wx::Colour& colour)
{
    return std::uint32_t(colour.red) | std::uint32_t(colour.green) << 8 | std::uint32_t(colour.blue) << 16 |
           std::uint32_t(colour.alpha) << 24;
}

void bindReportColour(ulvo::gui::wx::SmartColour& colour, const wchar_t* key)
{
    // The parsed colour becomes the default before the reset, so the reset lands on this key's
    // colour and not on an earlier default.
    ulvo::gui::wx::SmartColour::parse(key, colour);
    colour.makeDefault();
    colour.resetToDefault();
}

TimeReportModel::TimeReportModel()
{
    bindReportColour(m_fastestColour, L"Preferences/ReportFastest");
    bindReportColour(m_rollingFastestColour, L"Preferences/ReportRollingFastest");
    bindReportColour(m_totalColour, L"Preferences/ReportTotal");
    // Observing starts after the colours are bound, so binding them does not call onColourChanged
    // on this model.
    for (ulvo::gui::wx::SmartColour* colour : {&m_fastestColour, &m_rollingFastestColour, &m_totalColour})
        colour->addObserver(this);
    m_rebuildSignal.connect(this, [this] { rebuild(); });
}

TimeReportModel::~TimeReportModel()
{
    for (ulvo::gui::wx::SmartColour* colour : {&m_fastestColour, &m_rollingFastestColour, &m_totalColour})
        colour->removeObserver(this);
    disconnectContext();
}

void TimeReportModel::connectContext()
{
    if (m_context)
        m_context->addHandler(this);
}

void TimeReportModel::disconnectContext()
{
    if (m_context)
        m_context->removeHandler(this);
}

void TimeReportModel::setContext(ryn::LogContext* context)
{
    // The handlers must leave the old context while m_context still points to it; assigning first
    // would leave them registered there. A null context is fine: the rebuild then empties the
    // table.
    disconnectContext();
    m_context = context;
    connectContext();
    scheduleRebuild();
}

// The flag folds a burst of changes into one posted rebuild: three setters called in a row post
// the signal once.
void TimeReportModel::scheduleRebuild()
{
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    ulvo::gui::wx::GuiThreadQueue::post(m_rebuildSignal);
}

// Common path of the setters. An equal value ends here, so writing the current setting again
// neither rebuilds nor marks the project as modified.
template<class T>
void TimeReportModel::change(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    scheduleRebuild();
    if (m_context)
        m_context->notifyChanged();
}

void TimeReportModel::setReportType(TimeReportType type)
{
    change(m_reportType, type);
}

void TimeReportModel::setShowInAndOutLaps(bool on)
{
    change(m_showInAndOutLaps, on);
}

void TimeReportModel::setShowCompositeFastest(bool on)
{
    change(m_showCompositeFastest, on);
}

void TimeReportModel::setShowRollingFastest(bool on)
{
    change(m_showRollingFastest, on);
}

void TimeReportModel::setSwapXY(bool on)
{
    change(m_swapXY, on);
}

void TimeReportModel::handleEvent(const ryn::events::LayersChanged&)
{
    scheduleRebuild();
}

void TimeReportModel::handleEvent(const ryn::events::TrackChanged&)
{
    scheduleRebuild();
}

void TimeReportModel::handleEvent(const ryn::events::MarkersChanged&)
{
    scheduleRebuild();
}

void TimeReportModel::handleEvent(const ryn::events::LapDataChanged&)
{
    scheduleRebuild();
}

// Cells store flags, not colours, and backgroundColour reads the colours on each query. A reset
// notification is enough and no time has to be computed again.
void TimeReportModel::onColourChanged(ulvo::gui::wx::IColourSource*)
{
    reset();
}

ryn::LogFile* TimeReportModel::mainLogFile() const
{
    return m_context ? m_context->getMainLogFile() : nullptr;
}

// A log without laps also gives -1, since 0 - 1 is computed as a signed value.
int TimeReportModel::lastLapIndex() const
{
    ryn::LogFile* main = mainLogFile();
    return main ? static_cast<int>(main->getLapCount()) - 1 : -1;
}

void TimeReportModel::rebuild()
{
    // Cleared before the work starts, so a change reported during the build posts another rebuild
    // instead of being swallowed by the flag.
    m_rebuildScheduled = false;
    ryn::LogFile* main = mainLogFile();
    // The reference keeps one lap table alive for the columns, the rows and the handlers. It can
    // be dropped after buildRows because the cells hold their own copies of the times.
    m_laps = main ? main->lapInfo() : ulvo::RCPtr<ryn::LogDataLapInfo>();
    // Columns come first: buildRows sizes every row by them and finds a cell's lap through its
    // column.
    buildColumns();
    buildRows();
    m_laps = nullptr;
    reset();
    rebuilt();
}

void TimeReportModel::buildColumns()
{
    // The removal is announced with the old count, so it has to come before the clear. The range
    // ends at size minus one, which is why an empty table is left out.
    if (!m_columns.empty())
        emitColumnsRemoved(ulvo::ModelIndex::invalid, 0, static_cast<int>(m_columns.size()) - 1);
    m_columns.clear();
    if (!m_laps)
        return;
    const int count = static_cast<int>(m_laps->laps.size());
    for (int i = 0; i < count; ++i)
    {
        const bool outOrIn = i == 0 || i == count - 1;
        // The end laps are dropped only when there are more than two laps, so a short log still
        // has columns. Five laps show indexes 1 to 3; two laps show both.
        if (!m_showInAndOutLaps && count > 2 && outOrIn)
            continue;
        m_columns.push_back({TimeReportColumnKind::Lap, i});
    }
    // The composite column has to follow the laps: buildRows walks the columns in order and needs
    // the row's minimum by the time it gets here.
    if (m_showCompositeFastest)
        m_columns.push_back({TimeReportColumnKind::CompositeFastest, -1});
    if (m_showRollingFastest)
        m_columns.push_back({TimeReportColumnKind::RollingFastest, -1});
    if (!m_columns.empty())
        emitColumnsInserted(ulvo::ModelIndex::invalid, 0, static_cast<int>(m_columns.size()) - 1);
}

void TimeReportModel::buildRows()
{
    if (!m_rows.empty())
        emitRowsRemoved(ulvo::ModelIndex::invalid, 0, static_cast<int>(m_rows.size()) - 1);
    m_rows.clear();
    if (!mainLogFile())
        return;
    std::unique_ptr<TimeReportHandler> handler;
    if (m_reportType == TimeReportSplitTimes)
        handler = std::make_unique<TimeReportHandler_SplitTimes>();
    else
        handler = std::make_unique<TimeReportHandler_SegmentTimes>();
    handler->attach(*this);
    const int bodyRows = handler->rowCount();
    // The extra last row holds the totals. The later passes rely on this and treat size minus one
    // as the number of body rows.
    m_rows.resize(static_cast<std::size_t>(bodyRows) + 1);
    for (TimeReportRow& row : m_rows)
        row.cells.assign(m_columns.size(), TimeReportCell());
    m_rows.back().title = ulvo::translate(L"Total");
    for (int r = 0; r < bodyRows; ++r)
    {
        TimeReportRow& row = m_rows[static_cast<std::size_t>(r)];
        handler->rowName(r, row.title);
        const TimeReportCell* minimum = nullptr;
        for (std::size_t c = 0; c < m_columns.size(); ++c)
        {
            TimeReportCell& cell = row.cells[c];
            cell.fastest = cell.inRolling = false;
            switch (m_columns[c].kind)
            {
            case TimeReportColumnKind::Lap:
                handler->cellTime(r, m_laps->laps[static_cast<std::size_t>(m_columns[c].lapIndex)], cell);
                // The strict comparison keeps the earliest lap on a tie. The pointer stays valid
                // because the row's cells are not resized during the loop. Hidden laps have no
                // column and so do not compete.
                if (cell.valid && (!minimum || cell.time < minimum->time))
                    minimum = &cell;
                break;
            case TimeReportColumnKind::CompositeFastest:
                if (minimum)
                {
                    // The whole cell is copied, so the composite cell also carries the time ranges
                    // of the lap that set the minimum.
                    cell = *minimum;
                    cell.valid = cell.fastest = true;
                    cell.inRolling = false;
                }
                else
                    cell.valid = false;
                break;
            case TimeReportColumnKind::RollingFastest:
                // A rolling run crosses rows, so these cells wait for computeRollingFastest, when
                // all lap times are known.
                cell.valid = false;
                break;
            }
        }
        if (!minimum)
            continue;
        const std::int64_t least = minimum->time;
        for (std::size_t c = 0; c < m_columns.size(); ++c)
        {
            TimeReportCell& cell = row.cells[c];
            // A second pass flags every lap that ties: times of 30, 28 and 28 mark both laps with
            // 28.
            if (m_columns[c].kind == TimeReportColumnKind::Lap && cell.valid && cell.time == least)
                cell.fastest = true;
        }
    }
    computeRollingFastest();
    computeTotals();
    emitRowsInserted(ulvo::ModelIndex::invalid, 0, static_cast<int>(m_rows.size()) - 1);
}

// Finds the fastest run of consecutive sections that covers each body row once but may start in
// any row and continue into the next lap. The lap cells are read as one long sequence, lap after
// lap, and a window of body cells slides over it with a running sum.
void TimeReportModel::computeRollingFastest()
{
    const std::size_t body = m_rows.empty() ? 0 : m_rows.size() - 1;
    if (body < 1)
        return;
    std::optional<std::size_t> rolling;
    std::optional<std::size_t> composite;
    std::vector<std::size_t> laps;
    for (std::size_t c = 0; c < m_columns.size(); ++c)
    {
        switch (m_columns[c].kind)
        {
        case TimeReportColumnKind::Lap:
            laps.push_back(c);
            break;
        case TimeReportColumnKind::CompositeFastest:
            composite = c;
            break;
        case TimeReportColumnKind::RollingFastest:
            rolling = c;
            break;
        }
    }
    if (!rolling || laps.empty())
        return;
    // Position k in the sequence is row k % body of lap column k / body. With 3 rows, k = 4 is row
    // 1 of the second shown lap. Neighbouring columns are successive laps, as only the first and
    // last can be hidden.
    const auto at = [&](std::size_t k) -> TimeReportCell& { return m_rows[k % body].cells[laps[k / body]]; };
    const std::size_t total = laps.size() * body;
    std::int64_t sum = 0;
    std::size_t invalid = 0;
    std::optional<std::size_t> winnerEnd;
    std::int64_t best = 0;
    for (std::size_t k = 0; k < total; ++k)
    {
        const TimeReportCell& entering = at(k);
        if (entering.valid)
            sum += entering.time;
        else
            ++invalid;
        // From here on one cell leaves for each that enters, which keeps the window at body cells.
        // With 3 rows, k = 3 drops position 0 and holds rows 1 and 2 of one lap and row 0 of the
        // next.
        if (k >= body)
        {
            const TimeReportCell& leaving = at(k - body);
            if (leaving.valid)
                sum -= leaving.time;
            else
                --invalid;
        }
        // A window counts only when it is full and has no cell without a time; the invalid counter
        // avoids scanning it again.
        if (k + 1 < body || invalid > 0)
            continue;
        // On equal sums the earliest run stays the winner.
        if (!winnerEnd || sum < best)
        {
            winnerEnd = k;
            best = sum;
        }
    }
    if (!winnerEnd)
        return;
    // The winner's end is at least body - 1, so the unsigned start cannot fall below zero.
    for (std::size_t k = *winnerEnd + 1 - body; k <= *winnerEnd; ++k)
    {
        const std::size_t r = k % body;
        TimeReportCell& source = at(k);
        TimeReportCell& target = m_rows[r].cells[*rolling];
        target.time = source.time;
        target.valid = source.time >= 0;
        target.timeRange = source.timeRange;
        target.groupRange = source.groupRange;
        target.layerRange = source.layerRange;
        target.inRolling = true;
        source.inRolling = true;
        // A rolling cell counts as fastest only by comparison with the composite cell of its row,
        // so it gets no such mark while that column is off.
        if (composite && m_rows[r].cells[*composite].valid && m_rows[r].cells[*composite].time == source.time)
            target.fastest = true;
    }
}

void TimeReportModel::computeTotals()
{
    if (m_rows.empty())
        return;
    const std::size_t body = m_rows.size() - 1;
    TimeReportRow& totals = m_rows.back();
    std::optional<std::int64_t> fastestLap;
    for (std::size_t c = 0; c < m_columns.size(); ++c)
    {
        std::int64_t sum = 0;
        bool any = false;
        for (std::size_t r = 0; r < body; ++r)
        {
            const TimeReportCell& cell = m_rows[r].cells[c];
            if (!cell.valid)
                continue;
            sum += cell.time;
            any = true;
        }
        TimeReportCell& total = totals.cells[c];
        // The flag tells a column without a single time from one whose times add up to zero.
        total.valid = any && sum >= 0;
        total.time = total.valid ? sum : 0;
        // Only laps set the mark to beat. The composite total joins the best times of different
        // laps and could undercut them all.
        if (total.valid && m_columns[c].kind == TimeReportColumnKind::Lap &&
            (!fastestLap || sum < *fastestLap))
            fastestLap = sum;
    }
    if (!fastestLap)
        return;
    // Any column that equals the best lap is marked. With lap totals 92 and 90, composite 88 and
    // rolling 90, the second lap and the rolling column are marked, the composite is not.
    for (TimeReportCell& total : totals.cells)
        if (total.valid && total.time == *fastestLap)
            total.fastest = true;
}

int TimeReportModel::internalRow(const ulvo::ModelIndex& index) const
{
    // The grid's rows are the table's columns while swapped, so row and column lookups must both
    // go through this pair of functions.
    return m_swapXY ? index.column() : index.row();
}

int TimeReportModel::internalColumn(const ulvo::ModelIndex& index) const
{
    return m_swapXY ? index.row() : index.column();
}

// The pointer leads into m_rows and is good only until the next rebuild.
const TimeReportRow* TimeReportModel::rowAt(const ulvo::ModelIndex& index) const
{
    const int row = internalRow(index);
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? &m_rows[static_cast<std::size_t>(row)]
                                                             : nullptr;
}

const TimeReportCell* TimeReportModel::cellAt(const ulvo::ModelIndex& index) const
{
    const TimeReportRow* row = rowAt(index);
    const int column = internalColumn(index);
    if (!row || column < 0 || column >= static_cast<int>(row->cells.size()))
        return nullptr;
    return &row->cells[static_cast<std::size_t>(column)];
}

ulvo::String TimeReportModel::rowTitle(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)].title
                                                             : ulvo::String();
}

ulvo::String TimeReportModel::columnTitle(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_columns.size()))
        return {};
    const TimeReportColumn& entry = m_columns[static_cast<std::size_t>(column)];
    switch (entry.kind)
    {
    case TimeReportColumnKind::CompositeFastest:
        return ulvo::translate(L"Composite Fastest");
    case TimeReportColumnKind::RollingFastest:
        return ulvo::translate(L"Rolling Fastest");
    case TimeReportColumnKind::Lap:
        // Tested first, so a log with a single lap titles it as the out lap. With five laps,
        // indexes 1 to 3 get numbers and index 4 is the in lap.
        if (entry.lapIndex == 0)
            return ulvo::translate(L"Out Lap");
        if (entry.lapIndex < lastLapIndex())
            return ulvo::String(ulvo::translate(L"Lap %1")).arg(entry.lapIndex).toString();
        return ulvo::translate(L"In Lap");
    }
    return {};
}

ulvo::String TimeReportModel::cellText(const ulvo::ModelIndex& index) const
{
    const TimeReportCell* cell = cellAt(index);
    if (!cell)
        return {};
    // A dash marks a cell that exists but has no time; an index outside the table gives an empty
    // text.
    if (!cell->valid)
        return L"-";
    return ryn::formatLogTime(ryn::TimeValue(cell->time), -1);
}

std::optional<ulvo::gui::wx::Colour> TimeReportModel::backgroundColour(const ulvo::ModelIndex& index) const
{
    const TimeReportCell* cell = cellAt(index);
    if (!cell)
        return std::nullopt;
    // The fastest mark is tested before the total row, so the best total shows the fastest colour.
    if (cell->fastest)
        return m_fastestColour.colour();
    if (internalRow(index) == static_cast<int>(m_rows.size()) - 1)
        return m_totalColour.colour();
    return std::nullopt;
}

ulvo::String TimeReportModel::text(const ulvo::ModelIndex& index, int) const
{
    return cellText(index);
}

int TimeReportModel::rowCount(const ulvo::ModelIndex& parent) const
{
    // The table is flat: a cell has no children, so only the invalid parent has rows.
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_swapXY ? m_columns.size() : m_rows.size());
}

ulvo::String TimeReportModel::rowHeaderText(int row, const ulvo::ModelIndex&) const
{
    return m_swapXY ? columnTitle(row) : rowTitle(row);
}

int TimeReportModel::columnCount(const ulvo::ModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_swapXY ? m_rows.size() : m_columns.size());
}

ulvo::String TimeReportModel::columnHeaderText(int column, const ulvo::ModelIndex&) const
{
    return m_swapXY ? rowTitle(column) : columnTitle(column);
}

bool TimeReportModel::roleValue(const ulvo::ModelIndex& index, int role, std::uint32_t& colour) const
{
    if (role != ulvo::RoleBackgroundColour)
        return false;
    const std::optional<ulvo::gui::wx::Colour> background = backgroundColour(index);
    if (!background)
        return false;
    colour = reportColourWord(*background);
    return true;
}

void TimeReportHandler_SplitTimes::attach(TimeReportModel& model)
{
    m_model = &model;
}

// A lap with n splits has n + 1 sections, the last one running to the lap's end. All laps of the
// log count here, even those whose columns are hidden.
int TimeReportHandler_SplitTimes::rowCount() const
{
    const ryn::LogDataLapInfo* laps = m_model ? m_model->lapTable() : nullptr;
    if (!laps)
        return 0;
    std::size_t most = 0;
    for (const ryn::LapRecord& lap : laps->laps)
        most = std::max(most, lap.splits.size() + 1);
    return static_cast<int>(most);
}

void TimeReportHandler_SplitTimes::rowName(int row, ulvo::String& title) const
{
    title = ulvo::String(ulvo::translate(L"Split %0")).arg(row + 1).toString();
}

// Measures section row of the lap. A lap from 0 to 100 with splits at 30 and 65 gives 30, 35 and
// 35 for rows 0 to 2; row 3 has no section and stays invalid.
void TimeReportHandler_SplitTimes::cellTime(int row, const ryn::LapRecord& lap, TimeReportCell& cell) const
{
    cell.valid = false;
    const std::size_t k = lap.splits.size();
    const std::size_t r = static_cast<std::size_t>(row);
    if (r > k)
        return;
    std::int64_t from = 0;
    std::int64_t to = 0;
    if (k == 0)
    {
        from = lap.start;
        to = lap.end;
    }
    else if (r == 0)
    {
        from = lap.start;
        to = lap.splits[0];
    }
    else if (r < k)
    {
        from = lap.splits[r - 1];
        to = lap.splits[r];
    }
    else
    {
        from = lap.splits[k - 1];
        to = lap.end;
    }
    cell.time = to - from;
    // Times that run backwards make the cell invalid, but its ranges are still filled in, ordered.
    cell.valid = cell.time >= 0;
    cell.timeRange = orderedRange(from, to);
    cell.groupRange = cell.layerRange = orderedRange(lap.start, lap.end);
}

// Has to run before the other methods, which read the lists built here. Without a context or a
// track both lists stay empty and the report has only its total row.
void TimeReportHandler_SegmentTimes::attach(TimeReportModel& model)
{
    m_model = &model;
    m_names.clear();
    m_rowMap.clear();
    std::vector<ryn::TrackSegment::Type> kinds;
    if (ryn::LogContext* context = model.context())
    {
        if (const ryn::TrackPtr track = context->getTrack())
        {
            for (const ryn::TrackSegment& segment : track->params.segments)
            {
                m_names.push_back(segment.name);
                kinds.push_back(segment.kind);
            }
        }
    }
    m_segmentCount = m_names.size();
    for (std::size_t i = 0; i < kinds.size(); ++i)
    {
        // Whatever is not a straight counts as a turn. For straight, turn, straight, turn, the
        // corners report maps its rows to segments 1 and 3.
        const bool turn = kinds[i] != ryn::TrackSegment::Straight;
        const TimeReportType type = model.reportType();
        if (type == TimeReportSegmentTimes || (type == TimeReportCorners && turn) ||
            (type == TimeReportStraights && !turn))
            m_rowMap.push_back(static_cast<std::int32_t>(i));
    }
}

int TimeReportHandler_SegmentTimes::rowCount() const
{
    return static_cast<int>(m_rowMap.size());
}

void TimeReportHandler_SegmentTimes::rowName(int row, ulvo::String& title) const
{
    title = m_names[static_cast<std::size_t>(m_rowMap[static_cast<std::size_t>(row)])];
}

void TimeReportHandler_SegmentTimes::cellTime(int row, const ryn::LapRecord& lap, TimeReportCell& cell) const
{
    cell.valid = false;
    const std::size_t s = static_cast<std::size_t>(m_rowMap[static_cast<std::size_t>(row)]);
    // Segment s starts at crossing s, so a segment without a crossing has no time, and crossings
    // beyond the segment count are ignored.
    const std::size_t m = std::min(m_segmentCount, lap.beaconCrossings.size());
    if (s >= m)
        return;
    const std::int64_t from = lap.beaconCrossings[s].time;
    // The last usable crossing runs to the lap's end. Crossings at 0, 20 and 45 in a lap ending at
    // 70 give 20, 25 and 25 for three segments.
    const std::int64_t to = s + 1 < m ? lap.beaconCrossings[s + 1].time : lap.end;
    cell.time = to - from;
    cell.valid = cell.time >= 0;
    cell.timeRange = orderedRange(from, to);
    cell.groupRange = cell.layerRange = orderedRange(lap.start, lap.end);
}
