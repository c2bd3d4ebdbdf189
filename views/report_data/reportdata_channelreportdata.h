#pragma once
// What a channel report computes: the eighteen statistics of one channel over one row's range,
// the bit sets that choose them per channel, and the request that travels to the worker with its
// layer entries, groups and rows and comes back with the cells filled.
#include "reportdata_enums.h"
#include "views_segmentstats.h"

#include "log_layer.h"
#include "log_layerset.h"

#include "ulvo_icon.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"
#include "ulvocom_var.h"

#include <array>
#include <cstdint>
#include <vector>

// Statistic indexes, also the bits of a channel's mask.
enum ChannelReportStat : std::int32_t
{
    StatMin = 0,
    StatMax,
    StatMean,
    StatStdDev,
    StatStart,
    StatEnd,
    StatChange,
    StatSamples,
    StatTimeStart,
    StatTimeEnd,
    StatTimeDelta,
    StatTimeAtMin,
    StatTimeAtMax,
    StatDistanceStart,
    StatDistanceEnd,
    StatDistanceDelta,
    StatDistanceAtMin,
    StatDistanceAtMax,
};
constexpr int kChannelReportStatCount = 18;

// Archive keys, long names (tool-tips) and short names (header texts), translated where shown.
const std::array<const wchar_t*, kChannelReportStatCount>& channelReportStatKeys();
ulvo::String channelReportStatName(int index);
ulvo::String channelReportStatShortName(int index);

// Masks over the statistic indexes.
bool statMaskTest(std::uint32_t mask, int bit);
void statMaskSet(std::uint32_t& mask, int bit, bool on);
bool statMaskToggle(std::uint32_t& mask, int bit);
int statMaskCount(std::uint32_t mask);

struct ChannelReportCell
{
    ryn::SegmentStats stats;
    // The layer's log has the channel, and it has samples in the row's range; a difference needs
    // both on both sides.
    bool present = false;
    bool sampled = false;
    // Bit k: this row holds the smallest (largest) value of statistic k among the plain layers.
    std::uint32_t minMask = 0xFFFFFFFFu;
    std::uint32_t maxMask = 0xFFFFFFFFu;

    // The empty value outside 0 to 17.
    ulvocom::Var stat(int k) const;
    // False where a number would read as measured: for a channel that is not there, and for the
    // statistics of the samples when there are none. The range's times, distances and the count
    // are there whenever the channel is.
    bool hasValue(int k) const;
    void setStat(int k, const ulvocom::Var& value);
};

struct ChannelReportChannel
{
    ulvo::String name;
    std::uint32_t mask = 0xFFFFFFFFu;
    friend bool operator==(const ChannelReportChannel&, const ChannelReportChannel&) = default;
};

struct ChannelReportRow
{
    std::int64_t start = 0;
    std::int64_t end = 0;
    ulvo::String name;
    std::vector<ChannelReportCell> cells;
};

struct ChannelReportGroup
{
    ulvo::String name;
    std::vector<ChannelReportRow> rows;
};

struct ChannelReportLayerReference
{
    std::int64_t lapStart = 0;
    std::int64_t timeOffset = 0;
    double distanceOffset = 0.0;
};

struct ChannelReportLayer
{
    ryn::LayerPtr layer;
    std::int32_t index = -1;
    ulvo::String name;
    ChannelReportLayerReference reference;
    // Indices of the two entries a difference entry subtracts (B - A); -1 for a plain entry.
    std::int32_t deltaA = -1;
    std::int32_t deltaB = -1;
    std::vector<ChannelReportGroup> groups;
    ulvo::gui::wx::Icon icon;

    bool isDifference() const { return deltaA >= 0 && deltaB >= 0; }
};

struct ChannelReportAxisItem
{
    ChannelReportAxis kind = AxisLayer;
    bool shown = true;
    friend bool operator==(const ChannelReportAxisItem&, const ChannelReportAxisItem&) = default;
};

struct ChannelReportOptions
{
    enum Flag : std::uint32_t
    {
        ShowOverlays = 1u << 0,
        ShowLayerDelta = 1u << 1,
        ShowInAndOutLaps = 1u << 2,
        SegmentsAsSubgroup = 1u << 3,
        StatsAsSubgroup = 1u << 4,
        ChannelsAsColumns = 1u << 5,
    };

    std::uint32_t flags = StatsAsSubgroup;
    ChannelReportMinMaxMode minMaxMode = MinMaxStatistic;
    ReportTimeFilter timeFilter = ReportTimeLaps;
    std::vector<ChannelReportAxisItem> rowAxis;
    std::vector<ChannelReportAxisItem> colAxis;

    bool flag(Flag which) const { return (flags & which) != 0; }
    void setFlag(Flag which, bool on) { flags = on ? (flags | which) : (flags & ~std::uint32_t(which)); }
    // Fills in missing kinds and takes the rows' kinds off the columns.
    void normaliseAxes();
    // The axes a configuration without axis lists means, from its flags.
    void legacyAxes();
};

struct ChannelReportRequest
{
    ChannelReportOptions options;
    std::vector<ChannelReportChannel> channels;
    std::vector<ChannelReportLayer> layers;
    // Only the distance channel is read from it.
    ryn::LayerPtr mainLayer;
    std::int64_t extra = 0;
};

// Merged axis items are equal item by item.
bool sameAxes(const std::vector<ChannelReportAxisItem>& a, const std::vector<ChannelReportAxisItem>& b);
