#pragma once
// The one interface through which every channel of a log is read: logged, fixed-rate, internal,
// maths, derived, proxy and null channels. A channel is counted, holds its definition behind a
// copy-on-write shared pointer, keeps a value index and a plotting envelope, and forwards change
// notifications to its data source.
//
// Other code knows some of these operations by other names:
//   indexNearValue -> lookupValueIndex     info, getInfo -> getInfo
//   needsUpdate    -> isStale              update -> refresh
//   hasSamples     -> hasData              decodeBlock -> convertRaw
//   unitsModel     -> getUnitSystem        revision -> changeCounter
//   invalid/abort flag -> isDetached/detach
#include "log_limitscacheenvelope.h"
#include "log_limitstatistics.h"
#include "log_lockorder.h"
#include "log_rawsamplelayout.h"
#include "log_sourcelink.h"

#include "setup_lograte.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"
#include "ulvo_unitid.h"
#include "ulvo_uuid.h"
#include "ulvocom_var.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace ulvo::units
{
class UnitSystem;
}

namespace ryn
{

class LogChannelInfo;
class LogChannelInfoLink;
class LogDataSource;
class SampleBlock;
class MathInfo;

using LogChannelInfoPtr = std::shared_ptr<LogChannelInfo>;

// One layer as the maths of the global layer see it: the data source of its log, its time
// alignment to the main layer and where it is placed.
struct LayerOffsetRecord
{
    ulvo::RCPtr<LogDataSource> source;
    std::int64_t alignment = 0;
    std::int64_t start = 0;
    std::int64_t timeOffset = 0;
    double distanceOffset = 0.0;
};
using LayerList = std::vector<std::shared_ptr<LayerOffsetRecord>>;

// The result of compiling a channel; the two integers belong to maths channels.
struct MathStatus
{
    bool ok = true;
    std::int32_t first = 0;
    std::int32_t second = 1;
    ulvo::String message;
};

struct ChannelEnvelope
{
    std::uint64_t bucketSize = 0;
    std::int32_t revision = 1;
    std::vector<EnvelopeEntry> entries;
    // In place of `entries` when not empty: served from the limits cache file.
    LimitsCacheEnvelope cached;
};

struct ValueIndexEntry
{
    ulvocom::Var value;
    std::uint64_t index = 0;
};

using ValueIndex = std::vector<ValueIndexEntry>;

// The recursive lock of a channel with its holder, so that the data source can tell who holds it.
class ChannelMutex
{
public:
    void lock();
    void unlock() noexcept;
    std::uint32_t owner() const noexcept { return m_owner.load(std::memory_order_relaxed); }
    std::uint32_t depth() const noexcept { return m_depth; }
    bool isHeldByCurrentThread() const noexcept;

private:
    std::recursive_mutex m_mutex;
    std::atomic<std::uint32_t> m_owner{0};
    std::uint32_t m_depth = 0;
};

class LogChannelBase : public ulvo::RCObject
{
public:
    ~LogChannelBase() override;

    // The channel lock. Throws LockOrderException ("Lock ordering violation") when the calling
    // thread writes the owning source: channel locks come before the source's lock.
    void lock();
    void unlock() noexcept;
    // For locks that rank before the channel's: they refuse a thread that holds it.
    bool isLockedByCurrentThread() const noexcept { return m_channelLock.isHeldByCurrentThread(); }
    const ulvo::Uuid& identity() const { return m_identity; }

    // The current definition; definitions are never changed once installed.
    LogChannelInfoPtr getInfo() const;

protected:
    LogChannelBase(LogChannelInfoPtr info, SourceLink owner);

    // Swaps the definition pointer; the old one is released by the caller, outside any lock.
    LogChannelInfoPtr exchangeInfo(LogChannelInfoPtr info);
    const SourceLink& owningSource() const { return m_owner; }

private:
    ChannelMutex m_channelLock;
    SourceLink m_owner;
    ulvo::Uuid m_identity;
    // The definition lock: a pointer copy or swap, nothing else, so it may be read under any lock.
    // (libstdc++'s atomic shared pointer gives up its load lock without a release, so a reader's
    // copy and a writer's swap would not be ordered.)
    mutable std::mutex m_infoLock;
    LogChannelInfoPtr m_info;
};

// Scope holder of a channel lock.
class ChannelLock
{
public:
    explicit ChannelLock(LogChannelBase& channel) : m_channel(channel) { channel.lock(); }
    ~ChannelLock() { m_channel.unlock(); }
    ChannelLock(const ChannelLock&) = delete;
    ChannelLock& operator=(const ChannelLock&) = delete;

private:
    LogChannelBase& m_channel;
};

class LogChannel : public LogChannelBase
{
public:
    ~LogChannel() override = 0;

