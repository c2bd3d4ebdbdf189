/*
 * Runs spectrum estimates on a worker thread that sleeps until a request is pending. The GUI
 * thread stores a request and its log under the mutex and starts or wakes the worker, which takes
 * both, reads and estimates without the lock, and then publishes the result under it. The pending
 * flag doubles as the abort signal, so a newer request cuts the reading short and its predecessor
 * is dropped unpublished.
 */
#include "graphdata_fftthread.h"

#include "log_fileaccessexception.h"
#include "log_logcontext.h"

#include "ulvo_guiqueue.h"

#include <cmath>
#include <stdexcept>

namespace ryn
{

namespace
{

// Samples per second of a fixed-rate channel; 0 for any other.
double fixedRate(const LogChannel& channel)
{
    // A channel without a fixed rate may throw here instead of answering; both cases end as 0,
    // which callers test for.
    try
    {
        const double rate = channel.sampleRate();
        return rate > 0 ? rate : 0.0;
    }
    catch (const std::domain_error&)
    {
        return 0.0;
    }
}

// Loggers that stamp every record (WNLOG) still log at a fixed rate: steps within 0.1 % of
// their mean are taken as that rate.
bool evenlySpaced(const std::vector<std::int64_t>& times)
{
    if (times.size() < 2 || times.back() <= times.front())
        return false;
    // Times are in nanoseconds: stamps 10,000,000 apart on average may each stray by 10,000 from
    // that step. The test above keeps the period positive.
    const double period = double(times.back() - times.front()) / double(times.size() - 1);
    for (std::size_t i = 1; i < times.size(); ++i)
        if (std::abs(double(times[i] - times[i - 1]) - period) > 1e-3 * period)
            return false;
    return true;
}

} // namespace

double spectrumRate(LogChannel& channel)
{
    if (const double fixed = fixedRate(channel); fixed > 0)
        return fixed;
    const std::uint64_t count = channel.sampleCount();
    if (count < 2 || channel.isConstant())
        return 0.0;
    try
    {
        // The intervals count, not the samples: 101 samples spanning 1e9 ns make 100 Hz.
        const std::int64_t span = channel.getSampleTime(count - 1) - channel.getSampleTime(0);
        return span > 0 ? 1e9 * double(count - 1) / double(span) : 0.0;
    }
    catch (const LogFileAccessException&)
    {
        // The worker meets the same fault and says so in the plot.
        return 0.0;
    }
}

std::vector<double> readSpectrumSamples(ChannelSampleReader& reader, LogFile& file, const FFTRequest& request,
                                        double& rate, const std::atomic<bool>* abort)
{
    // Cleared first, so an early return leaves no rate from a previous call.
    rate = 0;
    const LogChannelPtr channel = file.findChannel(request.channel);
    if (!channel)
        return {};
    reader.setChannel(channel);
    reader.rewind();
    bool window = false;
    std::int64_t end = 0;
    if (request.dataRange.start < request.dataRange.end)
    {
        const LayerOffsets& a = request.mainLayerAlignment;
        const TimeRange mapped =
            file.mapRange({request.dataRange.start.count(), request.dataRange.end.count()},
                          LayerOffset{a.start, a.timeOffset, a.distanceOffset});
        window = true;
        end = mapped.second;
        reader.seekTime(mapped.first);
        // Samples still before the window after the seek are stepped over, so the first one kept
        // is at or after its start.
        while (reader.isValid() && reader.currentTime() < mapped.first)
            reader.next();
    }
    std::vector<std::int64_t> times;
    std::vector<double> values;
    const double fixed = fixedRate(*channel);
    while (reader.isValid())
    {
        const std::int64_t t = reader.currentTime();
        if (window && t > end)
            break;
        // Gaps and the placeholder before a channel's first sample would spoil every bin.
        if (const double value = reader.currentAsReal(); std::isfinite(value))
        {
            // Stamps are needed only to find a rate. When kept, they are pushed together with the
            // value, so both vectors stay index for index in step.
            if (fixed == 0)
                times.push_back(t);
            values.push_back(value);
        }
        // Samples read so far are thrown away. A missing channel also answers empty, so the caller
        // has to look at the flag itself to tell the two apart.
        if (abort != nullptr && abort->load())
            return {};
        reader.next();
    }
    if (fixed > 0)
    {
        rate = fixed;
        return values;
    }
    if (evenlySpaced(times))
    {
        rate = 1e9 * double(times.size() - 1) / double(times.back() - times.front());
        return values;
    }
    return resampleAtMeanRate(times, values, rate);
}

FFTThread::~FFTThread()
{
    // The worker uses this object's members, so it has to be joined before they are destroyed.
    halt();
}

void FFTThread::halt()
{
    requestStop();
    joinAndRelease();
}

void FFTThread::onStopRequest()
{
    // With the mutex held, the notification cannot fall between the worker's test of its condition
    // and its going to sleep.
    std::lock_guard lock(m_mutex);
    m_pendingFlag = false;
    m_wake.notify_all();
}

std::uint64_t FFTThread::request(const FFTRequest& request, LogContext& context)
{
    LogFile* main = context.getMainLogFile();
    if (main == nullptr || !main->getDataSource() || !main->isLoaded())
        return 0;
    // One slot holds the pending request, so a newer one overwrites one not yet taken. A thread
    // started here waits at the mutex until the number below is counted.
    std::lock_guard lock(m_mutex);
    m_pending = request;
    m_pendingFile = LogFilePtr(main);
    m_pendingFlag = true;
    if (isRunning())
        m_wake.notify_all();
    else
        start();
    return ++m_requests;
}

FFTResult FFTThread::result()
{
    std::lock_guard lock(m_mutex);
    return m_result;
}

std::uint64_t FFTThread::generation()
{
    std::lock_guard lock(m_mutex);
    return m_generation;
}

void FFTThread::run()
{
    while (isRunning())
    {
        FFTRequest job;
        LogFilePtr file;
        FFTResult result;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_pendingFlag.load() || !isRunning(); });
            if (!isRunning())
                return;
            // Request, log and number are taken under one lock and so belong together. Clearing
            // the flag here means that finding it set later signals a newer request.
            job = m_pending;
            file = std::move(m_pendingFile);
            m_pendingFlag = false;
            result.request = m_requests;
        }
        try
        {
            const std::vector<double> samples =
                readSpectrumSamples(m_reader, *file, job, result.rate, &m_pendingFlag);
            // The samples may be cut short, so nothing is published and the loop takes the newer
            // request.
            if (m_pendingFlag.load())
                continue;
            result.samples = samples.size();
            result.spectrum = welchSpectrum(samples, result.rate, job.options);
            smoothSpectrum(result.spectrum.density, job.options.smoothing);
        }
        catch (const LogFileAccessException&)
        {
            // Values filled in before the fault are discarded, but the number is kept so the view
            // can match the failure to its request.
            const std::uint64_t answered = result.request;
            result = FFTResult{};
            result.request = answered;
            result.unreadable = true;
        }
        std::lock_guard lock(m_mutex);
        m_result = std::move(result);
        ++m_generation;
        ulvo::gui::wx::GuiThreadQueue::post(resultReady);
    }
}

} // namespace ryn
