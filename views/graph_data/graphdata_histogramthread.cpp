/*
 * Computes histogram pictures on a worker thread. The GUI thread prepares a job and leaves it in a
 * pending slot; the worker copies it to its own slot, counts the samples into bins, paints into a
 * private image and copies that into the shared result under the mutex. During a long count, a GUI
 * thread that found no finished picture can have a partial one published. The pending job, the
 * result and its y range are guarded by the mutex, while atomic flags let the counting loop notice
 * requests without locking.
 */
#include "graphdata_histogramthread.h"

#include "log_fileaccessexception.h"
#include "log_layer.h"
#include "log_logcontext.h"

#include "ulvo_clock.h"
#include "ulvo_guiqueue.h"

#include <algorithm>
#include <cmath>

namespace ryn
{

namespace
{

// Each thread gets its own clock, so the GUI thread and the worker share no clock state.
std::int64_t histogramMicroseconds()
{
    static thread_local ulvo::MicrosecondClock clock;
    return clock.rawMicroseconds();
}

// Does no bounds check; callers clip first. The lowest byte of the colour goes first, so
// 0xff000000 is written as 0, 0, 0, 255: opaque black.
void putPixel(PlotImage& image, int x, int y, std::uint32_t colour)
{
    std::uint8_t* p = image.row(y) + std::size_t(x) * 4;
    p[0] = colour & 0xff;
    p[1] = (colour >> 8) & 0xff;
    p[2] = (colour >> 16) & 0xff;
    p[3] = colour >> 24;
}

// Corners may come in either order. The right column and bottom row are excluded, and clamping to
// the image keeps the loops inside it.
void fillRect(PlotImage& image, int left, int top, int right, int bottom, std::uint32_t colour)
{
    const int r0 = std::clamp(std::min(top, bottom), 0, image.height);
    const int r1 = std::clamp(std::max(top, bottom), 0, image.height);
    const int c0 = std::clamp(std::min(left, right), 0, image.width);
    const int c1 = std::clamp(std::max(left, right), 0, image.width);
    if (c0 >= c1)
        return;
    for (int y = r0; y < r1; ++y)
        for (int x = c0; x < c1; ++x)
            putPixel(image, x, y, colour);
}

// Unlike the fill, both end rows and columns are included. A side outside the image is skipped,
// not clamped, since clamping would draw a false line along the border.
void outlineRect(PlotImage& image, int left, int top, int right, int bottom, std::uint32_t colour)
{
    const int r0 = std::min(top, bottom), r1 = std::max(top, bottom);
    const int c0 = std::min(left, right), c1 = std::max(left, right);
    const auto row = [&](int y)
    {
        if (y < 0 || y >= image.height)
            return;
        for (int x = std::max(c0, 0); x <= std::min(c1, image.width - 1); ++x)
            putPixel(image, x, y, colour);
    };
    const auto column = [&](int x)
    {
        if (x < 0 || x >= image.width)
            return;
        for (int y = std::max(r0, 0); y <= std::min(r1, image.height - 1); ++y)
            putPixel(image, x, y, colour);
    };
    row(r0);
    row(r1);
    column(c0);
    column(c1);
}

// A real to an integer toward zero, held inside what an int carries.
int truncated(double value)
{
    // Converting NaN or a value beyond int's range is undefined in C++, and clamp does not catch
    // NaN.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -1e9, 1e9));
}

} // namespace

void countIntoBins(const std::vector<double>& edges, double value, std::vector<std::uint64_t>& counts)
{
    if (std::isnan(value))
        return;
    // With edges 0, 10, 20, the value 10 finds index 1 and counts in bin 0, while 10.5 finds index
    // 2 and counts in bin 1. The edges must be ascending for this search.
    const auto at = std::lower_bound(edges.begin(), edges.end(), value);
    if (at == edges.begin() || at == edges.end())
        return;
    ++counts[std::size_t(at - edges.begin()) - 1];
}

bool paintHistogram(const std::vector<double>& edges, const std::vector<std::uint64_t>& counts,
                    const HistogramSettings& settings, PlotImage& image, ValueRange& yRange)
{
    std::fill(image.rgba.begin(), image.rgba.end(), 0);
    if (edges.size() < 2 || counts.empty())
        return false;
    std::vector<double> densities(counts.size());
    double sum = 0, peak = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
    {
        // Counts are divided by bin width so wide bins are not overstated: 10 samples in a bin 1
        // wide and 20 in one 4 wide give densities 10 and 5, hence shares of 66.7 and 33.3
        // percent. A bin of zero width counts as 0. There must be one more edge than counts.
        const double w = edges[i + 1] - edges[i];
        densities[i] = w > 0 ? double(counts[i]) / w : 0.0;
        sum += densities[i];
        peak = std::max(peak, densities[i]);
    }
    if (sum == 0)
        return false;
    ValueRange y = settings.yRange;
    // The tallest share is rounded up to a multiple of 5: 66.7 percent gives an axis up to 70.
    if (settings.yAutoScale)
        y = {0.0, std::min(100.0, 5 * std::ceil(peak * 100 / sum / 5))};
    yRange = y;
    // A range of no height has no bar height to give.
    if (!(y.maximum - y.minimum > 0))
        return true;
    const double W = image.width, H = image.height;
    const double x0 = edges.front(), x1 = edges.back();
    const int bottom = truncated(H - 1);
    for (std::size_t i = 0; i < counts.size(); ++i)
    {
        const double percent = densities[i] / sum * 100;
        // For a height of 100 and a range of 0 to 100, a share of 25 percent puts the top at 99 -
        // 25 = 74. Shares above the range give a negative top, which the drawing functions clip.
        const int top = truncated(bottom - (percent - y.minimum) / (y.maximum - y.minimum) * H);
        // A nonzero sum means at least one bin has width, so with ascending edges the divisor is
        // positive.
        const int left = truncated((edges[i] - x0) / (x1 - x0) * W);
        const int right = truncated((edges[i + 1] - x0) / (x1 - x0) * W);
        fillRect(image, left, top, right, bottom, settings.barFillColour);
        outlineRect(image, left, top, right, bottom, settings.barOutlineColour);
    }
    return true;
}

HistogramThread::HistogramThread() : m_clock(&histogramMicroseconds)
{
    m_lastCheck = m_clock();
}

HistogramThread::~HistogramThread()
{
    // Joins the worker before the members it uses are destroyed.
    halt();
}

void HistogramThread::halt()
{
    requestStop();
    joinAndRelease();
}

void HistogramThread::onStopRequest()
{
    std::lock_guard lock(m_mutex);
    m_restartRequested = false;
    m_wake.notify_all();
}

void HistogramThread::requestPlot(const HistogramSettings& settings, LogContext& context)
{
    LogFile* main = context.getMainLogFile();
    if (main == nullptr || !main->getDataSource() || !main->isLoaded())
        return;
    Job job{settings, LogFilePtr(main)};
    // Cleaned before the worker sees them, because the bin search relies on sorted, finite edges.
    job.settings.binEdges = cleanManualBins(std::move(job.settings.binEdges));
    const ulvo::RCPtr<Layer> layer(new Layer(main, -1));
    job.settings.conditions.bind(*layer);
    // Used only here and in copyResult, both on the GUI thread, so they are set outside the lock.
    m_requestedWidth = settings.plotWidth;
    m_requestedHeight = settings.plotHeight;
    std::lock_guard lock(m_mutex);
    m_pending = std::move(job);
    m_restartRequested = true;
    if (isRunning())
        m_wake.notify_all();
    else
        start();
}

void HistogramThread::run()
{
    while (isRunning())
    {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_restartRequested.load() || !isRunning(); });
            if (!isRunning())
                return;
            // From here on the worker reads only its own copy, so a new request can replace the
            // pending one while this job runs. The busy flag is raised under the same lock that
            // takes the job.
            m_current = m_pending;
            m_pending.file.reset();
            m_busy = true;
            m_restartRequested = false;
        }
        // A read fault ends this job without a further publication: the last published picture
        // stays, and the thread goes on to wait for the next request.
        try
        {
            compute();
        }
        catch (const LogFileAccessException&)
        {
        }
        m_busy = false;
        m_current.file.reset();
        m_progress.reset();
    }
}

