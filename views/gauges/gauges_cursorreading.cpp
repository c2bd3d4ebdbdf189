/*
 * Collects channel values at the cursor into one flat list, layer by layer, that can be compared
 * with an earlier reading.
 */
#include "gauges_cursorreading.h"

#include "log_logcontext.h"

namespace ryn
{

CursorReading CursorReading::of(LogContext* context, const std::vector<ChannelName>& channels)
{
    CursorReading reading;
    if (!context || !context->getLogFileModel() || channels.empty())
        return reading;
    for (unsigned layer = 0;; ++layer)
    {
        const CursorRecord* record = context->getLayerCursorRecord(layer);
        if (!record)
            break;
        // The count matters for equality: two layers of three channels and three layers of two
        // both give six values.
        reading.m_layers = layer + 1;
        for (const ChannelName& channel : channels)
        {
            Value read;
            for (const CursorChannelValue& value : record->values)
                if (ChannelName(value.name) == channel)
                {
                    read = {true, value.rawValue, value.value, value.displayValue};
                    break;
                }
            // A missing channel still adds an entry, which keeps positions aligned: with three
            // channels, the second one in layer 1 is at index 4.
            reading.m_values.push_back(std::move(read));
        }
    }
    return reading;
}

} // namespace ryn
