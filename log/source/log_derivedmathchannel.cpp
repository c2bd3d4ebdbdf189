/*
 * Forwards reads to the nearest maths channel above the definition and copies rate, sample count
 * and range when the direct base changes. The two can be different channels: reads skip the steps
 * between, while changes are taken over one step at a time.
 */
#include "log_derivedmathchannel.h"

#include "log_channelinfo.h"
#include "log_datasource.h"
#include "log_sampleblock.h"

namespace ryn
{

namespace
{

// Without a maths source this gives a default identity.
ulvo::Uuid nearestMathsIdentity(const LogChannelInfoPtr& definition)
{
    const LogChannelInfoPtr maths = definition ? definition->mathsSource() : nullptr;
    return maths ? maths->guid : ulvo::Uuid();
}

} // namespace

DerivedMathChannel::DerivedMathChannel(LogDataSource* source, const LogChannelInfoPtr& definition)
    : LogChannel(definition, source), m_baseIdentity(nearestMathsIdentity(definition))
{
}

// The lookup is repeated for each call, so a replaced maths channel is picked up at once. Null
// means that the source is gone, nothing matches or the match is this channel.
LogChannelPtr DerivedMathChannel::mathsChannel() const
{
    const LogDataSourcePtr source = getSource();
    LogChannelPtr channel = source ? source->findChannelById(m_baseIdentity) : nullptr;
    // A definition that shares its base's identity must not read itself.
    return channel.get() == this ? nullptr : channel;
}

std::uint64_t DerivedMathChannel::readSamples(SampleBlock& block, std::uint64_t* nextIndex)
{
    if (const LogChannelPtr channel = mathsChannel())
        return channel->readSamples(block, nextIndex);
    // Reports the position asked for, so a read at index 40 returns no samples and a next index of
    // 40.
    if (nextIndex)
        *nextIndex = block.firstIndex;
    return 0;
}

bool DerivedMathChannel::findSampleIndex(std::int64_t time, std::uint64_t* index)
{
    const LogChannelPtr channel = mathsChannel();
    // Without a maths channel the caller's index is left untouched.
    return channel && channel->findSampleIndex(time, index);
}

std::int64_t DerivedMathChannel::getSampleTime(std::uint64_t index)
{
    const LogChannelPtr channel = mathsChannel();
    return channel ? channel->getSampleTime(index) : 0;
}

bool DerivedMathChannel::hasData()
{
    const LogChannelPtr channel = mathsChannel();
    return channel && channel->hasData();
}

std::int64_t DerivedMathChannel::getEndTime()
{
    const LogChannelPtr channel = mathsChannel();
    return channel ? channel->getEndTime() : 0;
}

bool DerivedMathChannel::getStoredRange(std::uint64_t*, std::uint64_t*)
{
    return false;
}

bool DerivedMathChannel::onChannelChanged(LogChannel* changed)
{
    const LogChannelInfoPtr own = getInfo();
    const LogChannelInfoPtr base = own ? own->getBase() : nullptr;
    // Compares with the direct base, not m_baseIdentity. If C derives from B and B from maths
    // channel A, C reads from A but reacts to B.
    if (!changed || changed == this || !base || base->guid != changed->identity())
        return false;
    const LogChannelInfoPtr followed = changed->getInfo();
    if (!followed)
        return false;
    {
        // The definition is read again under the lock, not taken from the pointer above, so a
        // change made in between is not overwritten.
        ChannelLock guard(*this);
        LogChannelInfoPtr copy = LogChannelInfo::clone(*getInfo());
        copy->logRate = followed->getDataType();
        // Through the setter, so that definitions derived from this one follow.
        copy->setSampleCount(followed->sampleCount());
        copy->rangeMin = followed->rangeMin;
        copy->rangeMax = followed->rangeMax;
        copy->flags.autoRange = followed->flags.autoRange;
        setInfo(std::move(copy));
    }
    // Sent after the channel lock is released, naming this channel as the changed one so that
    // those derived from it can follow.
    if (const LogDataSourcePtr source = getSource())
        source->notifyChannelChanged(this);
    return true;
}

} // namespace ryn
