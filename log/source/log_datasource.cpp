/*
 * Keeps what logs of every format share and supplies default answers for the operations a format
 * may leave out. Readers take a counted reference to the current channel set and walk it without
 * the source's lock, while a writer copies the set, edits the copy and publishes it whole. Calls
 * to the host are counted, so that detaching can wait for those under way. Limits work goes to one
 * installed scheduler, and does nothing when there is none. Final release first cuts the weak
 * link, then detaches the channels and marks the source aborted.
 */
#include "log_datasource.h"

#include "log_channelinfo.h"
#include "log_limitsscheduler.h"
#include "maths_mathinfo.h"

#include "ulvo_stringarg.h"
#include "ulvo_unitsystem.h"

#include <algorithm>
#include <thread>

namespace ryn
{

namespace
{

// Not owned here, and null until one is installed. The release store and acquire load let a thread
// that sees the pointer also see the scheduler set up behind it.
std::atomic<LimitsScheduler*> installedLimitsScheduler{nullptr};

// The first UTF-16 code unit of a character, so supplementary characters sort as their
// surrogates do.
std::uint32_t leadingUtf16Unit(wchar_t c)
{
    const auto code = static_cast<std::uint32_t>(c);
    // For 0x1F600 the offset is 0xF600, whose top bits are 0x3D, giving 0xD83D. Such a character
    // therefore sorts before 0xE000, although its code is larger.
    return code >= 0x10000 ? 0xD800 + ((code - 0x10000) >> 10) : code;
}

} // namespace

void installLimitsScheduler(LimitsScheduler* scheduler)
{
    installedLimitsScheduler.store(scheduler, std::memory_order_release);
}

bool LimitsScheduler::takeQueued(LogChannel*)
{
    return false;
}

void LimitsScheduler::holdStarts(bool) {}

// The scheduler is looked up once and kept, so the hold and its release reach the same one even if
// another is installed in between. It must outlive the batch.
LimitsBatch::LimitsBatch() : m_scheduler(limitsScheduler())
{
    if (m_scheduler)
        m_scheduler->holdStarts(true);
}

LimitsBatch::~LimitsBatch()
{
    if (m_scheduler)
        m_scheduler->holdStarts(false);
}

LimitsScheduler* limitsScheduler()
{
    return installedLimitsScheduler.load(std::memory_order_acquire);
}

bool ChannelNameLess::operator()(const ulvo::String& a, const ulvo::String& b) const
{
    const std::size_t n = std::min(a.length(), b.length());
    for (std::size_t i = 0; i < n; ++i)
    {
        const wchar_t ca = a[i], cb = b[i];
        if (ca == cb)
            continue;
        const std::uint32_t ua = leadingUtf16Unit(ca), ub = leadingUtf16Unit(cb);
        // Characters such as 0x1F600 and 0x1F601 share the leading unit 0xD83D; their full codes
        // then decide, in the same order as their trailing units.
        return ua != ub ? ua < ub : static_cast<std::uint32_t>(ca) < static_cast<std::uint32_t>(cb);
    }
    return a.length() < b.length();
}

SourceWriteLock::SourceWriteLock(const LogDataSource& source) : m_mutex(source.mutex())
{
    lockorder::acquire(LockRank::SourceData, &m_mutex);
    // A constructor that throws gets no destructor call, so the rank recorded above has to be
    // given back here or it would stay recorded for a lock never taken.
    try
    {
        m_mutex.lockWrite();
    }
    catch (...)
    {
        lockorder::release(LockRank::SourceData, &m_mutex);
        throw;
    }
}

SourceWriteLock::~SourceWriteLock()
{
    m_mutex.unlockWrite();
    lockorder::release(LockRank::SourceData, &m_mutex);
}

SourceReadLock::SourceReadLock(const LogDataSource& source) : m_mutex(source.mutex())
{
    lockorder::acquire(LockRank::SourceData, &m_mutex);
    try
    {
        m_mutex.lockRead();
    }
    catch (...)
    {
        lockorder::release(LockRank::SourceData, &m_mutex);
        throw;
    }
}

SourceReadLock::~SourceReadLock()
{
    m_mutex.unlockRead();
    lockorder::release(LockRank::SourceData, &m_mutex);
}

// The channel set starts empty rather than null, so snapshot readers can use it before any log is
// opened.
LogDataSource::LogDataSource(LogDataSourceHost* host)
    : m_host(host), m_anchor(std::make_shared<SourceAnchor>(this)), m_channels(createChannelsState())
{
}

LogDataSource::HostUse::HostUse(const LogDataSource& source) : m_source(source)
{
    // Counted before the host is read, so that a detach either hides it or waits for this use.
    m_source.m_hostUses.fetch_add(1);
    // This pair and the one in detachHost need sequentially consistent order. With anything
    // weaker, a use could still read the old host while the detach reads a count of zero.
    m_host = m_source.m_host.load();
}

LogDataSource::HostUse::~HostUse()
{
    m_source.m_hostUses.fetch_sub(1);
}

void LogDataSource::detachHost()
{
    m_host.store(nullptr);
    // Uses begun from here on find null, so only earlier ones are waited for. A host call that
    // came here would wait for its own use and never return.
    while (m_hostUses.load() != 0)
        std::this_thread::yield();
}

LogDataSource::~LogDataSource()
{
    // Also covers a derived constructor that throws: this destructor then runs without
    // onFinalRelease.
    m_anchor->clear();
}

void LogDataSource::onFinalRelease()
{
    // Calls into the source that hold no reference end before anything is taken down.
    m_anchor->clear();
    detachChannels();
    m_aborted.store(true, std::memory_order_release);
}

void LogDataSource::notifyChannelChanged(LogChannel* channel)
{
    // Held for the loop: a writer may publish a new set meanwhile.
    const StateConstPtr held = loadChannelsState();
    for (const LogChannelPtr& each : held->all)
        each->onChannelChanged(channel);
    // The use lives until the end of the if statement, so detachHost cannot return while this call
    // is in the host. The host hears last, after the channels have reacted.
    if (const HostUse use = host())
        use->channelChanged(channel);
}

void LogDataSource::notifyUnitsChanged(LogChannel* channel)
{
    // Held for the loop: a writer may publish a new set meanwhile.
    const StateConstPtr held = loadChannelsState();
    for (const LogChannelPtr& each : held->all)
        each->onChannelChanged(channel);
    if (const HostUse use = host())
        use->unitsChanged();
}

void LogDataSource::notifyLimitsChanged(LogChannel*)
{
    if (const HostUse use = host())
        use->limitsChanged();
}

void LogDataSource::notifyPeakDataChanged(LogChannel* channel)
{
    if (const HostUse use = host())
        use->peakDataChanged(channel);
}

void LogDataSource::prioritiseLimits(LogChannel* channel)
{
    if (LimitsScheduler* scheduler = limitsScheduler())
        scheduler->prioritise(channel);
}

void LogDataSource::queueLimits(LogChannel* channel)
{
    // Let go after the lock, which the jobs' channels queued again take.
    ReleasedLimitsJobs released;
    // Shared: the queue has a lock of its own, and readers need not wait behind a writer that
    // waits for the others to end their blocks. Opening, closing and activation still wait for it.
    SourceReadLock guard(*this);
    released = queueLimitsIfAllowed(channel);
}

void LogDataSource::cancelLimits(LogChannel* channel)
{
    // Declared before the lock so that it is destroyed after it, as in queueLimits. The lock here
    // is exclusive, so removal waits for readers under way.
    ReleasedLimitsJobs released;
    SourceWriteLock guard(*this);
    if (LimitsScheduler* scheduler = limitsScheduler())
        released = scheduler->remove(channel);
}

ReleasedLimitsJobs LogDataSource::queueLimitsIfAllowed(LogChannel* channel)
{
    // An inactive log queues nothing while activation is enabled; with activation disabled, being
    // open is enough. The lock the caller holds covers the plain flags read here.
    if (!m_open || !(isActive() || !m_activationEnabled))
        return {};
    if (LimitsScheduler* scheduler = limitsScheduler())
        return scheduler->enqueue(channel);
    return {};
}

bool LogDataSource::readsRealColumn(std::uint64_t, const RawSampleLayout&)
{
    return false;
}

std::optional<std::uint64_t> LogDataSource::fixedSampleEnd(std::uint64_t)
{
    // Makes LogDataChannel go to the source for each read, since it never learns an end it could
    // keep.
    return std::nullopt;
}

std::uint64_t LogDataSource::readRealColumns(std::span<const RealColumn>, std::uint64_t, std::uint64_t,
                                             ColumnReadHelpers)
{
    return 0;
}

bool LogDataSource::readsSensorColumn(std::uint64_t, const RawSampleLayout&, const LogSensorInfo&)
{
    return false;
}

bool LogDataSource::keepsNotes()
{
    return true;
}

bool LogDataSource::keepsOpenedBytes(ulvo::FileLook)
{
    return false;
}

bool LogDataSource::isTimeChannel(const LogChannelInfo&)
{
    return false;
}

bool LogDataSource::needsLimits()
{
    const StateConstPtr state = loadChannelsState();
    return std::any_of(state->byName.begin(), state->byName.end(),
                       [](const auto& entry)
                       {
                           const LogChannelInfoPtr info = entry.second->getInfo();
                           // Limits of 0 and 0 count as missing, as do reversed ones. The negated
                           // form also catches limits that do not compare, such as NaN.
                           return info && !(info->dataLimitsMin < info->dataLimitsMax);
                       });
}

bool LogDataSource::isBusy()
{
    const StateConstPtr state = loadChannelsState();
    if (std::any_of(state->all.begin(), state->all.end(),
                    [](const LogChannelPtr& channel) { return channel->isStale(); }))
        return true;
    LimitsScheduler* scheduler = limitsScheduler();
    if (!scheduler)
        return false;
    // Plain pointers suffice because the snapshot held above keeps the channels until the
    // scheduler has answered. One call asks about the whole set.
    std::vector<const LogChannel*> channels;
    channels.reserve(state->all.size());
    for (const LogChannelPtr& channel : state->all)
        channels.push_back(channel.get());
    return scheduler->hasJobFor(std::move(channels));
}

bool LogDataSource::isEcuLog()
{
    return false;
}

bool LogDataSource::hasZorAzainition()
{
    return false;
}

bool LogDataSource::hasCalibration()
{
    return false;
}

bool LogDataSource::acceptsCalibration()
{
    return false;
}

bool LogDataSource::loadCalibration(const ulvo::String&, ulvo::String*)
{
    return false;
}

bool LogDataSource::saveAs(const ulvo::String& path, ulvo::String* error)
{
    return save(error, path);
}

ulvocom::EcuIdentity LogDataSource::getEcuIdentity()
{
    return {};
}

SetupAclInterface* LogDataSource::getAccessControl()
{
    return nullptr;
}

void LogDataSource::onActiveChanged(bool) {}

void LogDataSource::onStreamCachingChanged(bool) {}

LogChannelPtr LogDataSource::findChannel(const ulvo::String& name) const
{
    // The map holds plain pointers; the counted result is made before this snapshot is let go, so
    // the channel outlasts it.
    const StateConstPtr state = loadChannelsState();
    const auto found = state->byName.find(name);
    return found == state->byName.end() ? nullptr : found->second;
}

LogChannelPtr LogDataSource::findChannelById(const ulvo::Uuid& id) const
{
    const StateConstPtr state = loadChannelsState();
    const auto found = state->byId.find(id);
    return found == state->byId.end() ? nullptr : found->second;
}

ulvo::String LogDataSource::findChannelByNames(const std::vector<ulvo::String>& names) const
{
    const StateConstPtr state = loadChannelsState();
    // The caller's order wins over the channels' order: if the first wanted name matches the last
    // channel, that channel is still chosen. The channel's own spelling is returned because
    // findChannel minds case.
    for (const ulvo::String& wanted : names)
        for (const ulvo::String& name : state->names)
            if (name.CmpNoCase(wanted) == 0)
                return name;
    return ulvo::String();
}

LogChannelPtr LogDataSource::findFirstChannel(const std::vector<ulvo::String>& names) const
{
    const ulvo::String name = findChannelByNames(names);
    return name.empty() ? nullptr : findChannel(name);
}

void LogDataSource::getChannelNames(std::vector<ulvo::String>& names) const
{
    // Replaces what the caller passed in, whereas getChannels and getChannelInfos append.
    names = loadChannelsState()->names;
}

void LogDataSource::getChannels(std::vector<LogChannelPtr>& channels) const
{
    const StateConstPtr state = loadChannelsState();
    channels.reserve(channels.size() + state->inNameOrder.size());
    for (LogChannel* channel : state->inNameOrder)
        channels.emplace_back(channel);
}

void LogDataSource::getChannelInfos(std::vector<LogChannelInfoPtr>& infos) const
{
    const StateConstPtr state = loadChannelsState();
    infos.reserve(infos.size() + state->eachOnce.size());
    for (LogChannel* channel : state->eachOnce)
        infos.push_back(channel->getInfo());
}

std::int64_t LogDataSource::getBasePeriod() const
{
    return loadChannelsState()->basePeriod;
}

LogChannelPtr LogDataSource::getFastestChannel() const
{
    return loadChannelsState()->fastestChannel;
}

LogChannelPtr LogDataSource::getDistanceChannel() const
{
    return loadChannelsState()->distanceChannel;
}

ulvo::String LogDataSource::getDisplayName() const
{
    const HostUse use = host();
    return use ? use->displayName() : ulvo::String();
}

std::shared_ptr<ulvo::units::UnitSystem> LogDataSource::getUnitSystem() const
{
    // Falls through to the default when the host has gone, has no maths info, or that info has no
    // unit system.
    if (const HostUse use = host())
        if (const ulvo::RCPtrConst<MathInfo> info = use->mathInfo(); info && info->unitSystem)
            return info->unitSystem;
    return ulvo::units::makeUnitSystem();
}

LogDataSource::StatePtr LogDataSource::createChannelsState()
{
    return StatePtr(new ChannelsStateImpl());
}

LogDataSource::StateConstPtr LogDataSource::loadChannelsState() const
{
    // Covers only reading the pointer and counting the reference. Without it, a publish could drop
    // the last reference between those two steps.
    std::lock_guard<std::mutex> guard(m_snapshotLock);
    return StateConstPtr(m_channels.get());
}

// Copies the containers but shares the channels, so edits to the set stay private until published
// while changes to a channel show in both. Writers hold the write lock from copy to publish;
// otherwise the later of two would discard the other's edit.
LogDataSource::StatePtr LogDataSource::copyChannelsState() const
{
    const StateConstPtr current = loadChannelsState();
    return StatePtr(new ChannelsStateImpl(*current));
}

void LogDataSource::publishChannelsState(StatePtr state)
{
    {
        std::lock_guard<std::mutex> guard(m_snapshotLock);
        // The parameter now holds the old set. The new one is visible to readers from here and
        // must not be edited any more.
        m_channels.swap(state);
    }
    // The previous state goes here, outside the short lock.
}

} // namespace ryn
