#pragma once
// The state of one open log file and its loader thread. The loader opens the data source, then
// stays as the file's service thread: it sleeps on `m_wake` and recomputes whatever the GUI
// thread or the data source marked out of date. Every change reaches the GUI thread through
// pending flags and at most one posted notification at a time.
//
// Everything below is guarded by `m_lock` unless its comment or type says otherwise. The loader
// never calls into the data source's open, the maths builders, the distance mapping or the cursor
// computation while holding the lock.
#include "log_cursordata.h"
#include "log_datafuture.h"
#include "log_datasource.h"
#include "log_distancesettings.h"
#include "log_events.h"
#include "log_mathlibrary.h"
#include "log_rangerequests.h"
#include "log_sourceinfo.h"
#include "log_timesegmentdata.h"
#include "log_timesegments.h"

#include "ulvocom_ort.h"

#include "ulvo_eventhandlers.h"
#include "ulvo_guarded.h"
#include "ulvo_lock.h"
#include "ulvo_refcount.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ulvo::units
{
class UnitSystem;
}

namespace ryn
{

class LogFile;
class MathInfo;
class MathInfoProvider;

// Makes the data source for a path; the text is the reason when it answers null.
using LogSourceFactory =
    std::function<LogDataSourcePtr(const ulvo::String& path, LogDataSourceHost* host, ulvo::String& error)>;

class LogFileImpl : public ulvo::GuardedObject
{
public:
    // The log file's lock, entered again freely by its holder, with its place in the lock order.
    class Hold
    {
    public:
        explicit Hold(const LogFileImpl& file);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ulvo::RecursiveLock::ScopedLock& scoped() { return m_scoped; }

    private:
        const LogFileImpl& m_file;
        ulvo::RecursiveLock::ScopedLock m_scoped;
    };

    LogFileImpl(LogFile& owner, MathInfoProvider* provider, ulvo::RCPtr<LogFile> parent);
    ~LogFileImpl() override;
    LogFileImpl(const LogFileImpl&) = delete;
    LogFileImpl& operator=(const LogFileImpl&) = delete;

    // Life cycle (GUI thread).
    void open();
    void startGlobalLayer();
    void setFileName(const ulvo::String& path);
    void setLowPriority(bool low);
    // Any thread; does not wait.
    void stop();
    void join();
    void stopAndJoin();
    void close();
    // Replaces how the loader makes data sources, for formats registered elsewhere and tests.
    void setSourceFactory(LogSourceFactory factory);
    MathInfoProvider* mathInfoProvider() const { return m_mathInfoProvider; }

    bool isLoaded() const;
    // Set by stop and close, cleared by the next open: the project no longer lists the file.
    bool isClosed() const { return m_closed.load() != 0; }
    bool isGlobalLayer() const;
    ulvo::String getErrorText();
    const LogSourceInfo& getFileInfo();
    bool isActive();
    void setActive(bool active);
    void setUnloadWhenInactive(bool allow);
    void setCacheOption(bool on);
    std::int32_t getLapMode();
    void setLapMode(std::uint8_t mode);
    bool isStreamed();
    // Under the lock: the installed data source, loaded or not.
    LogDataSourcePtr dataSource() const;
    // The data source while the file is loaded, else null.
    LogDataSourcePtr loadedSource() const;
    // The source, loaded or not, and whether it is loaded, under one lock.
    LogDataSourcePtr dataSource(bool& loaded) const;
    ulvo::String path() const;
    const ulvo::String& displayName() const { return m_displayName; }
    const ulvo::String& openedPath() const { return m_openedPath; }
    LogFile* parent() const { return m_parent.get(); }
    // Whether the service thread waits for work and has delivered all it made.
    bool isIdle();

    // Reports of the data source, from any thread.
    void notifyChannelsChanged();
    void notifyChannelChanged(LogChannel* channel);
    void notifyPeakDataChanged(LogChannel* channel);
    void notifyBaseUnitsChanged();
    void notifyLimitsChanged();

    // Notifications.
    void postNotify();
    // GUI thread.
    void dispatchNotifications();
    void addEventHandler(ulvo::GuardedObject* receiver);
    // Sends on the calling thread; a receiver that throws does not keep the others from it.
    template<class E>
    void sendEvent(const E& event);

