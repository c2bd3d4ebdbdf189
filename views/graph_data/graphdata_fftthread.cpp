#include "graphdata_fftthread.h"

#include "log_fileaccessexception.h"
#include "log_logcontext.h"

#include "ulvo_guiqueue.h"

#include <stdexcept>

namespace ryn
{

namespace
{

// Samples per second of a fixed-rate channel; 0 for any other.
double fixedRate(const LogChannelPtr& channel)
{
    try
    {
        const double rate = channel->sampleRate();
        return rate > 0 ? rate : 0.0;
    }
    catch (const std::domain_error&)
    {
        return 0.0;
    }
}

} // namespace

std::vector<double> readSpectrumSamples(ChannelSampleReader& reader, LogFile& file, const FFTRequest& request,
                                        double& rate, const std::atomic<bool>* abort)
{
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
        while (reader.isValid() && reader.currentTime() < mapped.first)
            reader.next();
    }
    std::vector<std::int64_t> times;
    std::vector<double> values;
    const double fixed = fixedRate(channel);
    while (reader.isValid())
    {
        const std::int64_t t = reader.currentTime();
        if (window && t > end)
            break;
        if (fixed == 0)
            times.push_back(t);
        values.push_back(reader.currentAsReal());
        if (abort != nullptr && abort->load())
            return {};
        reader.next();
    }
    if (fixed > 0)
    {
        rate = fixed;
        return values;
    }
    return resampleAtMeanRate(times, values, rate);
}

FFTThread::~FFTThread()
{
    halt();
}

void FFTThread::halt()
{
    requestStop();
    joinAndRelease();
}

void FFTThread::onStopRequest()
{
    std::lock_guard lock(m_mutex);
    m_pendingFlag = false;
    m_wake.notify_all();
}

void FFTThread::request(const FFTRequest& request, LogContext& context)
{
    LogFile* main = context.getMainLogFile();
    if (main == nullptr || !main->getDataSource() || !main->isLoaded())
        return;
    std::lock_guard lock(m_mutex);
    m_pending = request;
    m_pendingFile = LogFilePtr(main);
    m_pendingFlag = true;
    if (isRunning())
        m_wake.notify_all();
    else
        start();
}

Spectrum FFTThread::result()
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
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_pendingFlag.load() || !isRunning(); });
            if (!isRunning())
                return;
            job = m_pending;
            file = std::move(m_pendingFile);
            m_pendingFlag = false;
        }
        try
        {
            double rate = 0;
            const std::vector<double> samples =
                readSpectrumSamples(m_reader, *file, job, rate, &m_pendingFlag);
            if (m_pendingFlag.load())
                continue;
            Spectrum spectrum = welchSpectrum(samples, rate, job.options);
            smoothSpectrum(spectrum.density, job.options.smoothing);
            std::lock_guard lock(m_mutex);
            m_result = std::move(spectrum);
            ++m_generation;
            ulvo::gui::wx::GuiThreadQueue::post(resultReady);
        }
        catch (const LogFileAccessException&)
        {
        }
    }
}

} // namespace ryn