void HistogramThread::compute()
{
    m_progress.emplace(ulvo::translate(L"Histogram Plot"));
    m_lastCheck = m_clock();
    const HistogramSettings& s = m_current.settings;
    std::vector<std::uint64_t> counts;
    // A plot without area still publishes, as an empty picture that replaces the old one.
    if (s.plotWidth < 1 || s.plotHeight < 1)
        m_work.reset(0, 0);
    else
    {
        m_work.reset(s.plotWidth, s.plotHeight);
        count(counts);
        paintAndStoreRange(counts);
    }
    // The busy flag drops under the same lock as the final publication, so copyResult cannot see
    // the finished picture and still ask for a partial one.
    std::lock_guard lock(m_mutex);
    publishLocked();
    ulvo::gui::wx::GuiThreadQueue::post(resultReady);
    m_busy = false;
}

void HistogramThread::count(std::vector<std::uint64_t>& counts)
{
    HistogramSettings& s = m_current.settings;
    const LogChannelPtr channel =
        m_current.file ? m_current.file->findChannel(s.xAxis.channel) : LogChannelPtr();
    // Leaves the counts empty, which makes the painting clear the image and draw no bars.
    if (!channel || s.binEdges.size() < 2)
        return;
    m_reader.setChannel(channel);
    // The bins are in the display units the axis names; the definition may have changed since.
    m_reader.reset();
    m_reader.useDisplayUnits();
    m_reader.rewind();
    bool window = false;
    std::int64_t start = 0, end = 0;
    if (s.dataRange.start < s.dataRange.end)
    {
        const TimeRange mapped =
            m_current.file->mapRange({s.dataRange.start.count(), s.dataRange.end.count()},
                                     LayerOffset{s.mainLayerAlignment.start, s.mainLayerAlignment.timeOffset,
                                                 s.mainLayerAlignment.distanceOffset});
        start = mapped.first;
        end = mapped.second;
        window = true;
        m_reader.seekTime(start);
        // Steps over samples still before the window after the seek; both window ends are
        // inclusive.
        while (m_reader.isValid() && m_reader.currentTime() < start)
            m_reader.next();
    }
    counts.assign(s.binEdges.size() - 1, 0);
    std::uint64_t seen = 0;
    while (m_reader.isValid())
    {
        const std::int64_t t = m_reader.currentTime();
        if (window && t > end)
            break;
        if (s.conditions.evaluate(t))
            countIntoBins(s.binEdges, m_reader.currentAsReal(), counts);
        // Only ends the loop: compute still paints and publishes what was counted so far.
        if (m_restartRequested.load())
            break;
        // The clock is read every few thousand samples: per sample it costs more than the sample.
        if ((seen & 0xfff) == 0 && m_intermediateRequested.load() && m_clock() - m_lastCheck > 2000000)
        {
            paintAndStoreRange(counts);
            std::lock_guard lock(m_mutex);
            // Tested again under the lock, where copyResult sets it. The clock counts
            // microseconds, so partial pictures come at least 2 seconds after the job's start or
            // the previous check.
            if (m_intermediateRequested.load())
            {
                m_intermediateRequested = false;
                publishLocked();
                ulvo::gui::wx::GuiThreadQueue::post(resultReady);
            }
            m_lastCheck = m_clock();
        }
        if (++seen % 4096 == 0 && m_progress)
        {
            // With a window, progress is elapsed time: at 15 s in a window from 10 to 30 s it
            // reports 5 s of 20 s. Otherwise it is the sample index. The lower bounds keep the
            // total from being zero.
            if (window)
                m_progress->report(std::uint64_t(std::max<std::int64_t>(0, t - start)),
                                   std::uint64_t(std::max<std::int64_t>(1, end - start)));
            else
                m_progress->report(m_reader.absoluteIndex(),
                                   std::max<std::uint64_t>(1, m_reader.sampleCount()));
        }
        m_reader.next();
    }
}

