#pragma once
// The worker behind the FFT view: reads the channel's samples in the time window, resamples a
// channel without a fixed rate at its mean rate, and estimates the smoothed spectrum. The newest
// request wins; the GUI thread takes a copy of the result.
#include "graphdata_welch.h"

#include "log_channelsamplereader.h"
#include "log_file.h"
#include "log_rangevariant.h"

#include "ulvo_signal.h"
#include "ulvo_thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace ryn
{

class LogContext;

struct FFTRequest
{
    ulvo::String channel;
    SpectrumOptions options;
    TRange<TimeValue> dataRange;
    LayerOffsets mainLayerAlignment;
};

// What the view learns from one request: the spectrum, or why there is none.
struct FFTResult
{
    Spectrum spectrum;
    // Samples of the channel in the data range, at `rate` Hz.
    std::size_t samples = 0;
    double rate = 0;
    bool unreadable = false;
    // The number `request` gave the request answered.
    std::uint64_t request = 0;
};

// Hz: the fixed rate, else the mean rate of the stored samples; 0 for fewer than two or a
// constant channel.
double spectrumRate(LogChannel& channel);

// The samples of the channel in the window (the whole log for an empty one), at a fixed rate:
// as stored for a fixed-rate or evenly stamped channel, else resampled. `rate` receives the
// rate in Hz.
std::vector<double> readSpectrumSamples(ChannelSampleReader& reader, LogFile& file, const FFTRequest& request,
                                        double& rate, const std::atomic<bool>* abort = nullptr);

class FFTThread : public ulvo::Thread
{
public:
    FFTThread() = default;
    ~FFTThread() override;

    // GUI thread: the request's number, counting from 1; ignored, answering 0, when the main
    // layer has no open, loaded log.
    std::uint64_t request(const FFTRequest& request, LogContext& context);
    FFTResult result();
    // How many results were published; the panel redraws when it moves.
    std::uint64_t generation();
    void halt();

    ulvo::Signal<> resultReady;

protected:
    void run() override;
    void onStopRequest() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_pendingFlag{false};
    FFTRequest m_pending;
    std::uint64_t m_requests = 0;
    LogFilePtr m_pendingFile;
    FFTResult m_result;
    std::uint64_t m_generation = 0;
    ChannelSampleReader m_reader;
};

} // namespace ryn
