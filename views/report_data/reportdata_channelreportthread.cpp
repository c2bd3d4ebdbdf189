/*
 * Calculates the report's statistics on a worker thread, always for the latest request. A request
 * moves through three copies: setRequest() stores it as pending, run() copies it to a working one
 * that calculate() fills without holding the mutex, and the finished copy becomes the result that
 * getResult() hands out. The mutex guards the pending and result copies, and a condition variable
 * wakes the worker. A new request raises flags that make the current calculation give up early. A
 * completed signal posted to the GUI queue announces a published result.
 */
#include "reportdata_channelreportthread.h"

#include "log_channelsamplereader.h"
#include "log_file.h"
#include "log_fileaccessexception.h"
#include "log_taskprogress.h"

#include "ulvo_guiqueue.h"
#include "ulvo_stringarg.h"

#include <optional>

namespace
{

ryn::LayerOffset offsetOf(const ChannelReportLayerReference& reference)
{
    return {reference.lapStart, reference.timeOffset, reference.distanceOffset};
}

bool loaded(const ChannelReportLayer& entry)
{
    ryn::LogFile* file = entry.layer ? entry.layer->getLogFile() : nullptr;
    return file != nullptr && file->isLoaded();
}

// The row that holds the extreme of one statistic, with the value.
struct ExtremeHolder
{
    const ChannelReportRow* row = nullptr;
    ulvocom::Var value;
};

} // namespace

ChannelReportThread::ChannelReportThread() = default;

ChannelReportThread::~ChannelReportThread()
{
    // Stopping and joining belong here, because run() uses the mutex, the condition variables and
    // the request copies, which are gone once this destructor has finished.
    requestStop();
    joinAndRelease();
}

// Requests are replaced, not queued: a pending one that hasn't been picked up is overwritten, and
// m_abort cuts a running calculation short. The first call starts the thread, which needs no wake
// since it finds m_isPending already set.
void ChannelReportThread::setRequest(const ChannelReportRequest& request)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending = request;
        m_isPending = true;
        m_abort = true;
    }
    if (isRunning())
        m_wake.notify_all();
    else
        start();
}

// Copies under the mutex, so the caller never sees a half written result. The layers are empty
// after cancelAndWait() until the next result is published.
void ChannelReportThread::getResult(ChannelReportRequest& out) const
{
    std::lock_guard lock(m_mutex);
    out = m_result;
}

// Drops the published layers, then blocks the caller until the calculation in progress has ended.
// With m_isPending set, calculate() leaves its loops and publishes nothing; m_abort also reaches
// into the statistics of a single row. The wait releases the mutex, which the worker needs to
// report that it is done.
void ChannelReportThread::cancelAndWait()
{
    std::unique_lock lock(m_mutex);
    m_result.layers.clear();
    m_isPending = true;
    m_abort = true;
    m_wake.notify_all();
    // A spurious wake must not end the wait while the worker still reads the closing log.
    m_finished.wait(lock, [this] { return !m_busy.load() || !isRunning(); });
}

void ChannelReportThread::onStopRequest()
{
    std::lock_guard lock(m_mutex);
    m_isPending = false;
    m_abort = true;
    m_wake.notify_all();
}

void ChannelReportThread::run()
{
    ulvo::Thread::setName(L"ChannelReport");
    while (isRunning())
    {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_isPending.load() || !isRunning(); });
            if (!isRunning())
                break;
            // Copying the request and changing the flags under one lock means that a request
            // arriving later raises them afresh and isn't lost. It also means that cancelAndWait()
            // can't find the worker idle once it has taken a request.
            m_working = m_pending;
            m_busy = true;
            m_isPending = false;
            m_abort = false;
        }
        try
        {
            calculate();
        }
        catch (const ryn::LogFileAccessException&)
        {
            // A log that can't be read costs only this calculation: nothing is published, waiters
            // are released, and the thread goes on to its next request.
            std::lock_guard lock(m_mutex);
            m_busy = false;
            m_finished.notify_all();
        }
    }
    std::lock_guard lock(m_mutex);
    // Waiters must be woken on the way out too, or a cancelAndWait() that began before the stop
    // could sleep on.
    m_busy = false;
    m_finished.notify_all();
}

