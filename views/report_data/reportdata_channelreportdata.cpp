#include "reportdata_channelreportdata.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{

constexpr std::array<const wchar_t*, kChannelReportStatCount> kStatKeys = {
    L"min",
    L"max",
    L"mean",
    L"stddev",
    L"start",
    L"end",
    L"change",
    L"samples",
    L"time_start",
    L"time_end",
    L"time_delta",
    L"time_at_min",
    L"time_at_max",
    L"distance_start",
    L"distance_end",
    L"distance_delta",
    L"distance_at_min",
    L"distance_at_max",
};

constexpr std::array<const wchar_t*, kChannelReportStatCount> kStatNames = {
    L"Minimum value",  L"Maximum value",   L"Average value",     L"Standard deviation", L"Start value",
    L"End value",      L"Change in value", L"Number of samples", L"Start time",         L"End time",
    L"Time delta",     L"Time at min",     L"Time at max",       L"Distance start",     L"Distance end",
    L"Distance delta", L"Distance at min", L"Distance at max",
};

constexpr std::array<const wchar_t*, kChannelReportStatCount> kStatShortNames = {
    L"Min",   L"Max",     L"Avg",   L"\u03C3", L"Start",   L"End",   L"\u0394V", L"N",     L"T start",
    L"T end", L"\u0394T", L"T min", L"T max",  L"D start", L"D end", L"\u0394D", L"D min", L"D max",
};

bool statIndexValid(int k)
{
    return k >= 0 && k < kChannelReportStatCount;
}

std::int64_t toInteger(const ulvocom::Var& value)
{
    if (value.isFloating())
        return static_cast<std::int64_t>(std::trunc(value.toDouble()));
    return value.signedPayload();
}

double toReal(const ulvocom::Var& value)
{
    if (value.type() == ulvocom::Var::kDouble || value.type() == ulvocom::Var::kFloat || value.isFloating())
        return value.toDouble();
    if (value.isSigned())
        return static_cast<double>(value.signedPayload());
    return static_cast<double>(value.payload());
}

bool hasKind(const std::vector<ChannelReportAxisItem>& items, ChannelReportAxis kind)
{
    return std::any_of(items.begin(), items.end(),
                       [kind](const ChannelReportAxisItem& i) { return i.kind == kind; });
}

} // namespace

const std::array<const wchar_t*, kChannelReportStatCount>& channelReportStatKeys()
{
    return kStatKeys;
}

ulvo::String channelReportStatName(int index)
{
    return statIndexValid(index) ? ulvo::translate(kStatNames[static_cast<std::size_t>(index)])
                                 : ulvo::String();
}

ulvo::String channelReportStatShortName(int index)
{
    return statIndexValid(index) ? ulvo::translate(kStatShortNames[static_cast<std::size_t>(index)])
                                 : ulvo::String();
}

bool statMaskTest(std::uint32_t mask, int bit)
{
    return statIndexValid(bit) && (mask & (1u << bit)) != 0;
}

void statMaskSet(std::uint32_t& mask, int bit, bool on)
{
    if (!statIndexValid(bit))
        return;
    mask = on ? (mask | (1u << bit)) : (mask & ~(1u << bit));
}

bool statMaskToggle(std::uint32_t& mask, int bit)
{
    statMaskSet(mask, bit, !statMaskTest(mask, bit));
    return statMaskTest(mask, bit);
}

int statMaskCount(std::uint32_t mask)
{
    return std::popcount(mask & ((1u << kChannelReportStatCount) - 1));
}

ulvocom::Var ChannelReportCell::stat(int k) const
{
    using ulvocom::Var;
    const ryn::SegmentStats& s = stats;
    switch (k)
    {
    case StatMin:
        return s.minimum;
    case StatMax:
        return s.maximum;
    case StatMean:
        return Var::fromDouble(s.mean);
    case StatStdDev:
        return Var::fromDouble(s.standardDeviation);
    case StatStart:
        return s.startValue;
    case StatEnd:
        return s.endValue;
    case StatChange:
        return s.change;
    case StatSamples:
        return Var::fromSigned(s.count);
    case StatTimeStart:
        return Var::fromSigned(s.startTime);
    case StatTimeEnd:
        return Var::fromSigned(s.endTime);
    case StatTimeDelta:
        return Var::fromSigned(s.duration);
    case StatTimeAtMin:
        return Var::fromSigned(s.minimumTime);
    case StatTimeAtMax:
        return Var::fromSigned(s.maximumTime);
    case StatDistanceStart:
        return Var::fromDouble(s.startDistance);
    case StatDistanceEnd:
        return Var::fromDouble(s.endDistance);
    case StatDistanceDelta:
        return Var::fromDouble(s.distance);
    case StatDistanceAtMin:
        return Var::fromDouble(s.minimumDistance);
    case StatDistanceAtMax:
        return Var::fromDouble(s.maximumDistance);
    default:
        return Var();
    }
}