    // Channels of this file and up the parent chain.
    void collectChannels(std::vector<LogChannelPtr>& channels);
    void collectChannelInfos(std::vector<LogChannelInfoPtr>& infos);
    LogChannelPtr findChannel(const ulvo::String& name);
    // The published names (GUI thread).
    const std::vector<ulvo::String>& channelNames() const { return m_channelNames; }

    // Markers and laps, on behalf of the GUI thread.
    void markLapsOutOfDate();
    bool hasPendingMarkers() const;

    // Maths context. Off the GUI thread the caller waits for the GUI thread to build it; null
    // once the file is stopped.
    ulvo::RCPtrConst<MathInfo> getMathInfo();
    ulvo::RCPtrConst<MathInfo> getCachedMathInfo();
    // GUI thread: the provider's maths context changed.
    void onMathInfoChanged();
    // The file-local library's functions follow the project's in the file's context.
    void appendLocalFunctions(MathInfo& info) const;
    void localFunctionsChanged();

    // Loader or data-source thread: asks on the GUI thread and waits without a time limit, also
    // under the caller's data-source locks. False when the file was stopped first, when no GUI
    // thread takes questions, when the caller holds the file's lock, or when the question threw.
    bool askGuiThread(std::function<bool()> ask);
    // Loader or data-source thread: the installed ECU definition for a log's identity, looked up
    // on the GUI thread; null when none matches or the lookup failed (its message becomes the
    // file's error text). Throws ulvo::OperationAbortedException when the file stops first.
    ulvocom::OrtPtr threadOpenOrt(const ulvocom::EcuIdentity& identity);

    // Maths libraries (GUI thread), and how the loader makes them into channels of the source.
    enum class MathsCategory
    {
        Local,
        Global,
        Adjustment,
    };
    // Answers whether the source's channel set changed.
    using MathsBuilder =
        std::function<bool(LogDataSource& source, MathsCategory category, const MathLibrary& library)>;
    void setMathsBuilder(MathsBuilder builder);
    // The builder every log file starts with: the source's own maths families, with maths channels
    // installed as the kind of channel the sources make.
    static MathsBuilder defaultMathsBuilder();
    static bool buildSourceMaths(LogDataSource& source, MathsCategory category, const MathLibrary& library);
    // A maths channel waits for a compile: the next service pass compiles what is stale.
    void requestMathsUpdate();
    // Tells every channel of this file and its parents that the named maths function changed.
    void notifyFunctionChanged(const ulvo::String& name);
    const MathLibrary& getLocalMaths() const { return m_localMaths; }
    void setLocalMaths(const MathLibrary& library);
    void addLocalChannel(const LogChannelInfoPtr& info);
    void updateLocalChannel(const LogChannelInfoPtr& info);
    void removeLocalChannel(const ulvo::Uuid& guid);
    void addLocalFunction(const MathFunction& function);
    void updateLocalFunction(const MathFunction& function);
    void removeLocalFunction(const ulvo::Uuid& uuid);
    void setGlobalMaths(const MathLibrary& library);
    void setAdjustmentMaths(const MathLibrary& library);
    void setGlobalAndAdjustmentMaths(const MathLibrary& global, const MathLibrary& adjustment);
    bool isMathsPermitted() const;

    // Distance, cursor values and laps; requests of the GUI thread, results of the loader.
    void setDistanceSettings(const DistanceChannelSettings& settings);
    // Any thread: the distance channel while the file is loaded.
    LogChannelPtr distanceChannel() const;
    // Metres, ascending; (0, 0) without a distance channel.
    std::pair<double, double> getDistanceExtent();
    std::pair<std::int64_t, std::int64_t> mapRange(std::pair<std::int64_t, std::int64_t> range,
                                                   const LayerOffset& offset);
    void setCursor(const LogCursor& cursor, bool force);
    void requestCursorData();
    bool isCursorDataCurrent() const;
    // The loader's latest values.
    void getCursorData(CursorData& data, bool* current = nullptr) const;
    // The values published with the last CursorData event; GUI thread.
    const CursorData& cursorData() const { return m_publishedCursorData; }
    void setCursorEntries(const std::vector<CursorEntry>& entries);
    void refreshEntryLapStarts();
    void setLapBeacons(const std::vector<LapBeacon>& beacons);
    // Applied after the next load: mode 1 replaces the file's markers, 0 only their flags.
    void setPendingMarkers(std::deque<Marker> markers, std::int32_t mode);