    // Delivers up to the block's capacity (its count) from its first index; `nextIndex` receives
    // the index after the last sample delivered.
    virtual std::uint64_t readSamples(SampleBlock& block, std::uint64_t* nextIndex) = 0;
    virtual bool findSampleIndex(std::int64_t time, std::uint64_t* index) = 0;
    virtual std::int64_t getSampleTime(std::uint64_t index) = 0;
    // The sample index of the last tabled value not above `key`, clamped to the first entry;
    // 0 without a table.
    virtual std::uint64_t lookupValueIndex(const ulvocom::Var& key);
    virtual MathStatus compile();
    virtual bool isStale();
    virtual bool hasData() = 0;
    // Answers whether this channel followed the change of `changed`.
    virtual bool onChannelChanged(LogChannel* changed) = 0;
    virtual bool refresh();
    virtual bool onLapsChanged();
    // Changes whenever something the values follow besides the log's data changes (the laps of
    // an internal channel): what a pass started under another basis found is out of date.
    virtual std::uint64_t limitsBasis() const { return 0; }
    // Whether the envelope of a pass started under `basis` may go into the limits cache.
    virtual bool limitsCacheable(std::uint64_t basis) const { return basis == limitsBasis(); }
    // Channels whose values follow from what the log already knows (its timing and laps), so
    // that finishDerivedLimits makes final the limits and envelope a pass would find without
    // reading the values; false from it when they cannot be derived after all.
    virtual bool derivesLimits() const { return false; }
    virtual bool finishDerivedLimits() { return false; }
    virtual void computeLimits();
    virtual std::int64_t getEndTime() = 0;
    virtual bool getStoredRange(std::uint64_t* first, std::uint64_t* second) = 0;
    // Both texts receive the definition's error text, or its base's when that is empty.
    virtual void getStatus(ulvo::String& text, ulvo::String& secondText, MathStatus& status);
    virtual void releaseProgram();
    // Maths channels keep the log file's maths context; the others have no use for it.
    virtual void setMathContext(const ulvo::RCPtrConst<MathInfo>& context);
    virtual bool isMaths() = 0;
    virtual void setLayers(const LayerList& layers, std::int32_t layerIndex);
    virtual void resetProgram();
    virtual void notifyUnitsChanged();
    // Also drops the value index: it was built from the old values.
    virtual void notifyChannelChanged();
    virtual void notifyLimitsChanged();
    virtual void notifyPeakDataChanged();
    virtual std::uint32_t compiledRevision();
    virtual bool onLogLoaded();
    virtual void collectDependencies(std::vector<ulvo::RCPtr<LogChannel>>& channels);
    // Takes the settings of a newer definition of this channel; false when nothing changed.
    virtual bool updateDefinition(const LogChannelInfoPtr& definition);
    // The maths function of that name was added, changed or removed; answers whether this
    // channel follows it.
    virtual bool onMathFunctionChanged(const ulvo::String& name);

    // Installs a new definition and counts the change.
    void setInfo(LogChannelInfoPtr info);
    std::uint32_t changeCounter() const { return m_changeCounter.load(std::memory_order_acquire); }
    // Counts the changes other than new limits and statistics: a plot's points depend on these only.
    std::uint32_t samplesRevision() const { return m_samplesRevision.load(std::memory_order_acquire); }
    ulvo::String getName() const;
    ulvo::String name() const { return getName(); }
    // The source while it lives; null for channels without one and after it went.
    ulvo::RCPtr<LogDataSource> getSource() const;
    const SourceLink& sourceLink() const { return m_source; }
    // "~{" and the 32 upper-case hexadecimal digits of the identity; empty for the nil identity.
    ulvo::String identityName() const;
    LogRate getDataType() const;
    bool isConstant() const;
    std::uint64_t sampleCount() const;
    // How a reader lays out and converts this channel's blocks: the definition's own, unless the
    // channel reads through another one.
    virtual RawSampleLayout sampleLayout();
    // Converts the raw bytes of a block into values through the definition.
    virtual void convertRaw(SampleBlock& block);
    // The unit system of the log file's maths information, else a default one.
    std::shared_ptr<ulvo::units::UnitSystem> getUnitSystem() const;
    // The link that definitions derived from this channel's definition follow.
    const std::shared_ptr<LogChannelInfoLink>& infoLink() const { return m_infoLink; }

    bool isDetached() const { return m_detached.load(std::memory_order_acquire) != 0; }
    void detach() { m_detached.store(1, std::memory_order_release); }

    // Copy-on-write setters: false, and no notification, when nothing changes.
    bool setZeroOffset(bool channelSetting, bool globalSetting);
    bool resetInterpolation();
    bool setInterpolation(std::int32_t mode);
    bool setDisplayUnits(const ulvo::units::UnitID& units);
    bool setSourceUnits(const ulvo::units::UnitID& units);
    bool setDisplayUnitsIfNone(const ulvo::units::UnitID& units);
    bool setUserBaseUnits(const ulvo::units::UnitID& units, std::pair<double, double> scaleAndOffset);
    // Sets the distance-channel flag without counting a change.
    void markAsDistanceChannel();
    // Binds a copy of the definition's base to the definition of `base`.
    void rebaseDefinition(LogChannel& base);

