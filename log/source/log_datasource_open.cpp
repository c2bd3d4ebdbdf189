/*
 * Opens and closes a data source, builds the channel set its readers see, and switches the work on
 * those channels on and off. The set is changed by copying the current state under the source's
 * write lock, editing the copy and publishing it whole, so a reader that holds a state pointer
 * keeps one consistent set. During an open, openImpl fills such a copy before anyone else sees it.
 * After publication, open() links definitions to their bases, notifies the proxies, reads the
 * limits caches if asked to, and queues the limits jobs, in that order.
 */
#include "log_channelinfo.h"
#include "log_channelproxy.h"
#include "log_datachannel.h"
#include "log_datasource.h"
#include "log_derivedmathchannel.h"
#include "log_internalchannel.h"
#include "log_limitsscheduler.h"
#include "log_mathchannelmaker.h"
#include "log_valueindex.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_set>
#include <vector>

namespace ryn
{

namespace
{

// A channel without samples is refused whatever its rate. Fixed, burst and periodic rates also
// need a period whose numerator is not zero, while constant and variable rates are accepted
// without that check. With 500 samples, a fixed rate of period 0/1 is refused and a variable rate
// is accepted.
bool definitionHasLoggedChannel(const LogChannelInfo& info)
{
    if (info.sampleCount() == 0)
        return false;
    const LogRate rate = info.getDataType();
    switch (rate.kind())
    {
    case LogRate::Kind::Fixed:
    case LogRate::Kind::Burst:
    case LogRate::Kind::Periodic:
        return rate.period().numerator() != 0;
    case LogRate::Kind::Constant:
    case LogRate::Kind::Variable:
        return true;
    default:
        return false;
    }
}

void appendChannels(std::vector<LogChannelPtr>& all, const std::vector<LogChannelPtr>& list)
{
    all.insert(all.end(), list.begin(), list.end());
}

// The order of the lists decides who gets a shared name: rebuildIndexes walks this list from the
// front and the first channel keeps the name. A proxy therefore goes before a logged channel of
// the same name, and an added channel gives way to the others. The list is built aside and swapped
// in, so a repeated call does not pile up duplicates.
void collectAllChannels(LogDataSource::ChannelsStateImpl& state)
{
    std::vector<LogChannelPtr> all;
    appendChannels(all, state.proxies);
    appendChannels(all, state.globalAdjustments);
    appendChannels(all, state.globalMaths);
    appendChannels(all, state.internal);
    appendChannels(all, state.logged);
    appendChannels(all, state.fileMaths);
    appendChannels(all, state.derived);
    if (state.calculatedDistance)
        all.push_back(state.calculatedDistance);
    appendChannels(all, state.localMaths);
    appendChannels(all, state.added);
    state.all.swap(all);
}

// By name, then the channels that only their identity key reaches.
void listEachOnce(LogDataSource::ChannelsStateImpl& state)
{
    state.eachOnce.clear();
    std::unordered_set<const LogChannel*> listed;
    listed.reserve(state.all.size());
    // Two passes over the same map: ordinary names first, then keys that start with "~{". A
    // channel found under both kinds of key is taken in the first pass and refused by the set in
    // the second. One that lost its name to another channel still gets in through its identity
    // key.
    for (const bool byIdentity : {false, true})
        for (const auto& [key, channel] : state.byName)
            if (key.StartsWith(L"~{") == byIdentity && listed.insert(channel).second)
                state.eachOnce.push_back(channel);
}

// Picks the enabled, attached, fixed-rate channel with the shortest period. Periods are in
// nanoseconds, so the fallback base period of 1000000 is 1 ms and stays when no channel qualifies.
// With periods of 10000000 and 2000000, the second channel wins and the base period becomes
// 2000000.
void findFastestChannel(LogDataSource::ChannelsStateImpl& state)
{
    state.fastestChannel.reset();
    state.basePeriod = 1000000;
    std::int64_t best = 0;
    for (const auto& [name, channel] : state.byName)
    {
        if (channel->isDetached())
            continue;
        const LogChannelInfoPtr info = channel->getInfo();
        if (!info || !info->flags.enabled)
            continue;
        const LogRate rate = info->getDataType();
        const std::int64_t period = rate.kind() == LogRate::Kind::Fixed ? rate.periodNs() : 0;
        // Other kinds of rate arrive here as 0 and drop out. The strict comparison leaves the
        // first channel in map order as the winner of a tie.
        if (period > 0 && (best == 0 || period < best))
        {
            best = period;
            state.fastestChannel = channel;
        }
    }
    if (best > 0)
        state.basePeriod = best;
}

// A long log's cache files hold megabytes of envelope each: a few threads read them.
void loadLimitsCaches(const std::vector<LogChannelPtr>& channels)
{
    constexpr std::size_t kMostReaders = 8;
    // hardware_concurrency may return 0, hence the floor of one. Twenty channels on four hardware
    // threads give four readers, and an empty list gives none.
    const std::size_t readers = std::min<std::size_t>(
        {channels.size(), kMostReaders, std::max(1u, std::thread::hardware_concurrency())});
    // Shared by the readers: each increment hands out a different index, so no channel is loaded
    // twice and a slow file holds up only its own reader.
    std::atomic<std::size_t> next{0};
    const auto read = [&]
    {
        for (std::size_t i = next++; i < channels.size(); i = next++)
        {
            // An exception that left a helper's thread function would end the process, so each
            // channel's failure stops here and the loop goes on with the next.
            try
            {
                channels[i]->onLogLoaded();
            }
            catch (...)
            {
                // Its limits job computes what the cache would have given.
            }
        }
    };
    // Declared after the counter and the lambda it uses, so the joining destructors run while both
    // still exist, and the function returns only when every reader has finished. Counting starts
    // at 1 because the calling thread is a reader too.
    std::vector<std::jthread> helpers;
    for (std::size_t k = 1; k < readers; ++k)
        helpers.emplace_back(read);
    read();
}

} // namespace

// The write lock is held only inside openLocked; the later steps work on the published set. The
// caches are read before the limits jobs are queued, so a job can find what its cache already
// supplied. A false return means that none of these steps ran.
bool LogDataSource::open(const ulvo::String& path, ulvo::String* error)
{
    if (!openLocked(path, error))
        return false;
    linkChannels();
    startProxies();
    if (m_limitsCacheAtOpen)
        loadLimitsCaches(loadChannelsState()->all);
    queueAllLimits();
    return true;
}

bool LogDataSource::openLocked(const ulvo::String& path, ulvo::String* error)
{
    SourceWriteLock guard(*this);
    if (m_open)
    {
        if (error)
            *error = ulvo::translate("File is already open.");
        return false;
    }
    // Set before openImpl runs and taken back on both a false result and an exception, so a failed
    // open can be tried again.
    m_open = true;
    try
    {
        // Cleared before openImpl, so that a warning from an earlier open does not remain and one
        // set during this open is kept.
        setOpenWarning(ulvo::String());
        // openImpl works on this copy. If it fails, the copy is dropped and readers keep the set
        // published before.
        StatePtr copy = copyChannelsState();
        ulvo::String message;
        const bool opened = openImpl(path, message, *copy);
        if (error)
            *error = message;
        if (!opened)
        {
            m_open = false;
            return false;
        }
        publishChannelsState(std::move(copy));
        m_path = path;
        return true;
    }
    catch (...)
    {
        m_open = false;
        throw;
    }
}

ulvo::String LogDataSource::openWarning() const
{
    std::lock_guard guard(m_snapshotLock);
    return m_openWarning;
}

void LogDataSource::setOpenWarning(const ulvo::String& warning)
{
    std::lock_guard guard(m_snapshotLock);
    m_openWarning = warning;
}

// Rebuilds only the tables that come from the file. Global, local and added channels stay in the
// state, and so does the old combined list, so rebuildIndexes has to follow before the state is
// published.
void LogDataSource::buildChannelTables(ChannelsStateImpl& state)
{
    state.proxies.clear();
    state.internal.clear();
    state.logged.clear();
    state.fileMaths.clear();
    state.derived.clear();
    state.byName.clear();
    state.inNameOrder.clear();
    state.eachOnce.clear();
    state.byId.clear();
    state.fastestChannel.reset();

    state.internal.emplace_back(new InternalChannelTime(this, state.basePeriod));
    state.internal.emplace_back(new InternalChannelLapTime(this, state.basePeriod));
    state.internal.emplace_back(new InternalChannelLap(this, state.basePeriod));

    LogDataSourceInfo info;
    // Calls getInfo directly, not readInfo, which would ask for the source lock that openLocked
    // already holds during an open.
    getInfo(info);
    for (std::uint64_t i = 0; i < info.channelCount; ++i)
    {
        const LogChannelInfoPtr definition = getChannelInfo(i);
        // The table index is passed on unchanged, even when earlier entries produced no channel:
        // if entry 0 has no definition, entry 1 still gets index 1.
        const LogChannelPtr channel = definition ? makeTableChannel(state, definition, i) : nullptr;
        // Channels the logger recorded a zero channel for are read through a proxy.
        if (channel && definition->zeroIndex >= 0)
            state.proxies.emplace_back(new LogChannelProxy(channel));
    }
    for (std::uint64_t i = 0; i < info.mathsCount; ++i)
        if (const LogChannelInfoPtr definition = getMathsInfo(i))
            if (LogChannelPtr channel = makeMathChannel(definition, this))
                state.fileMaths.push_back(std::move(channel));
}

// The tests run from specific to general: a maths definition is built as maths even if it also has
// a maths ancestor, and a derived one is never tested for logged samples. A definition that fits
// no case yields null and enters no list. The list pointer is set in every branch that can create
// a channel, so it is valid whenever the channel is.
LogChannelPtr LogDataSource::makeTableChannel(ChannelsStateImpl& state, const LogChannelInfoPtr& definition,
                                              std::uint64_t index)
{
    LogChannelPtr channel;
    std::vector<LogChannelPtr>* list = nullptr;
    if (definition->flags.maths)
    {
        channel = makeMathChannel(definition, this);
        list = &state.fileMaths;
    }
    else if (definition->hasMathsAncestor())
    {
        channel = new DerivedMathChannel(this, definition);
        list = &state.derived;
    }
    else if (definitionHasLoggedChannel(*definition))
    {
        if (definition->getDataType().kind() == LogRate::Kind::Fixed)
            channel = new LogDataChannelFixedRate(this, definition, index);
        else
            channel = new LogDataChannel(this, definition, index);
        list = &state.logged;
    }
    if (channel)
        list->push_back(channel);
    return channel;
}

// Derives every lookup from the owning lists, so it must run after any change to them. A channel
// can appear twice in the name map, under its name and its identity key, which is why eachOnce is
// kept beside inNameOrder.
void LogDataSource::rebuildIndexes(ChannelsStateImpl& state)
{
    collectAllChannels(state);
    state.names.clear();
    state.byName.clear();
    state.byId.clear();
    for (const LogChannelPtr& channel : state.all)
        state.byName.emplace(channel->getName(), channel.get());
    for (const LogChannelPtr& channel : state.all)
        if (const ulvo::String identityName = channel->identityName(); !identityName.empty())
            state.byName[identityName] = channel.get();
    state.inNameOrder.clear();
    for (const auto& entry : state.byName)
    {
        state.names.push_back(entry.first);
        state.inNameOrder.push_back(entry.second);
    }
    listEachOnce(state);
    std::stable_sort(state.names.begin(), state.names.end(),
                     [](const ulvo::String& a, const ulvo::String& b) { return a.CmpNoCase(b) < 0; });
    for (const LogChannelPtr& channel : state.all)
        state.byId[channel->identity()] = channel.get();
    findFastestChannel(state);
}

// Connects each definition to the channel in this set that carries its base's identity. A missing
// base, a nil identity or a base without a channel leaves the definition as it was. The search
// takes the first match in the combined order, whereas byId holds the last.
void LogDataSource::linkChannels()
{
    const StateConstPtr state = loadChannelsState();
    for (const LogChannelPtr& channel : state->all)
    {
        const LogChannelInfoPtr info = channel->getInfo();
        const LogChannelInfoPtr base = info ? info->getBase() : nullptr;
        if (!base || base->guid.isNil())
            continue;
        const auto found =
            std::find_if(state->all.begin(), state->all.end(),
                         [&](const LogChannelPtr& other) { return other->identity() == base->guid; });
        if (found != state->all.end())
            channel->rebaseDefinition(**found);
    }
}

void LogDataSource::startProxies()
{
    // Held for the loop: a writer may publish a new set meanwhile.
    const StateConstPtr held = loadChannelsState();
    for (const LogChannelPtr& proxy : held->proxies)
        proxy->notifyChannelChanged();
}

void LogDataSource::queueAllLimits()
{
    // Queued together, so that channels read in one pass start in one.
    LimitsBatch batch;
    // Destruction runs in reverse order of declaration: the read lock goes first, then the
    // collected jobs, then the batch. Moving the guard above these two would destroy the jobs
    // under the lock.
    ReleasedLimitsJobs released;
    SourceReadLock guard(*this);
    const StateConstPtr state = loadChannelsState();
    for (const LogChannelPtr& channel : state->all)
        for (auto& job : queueLimitsIfAllowed(channel.get()))
            released.push_back(std::move(job));
}

// Adding a channel twice leaves the set unchanged. The host is told in every case, even for null,
// and only after the write lock is released.
void LogDataSource::addChannel(const LogChannelPtr& channel)
{
    if (channel)
    {
        SourceWriteLock guard(*this);
        const StateConstPtr state = loadChannelsState();
        if (std::find(state->added.begin(), state->added.end(), channel) == state->added.end())
        {
            StatePtr copy = copyChannelsState();
            copy->added.push_back(channel);
            rebuildIndexes(*copy);
            publishChannelsState(std::move(copy));
        }
    }
    if (const HostUse use = host())
        use->channelsChanged();
}

void LogDataSource::removeChannel(const LogChannelPtr& channel)
{
    if (channel)
    {
        channel->detach();
        SourceWriteLock guard(*this);
        const StateConstPtr state = loadChannelsState();
        // Only channels that came through addChannel can leave the set this way. Readers that hold
        // an earlier state still reach the channel, by then detached.
        if (std::find(state->added.begin(), state->added.end(), channel) != state->added.end())
        {
            StatePtr copy = copyChannelsState();
            std::erase(copy->added, channel);
            std::erase(copy->all, channel);
            rebuildIndexes(*copy);
            publishChannelsState(std::move(copy));
        }
    }
    if (const HostUse use = host())
        use->channelsChanged();
}

// With activation disabled the request is ignored and the source counts as wanted active, so
// setActive(false) on an inactive source activates it.
void LogDataSource::setActive(bool requested)
{
    {
        // The layers ask again after every change: an answer that changes nothing does not wait
        // for the readers, which keep a large log for seconds while it opens.
        SourceReadLock guard(*this);
        if ((m_activationEnabled ? requested : true) == isActive())
            return;
    }
    bool wanted;
    StateConstPtr state;
    {
        SourceWriteLock guard(*this);
        wanted = m_activationEnabled ? requested : true;
        // Tested again because another thread may have changed the state between the two locks.
        if (wanted == isActive())
            return;
        state = loadChannelsState();
        // An aborted source is forced inactive after the equality test, so the release steps below
        // run even if it was inactive already.
        if (isAborted())
            wanted = false;
        m_active.store(wanted ? 1 : 0, std::memory_order_release);
    }
    onActiveChanged(wanted);
    if (wanted)
    {
        // Compiles the channels before their limits are queued.
        refreshAfterLoad();
        LimitsBatch batch;
        for (const LogChannelPtr& channel : state->all)
            queueLimits(channel.get());
        return;
    }
    for (const LogChannelPtr& channel : state->all)
    {
        cancelLimits(channel.get());
        channel->releaseProgram();
    }
}

// Goes ahead when the source is active or activation is disabled. After compiling, it computes the
// distance channel's limits and value index directly instead of queueing them.
void LogDataSource::refreshAfterLoad()
{
    {
        SourceReadLock guard(*this);
        if (!isActive() && m_activationEnabled)
            return;
    }
    const StateConstPtr state = loadChannelsState();
    for (const LogChannelPtr& channel : state->all)
        channel->compile();
    const LogChannelPtr distance = state->distanceChannel;
    if (!distance)
        return;
    if (const LogChannelInfoPtr info = distance->getInfo(); info && !info->flags.priority)
    {
        // The definition is changed on a clone and set as a whole, so holders of the old one do
        // not see it change under them.
        LogChannelInfoPtr copy = LogChannelInfo::clone(*info);
        copy->flags.priority = 1;
        distance->setInfo(std::move(copy));
    }
    distance->computeLimits();
    ValueIndex index;
    buildValueIndex(index, distance);
    distance->setValueIndex(index);
}

void LogDataSource::detachChannels()
{
    // Held for the loop: a writer may publish a new set meanwhile.
    const StateConstPtr held = loadChannelsState();
    for (const LogChannelPtr& channel : held->all)
        channel->detach();
}

// The channels stay in the published state, detached and without layers, until the next open
// rebuilds the tables. Programs are reset after the lock is released, and setActive comes last
// because it takes the lock itself.
void LogDataSource::close()
{
    StateConstPtr state;
    {
        SourceWriteLock guard(*this);
        m_open = false;
        StatePtr copy = copyChannelsState();
        for (const LogChannelPtr& channel : copy->all)
            channel->detach();
        copy->layers.clear();
        publishChannelsState(std::move(copy));
        closeImpl();
        state = loadChannelsState();
    }
    for (const LogChannelPtr& channel : state->all)
        channel->resetProgram();
    setActive(false);
}

// Does not change the active state by itself; the next setActive call applies the new rule.
void LogDataSource::setActivationEnabled(bool enabled)
{
    SourceWriteLock guard(*this);
    m_activationEnabled = enabled;
}

void LogDataSource::setStreamCaching(bool streamCaching)
{
    SourceWriteLock guard(*this);
    m_streamCaching = streamCaching;
    // This hook runs inside the write lock, unlike onActiveChanged, which setActive calls after
    // releasing it.
    onStreamCachingChanged(streamCaching);
}

void LogDataSource::setLimitsCacheAtOpen(bool atOpen)
{
    SourceWriteLock guard(*this);
    m_limitsCacheAtOpen = atOpen;
}

void LogDataSource::readInfo(LogDataSourceInfo& info)
{
    SourceReadLock guard(*this);
    getInfo(info);
}

// Channels receive the layers even when the list is unchanged, and outside the write lock.
void LogDataSource::setLayers(const LayerList& layers, std::int32_t layerIndex)
{
    {
        SourceWriteLock guard(*this);
        // The same list again (the same records) needs no new channel set.
        const StateConstPtr current = loadChannelsState();
        if (current->layers != layers || current->layerIndex != layerIndex)
        {
            StatePtr copy = copyChannelsState();
            copy->layers = layers;
            copy->layerIndex = layerIndex;
            publishChannelsState(std::move(copy));
        }
    }
    // Held for the loop: a writer may publish a new set meanwhile.
    const StateConstPtr held = loadChannelsState();
    for (const LogChannelPtr& channel : held->all)
        channel->setLayers(layers, layerIndex);
}

bool LogDataSource::isOpen()
{
    SourceReadLock guard(*this);
    return m_open;
}

ulvo::String LogDataSource::path()
{
    SourceReadLock guard(*this);
    return m_path;
}

} // namespace ryn
