/*
 * Puts a channel in front of a target channel and forwards sample reads either to the target or to
 * a maths channel that subtracts a recorded zero from it. activeChannel() makes that choice under
 * the channel lock, and the read methods then work on the returned channel with the lock released.
 * Change notifications lead to updateZeroOffset(), which takes a snapshot, builds the script,
 * registers a new maths channel and installs it only if the stamp still matches. Each switch also
 * rebuilds the proxy's definition, so that its raw shape matches the channel being read.
 */
#include "log_channelproxy.h"

#include "log_channelinfo.h"
#include "log_datasource.h"
#include "log_mathchannelmaker.h"
#include "log_sampleblock.h"

#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

// The raw type a reader prepared the block for.
std::int32_t proxyExpectedRawType(const SampleBlock& block)
{
    const RawSampleLayout& layout = block.layout();
    // A decodeRawType other than 0 wins: with decodeRawType 3 and outputType 5 the block expects
    // 3, with 0 and 5 it expects 5.
    return layout.decodeRawType != 0 ? layout.decodeRawType : layout.outputType;
}

// The clone keeps the proxy's definition from sharing a sensor object with the channel it was
// taken from; a null sensor stays null.
ulvo::RCPtr<LogSensorInfo> proxySensorCopy(const LogChannelInfo& info)
{
    const ulvo::RCPtr<LogSensorInfo> sensor = info.sensor();
    return sensor ? ulvo::RCPtr<LogSensorInfo>(sensor->clone()) : ulvo::RCPtr<LogSensorInfo>();
}

// Raw layout and sample count of the channel read through; ranges come from the limits anew.
void proxyTakeShape(LogChannelInfo& proxy, const LogChannelInfo& active)
{
    proxy.setRawType(active.rawType());
    proxy.setRawSize(active.rawSize());
    proxy.sampleFormat = active.sampleFormat;
    proxy.setSampleCount(active.sampleCount());
    proxy.rangeMin = proxy.rangeMax = 0.0;
    proxy.dataLimitsMin = proxy.dataLimitsMax = 0.0;
    proxy.autoLimitsMin = proxy.autoLimitsMax = 0.0;
}

LogChannelInfoPtr proxyDefinitionOf(const LogChannelPtr& target)
{
    const LogChannelInfoPtr base = target ? target->getInfo() : nullptr;
    LogChannelInfoPtr definition = LogChannelInfo::createDerived(base);
    if (base)
    {
        // The cast limits the assignment to the LogChannelInfoFields part. It has to come first,
        // since it would overwrite the guid and flags set below.
        static_cast<LogChannelInfoFields&>(*definition) = *base;
        definition->guid = ulvo::Uuid(true);
        // The rate and kind come from the target through the base chain.
        definition->flags.maths = 0;
        proxyTakeShape(*definition, *base);
        definition->setSensor(proxySensorCopy(*base));
    }
    definition->flags.bit3 = 1;
    return definition;
}

} // namespace

LogChannelProxy::LogChannelProxy(const LogChannelPtr& target)
    : LogChannel(proxyDefinitionOf(target), target ? target->getSource().get() : nullptr), m_target(target)
{
}

LogChannelProxy::~LogChannelProxy() = default;

LogChannelPtr LogChannelProxy::activeChannel()
{
    ChannelLock guard(*this);
    return m_override ? m_override : m_target;
}

LogChannelPtr LogChannelProxy::zeroOffsetChannel()
{
    ChannelLock guard(*this);
    return m_override;
}

std::uint64_t LogChannelProxy::readSamples(SampleBlock& block, std::uint64_t* nextIndex)
{
    // Set before any early return, so a refused read leaves the caller at the index it asked for.
    if (nextIndex)
        *nextIndex = block.firstIndex;
    // One reference serves both the type check and the read; fetching it twice could check one
    // channel and read the other after a switch.
    const LogChannelPtr active = activeChannel();
    const LogChannelInfoPtr info = active ? active->getInfo() : nullptr;
    // A block laid out for the channel read before a switch gets nothing; the switch raised the
    // change counter, so the reader lays out its next block anew.
    if (!info || info->rawType() != proxyExpectedRawType(block))
        return 0;
    return active->readSamples(block, nextIndex);
}

