#pragma once
// The one interface through which the program reads an open log, whatever its format. The base
// keeps what all formats share: the channel set, markers and laps as immutable counted
// snapshots that readers take without locks and writers replace whole under the source's
// reader/writer lock, the state flags, the path and the link to the host.
//
// The log file model knows some of these operations by other names:
//   openFile -> openImpl             sourceInfo -> readInfo / getInfo
//   collectChannels -> getChannels   collectChannelInfos -> getChannelInfos
//   channelNames -> getChannelNames  abort -> detachChannels
//   resetMarkers -> restoreMarkers   replaceMarkers -> setMarkers
//   setCacheOption -> setStreamCaching
//   setUnloadWhenInactive -> setActivationEnabled
//   refreshChannels -> refreshAfterLoad    accessControl -> getAccessControl
//   first channel name -> findChannelByNames
#include "log_channel.h"
#include "log_datasourcehost.h"
#include "log_laps.h"
#include "log_limitsscheduler.h"
#include "log_marker.h"
#include "log_rawsamplelayout.h"
#include "log_realcolumn.h"
#include "log_sourceinfo.h"
#include "log_sourcelink.h"

#include "ulvo_datetime.h"
#include "ulvo_filechangewatch.h"
#include "ulvo_refcount.h"
#include "ulvo_rwmutex.h"
#include "ulvo_string.h"
#include "ulvo_uuid.h"
#include "ulvocom_ecuidentity.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace ulvo::units
{
class UnitSystem;
}

namespace ryn
{

class LoggerSetup;
class LogSensorInfo;
class MathLibrary;
class SetupAclInterface;
struct DistanceChannelSettings;

namespace vmf
{
class File;
}

// A range export: channels, an inclusive time range from the log's first record and the output.
struct LogExportRequest
{
    std::vector<ulvo::String> channelNames;
    std::int64_t startTime = 0;
    std::int64_t endTime = 0;
    ulvo::String outputPath;
    ulvo::String firstText;
    ulvo::String secondText;
};

// Progress of a long operation: the user data and a fraction from 0 to 1.
struct ProgressReport
{
    void* userData = nullptr;
    void (*report)(void* userData, double fraction) = nullptr;
};

// Names compare by their UTF-16 code units, a prefix first.
struct ChannelNameLess
{
    bool operator()(const ulvo::String& a, const ulvo::String& b) const;
};

class LogDataSource : public ulvo::RCObject
{
public:
    // One published channel set; never changed once published.
    class ChannelsStateImpl : public ulvo::RCObject
    {
    public:
        std::vector<ulvo::String> names;
        std::map<ulvo::String, LogChannel*, ChannelNameLess> byName;
        // The channels of byName in its order, for the walks over all of them.
        std::vector<LogChannel*> inNameOrder;
        // The same, each channel once: byName holds every channel under its identity too.
        std::vector<LogChannel*> eachOnce;
        std::map<ulvo::Uuid, LogChannel*> byId;
        std::vector<LogChannelPtr> all;
        std::vector<LogChannelPtr> internal;
        std::vector<LogChannelPtr> logged;
        std::vector<LogChannelPtr> derived;
        std::vector<LogChannelPtr> fileMaths;
        std::vector<LogChannelPtr> localMaths;
        std::vector<LogChannelPtr> globalMaths;
        std::vector<LogChannelPtr> globalAdjustments;
        std::vector<LogChannelPtr> proxies;
        std::vector<LogChannelPtr> added;
        LogChannelPtr distanceChannel;
        LogChannelPtr calculatedDistance;
        LogChannelPtr fastestChannel;
        std::int64_t basePeriod = 1000000;
        LayerList layers;
        std::int32_t layerIndex = 0;
    };
    using StatePtr = ulvo::RCPtr<ChannelsStateImpl>;
    using StateConstPtr = ulvo::RCPtr<const ChannelsStateImpl>;

    explicit LogDataSource(LogDataSourceHost* host);
    ~LogDataSource() override = 0;

    // Marks every channel detached and the source aborted before it goes.
    void onFinalRelease() override;

