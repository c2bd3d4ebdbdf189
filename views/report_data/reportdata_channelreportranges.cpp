// The time ranges of a channel report: layer entries, their groups and rows.
#include "reportdata_channelreportmodel.h"

#include "reportdata_timereportmodel.h"

#include "log_file.h"
#include "log_layer.h"
#include "log_logcontext.h"
#include "log_track.h"

#include "ulvo_stringarg.h"

namespace
{

// Null is accepted and fails the test, so callers can pass a layer's file without checking it
// first.
bool loadedAndOpen(ryn::LogFile* file)
{
    return file != nullptr && file->isLoaded() && !file->isClosed();
}

ChannelReportRow wholeLogRow(ryn::LogFile& file)
{
    const ryn::TimeRange range = file.getTimeRange();
    const ryn::TimeRange ordered = orderedRange(range.first, range.second);
    return {ordered.first, ordered.second, {}, {}};
}

// The first lap is the out lap and the last one the in lap; those between are numbered by index.
// Five laps give Out Lap, Lap 1, Lap 2, Lap 3 and In Lap. The first test wins for a log with a
// single lap, which is named Out Lap.
ulvo::String lapGroupName(int index, int count)
{
    if (index == 0)
        return ulvo::translate(L"Out Lap");
    if (index < count - 1)
        return ulvo::String(ulvo::translate(L"Lap %1")).arg(index).toString();
    return ulvo::translate(L"In Lap");
}

} // namespace

// The steps depend on each other: buildGroups() fills the entries that buildLayers() creates, and
// its segment rows use the indices gathered by collectSegments(). The helpers use m_context
// unchecked and rely on the test made here.
void ChannelReportModel::startUpdate()
{
    if (!m_context)
        return;
    // Recorded so that onSelectionEvent() can tell a real change from an event that repeats the
    // range this pass already uses.
    m_lastSelection = m_context->getLayerSelectionTime(0);
    buildLayers();
    collectSegments();
    for (ChannelReportLayer& entry : m_request.layers)
        buildGroups(entry);
    ryn::Layer* main = m_context->getLayers().getMainLayer();
    m_request.mainLayer = ryn::LayerPtr(main);
    m_worker->setRequest(m_request);
    // setRequest() has taken its own copy by now, so the model's request doesn't go on pointing at
    // the main layer between updates.
    m_request.mainLayer = nullptr;
}

void ChannelReportModel::buildLayers()
{
    m_request.layers.clear();
    ryn::Layers& layers = m_context->getLayers();
    const ChannelReportOptions& options = m_request.options;
    // Over the whole log the overlay option is ignored, and the report falls back to the single
    // main layer entry below.
    if (options.flag(ChannelReportOptions::ShowOverlays) && options.timeFilter != ReportTimeAll)
    {
        int added = 0;
        const unsigned count = layers.getActiveLayerCount();
        for (unsigned i = 0; i < count; ++i)
        {
            ryn::Layer* layer = layers.getLayer(i);
            if (layer == nullptr || !loadedAndOpen(layer->getLogFile()))
                continue;
            ChannelReportLayer entry;
            entry.layer = ryn::LayerPtr(layer);
            // The index is the layer's number in the context, not its position in the request. If
            // layer 0 isn't loaded, layer 1 sits at position 0 but keeps index 1, which later
            // finds its selection and its lap.
            entry.index = static_cast<std::int32_t>(i);
            const ryn::LayerOffsets offsets = layer->getOffsets();
            entry.reference = {offsets.start, offsets.timeOffset, offsets.distanceOffset};
            entry.name = ulvo::String(ulvo::translate(L"%0: %1")).arg(i + 1).arg(layer->getName()).toString();
            entry.icon = layers.layerIcon(layer);
            m_request.layers.push_back(std::move(entry));
            ++added;
            // Both conditions together prove that layers 0 and 1 were accepted and stand at
            // positions 0 and 1. If either was skipped, added can't be 2 when i is 1, and no delta
            // entry is made.
            if (i == 1 && added == 2 && options.flag(ChannelReportOptions::ShowLayerDelta))
            {
                ChannelReportLayer delta;
                delta.layer = ryn::LayerPtr(layer);
                delta.index = -1;
                delta.name = ulvo::String(ulvo::translate(L"\u0394[2: %0 - 1: %1]"))
                                 .arg(layer->getName())
                                 .arg(layers.getLayer(0)->getName())
                                 .toString();
                // These are positions in m_request.layers, which the worker uses without a range
                // check. The difference is B minus A, matching the name: 53 in the second layer
                // and 50 in the first give 3.
                delta.deltaA = 0;
                delta.deltaB = 1;
                m_request.layers.push_back(std::move(delta));
            }
        }
        return;
    }
    ryn::Layer* main = layers.getMainLayer();
    if (main == nullptr || !loadedAndOpen(main->getLogFile()))
        return;
    ChannelReportLayer entry;
    entry.layer = ryn::LayerPtr(main);
    entry.index = 0;
    entry.name = ulvo::translate(L"All");
    m_request.layers.push_back(std::move(entry));
}