void ChannelReportThread::calculate()
{
    ryn::TaskProgress progress(ulvo::translate(L"Channel Report"));
    progress.report(0, 1);
    const std::size_t channelCount = m_working.channels.size();
    // Cells are addressed by channel position, so cells[c] belongs to channels[c] in each row,
    // delta rows included.
    for (ChannelReportLayer& entry : m_working.layers)
        for (ChannelReportGroup& group : entry.groups)
            for (ChannelReportRow& row : group.rows)
                row.cells.resize(channelCount);

    ryn::LogChannelPtr distance;
    {
        std::lock_guard lock(m_mutex);
        if (m_working.mainLayer && m_working.mainLayer->getLogFile() &&
            m_working.mainLayer->getLogFile()->isLoaded())
            distance = m_working.mainLayer->getLogFile()->getDistanceChannel();
        m_working.mainLayer = nullptr;
    }
    m_mapper.setChannel(distance);

    std::uint64_t items = 0;
    for (const ChannelReportLayer& entry : m_working.layers)
        if (!entry.isDifference())
            for (const ChannelReportGroup& group : entry.groups)
                items += group.rows.size();
    // Progress counts one item per row and channel: two entries with three rows each and four
    // channels make 24. Delta entries aren't counted, and the minimum of 1 keeps the total from
    // being zero.
    items = std::max<std::uint64_t>(items * channelCount, 1);
    std::uint64_t item = 0;

    // A relaxed load is enough here because the flag only says when to give up; the request itself
    // is handed over under the mutex.
    const auto stopping = [this] { return m_isPending.load(std::memory_order_relaxed) || m_abort.load(); };
    ryn::ChannelSampleReader reader;
    for (std::size_t c = 0; c < channelCount && !m_isPending.load(); ++c)
    {
        for (ChannelReportLayer& entry : m_working.layers)
        {
            if (entry.isDifference())
            {
                // The two source entries must come before the delta entry in the list, since their
                // cells for this channel have to be filled by now. buildLayers() appends the delta
                // after both.
                const ChannelReportLayer& a = m_working.layers[static_cast<std::size_t>(entry.deltaA)];
                const ChannelReportLayer& b = m_working.layers[static_cast<std::size_t>(entry.deltaB)];
                for (std::size_t j = 0; j < entry.groups.size() && j < a.groups.size() && j < b.groups.size();
                     ++j)
                {
                    std::vector<ChannelReportRow>& rows = entry.groups[j].rows;
                    // The two layers can differ in their number of rows, so only positions that
                    // exist in all three entries are subtracted.
                    for (std::size_t i = 0;
                         i < rows.size() && i < a.groups[j].rows.size() && i < b.groups[j].rows.size(); ++i)
                    {
                        const ChannelReportCell& from = a.groups[j].rows[i].cells[c];
                        const ChannelReportCell& to = b.groups[j].rows[i].cells[c];
                        for (int k = 0; k < kChannelReportStatCount; ++k)
                            rows[i].cells[c].setStat(k, to.stat(k) - from.stat(k));
                        // A difference needs both sides; a channel found in only one of the logs
                        // leaves the delta cell marked as not present.
                        rows[i].cells[c].present = from.present && to.present;
                        rows[i].cells[c].sampled = from.sampled && to.sampled;
                    }
                    if (m_isPending.load())
                        break;
                }
            }
            else if (loaded(entry))
            {
                const ryn::LogChannelPtr channel =
                    entry.layer->getLogFile()->findChannel(m_working.channels[c].name);
                if (channel)
                {
                    reader = ryn::ChannelSampleReader(channel, 256);
                    // The header names the display units: every value is read in them.
                    reader.useDisplayUnits();
                    const ryn::LayerOffset offset = offsetOf(entry.reference);
                    for (ChannelReportGroup& group : entry.groups)
                    {
                        for (ChannelReportRow& row : group.rows)
                        {
                            const std::int64_t start = m_mapper.alignedTime(row.start, offset);
                            const std::int64_t end = m_mapper.alignedTime(row.end, offset);
                            ryn::SegmentStats& stats = row.cells[c].stats;
                            ryn::SegmentStats::compute(
                                stats, reader, start, end, &progress,
                                static_cast<std::uint32_t>(std::min<std::uint64_t>(item, UINT32_MAX)),
                                static_cast<std::uint32_t>(std::min<std::uint64_t>(items, UINT32_MAX)),
                                m_abort);
                            ryn::SegmentStats::computeDistances(stats, m_mapper, offset);
                            // The two flags differ: present says that the log has the channel,
                            // sampled that at least one sample fell within the row.
                            row.cells[c].present = true;
                            row.cells[c].sampled = stats.count > 0;
                            ++item;
                            if (stopping())
                                break;
                        }
                        if (stopping())
                            break;
                    }
                }
            }
            if (stopping())
                break;
        }
        // Tested before the extremes are marked, since a channel whose rows are only partly
        // calculated would give the wrong holders.
        if (stopping())
            break;
        markExtremes(c);
    }
    // The reader and the mapper let go of their channels before m_busy is cleared, so
    // cancelAndWait() doesn't return while they still hold them.
    reader = ryn::ChannelSampleReader();
    m_mapper.setChannel(nullptr);
    std::lock_guard lock(m_mutex);
    // A newer request or a cancel makes this result out of date, so it is dropped. Otherwise it is
    // stored before the signal is posted, so the receiver finds it in place.
    if (!m_isPending.load())
    {
        m_result = m_working;
        ulvo::gui::wx::GuiThreadQueue::post(completed);
    }
    m_busy = false;
    m_finished.notify_all();
}

