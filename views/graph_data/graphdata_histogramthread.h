#pragma once
// The worker behind a histogram: counts one channel's samples of the main layer's log into bins
// and paints one bar per bin, its height the bin's share of the density in percent, into a picture
// of the plot area's size. The newest request wins; the GUI thread takes copies of the results.
#include "graphdata_histogramsettings.h"
#include "graphdata_plotimage.h"

#include "log_channelsamplereader.h"
#include "log_taskprogress.h"

#include "ulvo_signal.h"
#include "ulvo_thread.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace ryn
{

class LogContext;

// The count of each bin: a value lands in the bin whose upper edge is the first edge not below
// it; values at or below the lowest edge, above the highest or NaN are not counted.
void countIntoBins(const std::vector<double>& edges, double value, std::vector<std::uint64_t>& counts);
// Clears the image and paints the bars; answers false, with `yRange` untouched, when no sample
// was counted. The bars keep their exact pixel coverage, written as RGBA bytes without blending.
bool paintHistogram(const std::vector<double>& edges, const std::vector<std::uint64_t>& counts,
                    const HistogramSettings& settings, PlotImage& image, ValueRange& yRange);

class HistogramThread : public ulvo::Thread
{
public:
    using Clock = std::function<std::int64_t()>;

    HistogramThread();
    ~HistogramThread() override;

    // GUI thread; ignored when the main layer has no open, loaded log.
    void requestPlot(const HistogramSettings& settings, LogContext& context);
    // GUI thread: the result when it has the requested size; asks for a partial one while busy.
    bool copyResult(PlotImage& out);
    ValueRange yRange();
    void halt();
    void setClock(Clock clock) { m_clock = std::move(clock); }
    bool isBusy() const { return m_busy.load(); }

    ulvo::Signal<> resultReady;

protected:
    void run() override;
    void onStopRequest() override;

private:
    struct Job
    {
        HistogramSettings settings;
        LogFilePtr file;
    };
    void compute();
    void count(std::vector<std::uint64_t>& counts);
    void paintAndStoreRange(const std::vector<std::uint64_t>& counts);
    void publishLocked();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_restartRequested{false};
    std::atomic<bool> m_intermediateRequested{false};
    std::atomic<bool> m_busy{false};
    Job m_pending;
    Job m_current;
    int m_requestedWidth = 0;
    int m_requestedHeight = 0;
    ChannelSampleReader m_reader;
    PlotImage m_work;
    PlotImage m_result;
    ValueRange m_resultYRange{0.0, 100.0};
    std::int64_t m_lastCheck = 0;
    std::optional<TaskProgress> m_progress;
    Clock m_clock;
};

} // namespace ryn