std::vector<ulvo::String> ChannelReportModel::trackSegmentNames() const
{
    std::vector<ulvo::String> names;
    if (const ryn::TrackPtr track = m_context ? m_context->getTrack() : ryn::TrackPtr())
        for (const ryn::TrackSegment& segment : track->params.segments)
            names.push_back(segment.name);
    return names;
}

void ChannelReportModel::collectSegments()
{
    m_segments.clear();
    const ReportTimeFilter filter = m_request.options.timeFilter;
    // The range test depends on the enum order: the segment, corner and straight filters must stay
    // between these two values, and unrelated filters outside them.
    if (filter < ReportTimeSegments || filter > ReportTimeStraights)
        return;
    const ryn::TrackPtr track = m_context->getTrack();
    if (!track)
        return;
    const auto& segments = track->params.segments;
    for (std::size_t i = 0; i < segments.size(); ++i)
    {
        // Whatever isn't a straight counts as a corner. For straight, corner, straight, corner the
        // corner filter stores 1 and 3. Track positions are kept instead of names because
        // addSegmentRows() needs them to find the crossings.
        const bool corner = segments[i].kind != ryn::TrackSegment::Straight;
        if (filter == ReportTimeSegments || (filter == ReportTimeCorners && corner) ||
            (filter == ReportTimeStraights && !corner))
            m_segments.push_back(static_cast<std::int32_t>(i));
    }
}

void ChannelReportModel::buildGroups(ChannelReportLayer& entry)
{
    entry.groups.clear();
    ryn::LogFile* file = entry.layer ? entry.layer->getLogFile() : nullptr;
    if (file == nullptr)
        return;
    switch (m_request.options.timeFilter)
    {
    case ReportTimeAll:
        entry.groups.push_back({ulvo::translate(L"All"), {wholeLogRow(*file)}});
        return;
    case ReportTimeSelection:
    {
        // A delta entry has index -1, which must not be cast to unsigned, so it uses the selection
        // of layer 0.
        const unsigned seen = entry.index > 0 ? static_cast<unsigned>(entry.index) : 0;
        const ryn::TRange<ryn::TimeValue> selection = m_context->getLayerSelectionTime(seen);
        // An empty or reversed selection, such as 2000 to 2000, falls back to the whole log under
        // the name All, so the report still has a row.
        if (selection.start.count() < selection.end.count())
            entry.groups.push_back(
                {ulvo::translate(L"Selection"), {{selection.start.count(), selection.end.count(), {}, {}}}});
        else
            entry.groups.push_back({ulvo::translate(L"All"), {wholeLogRow(*file)}});
        return;
    }
    default:
        buildLapGroups(entry);
        return;
    }
}