    // Range conversions, answered on the GUI thread; time segments of view ranges.
    LogDataFutureHandle requestData(const RangeVariant& range, std::int64_t referenceTime,
                                    LogDataFuture::Callback callback);
    LogTimeSegments& timeSegments();
    // Any thread.
    LogTimeSegmentData timeSegmentData() const;
    void setTimeSegmentData(LogTimeSegmentData data);

    ulvo::Signal<LogFileError, ulvo::RCPtr<LogFile>>& loadResultSignal() { return m_loadResultSignal; }
    ulvo::Signal<LogFile*>& distanceScaleChangedSignal() { return m_distanceScaleSignal; }
    ulvo::Signal<LogFile*>& markersChangedSignal() { return m_markersChangedSignal; }
    ulvo::Signal<LogFile*>& cursorDataSignal() { return m_cursorDataSignal; }
    ulvo::Signal<LogFile*>& lapDataChangedSignal() { return m_lapDataChangedSignal; }
    ulvo::Signal<LogChannel*>& channelChangedSignal() { return m_channelChangedSignal; }
    ulvo::Signal<LogChannel*>& peakDataChangedSignal() { return m_peakDataChangedSignal; }
    ulvo::Signal<LogFile*>& baseUnitsChangedSignal() { return m_baseUnitsChangedSignal; }
    ulvo::Signal<LogFile*>& channelsChangedSignal() { return m_channelsChangedSignal; }
    ulvo::Signal<LogFile*>& offsetsChangedSignal() { return m_offsetsChangedSignal; }
    ulvo::Signal<>& limitsChangedSignal() { return m_limitsChangedSignal; }
    ulvo::Signal<>& mathInfoChangedSignal() { return m_mathInfoChangedSignal; }

    LogFile& owner() const { return m_owner; }

private:
    // What one service pass works on, taken under the lock.
    struct ServicePass
    {
        LogDataSourcePtr source;
        bool ready = false;
        bool cacheClear = false;
        bool recheck = false;
        bool cursor = false;
        bool laps = false;
        bool localMaths = false;
        bool globalMaths = false;
        bool adjustmentMaths = false;
        bool mathsUpdate = false;
        bool listChanged = false;
        bool serveRequest = false;
        // An activation the caller asked for; the pass applies it and nothing else.
        std::optional<bool> activation;
    };

    // The loader thread.
    void startThread();
    void threadMain();
    bool load();
    // The part of the load that may run at low priority; answers whether a source was installed.
    bool openAndInstall(ulvo::String& error);
    LogDataSourcePtr createSource(const ulvo::String& path, ulvo::String& error);
    void installSource(const LogDataSourcePtr& source);
    // Caller holds `m_lock`; answers the source that was installed.
    LogDataSourcePtr replaceSource(LogDataSourcePtr source);
    void runAfterOpen();
    void refreshSourceChannels();
    // On the loader: hands the request to the source and reads back its effective state.
    void applyActivation(const LogDataSourcePtr& source, bool active);
    void finishLoad(bool loaded, const ulvo::String& error);
    void serviceRequests();
    bool anyServiceWork() const;
    // Waits for work unless there is some; false when there is no data source to serve.
    bool takeServiceWork(ServicePass& pass);
    // Caller holds `m_lock`: moves a waiting activation into the pass.
    bool takeActivation(ServicePass& pass);
    void runMathsAndDistance(const ServicePass& pass);
    void refreshChannelSet(bool listChanged);
    // Runs one step of the loader; a step that throws is logged and the loader goes on.
    template<class Step>
    void runStep(const char* what, Step&& step);

    // Notifications.
    bool somethingPending() const;
    void deliverLoadResult();
    template<class... A, class E>
    void emitAndSend(ulvo::Signal<A...>& signal, const E& event, ulvo::SignalArg<A>... args);

    // Channel names and the log-loaded call to every channel.
    void refreshChannelNames();
    void notifyLoaded();

