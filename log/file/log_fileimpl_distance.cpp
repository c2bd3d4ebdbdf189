// Distance mapping, cursor values and laps: the GUI thread stores requests under the lock, the
// loader computes on its own mapper and readers without it and publishes under it.
#include "log_channelinfo.h"
#include "log_file.h"
#include "log_fileimpl.h"

#include "ulvo_unitsystem.h"

#include <algorithm>

namespace ryn
{

namespace
{

const ulvo::units::UnitID& metresUnit()
{
    static const ulvo::units::UnitID metres(L"m", L"distance");
    return metres;
}

} // namespace

// Only stores the request and wakes the loader; updateDistanceMapping turns it into a channel.
void LogFileImpl::setDistanceSettings(const DistanceChannelSettings& settings)
{
    Hold hold(*this);
    // The same settings map to the same channel: a project read passes them on unchanged, and a
    // recheck would only wake the loader.
    if (settings == m_distanceSettings)
        return;
    m_distanceSettings = settings;
    m_distanceRecheck = true;
    m_wake.notifyAll();
}

// Null until the file counts as loaded, even when the loader has already mapped a channel.
LogChannelPtr LogFileImpl::distanceChannel() const
{
    Hold hold(*this);
    return m_loaded.load() == 1 && m_dataSource ? m_distanceChannel : LogChannelPtr();
}

std::pair<std::int64_t, std::int64_t> LogFileImpl::mapRange(std::pair<std::int64_t, std::int64_t> range,
                                                            const LayerOffset& offset)
{
    return m_sharedDistanceMapper.mapRange(range, offset);
}

// The cached distances hold only for the mapper that produced them, so they must go whenever its
// channel or data changes.
void LogFileImpl::clearDistanceCache()
{
    m_distanceCache.clear();
}

// Rebuilds the mapping only if the channel or its change counter differs from what was last
// published. The same channel with its counter moved from 3 to 4 is mapped again; with both equal
// the pass ends without raising a flag. Without a source the channel is null and the counter 0,
// which also replaces an earlier mapping.
void LogFileImpl::updateDistanceMapping()
{
    LogDataSourcePtr source;
    DistanceChannelSettings settings;
    LogChannelPtr current;
    std::uint32_t currentCounter;
    {
        Hold hold(*this);
        source = m_dataSource;
        settings = m_distanceSettings;
        current = m_distanceChannel;
        currentCounter = m_distanceChannelCounter;
        // Taken with the settings it answers, so a change made while this pass runs gets its own.
        m_distanceRecheck = false;
    }
    const LogChannelPtr channel = source ? source->addCalculatedDistance(settings) : LogChannelPtr();
    const std::uint32_t counter = channel ? channel->changeCounter() : 0;
    if (channel == current && counter == currentCounter)
        return;
    m_distanceCache.clear();
    m_cursorReaders.clear();
    // Two mappers are set up on the same channel, one for the loader's computations and one for
    // mapRange. Preparing them here keeps the locked part down to swaps, and the old ones, left in
    // these locals, are destroyed after the lock is released.
    ChannelValueMapper loaderMapper;
    loaderMapper.setChannel(channel);
    ChannelValueMapper sharedMapper;
    sharedMapper.setChannel(channel);
    {
        Hold hold(*this);
        m_distanceChannelCounter = counter;
        m_distanceMapper.swap(loaderMapper);
        m_sharedDistanceMapper.swap(sharedMapper);
        m_distanceChannel = channel;
        m_channelSetChanged.store(1);
        m_cursorOutOfDate = true;
        m_lapsOutOfDate = true;
        m_distanceScalePending = true;
    }
    postNotify();
}

// Gives the channel's range in metres when a unit system can convert it, otherwise in the
// channel's own units, and 0 to 0 without a channel. The lock is dropped before getMathInfo, which
// may have to wait for the GUI thread.
std::pair<double, double> LogFileImpl::getDistanceExtent()
{
    LogChannelPtr channel;
    {
        Hold hold(*this);
        channel = m_distanceChannel;
    }
    if (!channel)
        return {0.0, 0.0};
    const LogChannelInfoPtr info = channel->getInfo();
    double low = info->minimum();
    double high = info->maximum();
    const ulvo::RCPtrConst<MathInfo> maths = getMathInfo();
    const std::shared_ptr<ulvo::units::UnitSystem> system =
        maths && maths->unitSystem ? maths->unitSystem : channel->getUnitSystem();
    ulvo::units::LinearMap map;
    if (system && system->convert(info->effectiveUnits(), metresUnit(), map) &&
        !(map.m == 1.0 && map.c == 0.0))
    {
        low = low * map.m + map.c;
        high = high * map.m + map.c;
    }
    // A negative conversion factor would swap the two ends, so they are put in order again.
    return {std::min(low, high), std::max(low, high)};
}

// The cursor is stored in any case, but the loader is woken only for a different position or
// leading axis, or when forced.
void LogFileImpl::setCursor(const LogCursor& cursor, bool force)
{
    Hold hold(*this);
    const bool changed = cursor.timeLeads != m_cursor.timeLeads || cursor.time != m_cursor.time ||
                         cursor.distance != m_cursor.distance;
    m_cursor = cursor;
    if (changed || force)
    {
        m_cursorOutOfDate = true;
        m_wake.notifyAll();
    }
}

void LogFileImpl::requestCursorData()
{
    Hold hold(*this);
    m_cursorOutOfDate = true;
    m_wake.notifyAll();
}

// A computation still under way counts as not current, even if no newer request has come in.
bool LogFileImpl::isCursorDataCurrent() const
{
    Hold hold(*this);
    return !m_cursorOutOfDate && !m_cursorInProgress;
}

void LogFileImpl::publishCursorData()
{
    Hold hold(*this);
    m_publishedCursorData = m_cursorData;
}

void LogFileImpl::getCursorData(CursorData& data, bool* current) const
{
    Hold hold(*this);
    data = m_cursorData;
    if (current)
        *current = !m_cursorOutOfDate && !m_cursorInProgress;
}

// Keeps only the entries that belong to this log. The main lap start comes from the own entry with
// active index 0 and stays 0 if there is none.
void LogFileImpl::setCursorEntries(const std::vector<CursorEntry>& entries)
{
    std::vector<CursorEntry> own;
    std::int64_t mainLapStart = 0;
    for (const CursorEntry& entry : entries)
    {
        if (entry.logFile != &m_owner)
            continue;
        own.push_back(entry);
        if (entry.activeIndex == 0)
            mainLapStart = entry.offsets.referenceTime;
    }
    Hold hold(*this);
    m_cursorEntries = std::move(own);
    m_mainLapStart = mainLapStart;
    m_cursorEntriesChanged = true;
    m_cursorOutOfDate = true;
    m_wake.notifyAll();
}

// Reads the lap starts again after the laps have changed. An index outside the list, such as -1 or
// 5 with five laps, gets start 0.
void LogFileImpl::refreshEntryLapStarts()
{
    const LogDataSourcePtr source = loadedSource();
    if (!source)
        return;
    const ulvo::RCPtr<LogDataLapInfo> laps = source->getLapInfo();
    Hold hold(*this);
    for (CursorEntry& entry : m_cursorEntries)
    {
        const bool known = laps && entry.lap >= 0 && static_cast<std::size_t>(entry.lap) < laps->laps.size();
        entry.offsets.referenceTime = known ? laps->laps[static_cast<std::size_t>(entry.lap)].start : 0;
    }
    m_cursorEntriesChanged = true;
    m_cursorOutOfDate = true;
    m_wake.notifyAll();
}

// Looks up each lap start once per mapping, since the same starts come back on every cursor move
// and in computeLaps.
double LogFileImpl::distanceAtLapStart(std::int64_t lapStart)
{
    const auto found = m_distanceCache.find(lapStart);
    if (found != m_distanceCache.end())
        return found->second;
    const double distance = m_distanceMapper.valueAtTime(lapStart);
    m_distanceCache.emplace(lapStart, distance);
    return distance;
}

// Takes the requests under the lock, computes without it and publishes the finished data in one
// step. The entries and the reader flag are consumed together with the cursor, so a change
// arriving during the computation stays marked for the next pass.
void LogFileImpl::computeCursorData()
{
    LogCursor cursor;
    std::int64_t mainLapStart;
    bool dropReaders;
    {
        Hold hold(*this);
        cursor = m_cursor;
        if (m_cursorEntriesChanged)
        {
            m_loaderEntries = m_cursorEntries;
            m_cursorEntriesChanged = false;
        }
        mainLapStart = m_mainLapStart;
        dropReaders = std::exchange(m_readersInvalid, false);
    }
    if (dropReaders)
        m_cursorReaders.clear();
    m_loaderCursorData.records.clear();
    if (!m_loaderEntries.empty())
        computeCursorRecords(cursor, mainLapStart);
    Hold hold(*this);
    m_cursorData = m_loaderCursorData;
    m_cursorInProgress = false;
    m_cursorDataPending = true;
}

void LogFileImpl::computeCursorRecords(const LogCursor& cursor, std::int64_t mainLapStart)
{
    // Cursor distances count from the start of the main lap. If that lap starts at 1000, a cursor
    // distance of 250 is looked up at 1250.
    const double mainOrigin = m_distanceMapper.valueAtTime(mainLapStart);
    if (cursor.timeLeads)
    {
        m_loaderCursorData.time = cursor.time;
        m_loaderCursorData.distance = m_distanceMapper.valueAtTime(cursor.time.count()) - mainOrigin;
    }
    else
    {
        m_loaderCursorData.time = TimeValue(m_distanceMapper.timeAtValue(cursor.distance + mainOrigin));
        m_loaderCursorData.distance = cursor.distance;
    }
    const LogDataSourcePtr source = dataSource();
    const ulvo::RCPtr<LogDataLapInfo> laps = source ? source->getLapInfo() : ulvo::RCPtr<LogDataLapInfo>();
    // One copy of the names serves all entries, so that index i means the same channel in every
    // record even if the list is rebuilt meanwhile.
    std::vector<ulvo::String> names;
    {
        Hold hold(*this);
        names = m_loaderChannelNames;
    }
    for (const CursorEntry& entry : m_loaderEntries)
    {
        CursorRecord record = cursorRecordFor(entry, cursor, laps.get());
        readCursorValues(record, names);
        m_loaderCursorData.records.push_back(std::move(record));
    }
}

// Finds the entry's time from the cursor's leading axis, then derives the rest from it. With time
// leading, a cursor at 70000, an alignment of 5000 and a time offset of -200 give 74800; for a lap
// starting at 60000 the lap time is 14800.
CursorRecord LogFileImpl::cursorRecordFor(const CursorEntry& entry, const LogCursor& cursor,
                                          const LogDataLapInfo* laps)
{
    const std::int64_t lapStart = entry.offsets.referenceTime;
    const double origin = distanceAtLapStart(lapStart);
    std::int64_t t;
    double distance;
    double absolute;
    if (cursor.timeLeads)
    {
        t = cursor.time.count() + entry.alignment;
        // The distance offset is turned into the time needed to cover it from the start of the
        // lap, then added to the cursor time.
        if (entry.offsets.distanceOffset != 0.0)
            t += m_distanceMapper.timeAtValue(entry.offsets.distanceOffset + origin) - lapStart;
        t += entry.offsets.timeOffset;
        absolute = m_distanceMapper.valueAtTime(t);
        distance = absolute - origin;
    }
    else
    {
        distance = cursor.distance;
        // A time offset moves the origin to the distance reached that long after the lap start.
        // Without one, origin 3000, offset 10 and cursor 250 give 3260.
        if (entry.offsets.timeOffset != 0)
            absolute = m_distanceMapper.valueAtTime(lapStart + entry.offsets.timeOffset) +
                       entry.offsets.distanceOffset + cursor.distance;
        else
            absolute = cursor.distance + origin + entry.offsets.distanceOffset;
        t = m_distanceMapper.timeAtValue(absolute);
    }
    CursorRecord record;
    record.activeIndex = entry.activeIndex;
    record.lapStartDistance = origin;
    record.distance = distance;
    record.time = TimeValue(t);
    record.lapTime = TimeValue(t - lapStart);
    record.lapStart = TimeValue(lapStart);
    record.logFile = &m_owner;
    const int lap = laps ? laps->lapAt(t) : -1;
    // The lap at this time need not be the entry's own. For an entry starting at 3000, the
    // absolute distance 8200 lies 5200 from its start, but 200 into a lap starting at 8000. Times
    // before the found lap's start leave the field at its default.
    if (lap >= 0 && t >= laps->laps[static_cast<std::size_t>(lap)].start)
        record.distanceInLap = absolute - distanceAtLapStart(laps->laps[static_cast<std::size_t>(lap)].start);
    return record;
}

// Adds exactly one value per name, in the order of the names. A channel that is not found still
// gets an entry with its name, because the copy from the first record below relies on equal
// positions.
void LogFileImpl::readCursorValues(CursorRecord& record, const std::vector<ulvo::String>& names)
{
    const std::int64_t t = record.time.count();
    const bool firstEntry = m_loaderCursorData.records.empty();
    record.values.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        CursorChannelValue value;
        value.name = names[i];
        const LogChannelPtr channel = findChannel(names[i]);
        if (!channel)
        {
            record.values.push_back(std::move(value));
            continue;
        }
        const LogChannelInfoPtr info = channel->getInfo();
        // Such channels take the first record's value instead of being read at this entry's time.
        // This works because the caller appends a record only after its values are complete, so
        // the list is empty just for the first entry.
        if (info->flags.bit6 && !firstEntry)
        {
            record.values.push_back(m_loaderCursorData.records.front().values[i]);
            continue;
        }
        ChannelSampleReader& reader = cursorReaderFor(channel);
        // If the seek fails on a valid reader, its current sample serves as both raw value and
        // value, without evaluation at the requested time.
        if (reader.seekTime(t))
        {
            value.rawValue = reader.currentValue();
            value.value = reader.valueAtTime(t);
        }
        else if (reader.isValid())
        {
            value.rawValue = reader.currentValue();
            value.value = value.rawValue;
        }
        value.displayValue = info->toDisplay(value.value);
        value.rawWidth = info->effectiveRawSize();
        value.maths = info->flags.maths != 0;
        value.firstLayerOnly = info->flags.bit6 != 0;
        record.values.push_back(std::move(value));
    }
}