    // Marks the definition as wanting its limits first and moves the channel to the front of the
    // limits queue.
    void requestLimits();
    // Hz for a fixed rate, 0 for an Off rate, -1 otherwise; std::domain_error for a fixed period
    // not above 0.
    double sampleRate() const;

    std::uint64_t envelopeBucketSize();
    std::int32_t envelopeRevision();
    std::uint64_t readEnvelope(std::uint64_t first, EnvelopeEntry* out, std::uint64_t count);
    // Swaps bucket size and entries with `envelope`, which receives the old ones and the old
    // revision; the channel's revision goes one up.
    void setEnvelope(ChannelEnvelope& envelope);
    // Without a lock: maths channels call it while they recompile.
    void clearEnvelope();
    void setValueIndex(ValueIndex& index);

    void queueLimits();
    void cancelLimits();
    // A limits pass takes the channel for itself, so that a pass over all channels of a source
    // and the channel's own job do not both read it; false when another pass holds it.
    bool claimLimits() { return !m_limitsClaimed.exchange(true, std::memory_order_acq_rel); }
    // claimLimits for the channel's own job, which is then dropped: a pass that holds the channel
    // and lets it go without its limits, being cancelled or abandoned, queues it again.
    bool claimLimitsForJob();
    void releaseLimits();
    // A pass holds the channel, or a job for it is queued or running.
    bool limitsPending();
    // A count that goes up whenever any channel's envelope is set or its pass lets it go; waits
    // until the count differs from `seen`, or for `timeout` at most.
    static std::uint64_t limitsProgress();
    static void awaitLimitsProgress(std::uint64_t seen, std::chrono::milliseconds timeout);
    static void notifyLimitsProgress();
    // A view draws the channel: its limits pass goes before those of channels no view draws.
    void markShown();
    bool isShown() const { return m_shown.load(std::memory_order_acquire); }

    // Stores limits (low, high), mean, deviation and decimals in a new definition; the limits
    // become the data limits only when `final`. True, with limits-changed sent after the lock,
    // when any of them differs from what the definition holds.
    bool setLimits(std::pair<double, double> limits, double mean, double deviation, std::int32_t decimals,
                   bool final);
    // setLimits for a limits pass: its limits so far are left out while limits loaded from the
    // cache are held, which the pass takes at its next step instead.
    bool setPassLimits(std::pair<double, double> limits, double mean, double deviation, std::int32_t decimals,
                       bool final);
    // Writes the definition's statistics and the envelope to the channel's limits cache file of
    // the log; nothing for maths channels, logs without a path, and when writing fails.
    void saveLimitsCache();
    // After a load from the limits cache, makes the cached statistics the data limits, as the pass
    // over the same log would find them, so that a log opened before is not read again; true when
    // done, false when nothing was loaded or the definition changed since.
    bool finishLimitsFromCache();

protected:
    LogChannel(LogChannelInfoPtr info, LogDataSource* source);

private:
    template<class Change>
    bool changeInfo(Change&& change);
    // setInfo without counting a change of the samples.
    void installInfo(LogChannelInfoPtr info);

    std::atomic<std::uint8_t> m_detached{0};
    std::atomic<bool> m_limitsClaimed{false};
    // The channel's job found it held by another pass.
    std::atomic<bool> m_limitsWantedAgain{false};
    // Queues the limits once for such a job, unless they are known.
    void queueLimitsIfWanted();
    std::atomic<bool> m_shown{false};
    // What the last cache load set, until a pass or finishLimitsFromCache makes limits final.
    struct CachedLimits
    {
        std::pair<double, double> limits;
        double mean = 0;
        double deviation = 0;
        std::int32_t decimals = 0;
        ulvo::String signature;
    };
    std::atomic<bool> m_cachedLimitsHeld{false};
    std::optional<CachedLimits> m_cachedLimits;
    // Stores the cache's limits, not final, and holds them for finishLimitsFromCache.
    void holdCachedLimits(CachedLimits cached);
    bool applyLimits(std::pair<double, double> limits, double mean, double deviation, std::int32_t decimals,
                     bool final, bool yieldToCache);
    // setLimits' change of the definition, under the channel lock; true when anything changed.
    bool storeLimitsLocked(std::pair<double, double> limits, double mean, double deviation,
                           std::int32_t decimals, bool final);
    // The settings digest the limits cache was last read for and whether it gave limits: a load
    // that asks again for the same settings reads no file.
    std::optional<std::pair<ulvo::String, bool>> m_limitsCacheRead;
    std::atomic<std::uint32_t> m_changeCounter{0};
    std::atomic<std::uint32_t> m_samplesRevision{0};
    SourceLink m_source;
    std::shared_ptr<LogChannelInfoLink> m_infoLink;
    ValueIndex m_valueIndex;
    ChannelEnvelope m_envelope;
};

using LogChannelPtr = ulvo::RCPtr<LogChannel>;

// "~{" and the 32 upper-case hexadecimal digits of the identity; empty for the nil identity.
ulvo::String identityNameOf(const ulvo::Uuid& identity);

} // namespace ryn
