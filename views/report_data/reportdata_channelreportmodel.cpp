/*
 * Keeps the channel report table up to date and answers the view's questions about its cells.
 * Changed options, channels, log events and a new context end in scheduleUpdate(), which raises
 * one pending flag and posts a signal, so a burst of changes costs one pass. That pass runs
 * startUpdate(), which hands a request to the worker thread, and the worker's completed signal
 * leads back to onResult(). Colour changes and the alarm switch skip this path and only reset the
 * view. Text and extreme flags come from the laid out grid, while the choice of which extremes to
 * colour comes from the current options.
 */
#include "reportdata_channelreportmodel.h"

#include "reportdata_timereportmodel.h"

#include "log_channelsmodel.h"
#include "log_file.h"
#include "log_logcontext.h"

#include "ulvo_guiqueue.h"

ChannelReportModel::ChannelReportModel() : m_worker(std::make_unique<ChannelReportThread>())
{
    // The default axes get the same normalising as those stored by setAxes(), so the request holds
    // normalised axes from the start.
    m_request.options.normaliseAxes();
    bindReportColour(m_minColour, L"Preferences/ReportMin");
    bindReportColour(m_maxColour, L"Preferences/ReportMax");
    bindReportColour(m_alarmLowerColour, L"Preferences/ReportAlarmLower");
    bindReportColour(m_alarmUpperColour, L"Preferences/ReportAlarmUpper");
    for (ulvo::gui::wx::SmartColour* colour :
         {&m_minColour, &m_maxColour, &m_alarmLowerColour, &m_alarmUpperColour})
        colour->addObserver(this);
    m_worker->completed.connect(this, [this] { onResult(); });
    m_updateSignal.connect(this, [this] { onScheduledUpdate(); });
}

ChannelReportModel::~ChannelReportModel()
{
    // The link is cut first: a calculation that ends during the stop can still post completed, and
    // that must not reach onResult() on a model being destroyed.
    m_worker->completed.disconnectReceiver(this);
    m_worker->requestStop();
    // Joining comes before any member is destroyed, so the thread has ended by the time m_worker
    // is released.
    m_worker->joinAndRelease();
    for (ulvo::gui::wx::SmartColour* colour :
         {&m_minColour, &m_maxColour, &m_alarmLowerColour, &m_alarmUpperColour})
        colour->removeObserver(this);
    if (m_context)
        m_context->removeHandler(this);
}

void ChannelReportModel::markModified()
{
    if (m_context)
        m_context->notifyChanged();
}

// Setting the current value returns early, so a control that writes back what it shows neither
// marks the project modified nor costs a calculation. The other option setters follow the same
// pattern.
void ChannelReportModel::setTimeFilter(ReportTimeFilter filter)
{
    if (m_request.options.timeFilter == filter)
        return;
    m_request.options.timeFilter = filter;
    markModified();
    scheduleUpdate();
}

void ChannelReportModel::setMinMaxMode(ChannelReportMinMaxMode mode)
{
    if (m_request.options.minMaxMode == mode)
        return;
    m_request.options.minMaxMode = mode;
    markModified();
    scheduleUpdate();
}

void ChannelReportModel::setFlag(ChannelReportOptions::Flag which, bool on)
{
    if (m_request.options.flag(which) == on)
        return;
    m_request.options.setFlag(which, on);
    markModified();
    scheduleUpdate();
}

// The incoming lists are compared as given, before normalising. Lists that differ from the stored
// ones only in what normaliseAxes() would settle therefore still count as a change.
void ChannelReportModel::setAxes(std::vector<ChannelReportAxisItem> rows,
                                 std::vector<ChannelReportAxisItem> columns)
{
    if (sameAxes(rows, m_request.options.rowAxis) && sameAxes(columns, m_request.options.colAxis))
        return;
    m_request.options.rowAxis = std::move(rows);
    m_request.options.colAxis = std::move(columns);
    m_request.options.normaliseAxes();
    markModified();
    scheduleUpdate();
}

void ChannelReportModel::setChannels(const std::vector<ChannelReportChannel>& channels)
{
    // channels() returns a reference to this very vector, so a caller may pass it straight back.
    // The copy is then skipped, but the update is still scheduled.
    if (&channels != &m_request.channels)
        m_request.channels = channels;
    scheduleUpdate();
}