// The map entry is created on first use and bound to its channel here. Later calls for the same
// channel reuse the reader without setting it up again.
ChannelSampleReader& LogFileImpl::cursorReaderFor(const LogChannelPtr& channel)
{
    ChannelSampleReader& reader = m_cursorReaders[channel.get()];
    if (reader.channel() != channel)
        reader.setChannel(channel);
    return reader;
}

void LogFileImpl::setLapBeacons(const std::vector<LapBeacon>& beacons)
{
    Hold hold(*this);
    if (beacons == m_lapBeacons)
        return;
    m_lapBeacons = beacons;
    m_lapsOutOfDate = true;
    m_wake.notifyAll();
}

// Builds the laps from the markers and adds the time at which each beacon is passed. Beacon
// distances count from the lap start: with an origin of 3000, a beacon at 400 is looked up at
// 3400.
void LogFileImpl::computeLaps()
{
    std::vector<LapBeacon> beacons;
    {
        Hold hold(*this);
        beacons = m_lapBeacons;
    }
    const LogDataSourcePtr source = dataSource();
    if (!source)
        return;
    LogDataSourceInfo info;
    source->readInfo(info);
    LogDataLapInfo laps;
    const ulvo::RCPtr<LogDataMarkerInfo> markers = source->getMarkerInfo();
    buildLaps(markers ? markers->markers : std::deque<Marker>(), info, laps);
    for (LapRecord& lap : laps.laps)
    {
        const double origin = distanceAtLapStart(lap.start);
        lap.beaconCrossings.clear();
        for (const LapBeacon& beacon : beacons)
            lap.beaconCrossings.push_back(
                {beacon.distance, m_distanceMapper.timeAtValue(origin + beacon.distance)});
    }
    // The laps are installed before the flag is raised, so whoever reacts to it finds them in the
    // source.
    source->setLaps(laps.laps);
    Hold hold(*this);
    m_lapDataPending = true;
}