bool LogChannelProxy::findSampleIndex(std::int64_t time, std::uint64_t* index)
{
    const LogChannelPtr active = activeChannel();
    return active && active->findSampleIndex(time, index);
}

std::int64_t LogChannelProxy::getSampleTime(std::uint64_t index)
{
    const LogChannelPtr active = activeChannel();
    return active ? active->getSampleTime(index) : 0;
}

bool LogChannelProxy::getStoredRange(std::uint64_t* first, std::uint64_t* second)
{
    const LogChannelPtr active = activeChannel();
    return active && active->getStoredRange(first, second);
}

// Asks the target even while an override is installed, as getEndTime() and isMaths() do; isMaths()
// thus tells the target's kind, not the override's.
bool LogChannelProxy::hasData()
{
    return m_target && m_target->hasData();
}

std::int64_t LogChannelProxy::getEndTime()
{
    return m_target ? m_target->getEndTime() : 0;
}

bool LogChannelProxy::isMaths()
{
    return m_target && m_target->isMaths();
}

RawSampleLayout LogChannelProxy::sampleLayout()
{
    const LogChannelPtr active = activeChannel();
    return active ? active->sampleLayout() : RawSampleLayout();
}

void LogChannelProxy::convertRaw(SampleBlock& block)
{
    if (const LogChannelPtr active = activeChannel())
        active->convertRaw(block);
}

bool LogChannelProxy::onChannelChanged(LogChannel* changed)
{
    // The proxy's own notification must not start another update here.
    if (changed == this)
        return false;
    // The target counts even behind an override: its settings decide whether the override stays.
    if (changed && (changed == m_target.get() || changed == activeChannel().get()))
    {
        updateZeroOffset();
        {
            // The lock covers only the rebuild and is released before queueLimits(). The rebuild
            // is also needed when the override stayed, because the active channel's raw shape may
            // have changed.
            ChannelLock guard(*this);
            rebuildDefinition();
        }
        queueLimits();
    }
    return true;
}

void LogChannelProxy::notifyChannelChanged()
{
    updateZeroOffset();
    LogChannel::notifyChannelChanged();
}

bool LogChannelProxy::onLogLoaded()
{
    // With an override installed the target's limits do not describe the offset samples, so they
    // are not taken over and the target's onLogLoaded() is not even called.
    if (!m_target || activeChannel() != m_target || !m_target->onLogLoaded())
        return false;
    const LogChannelInfoPtr info = m_target->getInfo();
    if (!info)
        return false;
    setLimits({info->dataLimitsMin, info->dataLimitsMax}, info->limitsExtra, info->resolution,
              info->decimalPlacesSetting, true);
    return true;
}

std::uint64_t LogChannelProxy::stamp() const
{
    const std::uint64_t target = m_target ? m_target->changeCounter() : 0;
    // The target's counter fills the upper 32 bits and the proxy's own the lower: 3 and 5 give
    // 12884901893. A change to either one alters the stamp.
    return target << 32 | changeCounter();
}

LogChannelProxy::Snapshot LogChannelProxy::takeSnapshot() const
{
    Snapshot snapshot;
    // The stamp is read before the definitions. A change landing in between then leaves an
    // outdated stamp, and the later comparison rejects the snapshot.
    snapshot.stamp = stamp();
    snapshot.own = getInfo();
    snapshot.target = m_target ? m_target->getInfo() : nullptr;
    return snapshot;
}

ulvo::String LogChannelProxy::zeroOffsetScript(const Snapshot& snapshot) const
{
    // An empty script means that no override is wanted. A non-null snapshot.target also proves
    // m_target non-null for the code below.
    if (!snapshot.own || !snapshot.target || !snapshot.own->flags.zeroOffset ||
        !snapshot.own->flags.zeroOffsetGlobal || snapshot.target->zeroIndex < 0 ||
        !snapshot.target->flags.zeroOffset)
        return ulvo::String();
    const LogDataSourcePtr source = getSource();
    // A target named Speed looks for ~Z:Speed. The script then subtracts that channel where it is
    // valid and 0 elsewhere.
    const LogChannelPtr zero = source ? source->findChannel(L"~Z:" + snapshot.target->name) : nullptr;
    if (!zero)
        return ulvo::String();
    // Both by identity: names may hold what a script cannot quote.
    return ulvo::String(L"'%0' - if (is_valid('%1'),'%1',0)")
        .arg(m_target->identityName())
        .arg(zero->identityName());
}

