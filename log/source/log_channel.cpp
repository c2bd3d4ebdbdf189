/*
 * Implements the locking, the definition handling and the plotting data that log channels share. A
 * definition is replaced rather than edited: a setter clones the current one under the channel
 * lock, changes the clone and installs it, so readers keep a consistent definition through the
 * pointer they copied. The channel lock covers such changes, the value index and the envelope,
 * while a separate small mutex covers just the definition pointer. Notifications go to the data
 * source, if it still lives, after the method has let go of its own hold on the channel lock.
 */
#include "log_channel.h"

#include "log_channelinfo.h"
#include "log_datasource.h"
#include "maths_mathinfo.h"

#include "ulvo_unitsystem.h"

#include <unistd.h>

#include <algorithm>

namespace ryn
{

namespace
{

// The id is fetched once per thread and then kept, so that locking costs no system call each time.
// No thread has the id 0, which therefore marks a free lock.
std::uint32_t channelLockThreadId() noexcept
{
    thread_local const std::uint32_t id = static_cast<std::uint32_t>(gettid());
    return id;
}

} // namespace

// Owner and depth are written only while the mutex is held, so the depth needs no atomic.
void ChannelMutex::lock()
{
    m_mutex.lock();
    ++m_depth;
    m_owner.store(channelLockThreadId(), std::memory_order_relaxed);
}

void ChannelMutex::unlock() noexcept
{
    // The owner is cleared at the outermost unlock and before the mutex goes. Clearing it
    // afterwards could wipe out the id of the next holder.
    if (--m_depth == 0)
        m_owner.store(0, std::memory_order_relaxed);
    m_mutex.unlock();
}

// Relaxed reads are enough: only this thread ever stores its own id, so its answer about itself is
// exact. About other threads, owner() gives a snapshot.
bool ChannelMutex::isHeldByCurrentThread() const noexcept
{
    return owner() == channelLockThreadId();
}

// The identity is read from `info` before `info` is moved away, which relies on m_identity being
// declared before m_info. It stays that of the first definition, whatever is installed later.
LogChannelBase::LogChannelBase(LogChannelInfoPtr info, SourceLink owner)
    : m_owner(std::move(owner)), m_identity(info ? info->guid : ulvo::Uuid()), m_info(std::move(info))
{
}

LogChannelBase::~LogChannelBase() = default;

void LogChannelBase::lock()
{
    // A writer of the source that now waits for a channel would deadlock against a thread that
    // holds the channel and waits for the source.
    // A visit rather than a pin: every plot thread locks its channels, and a pin writes the
    // source's one shared count.
    if (const SourceVisit visit(m_owner); visit.source())
        if (visit.source()->mutex().isWriteHeldByCurrentThread())
            throw LockOrderException();
    // The visit ended with the if statement, so the source is not being visited while this thread
    // waits for the channel. unlock undoes these two steps in reverse order.
    lockorder::acquire(LockRank::Channel, this);
    m_channelLock.lock();
}

void LogChannelBase::unlock() noexcept
{
    m_channelLock.unlock();
    lockorder::release(LockRank::Channel, this);
}

LogChannelInfoPtr LogChannelBase::getInfo() const
{
    // The caller gets its own reference, so the definition it reads survives a swap made by
    // another thread.
    std::lock_guard<std::mutex> guard(m_infoLock);
    return m_info;
}

LogChannelInfoPtr LogChannelBase::exchangeInfo(LogChannelInfoPtr info)
{
    std::lock_guard<std::mutex> guard(m_infoLock);
    m_info.swap(info);
    return info;
}

// `info` is copied into the base, not moved, because the link needs it as well. The base is
// complete by then, so identity() and owningSource() can be used here.
LogChannel::LogChannel(LogChannelInfoPtr info, LogDataSource* source)
    : LogChannelBase(info, source ? source->link() : SourceLink()), m_source(owningSource()),
      m_infoLink(std::make_shared<LogChannelInfoLink>(info, identity()))
{
}

LogChannel::~LogChannel() = default;

// Needs the index sorted by ascending value, as it searches by halves. With the values 10, 20, 30
// at the indexes 0, 5, 9, the key 20 gives 5, 25 falls back to 5, 5 gives 0 and 40 gives 9.
std::uint64_t LogChannel::lookupValueIndex(const ulvocom::Var& key)
{
    ChannelLock guard(*this);
    if (m_valueIndex.empty())
        return 0;
    const auto found = std::lower_bound(m_valueIndex.begin(), m_valueIndex.end(), key,
                                        [](const ValueIndexEntry& entry, const ulvocom::Var& value)
                                        { return entry.value < value; });
    if (found == m_valueIndex.end())
        return m_valueIndex.back().index;
    if (found == m_valueIndex.begin() || found->value == key)
        return found->index;
    return std::prev(found)->index;
}

// This and the other short defaults below answer that there is nothing to do, so a channel type
// without a program need not override them.
MathStatus LogChannel::compile()
{
    return MathStatus();
}

bool LogChannel::isStale()
{
    return false;
}

bool LogChannel::refresh()
{
    return false;
}

bool LogChannel::onLapsChanged()
{
    return false;
}

void LogChannel::getStatus(ulvo::String& text, ulvo::String& secondText, MathStatus& status)
{
    // Definitions carry no error text of their own; maths channels report theirs.
    text.clear();
    secondText.clear();
    status.ok = true;
}

void LogChannel::releaseProgram() {}

bool LogChannel::updateDefinition(const LogChannelInfoPtr&)
{
    return false;
}

bool LogChannel::onMathFunctionChanged(const ulvo::String&)
{
    return false;
}

void LogChannel::setMathContext(const ulvo::RCPtrConst<MathInfo>&) {}

void LogChannel::setLayers(const LayerList&, std::int32_t) {}

void LogChannel::resetProgram() {}

void LogChannel::notifyUnitsChanged()
{
    if (const LogDataSourcePtr source = getSource())
        source->notifyUnitsChanged(this);
}

void LogChannel::notifyChannelChanged()
{
    const LogDataSourcePtr source = getSource();
    if (!source)
        return;
    source->notifyChannelChanged(this);
    // Declared before the guard and so destroyed after it: the old entries are freed once the
    // channel lock is released.
    ValueIndex dropped;
    ChannelLock guard(*this);
    m_valueIndex.swap(dropped);
}

void LogChannel::notifyLimitsChanged()
{
    if (const LogDataSourcePtr source = getSource())
        source->notifyLimitsChanged(this);
}

void LogChannel::notifyPeakDataChanged()
{
    if (const LogDataSourcePtr source = getSource())
        source->notifyPeakDataChanged(this);
}

std::uint32_t LogChannel::compiledRevision()
{
    return 0;
}

void LogChannel::collectDependencies(std::vector<ulvo::RCPtr<LogChannel>>&) {}

void LogChannel::setInfo(LogChannelInfoPtr info)
{
    installInfo(std::move(info));
    m_samplesRevision.fetch_add(1, std::memory_order_acq_rel);
}

void LogChannel::installInfo(LogChannelInfoPtr info)
{
    // The link takes its copy first, because the next step moves `info` away.
    m_infoLink->setInfo(info);
    const LogChannelInfoPtr old = exchangeInfo(std::move(info));
    // Counted after the swap, so a reader that sees the new count through changeCounter also finds
    // the new definition. `old` lives until the method returns, which keeps its release out of the
    // definition lock.
    m_changeCounter.fetch_add(1, std::memory_order_acq_rel);
}

ulvo::RCPtr<LogDataSource> LogChannel::getSource() const
{
    return pinSource(m_source);
}

ulvo::String LogChannel::getName() const
{
    // One copy of the pointer serves both the null test and the read; asking twice could meet two
    // different definitions.
    const LogChannelInfoPtr info = getInfo();
    return info ? info->name : ulvo::String();
}

ulvo::String identityNameOf(const ulvo::Uuid& identity)
{
    if (identity.isNil())
        return ulvo::String();
    char digits[33];
    ulvo::digestToHex(identity.data(), digits);
    return ulvo::String(L"~{") + ulvo::String(digits);
}

ulvo::String LogChannel::identityName() const
{
    return identityNameOf(identity());
}

LogRate LogChannel::getDataType() const
{
    const LogChannelInfoPtr info = getInfo();
    return info ? info->getDataType() : LogRate();
}

bool LogChannel::isConstant() const
{
    const LogChannelInfoPtr info = getInfo();
    return info && info->isConstant();
}

std::uint64_t LogChannel::sampleCount() const
{
    const LogChannelInfoPtr info = getInfo();
    return info ? info->sampleCount() : 0;
}

RawSampleLayout LogChannel::sampleLayout()
{
    const LogChannelInfoPtr info = getInfo();
    return info ? info->getSampleLayout() : RawSampleLayout();
}

void LogChannel::convertRaw(SampleBlock& block)
{
    if (const LogChannelInfoPtr info = getInfo())
        info->convertBlock(block);
}

std::shared_ptr<ulvo::units::UnitSystem> LogChannel::getUnitSystem() const
{
    if (const LogDataSourcePtr source = getSource())
        return source->getUnitSystem();
    return ulvo::units::makeUnitSystem();
}

// The shared path of the setters. The channel lock spans clone, change and install, so two setters
// cannot start from the same definition and lose one of the changes. `change` edits the private
// clone and returns false to have it discarded, in which case nothing is installed or counted.
template<class Change>
bool LogChannel::changeInfo(Change&& change)
{
    ChannelLock guard(*this);
    const LogChannelInfoPtr current = getInfo();
    if (!current)
        return false;
    LogChannelInfoPtr copy = LogChannelInfo::clone(*current);
    if (!change(*copy))
        return false;
    setInfo(std::move(copy));
    return true;
}

bool LogChannel::setZeroOffset(bool channelSetting, bool globalSetting)
{
    // Filled in by the change itself, so it describes the very definition that was altered. For an
    // internal channel the new flags are still installed and the result is still true.
    bool internal = false;
    const bool changed = changeInfo(
        [&](LogChannelInfo& info)
        {
            if (info.flags.zeroOffset == channelSetting && info.flags.zeroOffsetGlobal == globalSetting)
                return false;
            info.flags.zeroOffset = channelSetting;
            info.flags.zeroOffsetGlobal = globalSetting;
            internal = info.flags.internal != 0;
            return true;
        });
    // An internal channel has no zero channel: its samples stay as they were, with nothing to tell.
    if (changed && !internal)
        notifyChannelChanged();
    return changed;
}

bool LogChannel::resetInterpolation()
{
    const bool changed = changeInfo(
        [](LogChannelInfo& info)
        {
            if (info.interpolation == info.defaultInterpolation)
                return false;
            info.interpolation = info.defaultInterpolation;
            return true;
        });
    if (changed)
        notifyChannelChanged();
    return changed;
}

bool LogChannel::setInterpolation(std::int32_t mode)
{
    const bool changed = changeInfo(
        [&](LogChannelInfo& info)
        {
            if (info.interpolation == mode)
                return false;
            info.interpolation = mode;
            return true;
        });
    if (changed)
        notifyChannelChanged();
    return changed;
}

bool LogChannel::setDisplayUnits(const ulvo::units::UnitID& units)
{
    const bool changed = changeInfo([&](LogChannelInfo& info) { return info.setOverrideUnits(units); });
    if (changed)
        notifyUnitsChanged();
    return changed;
}

bool LogChannel::setSourceUnits(const ulvo::units::UnitID& units)
{
    const bool changed = changeInfo(
        [&](LogChannelInfo& info)
        {
            if (info.units == units)
                return false;
            return info.setUnits(units);
        });
    if (changed)
        notifyUnitsChanged();
    return changed;
}

// Test and assignment are one change under the channel lock, so units that another thread sets in
// the meantime are not overwritten.
bool LogChannel::setDisplayUnitsIfNone(const ulvo::units::UnitID& units)
{
    const bool changed = changeInfo(
        [&](LogChannelInfo& info)
        {
            if (info.effectiveUnits().isSet())
                return false;
            return info.setOverrideUnits(units);
        });
    if (changed)
        notifyUnitsChanged();
    return changed;
}

// Sends no units notification itself; the result tells the caller whether the definition changed.
bool LogChannel::setUserBaseUnits(const ulvo::units::UnitID& units, std::pair<double, double> scaleAndOffset)
{
    return changeInfo([&](LogChannelInfo& info)
                      { return info.setDisplayUnits(units, scaleAndOffset.first, scaleAndOffset.second); });
}

// Goes around setInfo, so neither the change counter nor the samples revision moves. The link is
// still updated, so that definitions derived from this one see the flag.
void LogChannel::markAsDistanceChannel()
{
    ChannelLock guard(*this);
    const LogChannelInfoPtr current = getInfo();
    if (!current)
        return;
    LogChannelInfoPtr copy = LogChannelInfo::clone(*current);
    copy->flags.bit18 = 1;
    m_infoLink->setInfo(copy);
    exchangeInfo(std::move(copy));
}

void LogChannel::rebaseDefinition(LogChannel& base)
{
    ChannelLock guard(*this);
    const LogChannelInfoPtr current = getInfo();
    if (!current)
        return;
    LogChannelInfoPtr copy = LogChannelInfo::clone(*current);
    // The clone is bound to the link of `base` rather than to its present definition. Binding has
    // to happen before setInfo, since an installed definition is shared with readers.
    copy->fixupSource(base.infoLink());
    setInfo(std::move(copy));
}

void LogChannel::requestLimits()
{
    // The result is ignored on purpose: a channel already marked is still moved forward in the
    // queue again.
    changeInfo(
        [](LogChannelInfo& info)
        {
            if (info.flags.priority)
                return false;
            info.flags.priority = 1;
            return true;
        });
    if (const LogDataSourcePtr source = getSource())
        source->prioritiseLimits(this);
}

double LogChannel::sampleRate() const
{
    const LogRate rate = getDataType();
    if (rate.kind() == LogRate::Kind::Fixed)
        return rate.frequencyHz();
    return rate.kind() == LogRate::Kind::Off ? 0.0 : -1.0;
}

// Reports 0 while there are no entries of either kind, even if a bucket size is stored.
std::uint64_t LogChannel::envelopeBucketSize()
{
    ChannelLock guard(*this);
    return m_envelope.entries.empty() && m_envelope.cached.empty() ? 0 : m_envelope.bucketSize;
}

std::int32_t LogChannel::envelopeRevision()
{
    ChannelLock guard(*this);
    return m_envelope.revision;
}

// The cached envelope takes precedence over the entries. The count is clipped to what is stored:
// 20 asked from index 90 of 100 gives 10. A result of 0 means that `first` is past the end, that
// nothing was asked for or that the cached copy failed.
std::uint64_t LogChannel::readEnvelope(std::uint64_t first, EnvelopeEntry* out, std::uint64_t count)
{
    ChannelLock guard(*this);
    const bool cached = !m_envelope.cached.empty();
    const std::uint64_t stored = cached ? m_envelope.cached.size() : m_envelope.entries.size();
    if (first >= stored)
        return 0;
    const std::uint64_t n = std::min(count, stored - first);
    if (cached)
        return m_envelope.cached.copy(first, n, out) ? n : 0;
    std::copy_n(m_envelope.entries.begin() + static_cast<std::ptrdiff_t>(first), n, out);
    return n;
}

// Swapping leaves the old entries with the caller, who frees them outside the lock. With revision
// 1 before the call, `envelope` receives 1 and the channel goes to 2. The inner scope ends the
// lock before both notifications, which go out when the new envelope is already in place.
void LogChannel::setEnvelope(ChannelEnvelope& envelope)
{
    {
        ChannelLock guard(*this);
        std::swap(m_envelope.bucketSize, envelope.bucketSize);
        m_envelope.entries.swap(envelope.entries);
        std::swap(m_envelope.cached, envelope.cached);
        envelope.revision = m_envelope.revision;
        ++m_envelope.revision;
    }
    notifyLimitsProgress();
    notifyPeakDataChanged();
}

// The caller must see to it that no other thread uses the envelope meanwhile. The revision stays
// as it is.
void LogChannel::clearEnvelope()
{
    m_envelope.entries.clear();
    m_envelope.cached.clear();
    m_envelope.bucketSize = 0;
}

// The entries must be sorted by ascending value for lookupValueIndex. The previous index is handed
// back through `index`.
void LogChannel::setValueIndex(ValueIndex& index)
{
    ChannelLock guard(*this);
    m_valueIndex.swap(index);
}

void LogChannel::queueLimits()
{
    if (const LogDataSourcePtr source = getSource())
        source->queueLimits(this);
}

void LogChannel::cancelLimits()
{
    if (const LogDataSourcePtr source = getSource())
        source->cancelLimits(this);
}

} // namespace ryn
