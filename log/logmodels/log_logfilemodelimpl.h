#pragma once
// The state of the log file model behind its front end, and the reactions to the files' and the
// layers' events that need it.
#include "log_logfilemodel.h"

#include "ulvo_unitsmodel.h"

#include <map>
#include <optional>

namespace ryn
{

class LogFileModelImpl : public ulvo::GuardedObject,
                         public ulvo::EventHandler<events::LayersChanged>,
                         public ulvo::EventHandler<events::LayerConfigChanged>
{
public:
    explicit LogFileModelImpl(LogFileModel& model);
    ~LogFileModelImpl() override;
    LogFileModelImpl(const LogFileModelImpl&) = delete;
    LogFileModelImpl& operator=(const LogFileModelImpl&) = delete;

    void handleEvent(const events::LayersChanged& event) override;
    void handleEvent(const events::LayerConfigChanged& event) override;

    // Sends to every live listener of E in registration order; one that throws is logged.
    template<class E>
    void send(const E& event)
    {
        listeners.dispatchCatching(event);
    }

    void fileLoaded(const events::LogLoaded& event);
    void forgetClosedFile(LogFile* logFile);
    void refreshActiveData();
    void handCursorEntries();
    void publishLayersToGlobalLayer();
    void cursorDataArrived(LogFile* logFile);
    bool isLoadedWithSource(LogFile* logFile) const;
    LogFile* mainLogFile() const;
    LayerOffset mainLayerOffset() const;
    // Has the main file's loader read the extent of its distance channel, unless it was asked
    // for the same channel, end and offsets already; the answer comes on the GUI thread.
    void requestDistanceExtent(LogFile* main, const LogChannelPtr& channel);
    void distanceExtentArrived(LogDataFuture& answer, double distanceOffset);
    ulvo::RCPtrConst<MathInfo> buildMathInfo() const;
    // Every file of the list hears that the function of that name changed.
    void notifyFunctionChanged(const ulvo::String& name);
    LogFile* localLibraryOwner(const MathLibrary* library) const;
    // A track made from a log; none, or a drawn one, is not recalculated on data changes.
    bool trackIsGenerated() const { return track && !track->customData; }
    // A track whose points come from a log: a drawn or imported one keeps the points it has.
    bool trackIsCalculated() const { return track && (!track->customData || !track->hasPoints()); }
    // True when the loaded file is the track's source and the track needs calculating.
    bool trackFollowsLoadedFile(LogFile* logFile);
    void trackFinished();
    // Why a calculation made no track, for its status.
    ulvo::String trackFailure() const;
    // True when a generated track of the file was emptied.
    bool trackSourceClosed(LogFile* logFile);
    // An open log to calculate the track from: its live source or the file its path names.
    bool trackHasLog() const;
    // A generated track whose log is no longer open takes a loaded log in its place (the main
    // layer's, or any while there is none), with that log's time range for its lap or the whole
    // log; false when it does not.
    bool trackAdopts(LogFile* logFile);

    LogFileModel& model;
    ulvo::EventHandlerList listeners;
    Layers layers;
    LogFilePtr globalLayer;
    std::vector<ulvo::GuardedPtr<LogFile>> activeData;
    bool mathInfoStale = true;
    ulvo::RCPtrConst<MathInfo> cachedMathInfo;
    MathLibrary globalMaths;
    MathLibrary adjustmentMaths;
    int plotMode = 0;
    ulvo::String baseFolder;
    // Built when first handed out for changing; until then lookups use the shared catalogue.
    std::unique_ptr<ulvo::units::UnitsModel> unitsModel;
    std::shared_ptr<ulvo::units::UnitSystem> unitSystem;
    DistanceChannelSettings distanceSettings;
    std::vector<LogFile*> cursorDataPending;
    ulvo::String pendingPrimaryPath;
    CursorData mainCursorData;
    LogCursor cursor;
    // The main log the cursor was last kept within.
    ulvo::GuardedPtr<LogFile> cursorMainLog;
    ChannelValueMapper distanceMapper;
    double mainCursorDistance = 0.0;
    ulvo::units::LinearMap distanceScale;
    ulvo::String distanceUnit;
    TRange<Metres> distanceExtent;
    // What the distance extent was last asked with, and its answer while on its way.
    struct DistanceExtentQuestion
    {
        LogChannelPtr channel;
        std::uint32_t changeCounter = 0;
        std::int64_t end = 0;
        LayerOffset offset;
    };
    std::optional<DistanceExtentQuestion> distanceExtentAsked;
    LogDataFutureHandle distanceExtentAnswer;
    std::map<ulvo::String, ulvo::String> renameMap;
    TrackPtr track;
    TrackCreator::Computation trackComputation;
    std::unique_ptr<TrackCreator> trackCreator;
    // The metre of quantity "distance", made on first use.
    std::optional<ulvo::units::UnitID> metre;
};

} // namespace ryn
