#pragma once
// The statistics of a channel as its definition keeps them, and the background job that
// computes them with the channel's envelope.
//
// The definition's statistics block, by the names of its fields:
//   display limits -> dataLimitsMin, dataLimitsMax
//   data limits (final results only) -> autoLimitsMin, autoLimitsMax
//   mean -> limitsExtra      standard deviation -> resolution      decimals -> decimalPlacesSetting
#include "log_channel.h"
#include "log_limitshelpers.h"
#include "log_limitstatistics.h"
#include "log_limitsthread.h"
#include "log_taskprogress.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ryn
{

class ChannelSampleReader;
class LogChannelInfo;

// Limits of the whole data are known: the job of the channel has nothing left to do.
bool hasDataLimits(const LogChannelInfo& info);

// The limits of a channel without auto range: its definition's range through value x factor +
// offset, with no statistics.
void publishFixedRangeLimits(LogChannel& channel, const LogChannelInfo& info, double factor, double offset,
                             bool final);

// Reads the values of the reader's current block as doubles into `out`; NaN for invalid ones.
void readBlockAsDoubles(const ChannelSampleReader& reader, std::vector<double>& out);

// While one lives, passes of channels no view draws wait between blocks, as they do while passes
// of drawn ones run: a plot a view waits for then has the processors and the source's readers.
class ShownLimitsWork
{
public:
    ShownLimitsWork();
    ~ShownLimitsWork();
    ShownLimitsWork(const ShownLimitsWork&) = delete;
    ShownLimitsWork& operator=(const ShownLimitsWork&) = delete;
};

// A job computes its channel's limits and envelope, and in the same pass those of the other
// logged channels of its source whose limits are still unknown and that no other job reads, the
// one furthest behind first. Channels its source reads in one pass share reads of pieces that fit
// a thread's cache, read side by side; the others go a block of each in turn. A job whose
// channel another pass holds leaves it to that pass, which queues it again if it lets it go without its
// limits; a pass that is abandoned queues its other channels again.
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
    // Queued jobs of other logged channels of the source, drawn or not as this one is.
    bool adopt(const LimitThreadTask& queued) override;

    // At most one partial publication per this interval after the first.
    static constexpr std::chrono::seconds kPublishInterval{6};

    struct Run;

private:
    using Clock = std::chrono::steady_clock;
    struct SharedGroup;

    bool shouldAbandon(const LimitsJobControl& control) const;
    // Finishes a channel whose limits need no pass; an undrawn one after the passes a view waits
    // for and those over files. False for the others.
    bool finishDerived(const LimitsJobControl& control);
    // `finishCached`: those the limits cache finishes are done.
    void requeueAdopted(bool finishCached);
    // A channel this job holds and its run once started (null when nothing is left to read).
    struct RunStart
    {
        LogChannelPtr channel;
        LogChannelInfoPtr info;
        std::unique_ptr<Run> run;
    };
    // Claims the other channels the pass takes, after the own channel's start.
    void claimCompanions(std::vector<RunStart>& starts);
    // Starts every run side by side: the own channel's first, then those that have something to
    // read; none when the own channel has nothing to read or failed (raised).
    std::vector<std::unique_ptr<Run>> startRuns(std::vector<RunStart>& starts, std::uint64_t blockSize);
    // The runs a block at a time, the own channel's first in the list.
    void computeRuns(std::vector<std::unique_ptr<Run>>& runs, const LimitsJobControl& control);
    // Runs whose channels a source reads in one pass share one column read of each stretch with
    // the runs of the same block size and length (a run alone reads its own one).
    void shareColumns(std::vector<std::unique_ptr<Run>>& runs);
    // One round of every group's shared reads: its pieces side by side, then each run's fold.
    void advanceSharedReads();
    // Reads the round's piece with the thread's own column reader, into the thread's storage.
    static void readPiece(SharedGroup& group, std::size_t piece, std::size_t thread, std::uint64_t start);
    // A round of pieces: each run's pass begins to take the stretch's blocks; each piece read
    // is summarised on its thread; then each run folds the pieces in order.
    void planPieces(SharedGroup& group);
    void summarisePiece(SharedGroup& group, std::size_t piece);
    // The thread's next piece reads into this one's slot unless the fold needs its values.
    void keepOrReuseSlot(SharedGroup& group, std::size_t piece, std::size_t thread);
    void foldPieces(SharedGroup& group, std::size_t member);
    // The pieces of the group's next round, from what its last round kept.
    void planNextRound(SharedGroup& group);
    // Once views draw some of the pass's channels but not all, the drawn ones go on alone and the
    // others wait for jobs of their own; true when the runs changed.
    bool separateShownRuns(std::vector<std::unique_ptr<Run>>& runs);
    // A pass of channels no view draws waits while passes of drawn ones run.
    void yieldToShownPasses(const LimitsJobControl& control);
    bool waitsForShownPasses() const;
    // A block of the run; false once the run is over, finished or dropped.
    bool step(Run& run, const LimitsJobControl& control);
    void finish(Run& run, const LimitsJobControl& control);
    // Writes the limits caches of the channels the pass finished.
    void saveFinished();

    LogChannelPtr m_channel;
    // The source of a logged channel, compared by identity only; null for other channels.
    const void* m_loggedSource = nullptr;
    // The channels of the queued jobs this one took over before it started.
    std::vector<LogChannelPtr> m_adopted;
    TaskProgress m_progress;
    std::vector<SharedGroup> m_groups;
    std::unique_ptr<LimitsHelpers> m_helpers;
    std::span<const std::unique_ptr<Run>> m_runs;
    const LimitsJobControl* m_control = nullptr;
    // Set once pieces of a round found the pass abandoned and left their reads: nothing of that
    // round is folded, and the pass ends before its next step.
    bool m_readsAbandoned = false;
    struct Unsaved
    {
        LogChannelPtr channel;
        ulvo::String digest;
        std::uint64_t basis;
    };
    std::vector<Unsaved> m_unsaved;
    bool m_countsAsShown = false;
    // Reads of the pass so far (rounds of shared reads and blocks of runs alone), and the count of
    // channels marked drawn last seen with the reads made when it was.
    std::uint64_t m_reads = 0;
    std::uint64_t m_marksSeen = ~std::uint64_t(0);
    std::uint64_t m_readsAtMarks = 0;
};

} // namespace ryn
