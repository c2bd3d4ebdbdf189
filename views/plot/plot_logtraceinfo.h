#pragma once
// The settings record of one lane or one trace of a log view, copied freely: the configuration
// dialog edits copies and applies them back, and every trace keeps one.
#include "plot_traceowner.h"

#include "ulvo_guarded.h"
#include "ulvo_smartcolour.h"
#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

class ChannelsModel;
class LogTrace;
class Palette;

struct LogTraceInfoConfig
{
    using SmartColour = ulvo::gui::wx::SmartColour;
    using Colour = ulvo::gui::wx::Colour;

    bool isLane = true;
    ulvo::String channelName;
    bool autoMinMax = true;
    double autoMinimum = 0.0;
    double autoMaximum = 1.0;
    double userMin = 0.0;
    double userMax = 1.0;
    // The effective range.
    double minimum = 0.0;
    double maximum = 0.0;
    double vzoom = 1.0;
    double voffset = 0.0;
    double percentMul = 100.0;
    double percentOffset = 0.0;
    bool drawAlarms = true;
    bool drawAlarmBounds = true;
    bool showLegend = true;
    bool showLayerLegend = true;
    bool showDeltaLegend = false;
    bool multiAxis = true;
    bool drawAxis = true;
    bool drawHLines = true;
    // Margin column of the axis, -1 automatic; the configuration dialog offers up to the highest.
    static constexpr std::int32_t kMaxAxisColumn = 256;
    std::int32_t axisColumn = -1;
    bool colourOverride = false;
    SmartColour userColour;
    // The channel list fixes this channel's colour.
    bool useChannelColour = false;
    SmartColour channelColour;
    ulvo::GuardedPtr<LogTrace> tracePtr;
    ulvo::GuardedPtr<TraceOwner> lanePtr;

    // The effective range: the channel's display range (ordered) with autoMinMax, else the user
    // range as it stands.
    void computeRange(ChannelsModel* channels);
    void refreshAutoRange(ChannelsModel* channels) { computeRange(channels); }
    // From the channel list's entry, made on demand; unset and off without a channel list.
    void lookupChannelColour(ChannelsModel* channels);
    void refreshChannelColour(ChannelsModel* channels) { lookupChannelColour(channels); }

    Colour colourRGBA(Palette& palette, int trace, unsigned layer) const;
    SmartColour baseColour(Palette& palette, int trace) const;
    SmartColour effectiveColour(Palette& palette, int trace) const { return baseColour(palette, trace); }
    // For the trace's own place in its lane.
    SmartColour layerColour(Palette& palette, unsigned layer) const;
    int traceIndex() const;
};

using LogTraceInfo = LogTraceInfoConfig;

} // namespace ryn
