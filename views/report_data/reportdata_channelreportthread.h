#pragma once
// The channel report's worker: the GUI thread hands it a whole request; it fills the cells of
// every row of every layer entry, marks each statistic's smallest and largest row per channel,
// and publishes the result under its lock, announced through a signal posted to the GUI thread.
// A newer request aborts the running calculation, which then publishes nothing.
#include "reportdata_channelreportdata.h"

#include "log_channelvaluemapper.h"

#include "ulvo_signal.h"
#include "ulvo_thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

class ChannelReportThread : public ulvo::Thread
{
public:
    ChannelReportThread();
    ~ChannelReportThread() override;

    // GUI thread: the newest request replaces a waiting one and aborts a running one.
    void setRequest(const ChannelReportRequest& request);
    void getResult(ChannelReportRequest& out) const;
    // Before a log closes: forgets the result and waits while a calculation reads the logs.
    void cancelAndWait();
    bool isBusy() const { return m_busy.load(); }

    // Emitted on the GUI thread after a result was published.
    ulvo::Signal0 completed;

protected:
    void run() override;
    void onStopRequest() override;

private:
    void calculate();
    void markExtremes(std::size_t channel);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    ChannelReportRequest m_result;
    ChannelReportRequest m_pending;
    ChannelReportRequest m_working;
    std::atomic<bool> m_isPending{true};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_abort{false};
    ryn::ChannelValueMapper m_mapper;
};