// Finds, for one channel, the rows with the least and greatest value of each statistic across all
// entries but the deltas, then sets bit k in the masks of the rows that hold statistic k. Rows are
// recognised by address, so the row vectors must not change between the two passes.
void ChannelReportThread::markExtremes(std::size_t c)
{
    std::array<std::optional<ExtremeHolder>, kChannelReportStatCount> least;
    std::array<std::optional<ExtremeHolder>, kChannelReportStatCount> most;
    for (const ChannelReportLayer& entry : m_working.layers)
    {
        if (entry.isDifference())
            continue;
        for (const ChannelReportGroup& group : entry.groups)
            for (const ChannelReportRow& row : group.rows)
                for (int k = 0; k < kChannelReportStatCount; ++k)
                {
                    // A row without samples shows no value, so it holds no extreme either.
                    if (!row.cells[c].hasValue(k))
                        continue;
                    const ulvocom::Var value = row.cells[c].stat(k);
                    auto& low = least[static_cast<std::size_t>(k)];
                    auto& high = most[static_cast<std::size_t>(k)];
                    // The strict comparison lets the first of equal values keep the place: for 5,
                    // 3, 3 the second row holds the minimum and the third gets no mark. A lone
                    // value holds both extremes.
                    if (!low || value < low->value)
                        low = ExtremeHolder{&row, value};
                    if (!high || value > high->value)
                        high = ExtremeHolder{&row, value};
                }
    }
    for (ChannelReportLayer& entry : m_working.layers)
        for (ChannelReportGroup& group : entry.groups)
            for (ChannelReportRow& row : group.rows)
            {
                ChannelReportCell& cell = row.cells[c];
                // Masks are cleared in each row first, so delta rows, which the first pass skips,
                // end up with none.
                cell.minMask = cell.maxMask = 0;
                for (int k = 0; k < kChannelReportStatCount; ++k)
                {
                    if (least[static_cast<std::size_t>(k)] && least[static_cast<std::size_t>(k)]->row == &row)
                        cell.minMask |= 1u << k;
                    if (most[static_cast<std::size_t>(k)] && most[static_cast<std::size_t>(k)]->row == &row)
                        cell.maxMask |= 1u << k;
                }
            }
}
