#pragma once
// What the rest of the program holds for one open log file, and once per project for the global
// layer: a counted front end over its implementation. Each operation reads a published value,
// hands a request to the loader thread or forwards to the data source; the file is also its data
// source's host and the maths context of the expressions evaluated for it.
//
// Operations that need the data source answer neutral values (null, empty, 0, false) while the
// file is not loaded.
//
// Other code knows some of these operations by other names:
//   requestRangeConversion -> requestData (its callback runs on the GUI thread)
//   TimeSegmentCache::compute -> timeSegments().read; timeSegments (data copy) -> timeSegmentData
//   peakBucketSize, readPeakData -> LogChannel::envelopeBucketSize, readEnvelope
//   markerType, lapBeacon, setLapBeacon -> getLapMode, setLapMode
//   lapRange, lapCount, timeExtent -> getLapRange, getLapCount, getTimeRange
//   ulvo::DayClock -> ulvo::MillisecondClock
#include "log_channelsamplereader.h"
#include "log_channelvaluemapper.h"
#include "log_cursordata.h"
#include "log_datafuture.h"
#include "log_datasource.h"
#include "log_distancesettings.h"
#include "log_events.h"
#include "log_laps.h"
#include "log_marker.h"
#include "log_mathlibrary.h"
#include "log_sourceinfo.h"
#include "log_timesegmentdata.h"
#include "log_timesegments.h"