    // Format operations.
    virtual bool isStreamed() = 0;
    virtual void getNotesText(ulvo::String& text) = 0;
    virtual void getNotesXml(ulvo::String& text) = 0;
    virtual void setNotesText(const ulvo::String& text) = 0;
    virtual void setNotesXml(const ulvo::String& text) = 0;
    // False for a format with no place for notes: its notes setters drop what they are given.
    virtual bool keepsNotes();
    virtual void setLoggerVersion(const std::string& version) = 0;
    virtual void setLoggerSerial(const std::string& serial) = 0;
    virtual bool save(ulvo::String* error, const ulvo::String& path) = 0;
    virtual void updateChannelInfo(LogChannelInfoPtr info) = 0;
    // Fills the block with samples of the logged channel `channelIndex`.
    virtual std::uint64_t readSamples(std::uint64_t channelIndex, SampleBlock& block,
                                      std::uint64_t* nextIndex) = 0;
    // The index past the last sample of the logged channel `channelIndex` when reads keep it
    // until the channel is detached; none for a log that may still grow. The caller holds the
    // read lock.
    virtual std::optional<std::uint64_t> fixedSampleEnd(std::uint64_t channelIndex);
    // Whether readRealColumns reads the logged channel `channelIndex` under `layout`: its
    // samples arrive as doubles with nothing left to decode. None by default.
    virtual bool readsRealColumn(std::uint64_t channelIndex, const RawSampleLayout& layout);
    // Samples first to first + count - 1 of every column's channel, in one pass over the log
    // for all of them: the number read, the same for every column. Only for channels that
    // readsRealColumn accepts; the caller holds the read lock.
    virtual std::uint64_t readRealColumns(std::span<const RealColumn> columns, std::uint64_t first,
                                          std::uint64_t count, ColumnReadHelpers helpers);
    // Whether readRealColumns reads the logged channel `channelIndex` under `layout` and then
    // through `sensor`, giving the doubles that LogSensorInfo::convertRawSamples leaves in a
    // block of reals of its raw samples. None by default.
    virtual bool readsSensorColumn(std::uint64_t channelIndex, const RawSampleLayout& layout,
                                   const LogSensorInfo& sensor);
    // Whether the log's file is as it was when opened, as far as `look` tells: false once it was
    // cut (a quick look), or cut, grown or written since (a full look: a log recorded live), so
    // that nothing read of it before is taken for what it holds now. Sources that cannot tell
    // answer false, and no column reader reads ahead of them. False by default.
    virtual bool keepsOpenedBytes(ulvo::FileLook look);
    // Whether the channel of that definition holds the log's own time words rather than a
    // measured value. None by default.
    virtual bool isTimeChannel(const LogChannelInfo& definition);
    virtual bool findSampleIndex(std::uint64_t channelIndex, std::int64_t time, std::uint64_t* index) = 0;
    virtual std::int64_t getSampleTime(std::uint64_t channelIndex, std::uint64_t sampleIndex) = 0;
    virtual bool getStoredRange(LogChannel& channel, std::uint64_t* first, std::uint64_t* second) = 0;
    virtual std::int64_t getEndTime(LogChannel& channel) = 0;

    // Tell the channels of the set, then the host.
    virtual void notifyChannelChanged(LogChannel* channel);
    virtual void notifyUnitsChanged(LogChannel* channel);
    virtual void notifyLimitsChanged(LogChannel* channel);
    virtual void notifyPeakDataChanged(LogChannel* channel);
    virtual void prioritiseLimits(LogChannel* channel);

    virtual bool convertToVmf(vmf::File& file) = 0;
    virtual std::shared_ptr<LoggerSetup> getLoggerSetup() = 0;
    virtual bool exportRange(const LogExportRequest& request, const ProgressReport& progress,
                             const std::atomic<bool>& keepGoing) = 0;
    virtual ulvo::String getFileExtension() = 0;

    virtual void queueLimits(LogChannel* channel);
    virtual void cancelLimits(LogChannel* channel);
    // Whether any named channel has no data limits yet.
    virtual bool needsLimits();
    // Whether the channel set has work outstanding: a channel is stale, or a limits job of one is
    // queued or running.
    bool isBusy();
    // "logged" of the notes; zero without notes text.
    virtual ulvo::DateTime getLoggedDate();
    // "logged", else "created", else the file's last write; zero without notes text.
    virtual ulvo::DateTime getLogDate();

    virtual bool isEcuLog();
    virtual bool hasZorAzainition();
    virtual bool hasCalibration();
    virtual bool acceptsCalibration();
    virtual bool loadCalibration(const ulvo::String& first, ulvo::String* second);
    virtual bool saveAs(const ulvo::String& path, ulvo::String* error);
    virtual SetupAclInterface* getAccessControl();
    // The ECU that recorded the log; empty for formats that record none.
    virtual ulvocom::EcuIdentity getEcuIdentity();

    // Called under the write lock by open: the format opens the file and fills `state` through
    // buildChannelTables and rebuildIndexes, publishes markers and builds laps.
    virtual bool openImpl(const ulvo::String& path, ulvo::String& error, ChannelsStateImpl& state) = 0;
    virtual void closeImpl() = 0;
    virtual void getInfo(LogDataSourceInfo& info) = 0;
    virtual LogChannelInfoPtr getChannelInfo(std::uint64_t index) = 0;
    virtual LogChannelInfoPtr getMathsInfo(std::uint64_t index) = 0;
    virtual void onActiveChanged(bool active);
    virtual void onStreamCachingChanged(bool streamCaching);

