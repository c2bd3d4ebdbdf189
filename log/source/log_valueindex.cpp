/*
 * Samples a channel at even strides into pairs of value and position, ending at the first fall;
 * equal neighbours stay.
 */
#include "log_valueindex.h"

#include "log_channelsamplereader.h"

namespace ryn
{

void buildValueIndex(ValueIndex& index, const LogChannelPtr& channel)
{
    index.clear();
    if (!channel)
        return;
    const std::uint64_t n = channel->sampleCount();
    if (n < 64)
        return;
    // At least 64 samples make this 1 or more, so the next division is defined: 1000 samples give
    // 15 and a stride of 66.
    const std::uint64_t wanted = n <= 65599 ? n / 64 : 1024;
    const std::uint64_t stride = n / wanted;
    index.reserve(wanted);
    ChannelSampleReader reader(channel, 1);
    reader.rewind();
    if (!reader.isValid())
        return;
    index.push_back({reader.currentValue(), reader.absoluteIndex()});
    for (;;)
    {
        reader.seekIndex(reader.absoluteIndex() + stride);
        if (!reader.isValid())
            return;
        const ulvocom::Var value = reader.currentValue();
        if (index.back().value > value)
            return;
        index.push_back({value, reader.absoluteIndex()});
    }
}

} // namespace ryn