    // The GUI-thread side of the maths context.
    struct GuiQuestion;
    bool holdsLock() const;
    ulvo::RCPtrConst<MathInfo> buildMathInfo();
    // Under the file lock: ends a loader's wait for the context, if one asked.
    void answerMathInfoRequest();
    ulvo::RCPtr<MathInfo> makeMathInfo();
    ulvo::RCPtrConst<MathInfo> awaitMathInfo();
    static void buildMathInfoOnGuiThread(const ulvo::GuardedPtr<LogFileImpl>& self);
    void invalidateMathInfo();
    // Loader: hands the maths channels of the source the context that names the current channels.
    void shareMathContext();
    void requestLocalMaths();
    void buildMaths(MathsCategory category, const MathLibrary& library);
    void compileStaleChannels();
    // The name of the local function with that identifier; empty when there is none.
    ulvo::String localFunctionName(const ulvo::Uuid& uuid) const;

    // The loader's cursor computation.
    double distanceAtLapStart(std::int64_t lapStart);
    void computeCursorRecords(const LogCursor& cursor, std::int64_t mainLapStart);
    CursorRecord cursorRecordFor(const CursorEntry& entry, const LogCursor& cursor,
                                 const LogDataLapInfo* laps);
    void readCursorValues(CursorRecord& record, const std::vector<ulvo::String>& names);
    ChannelSampleReader& cursorReaderFor(const LogChannelPtr& channel);

    // Loader services: access to protected files, maths, distance mapping, cursor values, laps
    // and range requests. The loader calls them at the points its schedule fixes.
    bool grantViewAccess(const LogDataSourcePtr& source);
    // True when the right is held or the prompt on the GUI thread granted it; false when refused
    // or stopped first. `keep` owns the interface.
    bool syncMainThreadGrantAccess(SetupAclInterface& access, const ulvo::String& path,
                                   const std::string& right, const LogDataSourcePtr& keep);
    void applyPendingMarkers();
    void applyLocalMaths();
    void applyGlobalMaths();
    void applyAdjustmentMaths();
    void clearDistanceCache();
    void updateDistanceMapping();
    void computeCursorData();
    void computeLaps();
    void publishCursorData();
    bool rangeRequestQueued();
    void serveRangeRequest();
    bool hasCompletedRequests() const;
    void deliverCompletedRequests();

    LogFile& m_owner;
    ulvo::String m_path;
    ulvo::String m_displayName;
    ulvo::String m_openedPath;
    ulvo::String m_errorText;
    ulvo::String m_errorTextForGui;
    // The source's warning of the load, until its LogLoaded carries it.
    ulvo::String m_loadWarning;
    LogSourceFactory m_sourceFactory;

    ulvo::RCPtr<LogFile> m_parent;
    bool m_isGlobalLayer;
    MathInfoProvider* m_mathInfoProvider;
    std::shared_ptr<ulvo::units::UnitSystem> m_unitSystem;

    mutable ulvo::RecursiveLock m_lock;
    ulvo::RecursiveLock::Condition m_wake;
    std::atomic<std::uint8_t> m_running{0};
    std::atomic<std::uint8_t> m_closed{0};
    bool m_serviceWaiting = false;
    std::unique_ptr<std::thread> m_thread;
    std::atomic<bool> m_threadPlaced{false};
    bool m_lowPriority = false;
    // Written under `m_lock` and `m_sourceMutex`; readers need only the second, a leaf lock, so
    // the data source may ask for laps and the like under its own locks.
    LogDataSourcePtr m_dataSource;
    mutable std::mutex m_sourceMutex;
    std::atomic<std::int32_t> m_loaded{0};
    bool m_dataActive = true;
    // The last activation asked for and not yet handed to the data source.
    std::optional<bool> m_activationRequest;
    std::atomic<std::int32_t> m_busyCount{0};
    LogSourceInfo m_sourceInfo;
    LogSourceInfo m_sourceInfoCopy;
    bool m_sourceInfoCopied = false;
    std::int32_t m_pendingLapMode = -1;
    bool m_mathsPermitted = true;
    bool m_unloadWhenInactive = true;
    bool m_cacheOption = true;
    bool m_channelListChanged = false;
    std::atomic<std::int32_t> m_channelSetChanged{1};
    // Answers of questions to the GUI thread, and `stop`, wake their askers here: a leaf lock, so
    // that readers may ask while they hold their own locks.
    std::mutex m_questionMutex;
    std::condition_variable m_questionAnswered;

