/*
 * Stores, binds and evaluates a threshold test on a channel, and a pair of such tests joined by a
 * logic operator. bind finds the channel by name and sets up the reader that evaluate uses, so it
 * must run first, and again after the name changes.
 */
#include "views_channelcondition.h"

#include "log_file.h"
#include "log_layer.h"

#include "ulvo_archive.h"

#include <cmath>

namespace ryn
{

void ChannelCondition::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"comparison", comparison);
    {
        // The guard's scope closes before "value" is handled, so that key belongs to the condition
        // and not to the child.
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"channel"))
            archive.namedValue(L"name", channel);
    }
    archive.namedValue(L"value", value);
    archive.namedValue(L"enabled", enabled);
}

void ChannelCondition::bind(const Layer& layer)
{
    LogFile* file = layer.getLogFile();
    // A layer without a log file gives an empty channel, which evaluate answers with false.
    LogChannelPtr found = file ? file->findChannel(channel) : LogChannelPtr();
    reader = ChannelSampleReader(std::move(found), kReaderBlockSize);
}

bool ChannelCondition::evaluate(std::int64_t time)
{
    const LogChannelPtr& bound = reader.channel();
    if (!bound || bound->isDetached())
        return false;
    return compare(comparison, reader.valueAtTime(time).toDouble(), value);
}

bool ChannelCondition::compare(int comparison, double channelValue, double threshold)
{
    switch (comparison)
    {
    case kEqual:
        return channelValue == threshold;
    case kNotEqual:
        return !(channelValue == threshold);
    case kLessOrEqual:
        return channelValue <= threshold;
    case kGreaterOrEqual:
        return channelValue >= threshold;
    case kLess:
        return channelValue < threshold;
    case kGreater:
        return channelValue > threshold;
    default:
        return false;
    }
}

void ChannelConditionPair::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"logic", logic);
    archive.serializeObjectChild(L"lhs", lhs);
    archive.serializeObjectChild(L"rhs", rhs);
}

void ChannelConditionPair::bind(const Layer& layer)
{
    lhs.bind(layer);
    rhs.bind(layer);
}

bool ChannelConditionPair::evaluate(std::int64_t time)
{
    if (!lhs.enabled)
        return rhs.enabled ? rhs.evaluate(time) : true;
    if (!rhs.enabled)
        return lhs.evaluate(time);
    // Or, and, and and-not stop at the left side when it decides the result, so the right reader
    // may lag behind and catch up later. Xor needs both sides every time.
    switch (logic)
    {
    case kOr:
        return lhs.evaluate(time) || rhs.evaluate(time);
    case kXor:
    {
        const bool right = rhs.evaluate(time);
        return lhs.evaluate(time) != right;
    }
    case kAnd:
        return lhs.evaluate(time) && rhs.evaluate(time);
    case kAndNot:
        return lhs.evaluate(time) && !rhs.evaluate(time);
    default:
        return false;
    }
}

} // namespace ryn