// A newer request replaces one not yet applied; the two are not merged.
void LogFileImpl::setPendingMarkers(std::deque<Marker> markers, std::int32_t mode)
{
    Hold hold(*this);
    m_pendingMarkers = std::move(markers);
    m_pendingMarkerMode = mode;
    m_markerEditsPending = true;
}

void LogFileImpl::applyPendingMarkers()
{
    std::deque<Marker> pending;
    std::int32_t mode;
    {
        Hold hold(*this);
        if (!m_markerEditsPending)
            return;
        pending = std::move(m_pendingMarkers);
        // A moved-from deque has no guaranteed content, so it is emptied explicitly.
        m_pendingMarkers.clear();
        mode = m_pendingMarkerMode;
        m_markerEditsPending = false;
    }
    const LogDataSourcePtr source = dataSource();
    if (!source)
        return;
    // A positive mode replaces the whole marker list. Any other mode only edits markers already
    // there, and the source then receives the complete edited copy.
    if (mode > 0)
    {
        source->setMarkers(pending);
        return;
    }
    const ulvo::RCPtr<LogDataMarkerInfo> current = source->getMarkerInfo();
    std::deque<Marker> markers = current ? current->markers : std::deque<Marker>();
    for (const Marker& edit : pending)
    {
        // Type, time and beacon together identify a marker. An edit without a match is dropped
        // rather than added, and if several markers match, only the first one is changed.
        const auto same = std::find_if(markers.begin(), markers.end(),
                                       [&edit](const Marker& marker) {
                                           return marker.type == edit.type && marker.time == edit.time &&
                                                  marker.beacon == edit.beacon;
                                       });
        if (same == markers.end())
            continue;
        same->enabledLap = edit.enabledLap;
        same->visible = edit.visible;
        same->isSplit = edit.isSplit;
    }
    source->setMarkers(markers);
}

} // namespace ryn
