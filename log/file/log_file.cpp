/*
 * Answers calls about one log by handing them to the implementation object, and decides only small
 * things here: the fallback while nothing is loaded, the search up the parent chain and the order
 * of steps after an edit. Operations that need finished contents go through loadedSource and must
 * test it for null, while a few use getDataSource, which can also give a source that is still
 * loading. Marker edits change the source first, then mark the laps out of date where needed, and
 * announce the change last. As host of its data source, the file also takes that source's change
 * reports and passes them on.
 */
#include "log_file.h"

#include "log_datasourcevmf.h"

#include "log_fileimpl.h"

#include "ulvo_stringarg.h"

#include <algorithm>

namespace ryn
{

namespace
{

// Removing or updating markers makes the laps out of date only when a marker of this type takes
// part; other types leave the lap list as it is.
bool isBeacon(const Marker& marker)
{
    return static_cast<std::int32_t>(marker.type) == 255;
}

} // namespace

// The implementation receives a reference to a file that is still being built. Until its
// constructor returns, m_impl is null, so it may keep the reference but must not call the
// forwarding methods through it.
LogFile::LogFile(MathInfoProvider* provider, ulvo::RCPtr<LogFile> parent)
    : m_impl(std::make_unique<LogFileImpl>(*this, provider, std::move(parent)))
{
}

// Defined here because the header only declares LogFileImpl, and the unique_ptr needs the complete
// type to delete it.
LogFile::~LogFile() = default;

ulvo::RCPtrConst<MathInfo> LogFile::getMathInfo()
{
    return m_impl->getMathInfo();
}

// Appends this file alone: the parent is not added, and entries already in the list stay.
void LogFile::collectLogFiles(std::vector<LogFile*>& files)
{
    files.push_back(this);
}

ulvo::Signal<>& LogFile::mathInfoChanged()
{
    return m_impl->mathInfoChangedSignal();
}

void* LogFile::settingsBlock()
{
    return nullptr;
}

void LogFile::channelsChanged()
{
    m_impl->notifyChannelsChanged();
}

void LogFile::channelChanged(LogChannel* channel)
{
    m_impl->notifyChannelChanged(channel);
}

void LogFile::unitsChanged()
{
    m_impl->notifyBaseUnitsChanged();
}

void LogFile::limitsChanged()
{
    m_impl->notifyLimitsChanged();
}

void LogFile::peakDataChanged(LogChannel* channel)
{
    m_impl->notifyPeakDataChanged(channel);
}

ulvo::RCPtrConst<MathInfo> LogFile::mathInfo()
{
    return m_impl->getCachedMathInfo();
}

// Looks only at this file's own source, never at the parent's. The null it gives while nothing is
// loaded is what getLapCount, getLap and getLapRange test for.
ulvo::RCPtr<LogDataLapInfo> LogFile::lapInfo()
{
    const LogDataSourcePtr source = m_impl->loadedSource();
    return source ? source->ownLapInfo() : ulvo::RCPtr<LogDataLapInfo>();
}

ulvo::String LogFile::displayName()
{
    return getFileName();
}

// The general request from the host interface becomes a request for a maths update.
void LogFile::requestService()
{
    m_impl->requestMathsUpdate();
}

ulvocom::OrtPtr LogFile::openOrt(const ulvocom::EcuIdentity& identity)
{
    return m_impl->threadOpenOrt(identity);
}

void LogFile::open()
{
    m_impl->open();
}

void LogFile::startGlobalLayer()
{
    m_impl->startGlobalLayer();
}

void LogFile::stop()
{
    m_impl->stop();
}

void LogFile::join()
{
    m_impl->join();
}

void LogFile::stopAndJoin()
{
    m_impl->stopAndJoin();
}

void LogFile::close()
{
    m_impl->close();
}

bool LogFile::isClosed() const
{
    return m_impl->isClosed();
}

bool LogFile::isLoaded() const
{
    return m_impl->isLoaded();
}

bool LogFile::isGlobalLayer() const
{
    return m_impl->isGlobalLayer();
}

void LogFile::setLowPriority(bool low)
{
    m_impl->setLowPriority(low);
}

void LogFile::setFileName(const ulvo::String& path)
{
    m_impl->setFileName(path);
}

void LogFile::rename(const ulvo::String& path)
{
    // Read before setFileName replaces it, since the event has to carry the path that receivers
    // still know. An unchanged path ends the call with no event.
    const ulvo::String oldPath = getFileName();
    if (path == oldPath)
        return;
    setFileName(path);
    m_impl->sendEvent(events::LogFileRenamed{this, oldPath});
}

ulvo::String LogFile::getFileName() const
{
    return m_impl->path();
}

const ulvo::String& LogFile::getDisplayName() const
{
    return m_impl->displayName();
}

MathInfoProvider* LogFile::getProvider() const
{
    return m_impl->mathInfoProvider();
}

const ulvo::String& LogFile::getLoadedPath() const
{
    return m_impl->openedPath();
}

ulvo::String LogFile::getErrorText()
{
    return m_impl->getErrorText();
}

// The file takes the new path only after the source has saved, so a failed save leaves its name as
// it was. A null `error` is accepted for the not-loaded case; otherwise the pointer goes on to the
// source as given.
bool LogFile::saveAs(ulvo::String* error, const ulvo::String& path)
{
    const LogDataSourcePtr source = m_impl->loadedSource();
    if (!source)
    {
        if (error)
            *error = ulvo::translate(L"Log file is not loaded");
        return false;
    }
    if (!source->save(error, path))
        return false;
    // Uses setFileName and not rename, so this method itself sends no LogFileRenamed.
    setFileName(path);
    return true;
}

ulvo::String LogFile::getFileExtension()
{
    const LogDataSourcePtr source = m_impl->loadedSource();
    return source ? source->getFileExtension() : ulvo::String();
}

bool LogFile::isStreamed()
{
    return m_impl->isStreamed();
}

LogDataSourcePtr LogFile::getDataSource() const
{
    return m_impl->dataSource();
}

std::shared_ptr<LoggerSetup> LogFile::createLoggerSetup()
{
    const LogDataSourcePtr source = m_impl->loadedSource();
    return source ? source->getLoggerSetup() : nullptr;
}

vmf::File* LogFile::getVmfFile()
{
    if (!m_impl->loadedSource())
        throw ulvo::Exception(ulvo::translate("Log not loaded"));
    // A loaded log of another format fails this cast and gives null; only a log that is not loaded
    // throws. The caller gets a plain pointer that holds no count on the source.
    auto* source = dynamic_cast<LogDataSourceVmf*>(m_impl->loadedSource().get());
    return source ? &source->file() : nullptr;
}

const LogSourceInfo& LogFile::getFileInfo()
{
    return m_impl->getFileInfo();
}

TimeRange LogFile::getTimeRange()
{
    if (!isLoaded())
        return {0, 1000000000};
    const std::int64_t end = getFileInfo().duration;
    // Keeps the ends ascending for a negative duration too: -200 gives -200 to 0, and 200 gives 0
    // to 200.
    return {std::min<std::int64_t>(0, end), std::max<std::int64_t>(0, end)};
}

std::int64_t LogFile::getTimeBasePeriod()
{
    // Does not ask for a loaded source, so a source that is present but still loading already
    // answers here and in getTimeBaseChannel.
    const LogDataSourcePtr source = getDataSource();
    return source ? source->getBasePeriod() : 1;
}

LogChannelPtr LogFile::getTimeBaseChannel()
{
    const LogDataSourcePtr source = getDataSource();
    return source ? source->getFastestChannel() : LogChannelPtr();
}

std::int32_t LogFile::getLapMode()
{
    return m_impl->getLapMode();
}

void LogFile::setLapMode(std::uint8_t mode)
{
    m_impl->setLapMode(mode);
}

std::int32_t LogFile::lapStartBeacon() const
{
    return m_impl->getLapMode();
}

void LogFile::setLapStartBeacon(std::int32_t beacon)
{
    // setLapMode takes a byte, so only the low eight bits go on: 3 stays 3, and -1 arrives as 255.
    m_impl->setLapMode(std::uint8_t(beacon & 0xff));
}

bool LogFile::hasDefaultLapStartBeacon() const
{
    const LogDataSourcePtr source = m_impl->loadedSource();
    return source && source->lapBeaconUnchanged();
}

bool LogFile::isLapModeApplied()
{
    // A source takes a new lap mode at once, so what it was asked for is what it applies.
    return m_impl->loadedSource() != nullptr;
}

void LogFile::setActive(bool active)
{
    m_impl->setActive(active);
}

bool LogFile::isActive()
{
    return m_impl->isActive();
}

void LogFile::setUnloadWhenInactive(bool allow)
{
    m_impl->setUnloadWhenInactive(allow);
}

void LogFile::setCacheOption(bool on)
{
    m_impl->setCacheOption(on);
}

LogChannelPtr LogFile::findChannel(const ulvo::String& name)
{
    return m_impl->findChannel(name);
}

bool LogFile::hasChannel(const ulvo::String& name)
{
    return findChannel(name) != nullptr;
}

// A channel of this file hides one of the same name in a parent, because the parent is asked only
// after the own search fails. While this file is not loaded the answer is null at once, even if a
// parent has the channel.
LogChannelInfoPtr LogFile::getChannelInfo(const ulvo::String& name)
{
    const LogDataSourcePtr source = m_impl->loadedSource();
    if (!source)
        return nullptr;
    if (const LogChannelPtr channel = source->findChannel(name))
        return channel->getInfo();
    LogFile* parent = m_impl->parent();
    return parent ? parent->getChannelInfo(name) : nullptr;
}

// Tries every candidate on this file before going to the parent. With candidates A and B, where
// this file has only B and the parent has A, the result is B; the order of the list decides only
// within one file. A file that is not loaded gives an empty name without asking its parent.
ulvo::String LogFile::findFirstChannelName(const std::vector<ulvo::String>& candidates)
{
    const LogDataSourcePtr source = m_impl->loadedSource();
    if (!source)
        return ulvo::String();
    // One state serves the whole loop, so all candidates are checked against the same set of
    // channels even if the source publishes another meanwhile.
    const LogDataSource::StateConstPtr state = source->loadChannelsState();
    for (const ulvo::String& name : candidates)
        if (state->byName.count(name) != 0)
            return name;
    LogFile* parent = m_impl->parent();
    return parent ? parent->findFirstChannelName(candidates) : ulvo::String();
}

void LogFile::collectChannels(std::vector<LogChannelPtr>& channels)
{
    m_impl->collectChannels(channels);
}

void LogFile::collectChannelInfos(std::vector<LogChannelInfoPtr>& infos)
{
    m_impl->collectChannelInfos(infos);
}

// Replaces what the list held, unlike collectLogFiles, which appends.
void LogFile::getChannelNames(std::vector<ulvo::String>& names) const
{
    names = m_impl->channelNames();
}

void LogFile::getVisibleChannelNames(std::vector<ulvo::String>& names) const
{
    getChannelNames(names);
    // Tests the start of the name only: "~a" goes, "a~" stays.
    std::erase_if(names, [](const ulvo::String& name) { return name.StartsWith(L"~"); });
}

unsigned LogFile::getLapCount()
{
    const ulvo::RCPtr<LogDataLapInfo> laps = lapInfo();
    return laps ? static_cast<unsigned>(laps->laps.size()) : 0;
}

// An index outside the list gives all zeros, which looks the same as a lap that starts at 0
// without offsets; callers that must tell them apart compare with getLapCount first. Unlike in
// getLapRange, -1 has no special meaning here.
LayerOffsets LogFile::getLap(int index)
{
    // The counted handle keeps this list alive between the range check and the read, so both see
    // the same laps.
    const ulvo::RCPtr<LogDataLapInfo> laps = lapInfo();
    if (!laps || index < 0 || static_cast<std::size_t>(index) >= laps->laps.size())
        return LayerOffsets();
    const LapRecord& lap = laps->laps[static_cast<std::size_t>(index)];
    return {lap.start, lap.timeOffset, lap.distanceOffset};
}

TimeRange LogFile::getLapRange(int index)
{
    const ulvo::RCPtr<LogDataLapInfo> laps = lapInfo();
    // The index goes on unchecked, because -1 is a valid request for the whole log.
    return laps ? laps->range(index) : TimeRange(0, 0);
}

bool LogFile::clearLapOffsets()
{
    const LogDataSourcePtr source = m_impl->loadedSource();
    // A false from the source ends the call before anything is marked or announced.
    if (!source || !source->clearLapOffsets())
        return false;
    // The order matters: the cursor entries' offsets include the lap start, so they are refreshed
    // before new cursor values are requested, and listeners are told last, when the laps are
    // already marked out of date.
    m_impl->markLapsOutOfDate();
    m_impl->refreshEntryLapStarts();
    m_impl->requestCursorData();
    m_impl->offsetsChangedSignal()(this);
    notifyOffsetsChanged();
    return true;
}

// Sends the event only. The offsets-changed signal is raised by clearLapOffsets, so a direct call
// does not reach that signal's listeners.
void LogFile::notifyOffsetsChanged()
{
    m_impl->sendEvent(events::OffsetsChanged{this});
}

ulvo::RCPtr<LogDataMarkerInfo> LogFile::getMarkerInfo()
{
    const LogDataSourcePtr source = m_impl->loadedSource();
    return source ? source->getMarkerInfo() : ulvo::RCPtr<LogDataMarkerInfo>();
}

void LogFile::addMarker(const Marker& marker)
{
    const LogDataSourcePtr source = m_impl->loadedSource();
    if (!source)
        return;
    source->addMarker(marker);
    // Marks the laps out of date for a marker of any type, as addMarkers does; only removing and
    // updating look at the type.
    lapsMayHaveChanged(true);
}

void LogFile::removeMarker(const Marker& marker)
{
    const LogDataSourcePtr source = m_impl->loadedSource();
    if (!source)
        return;
    source->removeMarker(marker);
    lapsMayHaveChanged(isBeacon(marker));
}

void LogFile::updateMarker(const Marker& oldMarker, const Marker& newMarker)
{
    const LogDataSourcePtr source = m_impl->loadedSource();
    if (!source)
        return;
    source->updateMarker(oldMarker, newMarker);
    // Both sides count: changing a marker from type 255 to 3 can take a lap split away, just as 3
    // to 255 can add one.
    lapsMayHaveChanged(isBeacon(oldMarker) || isBeacon(newMarker));
}

void LogFile::removeMarkers(const std::deque<Marker>& markers)
{
    const LogDataSourcePtr source = m_impl->loadedSource();
    if (!source)
        return;
    source->removeMarkers(markers);
    // One announcement covers the whole batch. An empty list finds no beacon and leaves the laps
    // alone, but the announcement still goes out.
    lapsMayHaveChanged(std::any_of(markers.begin(), markers.end(), isBeacon));
}

void LogFile::addMarkers(const std::deque<Marker>& markers)
{
    const LogDataSourcePtr source = m_impl->loadedSource();
    if (!source)
        return;
    source->addMarkers(markers);
    lapsMayHaveChanged(true);
}

void LogFile::resetMarkers()
{
    const LogDataSourcePtr source = m_impl->loadedSource();
    if (!source)
        return;
    source->restoreMarkers();
    // Which markers come back or disappear is not known here, so the laps are taken as changed.
    lapsMayHaveChanged(true);
}

LogFile::MarkerState LogFile::markerState()
{
    MarkerState state;
    bool loaded = false;
    // The source and its loaded flag come from a single call, so they belong together. Asking
    // twice could pair a source with the flag of a later moment.
    const LogDataSourcePtr source = m_impl->dataSource(loaded);
    state.hasSource = source != nullptr;
    // A source that is still loading reports hasSource as true with a null `info`, and its markers
    // count as unchanged only if none are pending.
    if (source && loaded)
        state.unchanged = source->markersUnchanged(state.info);
    else
        state.unchanged = !m_impl->hasPendingMarkers();
    return state;
}

bool LogFile::areMarkersUnchanged()
{
    const LogDataSourcePtr source = m_impl->loadedSource();
    return source ? source->markersUnchanged() : !m_impl->hasPendingMarkers();
}

void LogFile::setLayerOffsetRecords(const LayerList& layers, std::int32_t plotMode)
{
    // Without a source the records are dropped; nothing here keeps them for a later load, so they
    // have to be set again then.
    if (const LogDataSourcePtr source = getDataSource())
        source->setLayers(layers, plotMode);
}

// `changed` decides only about the laps: the markers are announced either way. Marking comes
// first, so that a receiver asking for laps during the announcement does not meet a list still
// taken as current.
void LogFile::lapsMayHaveChanged(bool changed)
{
    if (changed)
        m_impl->markLapsOutOfDate();
    announceMarkers();
}

// Listeners attach in two ways, to the signal or as registered event receivers, and each group
// hears of the change only through its own call.
void LogFile::announceMarkers()
{
    m_impl->markersChangedSignal()(this);
    m_impl->sendEvent(events::MarkersChanged{this});
}

void LogFile::addEventHandler(ulvo::GuardedObject* receiver)
{
    m_impl->addEventHandler(receiver);
}

ulvo::Signal<LogFileError, ulvo::RCPtr<LogFile>>& LogFile::loadResultSignal()
{
    return m_impl->loadResultSignal();
}

ulvo::Signal<LogFile*>& LogFile::markersChangedSignal()
{
    return m_impl->markersChangedSignal();
}

ulvo::Signal<LogFile*>& LogFile::lapDataChangedSignal()
{
    return m_impl->lapDataChangedSignal();
}

void LogFile::setDistanceSettings(const DistanceChannelSettings& settings)
{
    m_impl->setDistanceSettings(settings);
}

LogChannelPtr LogFile::getDistanceChannel()
{
    return m_impl->distanceChannel();
}

std::pair<double, double> LogFile::getDistanceExtent()
{
    return m_impl->getDistanceExtent();
}

void LogFile::prepareDistanceReader(ChannelSampleReader& reader)
{
    // Assigning a new reader drops the binding and any position the caller's reader had.
    reader = ChannelSampleReader(m_impl->distanceChannel(), ChannelSampleReader::kDefaultBlockSize);
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // free function of the same name.
    ryn::prepareDistanceReader(reader);
}

TimeRange LogFile::mapRange(TimeRange range, const LayerOffset& offset)
{
    return m_impl->mapRange(range, offset);
}

void LogFile::setCursor(const LogCursor& cursor, bool force)
{
    m_impl->setCursor(cursor, force);
}

void LogFile::requestCursorData()
{
    m_impl->requestCursorData();
}

bool LogFile::isCursorDataCurrent()
{
    return m_impl->isCursorDataCurrent();
}

void LogFile::getCursorData(CursorData& data, bool* current)
{
    m_impl->getCursorData(data, current);
}

const CursorData& LogFile::cursorData() const
{
    return m_impl->cursorData();
}

void LogFile::setCursorEntries(const std::vector<CursorEntry>& entries)
{
    m_impl->setCursorEntries(entries);
}

void LogFile::setLapBeacons(const std::vector<LapBeacon>& beacons)
{
    m_impl->setLapBeacons(beacons);
}

// While no source is loaded, areMarkersUnchanged and markerState judge by whether markers are
// pending, so this call can change their answers before the log is opened.
void LogFile::setPendingMarkers(std::deque<Marker> markers, std::int32_t mode)
{
    m_impl->setPendingMarkers(std::move(markers), mode);
}

// Hands on a reference from the implementation, so it must not be kept longer than the file; copy
// the library if the old contents are needed after a change.
const MathLibrary& LogFile::getLocalMaths() const
{
    return m_impl->getLocalMaths();
}

void LogFile::setLocalMaths(const MathLibrary& library)
{
    m_impl->setLocalMaths(library);
}

void LogFile::addLocalChannel(const LogChannelInfoPtr& info)
{
    m_impl->addLocalChannel(info);
}

void LogFile::updateLocalChannel(const LogChannelInfoPtr& info)
{
    m_impl->updateLocalChannel(info);
}

void LogFile::removeLocalChannel(const ulvo::Uuid& guid)
{
    m_impl->removeLocalChannel(guid);
}

void LogFile::addLocalFunction(const MathFunction& function)
{
    m_impl->addLocalFunction(function);
}

void LogFile::updateLocalFunction(const MathFunction& function)
{
    m_impl->updateLocalFunction(function);
}

void LogFile::removeLocalFunction(const ulvo::Uuid& uuid)
{
    m_impl->removeLocalFunction(uuid);
}

bool LogFile::isMathsPermitted()
{
    return m_impl->isMathsPermitted();
}

void LogFile::setGlobalMaths(const MathLibrary& library)
{
    m_impl->setGlobalMaths(library);
}

void LogFile::setAdjustmentMaths(const MathLibrary& library)
{
    m_impl->setAdjustmentMaths(library);
}

void LogFile::setGlobalAndAdjustmentMaths(const MathLibrary& global, const MathLibrary& adjustment)
{
    m_impl->setGlobalAndAdjustmentMaths(global, adjustment);
}

void LogFile::notifyFunctionChanged(const ulvo::String& name)
{
    m_impl->notifyFunctionChanged(name);
}

LogDataFutureHandle LogFile::requestData(const RangeVariant& range, TimeValue referenceTime,
                                         LogDataFuture::Callback callback)
{
    // The callback is moved on and may run after this returns, so whatever it captures must live
    // until then.
    return m_impl->requestData(range, referenceTime.count(), std::move(callback));
}

LogTimeSegments& LogFile::timeSegments()
{
    return m_impl->timeSegments();
}

LogTimeSegmentData LogFile::timeSegmentData() const
{
    return m_impl->timeSegmentData();
}

// Taken by value and moved on, so a caller that moves its data in avoids a copy.
void LogFile::setTimeSegmentData(LogTimeSegmentData data)
{
    m_impl->setTimeSegmentData(std::move(data));
}

} // namespace ryn
