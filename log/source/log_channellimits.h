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

#include "ulvo_helperthreads.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ryn
{

class ChannelColumnReader;
class ChannelSampleReader;
class LogChannelInfo;

// Limits of the whole data are known: the job of the channel has nothing left to do.
bool hasDataLimits(const LogChannelInfo& info);

// Reads the values of the reader's current block as doubles into `out`; NaN for invalid ones.
void readBlockAsDoubles(const ChannelSampleReader& reader, std::vector<double>& out);

// A job computes its channel's limits and envelope, and in the same pass those of the other
// logged channels of its source whose limits are still unknown and that no other job reads: a
// block of each in turn, the one furthest behind first, so that channels stored side by side are
// read from the cache. A job whose channel another pass holds leaves it to that pass; a pass that
// is abandoned queues its other channels again.
class ChannelLimitsJob : public LimitThreadTask
{
public:
    // Registers "Calculate Limits: <channel name>" with the background tasks.
    explicit ChannelLimitsJob(LogChannelPtr channel);
    ~ChannelLimitsJob() override;

    const void* subject() const override { return m_channel.get(); }
    bool isFinished() const override;
    bool wantsPeakData() const override;
    void compute(const LimitsJobControl& control) override;

    // At most one partial publication per this interval after the first.
    static constexpr std::chrono::seconds kPublishInterval{6};

    struct Run;

private:
    using Clock = std::chrono::steady_clock;

    bool shouldAbandon(const LimitsJobControl& control) const;
    void addCompanions(std::vector<std::unique_ptr<Run>>& runs);
    // The runs a block at a time, the own channel's first in the list.
    void computeRuns(std::vector<std::unique_ptr<Run>>& runs, const LimitsJobControl& control);
    // Runs whose channels a source reads in one pass share one column read of each block (a run
    // alone reads its own one).
    void shareColumns(std::vector<std::unique_ptr<Run>>& runs);
    // The run's block: its reader's, or its column of the shared read.
    std::span<const double> blockOf(Run& run);
    // After a shared read: the blocks of it that each sharing run has still to take, added to
    // their statistics side by side.
    void addSharedBlocks(std::span<const std::unique_ptr<Run>> runs);
    // A block of the run; false once the run is over, finished or dropped.
    bool step(Run& run, const LimitsJobControl& control);
    void finish(Run& run, const LimitsJobControl& control);

    LogChannelPtr m_channel;
    TaskProgress m_progress;
    std::unique_ptr<ChannelColumnReader> m_columns;
    // Samples of each shared read: several blocks, taken a block at a time.
    std::uint64_t m_sharedSize = 0;
    std::unique_ptr<ulvo::HelperThreads> m_helpers;
    std::span<const std::unique_ptr<Run>> m_runs;
};

} // namespace ryn