// Paints without the lock, since only the worker touches the work image. The stored y range
// changes only when painting succeeds, so an empty count leaves the previous one.
void HistogramThread::paintAndStoreRange(const std::vector<std::uint64_t>& counts)
{
    ValueRange range;
    if (paintHistogram(m_current.settings.binEdges, counts, m_current.settings, m_work, range))
    {
        std::lock_guard lock(m_mutex);
        m_resultYRange = range;
    }
}

void HistogramThread::publishLocked()
{
    // The caller holds the mutex. Copying leaves the work image with the worker, which can go on
    // painting into it after a partial publication.
    m_result = m_work.valid() ? m_work : PlotImage();
}

bool HistogramThread::copyResult(PlotImage& out)
{
    if (!isRunning() || (m_requestedWidth <= 0 && m_requestedHeight <= 0))
        return false;
    std::lock_guard lock(m_mutex);
    // Asking for a partial picture is separate from the answer: while the worker is busy, an
    // existing picture of the right size is still handed out.
    if (!m_result.valid() || m_busy.load())
        m_intermediateRequested = true;
    // After a resize, the old picture is withheld until one of the new size is published.
    if (!m_result.valid() || m_result.width != m_requestedWidth || m_result.height != m_requestedHeight)
        return false;
    out = m_result;
    return true;
}

ValueRange HistogramThread::yRange()
{
    std::lock_guard lock(m_mutex);
    return m_resultYRange;
}

} // namespace ryn