#include "ulvo_guarded.h"
#include "ulvo_refcount.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace ryn
{

class LogFileImpl;
class LoggerSetup;

namespace vmf
{
class File;
}

// Start of a lap with its time and distance offsets.
struct LayerOffsets
{
    std::int64_t start = 0;
    std::int64_t timeOffset = 0;
    double distanceOffset = 0.0;
};

class LogFile : public ulvo::RefCountedGuardedObject, public LogDataSourceHost
{
public:
    // `provider` may be null; `parent` is the global layer's file, null for the global layer.
    LogFile(MathInfoProvider* provider, ulvo::RCPtr<LogFile> parent);
    ~LogFile() override;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // The maths context and the host of the data source.
    ulvo::RCPtrConst<MathInfo> getMathInfo() override;
    void collectLogFiles(std::vector<LogFile*>& files) override;
    ulvo::Signal<>& mathInfoChanged() override;
    void* settingsBlock() override;
    void channelsChanged() override;
    void channelChanged(LogChannel* channel) override;
    void unitsChanged() override;
    void limitsChanged() override;
    void peakDataChanged(LogChannel* channel) override;
    ulvo::RCPtrConst<MathInfo> mathInfo() override;
    ulvo::RCPtr<LogDataLapInfo> lapInfo() override;
    // The full path.
    ulvo::String displayName() override;
    void requestService() override;
    ulvocom::OrtPtr openOrt(const ulvocom::EcuIdentity& identity) override;

    // Life cycle. `open` throws "LogFile::open: filename not set" and "LogFile::open: thread is
    // already running".
    void open();
    void startGlobalLayer();
    void stop();
    void join();
    void stopAndJoin();
    void close();
    bool isLoaded() const;
    // Stopped or closed since the last open.
    bool isClosed() const;
    bool isGlobalLayer() const;
    void setLowPriority(bool low);
    // The primary file's loader runs at normal priority, every other one below it.
    void setPrimary(bool primary) { setLowPriority(!primary); }
    // The two per-file options of the user settings: a data source may drop its caches while the
    // log is not in use, and keeps its streams open.
    void setFileActivation(bool enabled) { setUnloadWhenInactive(enabled); }
    void setKeepOpen(bool keepOpen) { setCacheOption(keepOpen); }

    // Names and saving.
    void setFileName(const ulvo::String& path);
    // As setFileName, then LogFileRenamed when the path changed.
    void rename(const ulvo::String& path);
    ulvo::String getFileName() const;
    // The file-name part of the path.
    const ulvo::String& getDisplayName() const;
    // What made the file, the project's list of files; null for a file made on its own.
    MathInfoProvider* getProvider() const;
    const ulvo::String& getLoadedPath() const;
    ulvo::String getErrorText();
    bool saveAs(ulvo::String* error, const ulvo::String& path);
    ulvo::String getFileExtension();
    bool isStreamed();

    // The data source and what it publishes.
    LogDataSourcePtr getDataSource() const;
    std::shared_ptr<LoggerSetup> createLoggerSetup();
    // The VMF file behind the log; null for the other formats. Throws "Log not loaded".
    vmf::File* getVmfFile();
    const LogSourceInfo& getFileInfo();
    // Ordered; 0 to 1 s while not loaded.
    TimeRange getTimeRange();
    // 1 ns without a data source.
    std::int64_t getTimeBasePeriod();
    LogChannelPtr getTimeBaseChannel();
    // -1 while none is set.
    std::int32_t getLapMode();
    void setLapMode(std::uint8_t mode);
    // Whether the laps follow the lap mode the source was given; false while not loaded.
    bool isLapModeApplied();
    void setActive(bool active);
    bool isActive();
    void setUnloadWhenInactive(bool allow);
    void setCacheOption(bool on);

    // Channels, this file's first, then up the parent chain.
    LogChannelPtr findChannel(const ulvo::String& name);
    bool hasChannel(const ulvo::String& name);
    LogChannelInfoPtr getChannelInfo(const ulvo::String& name);
    ulvo::String findFirstChannelName(const std::vector<ulvo::String>& candidates);
    void collectChannels(std::vector<LogChannelPtr>& channels);
    void collectChannelInfos(std::vector<LogChannelInfoPtr>& infos);
    // The published names; GUI thread.
    void getChannelNames(std::vector<ulvo::String>& names) const;
    // Without the names that start with "~".
    void getVisibleChannelNames(std::vector<ulvo::String>& names) const;

    // Laps and markers.
    unsigned getLapCount();
    LayerOffsets getLap(int index);
    // -1 is the whole log.
    TimeRange getLapRange(int index);
    bool clearLapOffsets();
    void notifyOffsetsChanged();
    ulvo::RCPtr<LogDataMarkerInfo> getMarkerInfo();
    void addMarker(const Marker& marker);
    void removeMarker(const Marker& marker);
    void updateMarker(const Marker& oldMarker, const Marker& newMarker);
    void removeMarkers(const std::deque<Marker>& markers);
    void addMarkers(const std::deque<Marker>& markers);
    void resetMarkers();
    bool areMarkersUnchanged();
    // What saving a project asks of a log's markers, from one look at its source: whether it has
    // one, and, as getMarkerInfo and areMarkersUnchanged answer, its markers and their state.
    struct MarkerState
    {
        bool hasSource = false;
        ulvo::RCPtr<LogDataMarkerInfo> info;
        bool unchanged = true;
    };
    MarkerState markerState();
    // Names the project uses for the marker operations.
    ulvo::RCPtr<LogDataMarkerInfo> markerInfo() { return getMarkerInfo(); }
    bool hasFileMarkers() { return areMarkersUnchanged(); }
    void setMarkers(std::deque<Marker> markers, std::int32_t version)
    {
        setPendingMarkers(std::move(markers), version);
    }
    TimeRange fullTimeRange() { return getTimeRange(); }
    // The beacon whose markers split the log into laps: the loaded source's, else the one last
    // handed to the log, -1 for none. The same as the lap mode, so that the project stores what
    // the user chose and beacon markers made for the log count as its laps.
    std::int32_t lapStartBeacon() const;
    void setLapStartBeacon(std::int32_t beacon);
    // Loaded, with laps split on the file's own beacon.
    bool hasDefaultLapStartBeacon() const;
    void setLayerOffsetRecords(const LayerList& layers, std::int32_t plotMode);

    // Distance, cursor values and laps, computed on the loader thread.
    void setDistanceSettings(const DistanceChannelSettings& settings);
    LogChannelPtr getDistanceChannel();
    // Metres, ascending; (0, 0) without a distance channel.
    std::pair<double, double> getDistanceExtent();
    // Binds the reader to the distance channel in blocks of 256, delivering metres.
    void prepareDistanceReader(ChannelSampleReader& reader);
    // Both ends through the mapper kept for threads other than the loader; ascending.
    TimeRange mapRange(TimeRange range, const LayerOffset& offset);
    void setCursor(const LogCursor& cursor, bool force);
    void requestCursorData();
    bool isCursorDataCurrent();
    void getCursorData(CursorData& data, bool* current = nullptr);
    const CursorData& cursorData() const;
    void setCursorEntries(const std::vector<CursorEntry>& entries);
    void setLapBeacons(const std::vector<LapBeacon>& beacons);
    void setPendingMarkers(std::deque<Marker> markers, std::int32_t mode);

    // Maths libraries.
    const MathLibrary& getLocalMaths() const;
    void setLocalMaths(const MathLibrary& library);
    void addLocalChannel(const LogChannelInfoPtr& info);
    void updateLocalChannel(const LogChannelInfoPtr& info);
    void removeLocalChannel(const ulvo::Uuid& guid);
    void addLocalFunction(const MathFunction& function);
    void updateLocalFunction(const MathFunction& function);
    void removeLocalFunction(const ulvo::Uuid& uuid);
    // True until a loaded source says maths may not run on it.
    bool isMathsPermitted();
    void setGlobalMaths(const MathLibrary& library);
    void setAdjustmentMaths(const MathLibrary& library);
    // Both at once, waking the loader thread once.
    void setGlobalAndAdjustmentMaths(const MathLibrary& global, const MathLibrary& adjustment);
    // Every channel of this file and its parents learns that the named maths function changed.
    void notifyFunctionChanged(const ulvo::String& name);

    // Range conversions between time and distance; the callback runs on the GUI thread.
    LogDataFutureHandle requestData(const RangeVariant& range, TimeValue referenceTime,
                                    LogDataFuture::Callback callback);
    LogTimeSegments& timeSegments();
    // A copy of the log's time-segment data and whether it is complete.
    LogTimeSegmentData timeSegmentData() const;
    void setTimeSegmentData(LogTimeSegmentData data);

    // Events and signals.
    void addEventHandler(ulvo::GuardedObject* receiver);
    ulvo::Signal<LogFileError, ulvo::RCPtr<LogFile>>& loadResultSignal();
    ulvo::Signal<LogFile*>& markersChangedSignal();
    ulvo::Signal<LogFile*>& lapDataChangedSignal();

    LogFileImpl& impl() const { return *m_impl; }

private:
    // Emits markers-changed and sends MarkersChanged.
    void announceMarkers();
    // After a marker edit that can move laps.
    void lapsMayHaveChanged(bool changed);

    std::unique_ptr<LogFileImpl> m_impl;
};

using LogFilePtr = ulvo::RCPtr<LogFile>;

} // namespace ryn
