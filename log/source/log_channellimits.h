#pragma once
// The statistics of a channel as its definition keeps them, and the background job that
// computes them with the channel's envelope.
//
// The definition's statistics block, by the names of its fields:
//   display limits -> dataLimitsMin, dataLimitsMax
//   data limits (final results only) -> autoLimitsMin, autoLimitsMax
//   mean -> limitsExtra      standard deviation -> resolution      decimals -> decimalPlacesSetting
#include "log_channel.h"
#include "log_limitstatistics.h"
#include "log_limitsthread.h"
#include "log_taskprogress.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

namespace ryn
{

class ChannelSampleReader;
class LogChannelInfo;

// Limits of the whole data are known: the job of the channel has nothing left to do.
bool hasDataLimits(const LogChannelInfo& info);

// Reads the values of the reader's current block as doubles into `out`; NaN for invalid ones.
void readBlockAsDoubles(const ChannelSampleReader& reader, std::vector<double>& out);

class ChannelLimitsJob : public LimitThreadTask
{
public:
    // Registers "Calculate Limits: <channel name>" with the background tasks.
    explicit ChannelLimitsJob(LogChannelPtr channel);

    const void* subject() const override { return m_channel.get(); }
    bool isFinished() const override;
    bool wantsPeakData() const override;
    void compute(const LimitsJobControl& control) override;

    // At most one partial publication per this interval after the first.
    static constexpr std::chrono::seconds kPublishInterval{6};

private:
    using Clock = std::chrono::steady_clock;

    bool shouldAbandon(const LimitsJobControl& control) const;
    void publishFixedRange(const LogChannelInfo& info, const ChannelSampleReader& reader);
    void publish(const LimitsPass& pass, const ChannelSampleReader& reader, bool final);
    void publishEnvelope(LimitsPass& pass);

    LogChannelPtr m_channel;
    TaskProgress m_progress;
    Clock::time_point m_lastPublish;
};

} // namespace ryn
