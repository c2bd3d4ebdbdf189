#pragma once
// Produces a maths channel's samples for any thread. Readers run in parallel, each on its own copy
// of the compiled program; channels whose results are cached compute each sample once on the
// shared machine under the write lock. Answers time questions from the program's time base.
#include "maths_blockprogram.h"
#include "maths_channeltls.h"
#include "maths_evaluatorlock.h"
#include "maths_mathparser.h"
#include "maths_program.h"
#include "maths_samplecache.h"

#include "log_channel.h"
#include "log_sampleblock.h"

#include "setup_lograte.h"
#include "ulvo_stringarg.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace ryn
{

class MathChannel;

// A maths channel asked before its log file handed over the maths context. Every load passes
// through this wait, so it is not logged.
class MathVMWaitingForContextException : public MathVMException
{
public:
    MathVMWaitingForContextException()
        : MathVMException(ulvo::translate("Waiting for maths context..."), Unlogged{})
    {
    }
};

// What a committed program makes of its channel: the time base's rate and sample count, or a
// constant of one sample.
struct MathResultShape
{
    LogRate rate{LogRate::Kind::Constant, ulvo::Rational(1, 1)};
    std::uint64_t sampleCount = 1;
};

MathResultShape mathResultShape(const MathProgram& program);

// The maths channels a channel's values come from, each with the version it had when taken. A
// read that sees a source change or wait for its compile answers nothing rather than mix what
// two versions computed.
class MathSourceStamp
{
public:
    explicit MathSourceStamp(MathChannel& owner);
    // No source changed since the stamp was taken, and none waits for its compile.
    bool settled() const;
    const std::vector<std::uint32_t>& versions() const { return m_versions; }

private:
    std::vector<LogChannelPtr> m_sources;
    std::vector<std::uint32_t> m_versions;
};

class MathChannelEvaluator
{
public:
    // Dirty, with an empty program, until the first commit.
    explicit MathChannelEvaluator(MathChannel& owner);
    ~MathChannelEvaluator();
    MathChannelEvaluator(const MathChannelEvaluator&) = delete;
    MathChannelEvaluator& operator=(const MathChannelEvaluator&) = delete;

    // Fills the block from its first index; never raises: a failure is recorded with the owner,
    // the evaluator turns dirty and the answer is 0.
    std::uint64_t read(SampleBlock& block, std::uint64_t* nextIndex);
    // 0 (false) without a time base, when it went or while dirty.
    std::int64_t endTime();
    std::int64_t sampleTime(std::uint64_t index);
    bool findIndex(std::int64_t time, std::uint64_t* index);

    // Applies a compile's result to the owner when its generation is still the one asked for;
    // takes the program when the status is ok. Sizing a cache may raise its failures.
    bool commit(std::unique_ptr<MathProgram> program, std::int32_t generation,
                const MathCompileStatus& status);
    void takeNames(const MathProgram* program);
    // Empty program, no caches, no thread's data; dirty until the next commit.
    void reset();
    // Keeps the program but drops what was computed and every thread's data.
    void dropCaches();

    bool readsChannelName(const ulvo::String& name);
    bool readsChannel(const LogChannel* channel);
    bool readsLookupTable(const ulvo::String& name);
    bool usesLaps();

    void setDirty() { m_dirty.store(1, std::memory_order_release); }
    bool isDirty() const { return m_dirty.load(std::memory_order_acquire) != 0; }
    MathEvaluatorLock& lock() { return m_lock; }
    // Whether the cache of the owner's rate holds a file; for tests.
    bool cacheIsFileBacked();

private:
    std::uint64_t readLocked(MathEvaluatorScope& scope, SampleBlock& block, std::uint64_t count,
                             const MathSourceStamp& stamp);
    std::uint64_t readFixedCached(MathEvaluatorScope& scope, SampleBlock& block, std::uint64_t count,
                                  const MathSourceStamp& stamp);
    std::uint64_t readVariableCached(MathEvaluatorScope& scope, SampleBlock& block, std::uint64_t count,
                                     const MathSourceStamp& stamp);
    std::uint64_t readPerThread(SampleBlock& block, std::uint64_t count, const MathSourceStamp& stamp);
    std::uint64_t readConstant(MathEvaluatorScope& scope, SampleBlock& block, const MathSourceStamp& stamp);
    // Under the write lock taken here: drops what the shared program computed from other
    // versions of its sources; false when the evaluation changed meanwhile.
    bool followSources(MathEvaluatorScope& scope, const MathSourceStamp& stamp, std::int32_t generation);
    // Takes the write lock for computing; false when the evaluation changed meanwhile.
    bool upgradeFor(MathEvaluatorScope& scope, std::int32_t generation);
    void recordFailure(MathEvaluatorScope& scope, const ulvo::String& message, const ulvo::String& detail);
    // The calling thread's copy of the program, made for the current generation; read lock held.
    MathProgram& threadProgram(MathChannelTlsData& data);
    bool timeBaseUsable() const;
    bool cached() const;
    bool stopped() const;
    void resetReaders();
    void takeNamesLocked(const MathProgram* program);
    // Sizes the cache the result will use; raises the cache's failures before anything changed.
    void prepareCaches(const MathProgram& program);

    MathChannel& m_owner;
    MathEvaluatorLock m_lock;
    std::atomic<int> m_dirty{1};
    std::unique_ptr<MathProgram> m_program;
    // The shared program's plan for whole blocks; null when it runs on the machine.
    std::unique_ptr<MathBlockProgram> m_blocks;
    std::unique_ptr<MathVM> m_machine;
    std::int32_t m_generation = 0;
    SampleCache<TypedSample> m_fixedCache{455};
    SampleCache<TimedSample> m_variableCache{170};
    std::set<ulvo::String> m_channelNames;
    // The source versions the shared program's readers and the caches hold.
    std::vector<std::uint32_t> m_sourceVersions;
    bool m_cacheFlag = false;
};

// A machine lane as the 9-byte sample readers get.
TypedSample mathLaneSample(const MathValue& lane);

} // namespace ryn