    // Snapshot reads, without the lock.
    LogChannelPtr findChannel(const ulvo::String& name) const;
    LogChannelPtr findChannelById(const ulvo::Uuid& id) const;
    // The first name of the list that names a channel without regard to case, in the channel's
    // own spelling; empty when none does.
    ulvo::String findChannelByNames(const std::vector<ulvo::String>& names) const;
    LogChannelPtr findFirstChannel(const std::vector<ulvo::String>& names) const;
    void getChannelNames(std::vector<ulvo::String>& names) const;
    // One entry per name key, in key order: a channel under two keys comes twice.
    void getChannels(std::vector<LogChannelPtr>& channels) const;
    // Each channel's definition once, in name order.
    void getChannelInfos(std::vector<LogChannelInfoPtr>& infos) const;
    std::int64_t getBasePeriod() const;
    LogChannelPtr getFastestChannel() const;
    LogChannelPtr getDistanceChannel() const;
    ulvo::String getDisplayName() const;
    std::shared_ptr<ulvo::units::UnitSystem> getUnitSystem() const;
    // The host while it stays, for as long as the returned use is held.
    class HostUse
    {
    public:
        explicit HostUse(const LogDataSource& source);
        ~HostUse();
        HostUse(const HostUse&) = delete;
        HostUse& operator=(const HostUse&) = delete;
        explicit operator bool() const { return m_host != nullptr; }
        LogDataSourceHost* operator->() const { return m_host; }

    private:
        const LogDataSource& m_source;
        LogDataSourceHost* m_host;
    };
    HostUse host() const { return HostUse(*this); }
    // A host letting its source go: no call reaches it once this returns. Never from a host call.
    void detachHost();

    // Snapshots of the channel set.
    static StatePtr createChannelsState();
    StateConstPtr loadChannelsState() const;
    StatePtr copyChannelsState() const;
    void publishChannelsState(StatePtr state);

    // Opening and the life cycle.
    bool open(const ulvo::String& path, ulvo::String* error);
    bool openLocked(const ulvo::String& path, ulvo::String* error);
    // What the user should be told of the log the last open loaded (how much of a cut log was
    // read); empty when nothing.
    ulvo::String openWarning() const;
    void buildChannelTables(ChannelsStateImpl& state);
    static void rebuildIndexes(ChannelsStateImpl& state);
    void linkChannels();
    void startProxies();
    void queueAllLimits();
    void addChannel(const LogChannelPtr& channel);
    void removeChannel(const LogChannelPtr& channel);
    void setActive(bool requested);
    void refreshAfterLoad();
    void detachChannels();
    void close();
    void setActivationEnabled(bool enabled);
    void setStreamCaching(bool streamCaching);
    // Whether open reads the channels' limits cache before it queues their limits jobs, so that a
    // log opened before reads nothing for its limits.
    void setLimitsCacheAtOpen(bool atOpen);
    void readInfo(LogDataSourceInfo& info);
    void setLayers(const LayerList& layers, std::int32_t layerIndex);
    bool isOpen();
    bool isActive() const { return m_active.load(std::memory_order_acquire) != 0; }
    bool isGlobal() const { return m_global; }
    bool isAborted() const { return m_aborted.load(std::memory_order_acquire); }
    ulvo::String path();

    // The maths channels of the libraries kept outside the file, one family each; true when the
    // family changed and a new channel set was published. The context goes to the compiler as
    // it is and may be null.
    bool buildLocalMathChannels(const MathLibrary& library, const ulvo::RCPtrConst<MathInfo>& context);
    bool buildGlobalMathChannels(const MathLibrary& library, const ulvo::RCPtrConst<MathInfo>& context);
    bool buildGlobalAdjustments(const MathLibrary& library, const ulvo::RCPtrConst<MathInfo>& context);
    // Picks or generates the distance channel the settings ask for and installs it in the
    // channel set; null when they yield none.
    LogChannelPtr addCalculatedDistance(const DistanceChannelSettings& settings);