void ChannelReportModel::buildLapGroups(ChannelReportLayer& entry)
{
    const ulvo::RCPtr<ryn::LogDataLapInfo> laps = entry.layer->getLogFile()->lapInfo();
    if (!laps)
        return;
    const int count = static_cast<int>(laps->laps.size());
    const bool overlays = m_request.options.flag(ChannelReportOptions::ShowOverlays);
    const bool inAndOut = m_request.options.flag(ChannelReportOptions::ShowInAndOutLaps);
    // With overlays each layer shows one lap, the one its layer points at. A delta entry keeps 0
    // and so takes its rows from the first lap of its own layer. A missing layer gives -1, which
    // matches no lap and leaves the entry without groups.
    int shownLap = 0;
    if (overlays && !entry.isDifference())
    {
        ryn::Layer* layer = m_context->getLayers().getLayer(static_cast<unsigned>(std::max(entry.index, 0)));
        shownLap = layer ? layer->getLapIndex() : -1;
    }
    for (int i = 0; i < count; ++i)
    {
        if (overlays && i != shownLap)
            continue;
        // Without the option, the first and last laps are left out only when there are at least
        // three. Five laps show indices 1 to 3, while a log with two laps shows both.
        if (!overlays && !((i > 0 || inAndOut || count < 3) && !(i == count - 1 && !inAndOut && count > 2)))
            continue;
        const ryn::LapRecord& lap = laps->laps[static_cast<std::size_t>(i)];
        ChannelReportGroup group;
        group.name = entry.isDifference() ? ulvo::translate(L"Lap") : lapGroupName(i, count);
        switch (m_request.options.timeFilter)
        {
        case ReportTimeLaps:
        {
            const ryn::TimeRange range = orderedRange(lap.start, lap.end);
            group.rows.push_back({range.first, range.second, {}, {}});
            break;
        }
        case ReportTimeSplits:
            addSplitRows(lap, group);
            break;
        default:
            addSegmentRows(lap, group);
            break;
        }
        entry.groups.push_back(std::move(group));
    }
}

// Each split time ends one row and starts the next, so n splits give n + 1 rows. A lap from 0 to
// 90 with splits at 30 and 60 gives 0 to 30, 30 to 60 and 60 to 90, numbered from 1. A lap without
// splits gives one row, Split 1.
void ChannelReportModel::addSplitRows(const ryn::LapRecord& lap, ChannelReportGroup& group)
{
    std::int64_t from = lap.start;
    std::size_t number = 0;
    const auto add = [&](std::int64_t to)
    {
        const ryn::TimeRange range = orderedRange(from, to);
        group.rows.push_back({range.first,
                              range.second,
                              ulvo::String(ulvo::translate(L"Split %0")).arg(++number).toString(),
                              {}});
        from = to;
    };
    for (std::int64_t split : lap.splits)
        add(split);
    // Settled: the range after the last split is a row too, as the time report counts it.
    add(lap.end);
}

void ChannelReportModel::addSegmentRows(const ryn::LapRecord& lap, ChannelReportGroup& group)
{
    const std::vector<ulvo::String> names = trackSegmentNames();
    // A segment needs both a name and a recorded crossing. With four names and crossings at 0, 20
    // and 45, n is 3 and the fourth segment gets no row.
    const std::size_t n = std::min(names.size(), lap.beaconCrossings.size());
    for (std::int32_t c : m_segments)
    {
        const std::size_t s = static_cast<std::size_t>(c);
        if (s >= n)
            continue;
        const std::int64_t from = lap.beaconCrossings[s].time;
        // The end is the crossing of the next track segment, not of the next one chosen, so
        // filtering out straights doesn't stretch the corners. With those crossings and a lap end
        // of 70, segment 1 runs from 20 to 45 and segment 2 from 45 to 70.
        const std::int64_t to = s + 1 < n ? lap.beaconCrossings[s + 1].time : lap.end;
        const ryn::TimeRange range = orderedRange(from, to);
        group.rows.push_back({range.first, range.second, names[s], {}});
    }
}
