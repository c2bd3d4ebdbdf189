/*
 * Works out the value range and the colours a trace is drawn with, from its own settings, the
 * channel list, the palette and the layers of its lane's context. The lane and the trace are held
 * by guarded pointers and looked up on each use, so the colour methods fall back to the plain
 * palette once the lane is gone.
 */
#include "plot_logtraceinfo.h"

#include "plot_logtrace.h"

#include "log_channelsmodel.h"
#include "log_layers.h"
#include "log_logcontext.h"
#include "log_palette.h"

#include <utility>

namespace ryn
{

namespace
{

Layers* traceLayersOf(const ulvo::GuardedPtr<TraceOwner>& lane)
{
    TraceOwner* owner = lane.get();
    LogContext* context = owner ? owner->traceContext() : nullptr;
    return context ? &context->getLayers() : nullptr;
}

} // namespace

// Without a channel list the automatic limits keep their last values. A display range of 100 to 0
// is stored as 0 to 100, whereas a user range of 100 to 0 stays reversed in the effective range.
void LogTraceInfoConfig::computeRange(ChannelsModel* channels)
{
    if (channels)
    {
        double low = 0.0;
        double high = 0.0;
        channels->getViewRange(channelName, &low, &high);
        if (low > high)
            std::swap(low, high);
        autoMinimum = low;
        autoMaximum = high;
    }
    minimum = autoMinMax ? autoMinimum : userMin;
    maximum = autoMinMax ? autoMaximum : userMax;
}

void LogTraceInfoConfig::lookupChannelColour(ChannelsModel* channels)
{
    if (!channels)
    {
        channelColour = SmartColour();
        useChannelColour = false;
        return;
    }
    const ChannelProperties& entry = channels->getChannelColour(channelName);
    channelColour.setSource(const_cast<SmartColour*>(&entry.colour));
    useChannelColour = channels->isGlobalColourOnAll() || entry.globalColourOverride;
}

LogTraceInfoConfig::Colour LogTraceInfoConfig::colourRGBA(Palette& palette, int trace, unsigned layer) const
{
    const bool fixed = colourOverride || useChannelColour;
    // The channel list's colour wins over the user's when both are switched on.
    const SmartColour& own = colourOverride && !useChannelColour ? userColour : channelColour;
    if (fixed && layer == 0)
        return own.colour();
    // An unknown trace index of -1 takes the colours of place 0, as it would wrap to a huge place
    // when made unsigned.
    const auto position = static_cast<unsigned>(trace < 0 ? 0 : trace);
    Layers* layers = traceLayersOf(lanePtr);
    if (!layers)
        return palette.getColour(position, layer).colour();
    const LayerConfig& appearance = layers->getLayerConfig(layer);
    return fixed ? appearance.traceColourWithOverride(own.colour(), position, layer, palette)
                 : appearance.traceColour(position, layer, palette);
}

LogTraceInfoConfig::SmartColour LogTraceInfoConfig::baseColour(Palette& palette, int trace) const
{
    if (useChannelColour)
        return channelColour;
    if (colourOverride)
        return userColour;
    const auto position = static_cast<unsigned>(trace < 0 ? 0 : trace);
    Layers* layers = traceLayersOf(lanePtr);
    if (!layers)
        return palette.getColour(position, 0);
    return layers->getLayerConfig(0).smartColour(position, palette);
}

LogTraceInfoConfig::SmartColour LogTraceInfoConfig::layerColour(Palette& palette, unsigned layer) const
{
    if (layer == 0)
        return baseColour(palette, traceIndex());
    // Layers above 0 get a plain colour computed now, while layer 0 passes on the smart colour
    // itself.
    return SmartColour(colourRGBA(palette, traceIndex(), layer));
}

int LogTraceInfoConfig::traceIndex() const
{
    TraceOwner* owner = lanePtr.get();
    LogTrace* trace = tracePtr.get();
    return owner && trace ? owner->traceIndexOf(trace) : -1;
}

} // namespace ryn
