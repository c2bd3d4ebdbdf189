/*
 * Keeps a source's markers and laps as snapshots that are replaced whole rather than edited in
 * place. An edit takes the source's write lock, copies the current set, changes the copy and swaps
 * it in under m_snapshotLock, so a reader holding the old set can go on using it. Laps are derived
 * from the markers or handed in complete, and channels hear of changed laps only after the write
 * lock is released. Marker lists stay sorted, because the lookups bisect them.
 */
#include "log_datasource.h"

#include <algorithm>
#include <cmath>

namespace ryn
{

namespace
{

// The offsets and beacon crossings keep the defaults of LapRecord; only the bounds, the length and
// the splits are set here.
LapRecord lapBetweenMarkers(std::int64_t start, std::int64_t end, std::vector<std::int64_t> splits)
{
    LapRecord lap;
    lap.start = start;
    lap.end = end;
    lap.length = end - start;
    lap.splits = std::move(splits);
    return lap;
}

// Compares exactly, without tolerance. A NaN distance equals nothing, itself included, so a lap
// holding one always counts as different.
bool lapRecordsEqual(const LapRecord& a, const LapRecord& b)
{
    if (a.length != b.length || a.start != b.start || a.end != b.end || a.timeOffset != b.timeOffset ||
        !(a.distanceOffset == b.distanceOffset) || a.splits != b.splits ||
        a.beaconCrossings.size() != b.beaconCrossings.size())
        return false;
    for (std::size_t i = 0; i < a.beaconCrossings.size(); ++i)
        if (!(a.beaconCrossings[i].distance == b.beaconCrossings[i].distance) ||
            a.beaconCrossings[i].time != b.beaconCrossings[i].time)
            return false;
    return true;
}

bool lapHasOffset(const LapRecord& lap)
{
    // A NaN offset counts as set.
    return lap.timeOffset != 0 || !(lap.distanceOffset == 0.0);
}

} // namespace

ulvo::RCPtr<LogDataMarkerInfo> LogDataSource::getMarkerInfo() const
{
    std::lock_guard<std::mutex> guard(m_snapshotLock);
    return m_markerInfo;
}

ulvo::RCPtr<LogDataLapInfo> LogDataSource::ownLapInfo() const
{
    std::lock_guard<std::mutex> guard(m_snapshotLock);
    return m_lapInfo;
}

// The host's laps take precedence over the source's own. Code that edits or compares this source's
// set uses ownLapInfo() instead.
ulvo::RCPtr<LogDataLapInfo> LogDataSource::getLapInfo() const
{
    const HostUse use = host();
    return use ? use->lapInfo() : ownLapInfo();
}

void LogDataSource::publishMarkers(ulvo::RCPtr<LogDataMarkerInfo> markers)
{
    std::lock_guard<std::mutex> guard(m_snapshotLock);
    // The swap leaves the old set in the parameter, which outlives the guard, so its reference is
    // dropped after the lock is released.
    m_markerInfo.swap(markers);
}

void LogDataSource::publishLaps(ulvo::RCPtr<LogDataLapInfo> laps)
{
    std::lock_guard<std::mutex> guard(m_snapshotLock);
    m_lapInfo.swap(laps);
}

void LogDataSource::recomputeMarkerTimes(std::deque<Marker>& markers)
{
    LogDataSourceInfo info;
    getInfo(info);
    computeMarkerLapTimes(markers, info.lapBeacon);
}

// The caller holds the write lock; otherwise two edits could copy the same set and the later
// publish would lose the earlier one. The edit must leave the list sorted. It starts from an empty
// list when nothing has been published yet, and if it throws, the current set stays.
template<class Edit>
void LogDataSource::editMarkers(bool fromSaved, Edit&& edit)
{
    ulvo::RCPtr<LogDataMarkerInfo> next(new LogDataMarkerInfo());
    if (fromSaved)
        next->markers = m_savedMarkers;
    else if (const ulvo::RCPtr<LogDataMarkerInfo> current = getMarkerInfo())
        next->markers = current->markers;
    edit(next->markers);
    recomputeMarkerTimes(next->markers);
    publishMarkers(std::move(next));
}

void LogDataSource::addMarker(const Marker& marker)
{
    SourceWriteLock guard(*this);
    // upper_bound places the marker behind those that rank equal, so arrival order is kept and a
    // duplicate is not rejected.
    editMarkers(false, [&](std::deque<Marker>& markers)
                { markers.insert(std::upper_bound(markers.begin(), markers.end(), marker), marker); });
}

void LogDataSource::addMarkers(const std::deque<Marker>& added)
{
    SourceWriteLock guard(*this);
    editMarkers(false,
                [&](std::deque<Marker>& markers)
                {
                    std::deque<Marker> merged;
                    // Both inputs must already be sorted the same way, so the caller has to pass
                    // an ordered list.
                    std::merge(markers.begin(), markers.end(), added.begin(), added.end(),
                               std::back_inserter(merged));
                    // Equal markers are neighbours after the merge and collapse to one: 10, 20
                    // merged with 20, 30 gives 10, 20, 30 if both 20s are equal in full.
                    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
                    markers.swap(merged);
                });
}

bool LogDataSource::updateMarker(const Marker& oldMarker, const Marker& newMarker)
{
    bool found = false;
    SourceWriteLock guard(*this);
    editMarkers(false,
                [&](std::deque<Marker>& markers)
                {
                    const auto at = std::lower_bound(markers.begin(), markers.end(), oldMarker);
                    // lower_bound yields the first marker not ordered before oldMarker; if
                    // oldMarker still ranks before it, no marker matches. The match is by order,
                    // not by operator==.
                    if (at == markers.end() || oldMarker < *at)
                        return;
                    *at = newMarker;
                    // The searches rely on the order, so a marker that moved takes its new place.
                    std::stable_sort(markers.begin(), markers.end());
                    found = true;
                });
    return found;
}

bool LogDataSource::removeMarker(const Marker& marker)
{
    SourceWriteLock guard(*this);
    const ulvo::RCPtr<LogDataMarkerInfo> current = getMarkerInfo();
    if (!current)
        return false;
    const auto at = std::lower_bound(current->markers.begin(), current->markers.end(), marker);
    if (at == current->markers.end() || !(*at == marker))
        return false;
    // An index is carried over instead of the iterator because editMarkers works on a copy of the
    // list. The write lock held since the lookup keeps the index valid.
    const auto position = at - current->markers.begin();
    editMarkers(false, [&](std::deque<Marker>& markers) { markers.erase(markers.begin() + position); });
    return true;
}

bool LogDataSource::removeMarkers(const std::deque<Marker>& removed)
{
    if (removed.empty())
        return false;
    // Handed over before the lock is taken, since removeMarker takes the write lock itself.
    if (removed.size() == 1)
        return removeMarker(removed.front());
    SourceWriteLock guard(*this);
    editMarkers(false,
                [&](std::deque<Marker>& markers)
                {
                    for (const Marker& marker : removed)
                    {
                        const auto at = std::lower_bound(markers.begin(), markers.end(), marker);
                        // One entry goes for each match, so a marker stored twice must be listed
                        // twice to disappear.
                        if (at != markers.end() && *at == marker)
                            markers.erase(at);
                    }
                });
    return true;
}

void LogDataSource::restoreMarkers()
{
    SourceWriteLock guard(*this);
    // The saved list needs no edit, but it still passes through editMarkers to have its times
    // recomputed. The laps are not rebuilt here.
    editMarkers(true, [](std::deque<Marker>&) {});
}

void LogDataSource::setMarkers(const std::deque<Marker>& markers)
{
    SourceWriteLock guard(*this);
    editMarkers(false,
                [&](std::deque<Marker>& target)
                {
                    target = markers;
                    // Lookups bisect the list: keep it ordered whatever order the caller gave.
                    std::stable_sort(target.begin(), target.end());
                });
    // Still under the write lock, so no other writer gets between the new markers and the laps cut
    // from them.
    buildLaps();
}

// Cuts the log at each enabled marker of the lap beacon. With a duration of 100, lap markers at 30
// and 70 and a split at 50, the laps are 0-30, 30-70 with split 50, and 70-100. Without markers
// there is one lap over the whole duration.
void LogDataSource::buildLaps()
{
    LogDataSourceInfo info;
    getInfo(info);
    ulvo::RCPtr<LogDataLapInfo> laps(new LogDataLapInfo());
    if (const ulvo::RCPtr<LogDataLapInfo> previous = ownLapInfo())
        laps->generation = previous->generation + 1;
    laps->duration = info.duration;
    std::int64_t previousEnd = 0;
    std::vector<std::int64_t> splits;
    if (const ulvo::RCPtr<LogDataMarkerInfo> markers = getMarkerInfo())
    {
        for (const Marker& marker : markers->markers)
        {
            if (!marker.enabledLap)
                continue;
            // Markers of other beacons also count as splits of the lap in progress.
            if (marker.isSplit || marker.beacon != info.lapBeacon)
            {
                splits.push_back(marker.time);
                continue;
            }
            laps->laps.push_back(lapBetweenMarkers(previousEnd, marker.time, std::move(splits)));
            // A moved-from vector has no guaranteed content, so it is cleared before the next lap
            // collects its splits.
            splits.clear();
            previousEnd = marker.time;
        }
    }
    // The stretch after the last lap marker becomes a lap too, with any splits left over.
    laps->laps.push_back(lapBetweenMarkers(previousEnd, info.duration, std::move(splits)));
    publishLaps(std::move(laps));
}

bool LogDataSource::setLaps(const std::vector<LapRecord>& laps)
{
    const auto differ = [&laps](const ulvo::RCPtr<LogDataLapInfo>& current)
    {
        const std::vector<LapRecord> none;
        // A missing set compares as an empty list, so handing no laps to a source without laps
        // changes nothing.
        const std::vector<LapRecord>& old = current ? current->laps : none;
        return !std::equal(old.begin(), old.end(), laps.begin(), laps.end(), lapRecordsEqual);
    };
    // The loader hands the laps again after every load: the same laps do not wait for the
    // readers, and a writer waiting for them would hold up every new reader, the GUI's too.
    if (!differ(ownLapInfo()))
        return false;
    bool changed;
    {
        SourceWriteLock guard(*this);
        const ulvo::RCPtr<LogDataLapInfo> current = ownLapInfo();
        // Checked again because another writer may have published between the first look and
        // getting the lock.
        changed = differ(current);
        if (changed)
        {
            ulvo::RCPtr<LogDataLapInfo> next(new LogDataLapInfo());
            next->generation = current ? current->generation + 1 : 0;
            // The duration carries over from the previous set, as the caller supplies only laps.
            next->duration = current ? current->duration : 0;
            next->laps = laps;
            publishLaps(std::move(next));
        }
    }
    // The channels are called with the write lock already released, and only when a new set was
    // published.
    if (changed)
        notifyLapsChanged();
    return changed;
}

bool LogDataSource::clearLapOffsets()
{
    bool cleared = false;
    {
        SourceWriteLock guard(*this);
        const ulvo::RCPtr<LogDataLapInfo> current = ownLapInfo();
        // Without an offset to clear, nothing is published and the generation stays as it is.
        if (current && std::any_of(current->laps.begin(), current->laps.end(), lapHasOffset))
        {
            ulvo::RCPtr<LogDataLapInfo> next(new LogDataLapInfo());
            next->generation = current->generation + 1;
            next->duration = current->duration;
            next->laps = current->laps;
            for (LapRecord& lap : next->laps)
            {
                lap.timeOffset = 0;
                lap.distanceOffset = 0.0;
            }
            publishLaps(std::move(next));
            cleared = true;
        }
    }
    if (cleared)
        notifyLapsChanged();
    return cleared;
}

void LogDataSource::notifyLapsChanged()
{
    // Held for the loop: a writer may publish a new set meanwhile.
    const StateConstPtr held = loadChannelsState();
    for (const LogChannelPtr& channel : held->all)
        channel->onLapsChanged();
}

TimeRange LogDataSource::getLapRange(int lapIndex) const
{
    const ulvo::RCPtr<LogDataLapInfo> laps = getLapInfo();
    return laps ? laps->range(lapIndex) : TimeRange(0, 0);
}

bool LogDataSource::updateLapBeacon(std::uint8_t beacon)
{
    SourceWriteLock guard(*this);
    if (m_lapBeacon == beacon)
        return false;
    // Only the number is stored; marker times and laps are not recomputed here.
    m_lapBeacon = beacon;
    return true;
}

std::uint8_t LogDataSource::getLapBeacon()
{
    SourceReadLock guard(*this);
    return m_lapBeacon;
}

bool LogDataSource::lapBeaconUnchanged()
{
    SourceReadLock guard(*this);
    return m_lapBeacon == m_savedLapBeacon;
}

bool LogDataSource::markersUnchanged()
{
    ulvo::RCPtr<LogDataMarkerInfo> current;
    return markersUnchanged(current);
}

// Also hands back the set it compared, so the caller can go on with that one even if a newer set
// is published later.
bool LogDataSource::markersUnchanged(ulvo::RCPtr<LogDataMarkerInfo>& current)
{
    SourceReadLock guard(*this);
    current = getMarkerInfo();
    // No empty list made for a source without markers: an empty deque allocates.
    if (!current)
        return m_savedMarkers.empty();
    const std::deque<Marker>& markers = current->markers;
    return std::equal(markers.begin(), markers.end(), m_savedMarkers.begin(), m_savedMarkers.end());
}

} // namespace ryn