bool LogChannelProxy::wantsNewOverride(const Snapshot& snapshot, const ulvo::String& script)
{
    ChannelLock guard(*this);
    // False also stands for an outdated snapshot, so the caller has to compare the stamp again to
    // tell that from an unchanged script.
    if (stamp() != snapshot.stamp)
        return false;
    const LogChannelInfoPtr current = m_override ? m_override->getInfo() : nullptr;
    return !current || current->script != script;
}

LogChannelPtr LogChannelProxy::makeOverride(const ulvo::String& script)
{
    const LogDataSourcePtr source = getSource();
    if (!source)
        return nullptr;
    const LogChannelInfoPtr definition = LogChannelInfo::create();
    definition->initMaths();
    definition->name = identityNameOf(definition->guid);
    definition->flags.listed = 0;
    definition->script = script;
    LogChannelPtr channel = makeMathChannel(definition, source.get());
    if (!channel)
        return nullptr;
    if (const LogDataSource::HostUse host = source->host())
        channel->setMathContext(host->mathInfo());
    // Registering takes the source's write lock: never under this channel's lock.
    source->addChannel(channel);
    // Compiled last, when the maths context is set and the source knows the channel.
    channel->compile();
    return channel;
}

bool LogChannelProxy::installOverride(const Snapshot& snapshot, const LogChannelPtr& next,
                                      LogChannelPtr& unwanted)
{
    ChannelLock guard(*this);
    // Two nulls compare equal as well: no override wanted and none installed, so nothing is
    // swapped or removed.
    if (stamp() != snapshot.stamp || next == m_override)
    {
        unwanted = next;
        return false;
    }
    // The old override is handed out rather than dropped here, so the caller can unregister it
    // after the channel lock is released.
    unwanted = m_override;
    m_override = next;
    rebuildDefinition();
    return true;
}

bool LogChannelProxy::updateZeroOffset()
{
    // Retried while something changed under it: the proxy's own definition rebuilds raise the
    // stamp without sending a notification that would redo the update.
    for (;;)
    {
        const Snapshot snapshot = takeSnapshot();
        const ulvo::String script = zeroOffsetScript(snapshot);
        LogChannelPtr next;
        if (!script.empty())
        {
            if (!wantsNewOverride(snapshot, script))
            {
                if (stamp() != snapshot.stamp)
                    continue;
                return false;
            }
            next = makeOverride(script);
            if (!next)
                return false;
        }
        LogChannelPtr unwanted;
        const bool swapped = installOverride(snapshot, next, unwanted);
        // Handles both a replaced override and a new one that lost the race against a change.
        if (unwanted)
            if (const LogDataSourcePtr source = getSource())
                source->removeChannel(unwanted);
        if (swapped)
        {
            // The base behaviour: the proxy's own would start another update.
            LogChannel::notifyChannelChanged();
            queueLimits();
            return true;
        }
        // Nothing was swapped: an unchanged stamp means the state is already right, a changed one
        // starts another round.
        if (stamp() == snapshot.stamp)
            return false;
    }
}

void LogChannelProxy::rebuildDefinition()
{
    const LogChannelPtr& active = m_override ? m_override : m_target;
    const LogChannelInfoPtr current = getInfo();
    const LogChannelInfoPtr activeInfo = active ? active->getInfo() : nullptr;
    if (!current || !activeInfo)
        return;
    // Works on a clone and swaps it in whole, so holders of the previous definition do not see it
    // change under them.
    LogChannelInfoPtr copy = LogChannelInfo::clone(*current);
    proxyTakeShape(*copy, *activeInfo);
    // The maths channel delivers final values.
    const LogChannelInfoPtr targetInfo = m_target->getInfo();
    copy->setSensor(m_override || !targetInfo ? ulvo::RCPtr<LogSensorInfo>() : proxySensorCopy(*targetInfo));
    setInfo(std::move(copy));
}

} // namespace ryn