    // Markers and laps.
    ulvo::RCPtr<LogDataMarkerInfo> getMarkerInfo() const;
    void addMarker(const Marker& marker);
    void addMarkers(const std::deque<Marker>& markers);
    bool updateMarker(const Marker& oldMarker, const Marker& newMarker);
    bool removeMarker(const Marker& marker);
    bool removeMarkers(const std::deque<Marker>& markers);
    void restoreMarkers();
    void setMarkers(const std::deque<Marker>& markers);
    void recomputeMarkerTimes(std::deque<Marker>& markers);
    // The caller holds the write lock and has published markers.
    void buildLaps();
    bool setLaps(const std::vector<LapRecord>& laps);
    bool clearLapOffsets();
    void notifyLapsChanged();
    // The host's laps when there is a host, else the source's own.
    ulvo::RCPtr<LogDataLapInfo> getLapInfo() const;
    ulvo::RCPtr<LogDataLapInfo> ownLapInfo() const;
    TimeRange getLapRange(int lapIndex) const;
    bool updateLapBeacon(std::uint8_t beacon);
    std::uint8_t getLapBeacon();
    bool lapBeaconUnchanged();
    bool markersUnchanged();
    // Also answers the markers it compared, taken under the same lock.
    bool markersUnchanged(ulvo::RCPtr<LogDataMarkerInfo>& current);

    // The reader/writer lock: formats read their file under it and every change writes.
    ulvo::RwMutex& mutex() const { return m_lock; }
    // For channels and formats: the source's weak link.
    SourceLink link() const { return m_anchor; }

protected:
    // For formats inside openImpl: the markers as read and the lap beacons.
    void publishMarkers(ulvo::RCPtr<LogDataMarkerInfo> markers);
    void setOpenWarning(const ulvo::String& warning);
    // For formats whose logs open inactive, loading their samples only when activated.
    void clearActive() { m_active.exchange(0, std::memory_order_acq_rel); }
    std::deque<Marker> m_savedMarkers;
    std::uint8_t m_lapBeacon = 0;
    std::uint8_t m_savedLapBeacon = 0;
    bool m_activationEnabled = true;
    bool m_streamCaching = true;
    bool m_limitsCacheAtOpen = false;
    bool m_global = false;

private:
    // The channel of one file definition, appended to its list; null for none.
    LogChannelPtr makeTableChannel(ChannelsStateImpl& state, const LogChannelInfoPtr& definition,
                                   std::uint64_t index);
    using MathFamily = std::vector<LogChannelPtr> ChannelsStateImpl::*;
    bool buildMathFamily(MathFamily family, const MathLibrary& library,
                         const ulvo::RCPtrConst<MathInfo>& context);
    // Channels for the library's enabled definitions that belong to this source, reusing those of
    // `old` by identity; those of `old` left out go to `dropped`, for the caller to detach once
    // the new family is published. True when anything changed.
    bool buildMathChannels(const MathLibrary& library, const std::vector<LogChannelPtr>& old,
                           std::vector<LogChannelPtr>& built, std::vector<LogChannelPtr>& dropped,
                           bool global, const ulvo::RCPtrConst<MathInfo>& context);
    // Installs the distance channel and answers it; the caller holds no lock.
    LogChannelPtr installDistanceChannel(const LogChannelPtr& result, const LogChannelPtr& generated);
    template<class Edit>
    void editMarkers(bool fromSaved, Edit&& edit);
    void publishLaps(ulvo::RCPtr<LogDataLapInfo> laps);
    // Caller holds the read lock or the write lock.
    [[nodiscard]] ReleasedLimitsJobs queueLimitsIfAllowed(LogChannel* channel);

    std::atomic<LogDataSourceHost*> m_host;
    mutable std::atomic<int> m_hostUses{0};
    std::shared_ptr<SourceAnchor> m_anchor;
    mutable std::mutex m_snapshotLock;
    ulvo::RCPtr<LogDataLapInfo> m_lapInfo;
    ulvo::RCPtr<LogDataMarkerInfo> m_markerInfo;
    ulvo::String m_openWarning;
    mutable ulvo::RwMutex m_lock;
    std::atomic<std::uint8_t> m_active{1};
    bool m_open = false;
    StatePtr m_channels;
    std::atomic<bool> m_aborted{false};
    ulvo::String m_path;
};

using LogDataSourcePtr = ulvo::RCPtr<LogDataSource>;

// The source's write lock with its rank recorded; and the read lock likewise.
class SourceWriteLock
{
public:
    explicit SourceWriteLock(const LogDataSource& source);
    ~SourceWriteLock();
    SourceWriteLock(const SourceWriteLock&) = delete;
    SourceWriteLock& operator=(const SourceWriteLock&) = delete;

private:
    ulvo::RwMutex& m_mutex;
};

class SourceReadLock
{
public:
    explicit SourceReadLock(const LogDataSource& source);
    ~SourceReadLock();
    SourceReadLock(const SourceReadLock&) = delete;
    SourceReadLock& operator=(const SourceReadLock&) = delete;

private:
    ulvo::RwMutex& m_mutex;
};

} // namespace ryn