    // Pending changes and their delivery.
    bool m_notificationPosted = false;
    bool m_loadedPending = false;
    bool m_distanceScalePending = false;
    bool m_cursorDataPending = false;
    bool m_lapDataPending = false;
    bool m_baseUnitsPending = false;
    bool m_limitsPending = false;
    std::atomic<std::int32_t> m_channelNamesChanged{1};
    std::vector<LogChannelPtr> m_changedChannels;
    std::vector<LogChannelPtr> m_changedChannelsDelivering;
    std::vector<LogChannelPtr> m_peakDataChannels;
    std::vector<LogChannelPtr> m_peakDataChannelsDelivering;
    // GUI thread only.
    ulvo::EventHandlerList m_handlers;
    ulvo::Signal<LogFileError, ulvo::RCPtr<LogFile>> m_loadResultSignal;
    ulvo::Signal<LogFile*> m_distanceScaleSignal;
    ulvo::Signal<LogFile*> m_markersChangedSignal;
    ulvo::Signal<LogFile*> m_cursorDataSignal;
    ulvo::Signal<LogFile*> m_lapDataChangedSignal;
    ulvo::Signal<LogChannel*> m_channelChangedSignal;
    ulvo::Signal<LogChannel*> m_peakDataChangedSignal;
    ulvo::Signal<LogFile*> m_baseUnitsChangedSignal;
    ulvo::Signal<LogFile*> m_channelsChangedSignal;
    ulvo::Signal<LogFile*> m_offsetsChangedSignal;
    ulvo::Signal<> m_limitsChangedSignal;
    ulvo::Signal<> m_mathInfoChangedSignal;
    // Emitted on the GUI thread by the GUI-thread queue; dies with this object, so a late post
    // finds nothing to run.
    ulvo::Signal0 m_dispatchSignal;

    // Maths libraries and the maths context.
    MathLibrary m_localMaths;
    MathLibrary m_localMathsQueued;
    MathLibrary m_globalMathsQueued;
    MathLibrary m_adjustmentMathsQueued;
    bool m_localMathsPending = false;
    bool m_globalMathsPending = false;
    bool m_adjustmentMathsPending = false;
    ulvo::RCPtrConst<MathInfo> m_mathInfo;
    // The last built context for readers that may not take the file lock; a leaf lock.
    mutable std::mutex m_publishedMathInfoLock;
    ulvo::RCPtrConst<MathInfo> m_publishedMathInfo;
    // Raised by every invalidation; the cached context is current while it was built at this one.
    std::uint64_t m_mathInfoGeneration = 1;
    std::uint64_t m_mathInfoBuiltGeneration = 0;
    MathsBuilder m_mathsBuilder = defaultMathsBuilder();
    bool m_mathsUpdatePending = false;
    bool m_mathInfoRequested = false;
    std::vector<ulvo::String> m_loaderChannelNames;
    // Written on the GUI thread only.
    std::vector<ulvo::String> m_channelNames;
    bool m_readersInvalid = false;

    // Distance mapping, cursor values and laps.
    DistanceChannelSettings m_distanceSettings;
    LogChannelPtr m_distanceChannel;
    std::uint32_t m_distanceChannelCounter = 0;
    bool m_distanceRecheck = true;
    bool m_distanceCacheClear = false;
    bool m_cursorOutOfDate = false;
    bool m_cursorInProgress = false;
    bool m_lapsOutOfDate = false;
    bool m_markerEditsPending = false;
    std::deque<Marker> m_pendingMarkers;
    std::int32_t m_pendingMarkerMode = 0;

    // Loader thread only.
    ChannelValueMapper m_distanceMapper;
    std::map<std::int64_t, double> m_distanceCache;
    std::map<const LogChannel*, ChannelSampleReader> m_cursorReaders;
    std::vector<CursorEntry> m_loaderEntries;
    CursorData m_loaderCursorData;
    // For other threads, under its own mutex.
    LockedChannelValueMapper m_sharedDistanceMapper;
    LogCursor m_cursor;
    std::vector<CursorEntry> m_cursorEntries;
    bool m_cursorEntriesChanged = false;
    std::int64_t m_mainLapStart = 0;
    CursorData m_cursorData;
    // GUI thread only.
    CursorData m_publishedCursorData;
    std::vector<LapBeacon> m_lapBeacons;

    LogRangeRequests m_rangeRequests;
    LogTimeSegments m_timeSegments;
    mutable std::mutex m_timeSegmentDataMutex;
    LogTimeSegmentData m_timeSegmentData;
};

template<class E>
void LogFileImpl::sendEvent(const E& event)
{
    m_handlers.dispatchCatching(event);
}

} // namespace ryn