bool ChannelReportCell::hasValue(int k) const
{
    switch (k)
    {
    case StatSamples:
    case StatTimeStart:
    case StatTimeEnd:
    case StatTimeDelta:
    case StatDistanceStart:
    case StatDistanceEnd:
    case StatDistanceDelta:
        return present;
    default:
        return present && sampled;
    }
}

void ChannelReportCell::setStat(int k, const ulvocom::Var& value)
{
    ryn::SegmentStats& s = stats;
    switch (k)
    {
    case StatMin:
        s.minimum = value;
        break;
    case StatMax:
        s.maximum = value;
        break;
    case StatMean:
        s.mean = toReal(value);
        break;
    case StatStdDev:
        s.standardDeviation = toReal(value);
        break;
    case StatStart:
        s.startValue = value;
        break;
    case StatEnd:
        s.endValue = value;
        break;
    case StatChange:
        s.change = value;
        break;
    case StatSamples:
        s.count = toInteger(value);
        break;
    case StatTimeStart:
        s.startTime = toInteger(value);
        break;
    case StatTimeEnd:
        s.endTime = toInteger(value);
        break;
    case StatTimeDelta:
        s.duration = toInteger(value);
        break;
    case StatTimeAtMin:
        s.minimumTime = toInteger(value);
        break;
    case StatTimeAtMax:
        s.maximumTime = toInteger(value);
        break;
    case StatDistanceStart:
        s.startDistance = toReal(value);
        break;
    case StatDistanceEnd:
        s.endDistance = toReal(value);
        break;
    case StatDistanceDelta:
        s.distance = toReal(value);
        break;
    case StatDistanceAtMin:
        s.minimumDistance = toReal(value);
        break;
    case StatDistanceAtMax:
        s.maximumDistance = toReal(value);
        break;
    default:
        break;
    }
}

void ChannelReportOptions::normaliseAxes()
{
    if (rowAxis.empty() && colAxis.empty())
    {
        colAxis = {{AxisChannel, true}, {AxisStatistic, true}};
        rowAxis = {{AxisLayer, false}, {AxisGroup, true}, {AxisSegment, true}};
        return;
    }
    const auto addMissing =
        [this](std::vector<ChannelReportAxisItem>& target, ChannelReportAxis kind, bool shown)
    {
        if (!hasKind(rowAxis, kind) && !hasKind(colAxis, kind))
            target.push_back({kind, shown});
    };
    addMissing(colAxis, AxisChannel, true);
    addMissing(colAxis, AxisStatistic, true);
    addMissing(rowAxis, AxisLayer, false);
    addMissing(rowAxis, AxisSegment, true);
    addMissing(rowAxis, AxisGroup, true);
    std::erase_if(colAxis, [this](const ChannelReportAxisItem& item) { return hasKind(rowAxis, item.kind); });
}

void ChannelReportOptions::legacyAxes()
{
    const bool overlays = flag(ShowOverlays);
    const std::int32_t filter = timeFilter;
    const ChannelReportAxisItem layer{AxisLayer, overlays && filter != ReportTimeAll};
    const ChannelReportAxisItem group{AxisGroup, !overlays && filter >= 0 && filter <= 6};
    const ChannelReportAxisItem segment{AxisSegment, !overlays && filter >= 3 && filter <= 6};
    const ChannelReportAxisItem statistic{AxisStatistic, true};
    const auto derive = [&](std::vector<ChannelReportAxisItem>& list, bool segmentsHere, bool statsHere)
    {
        if (segmentsHere)
            list.insert(list.end(), {layer, group, segment});
        if (statsHere)
            list.push_back(statistic);
    };
    rowAxis.clear();
    colAxis.clear();
    derive(rowAxis, !flag(SegmentsAsSubgroup), !flag(StatsAsSubgroup));
    if (flag(ChannelsAsColumns))
    {
        colAxis.push_back({AxisChannel, true});
        derive(colAxis, flag(SegmentsAsSubgroup), flag(StatsAsSubgroup));
    }
    else
    {
        // Settled: without channels as columns the channels lead the rows.
        rowAxis.insert(rowAxis.begin(), {AxisChannel, true});
        derive(colAxis, flag(SegmentsAsSubgroup), flag(StatsAsSubgroup));
    }
}

bool sameAxes(const std::vector<ChannelReportAxisItem>& a, const std::vector<ChannelReportAxisItem>& b)
{
    return a == b;
}