// Entries are renamed in place, which keeps their order, and duplicates of the old name all
// change. A name the report doesn't hold schedules nothing.
void ChannelReportModel::renameChannel(const ulvo::String& oldName, const ulvo::String& newName)
{
    bool any = false;
    for (ChannelReportChannel& channel : m_request.channels)
        if (channel.name == oldName)
        {
            channel.name = newName;
            any = true;
        }
    if (any)
        scheduleUpdate();
}

void ChannelReportModel::setShowOutOfRangeLimits(bool on)
{
    if (m_showAlarms == on)
        return;
    m_showAlarms = on;
    markModified();
    // backgroundColour() reads the flag on each call, so the view only has to ask again.
    reset();
}

void ChannelReportModel::setActive(bool active)
{
    // A pass that came due while the model was inactive left m_updatePending set, and
    // scheduleUpdate() posts nothing while it is set. The signal has to be posted again here or
    // the report would stay stale.
    if (active && !m_active && m_updatePending)
        ulvo::gui::wx::GuiThreadQueue::post(m_updateSignal);
    m_active = active;
}

// The handler leaves the old context before it joins the new one, so events from a replaced
// context no longer arrive. Null detaches the model; the scheduled pass then ends at once in
// startUpdate().
void ChannelReportModel::setContext(ryn::LogContext* context)
{
    if (m_context)
        m_context->removeHandler(this);
    m_context = context;
    if (m_context)
        m_context->addHandler(this);
    scheduleUpdate();
}

void ChannelReportModel::scheduleUpdate()
{
    if (m_updatePending)
        return;
    m_updatePending = true;
    ulvo::gui::wx::GuiThreadQueue::post(m_updateSignal);
}

void ChannelReportModel::onScheduledUpdate()
{
    // The pending flag is deliberately left set on this return, as it is what tells setActive()
    // that an update is owed.
    if (!m_active)
        return;
    startUpdate();
    // Cleared only after startUpdate(), so a scheduleUpdate() call made while the request is being
    // built adds no second pass.
    m_updatePending = false;
}

void ChannelReportModel::onColourChanged(ulvo::gui::wx::IColourSource*)
{
    reset();
}

void ChannelReportModel::handleEvent(const ryn::events::LayersChanged&)
{
    scheduleUpdate();
}

void ChannelReportModel::handleEvent(const ryn::events::TrackChanged&)
{
    scheduleUpdate();
}

void ChannelReportModel::handleEvent(const ryn::events::MarkersChanged&)
{
    scheduleUpdate();
}

void ChannelReportModel::handleEvent(const ryn::events::LapDataChanged&)
{
    scheduleUpdate();
}

void ChannelReportModel::handleEvent(const ryn::events::ChannelPropertiesChanged&)
{
    scheduleUpdate();
}

void ChannelReportModel::handleEvent(const ryn::events::AlarmsChanged&)
{
    scheduleUpdate();
}

void ChannelReportModel::handleEvent(const ryn::events::OffsetsChanged&)
{
    scheduleUpdate();
}

void ChannelReportModel::handleEvent(const ryn::events::ChannelChanged&)
{
    scheduleUpdate();
}

void ChannelReportModel::handleEvent(const ryn::events::SelectionTime&)
{
    onSelectionEvent();
}

void ChannelReportModel::handleEvent(const ryn::events::LayerSelectionCorrelatedAll&)
{
    onSelectionEvent();
}

void ChannelReportModel::onSelectionEvent()
{
    // A selection matters only when it supplies the report's time range; under the other filters a
    // moving selection costs nothing.
    if (m_request.options.timeFilter != ReportTimeSelection || !m_context)
        return;
    const ryn::TRange<ryn::TimeValue> selection = m_context->getLayerSelectionTime(0);
    // Two event types lead here, and startUpdate() records the range as well, so a repeated event
    // with an unchanged range stops at this point.
    if (selection == m_lastSelection)
        return;
    m_lastSelection = selection;
    scheduleUpdate();
}

void ChannelReportModel::handleEvent(const ryn::events::LogClosed& event)
{
    // This must come before anything else, because the worker may be reading the log that is
    // closing.
    m_worker->cancelAndWait();
    for (const ChannelReportLayer& entry : m_request.layers)
    {
        ryn::LogFile* file = entry.layer ? entry.layer->getLogFile() : nullptr;
        // An entry without a file counts as affected too. One match is enough, as the whole
        // request is rebuilt.
        if (file == nullptr || file == event.logFile)
        {
            scheduleUpdate();
            return;
        }
    }
}

int ChannelReportModel::channelDecimals(const ulvo::String& name) const
{
    if (!m_context || !m_context->getChannelsModel())
        return 2;
    return m_context->getChannelsModel()->decimalPlacesFor(ryn::ChannelName(name));
}

bool ChannelReportModel::holdsChannel(const std::vector<ChannelReportAxisItem>& axis)
{
    for (const ChannelReportAxisItem& item : axis)
        if (item.kind == AxisChannel)
            return true;
    return false;
}

// Gives null for negative positions and those past the end. The column is checked against its own
// row's length, so rows need not be equally long. The pointer leads into m_grid and must not be
// kept across a new layout.
const ChannelReportGridCell* ChannelReportModel::cellAt(const ulvo::ModelIndex& index) const
{
    const int row = index.row();
    const int column = index.column();
    if (row < 0 || column < 0 || row >= static_cast<int>(m_grid.size()))
        return nullptr;
    const auto& cells = m_grid[static_cast<std::size_t>(row)];
    if (column >= static_cast<int>(cells.size()))
        return nullptr;
    return &cells[static_cast<std::size_t>(column)];
}

ulvo::String ChannelReportModel::text(const ulvo::ModelIndex& index, int) const
{
    const ChannelReportGridCell* cell = cellAt(index);
    return cell ? cell->text : ulvo::String();
}

// The table is flat: only the invalid parent, the root, has rows, and a cell has no children.
int ChannelReportModel::rowCount(const ulvo::ModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rowLeaves.size());
}

int ChannelReportModel::columnCount(const ulvo::ModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columnLeaves.size());
}

// Alarms win over extremes: a cell with alarm 2 that is also the row maximum gets the upper alarm
// colour. With alarms hidden, the same cell falls through to its maximum colour.
std::optional<ulvo::gui::wx::Colour> ChannelReportModel::backgroundColour(const ulvo::ModelIndex& index) const
{
    const ChannelReportGridCell* cell = cellAt(index);
    if (!cell)
        return std::nullopt;
    if (m_showAlarms && cell->alarm == 1)
        return m_alarmLowerColour.colour();
    if (m_showAlarms && cell->alarm == 2)
        return m_alarmUpperColour.colour();
    std::uint32_t minFlag = 0;
    std::uint32_t maxFlag = 0;
    switch (m_request.options.minMaxMode)
    {
    case MinMaxStatistic:
        minFlag = ChannelReportGridCell::ReportMin;
        maxFlag = ChannelReportGridCell::ReportMax;
        break;
    case MinMaxRow:
        minFlag = ChannelReportGridCell::RowMin;
        maxFlag = ChannelReportGridCell::RowMax;
        break;
    case MinMaxColumn:
        minFlag = ChannelReportGridCell::ColumnMin;
        maxFlag = ChannelReportGridCell::ColumnMax;
        break;
    default:
        return std::nullopt;
    }
    // The minimum is tested first, so a cell that is both, such as the only value in its row,
    // takes the minimum colour.
    if (cell->flags & minFlag)
        return m_minColour.colour();
    if (cell->flags & maxFlag)
        return m_maxColour.colour();
    return std::nullopt;
}

// False means that the cell has no colour of its own, and the output argument is then left
// untouched.
bool ChannelReportModel::roleValue(const ulvo::ModelIndex& index, int role, std::uint32_t& colour) const
{
    if (role != ulvo::RoleBackgroundColour)
        return false;
    const std::optional<ulvo::gui::wx::Colour> background = backgroundColour(index);
    if (!background)
        return false;
    colour = reportColourWord(*background);
    return true;
}
