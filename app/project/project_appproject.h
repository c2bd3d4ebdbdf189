#pragma once
// One piece of analysis work: the open log files and everything the views that show them share
// (layers, cursor and ranges, channel definitions, palette, global maths, track, notes, settings,
// gauge images). Views listen to the project, which receives every change event of its log file
// model and ranges, does the project's own bookkeeping and relays the event. GUI thread only.
#include "project_events.h"
#include "project_model.h"

#include "log_channelsmodel.h"
#include "log_logcontext.h"
#include "log_logfilemodel.h"
#include "log_ranges.h"

#include "ulvo_archivememento.h"
#include "ulvo_eventhandlers.h"
#include "ulvo_guarded.h"
#include "ulvo_settings.h"
#include "ulvo_signal.h"

#include <wx/font.h>
#include <wx/weakref.h>

#include <functional>
#include <map>
#include <memory>

class wxWindow;

// Services of later parts of the program that a project starts when they are installed.
struct ProjectHooks
{
    // Serves the project's channel values to other programs.
    std::function<void(AppProject&)> startChannelDataServer;
    // The project's palette dialog, made on first use.
    std::function<wxWindow*(AppProject&)> createPaletteDialog;
    // Builds the project's track from its log on the track worker.
    ryn::TrackCreator::Computation trackComputation;
    // Opens the maths editor on the manager's row of a log channel's maths definition.
    std::function<void(AppProject&, const ryn::LogChannelPtr&, wxWindow*)> editMathChannel;
    // The maths manager adopts the units its log files report for their maths channels.
    std::function<void(AppProject&)> mathsUnitsChanged;
};

class AppProject : public ulvo::GuardedObject,
                   public ryn::MathInfoProvider,
                   public ryn::LogContext,
                   public ulvo::EventHandler<ryn::events::LogLoaded>,
                   public ulvo::EventHandler<ryn::events::LogClosed>,
                   public ulvo::EventHandler<ryn::events::DistanceScaleChanged>,
                   public ulvo::EventHandler<ryn::events::CursorChanged>,
                   public ulvo::EventHandler<ryn::events::CursorData>,
                   public ulvo::EventHandler<ryn::events::CursorDataAll>,
                   public ulvo::EventHandler<ryn::events::LapDataChanged>,
                   public ulvo::EventHandler<ryn::events::ChannelChanged>,
                   public ulvo::EventHandler<ryn::events::ChannelsChanged>,
                   public ulvo::EventHandler<ryn::events::PeakDataChanged>,
                   public ulvo::EventHandler<ryn::events::BaseUnitsChanged>,
                   public ulvo::EventHandler<ryn::events::LimitsChanged>,
                   public ulvo::EventHandler<ryn::events::OffsetsChanged>,
                   public ulvo::EventHandler<ryn::events::MarkersChanged>,
                   public ulvo::EventHandler<ryn::events::LogFileRenamed>,
                   public ulvo::EventHandler<ryn::events::TrackChanged>,
                   public ulvo::EventHandler<ryn::events::GpsLapBeaconsChanged>,
                   public ulvo::EventHandler<ryn::events::LayersChanged>,
                   public ulvo::EventHandler<ryn::events::LayerConfigChanged>,
                   public ulvo::EventHandler<ryn::events::PlotModeChanged>,
                   public ulvo::EventHandler<ryn::events::ChannelSelected>,
                   public ulvo::EventHandler<ryn::events::SelectionTime>,
                   public ulvo::EventHandler<ryn::events::SelectionDistance>,
                   public ulvo::EventHandler<ryn::events::SelectionCorrelated>,
                   public ulvo::EventHandler<ryn::events::ViewTime>,
                   public ulvo::EventHandler<ryn::events::ViewDistance>,
                   public ulvo::EventHandler<ryn::events::ViewCorrelated>,
                   public ulvo::EventHandler<ryn::events::LayerSelectionCorrelatedAll>
{
public:
    struct SnapSettings
    {
        bool enabled = true;
        std::int32_t mode = 1;
        std::uint32_t divisor = 1;
    };

    AppProject();
    ~AppProject() override;
    AppProject(const AppProject&) = delete;
    AppProject& operator=(const AppProject&) = delete;

    static ProjectHooks& hooks();

    // Signals, with the arguments views receive.
    ulvo::Signal<> aboutToBeDestroyed;
    ulvo::Signal<int> plotModeChanged;
    ulvo::Signal<bool, ulvo::String, ryn::LogFilePtr> logLoaded;
    ulvo::Signal<ryn::LogFile*> logClosed;
    ulvo::Signal<ryn::LogFile*> distanceScaleChanged;
    ulvo::Signal<const ryn::LogCursor&, bool> cursorChanged;
    ulvo::Signal<ryn::LogFile*> cursorDataChanged;
    ulvo::Signal<> cursorDataAllChanged;
    ulvo::Signal<> viewChanged;
    ulvo::Signal<> layerConfigChanged;
    ulvo::Signal<> channelPropertiesChanged;
    ulvo::Signal<> trackChanged;
    ulvo::Signal<ryn::TRange<ryn::TimeValue>> selectionTimeChanged;
    ulvo::Signal<ryn::TRange<ryn::Metres>> selectionDistanceChanged;
    ulvo::Signal<ryn::TRange<ryn::TimeValue>> viewTimeChanged;
    ulvo::Signal<ryn::TRange<ryn::Metres>> viewDistanceChanged;
    ulvo::Signal<> selectionCorrelatedAllChanged;
    ulvo::Signal<ryn::LogFile*> markersChanged;
    ulvo::Signal<ryn::LogFile*> lapDataChanged;
    ulvo::Signal<ryn::ChannelName> channelSelected;
    ulvo::Signal<ryn::LogFile*> offsetsChanged;
    ulvo::Signal<> limitsChanged;
    ulvo::Signal<ryn::ChannelName, ryn::ChannelName> channelRenamed;
    ulvo::Signal<ryn::LogFile*> channelsChanged;
    ulvo::Signal<ryn::LogFile*> logFileRenamed;
    ulvo::Signal<ryn::LogChannel*> peakDataChanged;
    ulvo::Signal<> gpsLapBeaconsChanged;

    // The context of views, models and dialogs.
    ryn::LogFile* findLogFile(const ulvo::String& path) override;
    ulvo::String makeRelativePath(const ulvo::String& path) override { return makeLogPathRelative(path); }
    std::uint64_t getLogFileCount() override { return logFileCount(); }
    ryn::LogFile* getLogFile(unsigned index) override { return logFileAt(index); }
    void addHandler(ulvo::GuardedObject* handler) override { addEventHandler(handler); }
    void removeHandler(ulvo::GuardedObject* handler) override { removeEventHandler(handler); }
    ryn::Ranges* getRanges() override { return m_ranges.get(); }
    ryn::LogFileModel* getLogFileModel() override { return m_logFileModel.get(); }
    ryn::ChannelsModel* getChannelsModel() override { return m_channelsModel.get(); }
    ryn::Palette& getPalette() override { return m_palette; }
    ryn::DecimationSettings& getDecimationSettings() override { return m_snap; }
    void showPaletteDialog() override;
    void notifyChanged() override { setModified(); }
    void editMathChannel(const ryn::LogChannelPtr& channel, wxWindow* parent) override;

    // The same services under the project's own names.
    ulvo::String makeLogPathRelative(const ulvo::String& path);
    // The same against a logs folder the caller found once for many paths.
    ulvo::String makeLogPathRelative(const ulvo::String& path, const ulvo::String& folder) const;
    // Where the relative form starts in the path: 0 for a path kept whole.
    std::size_t relativeLogPathStart(const ulvo::String& path, const ulvo::String& folder) const;
    std::uint64_t logFileCount() const;
    ryn::LogFile* logFileAt(unsigned index) const;
    void addEventHandler(ulvo::GuardedObject* handler) { m_handlers.add(handler); }
    void removeEventHandler(ulvo::GuardedObject* handler) { m_handlers.remove(handler); }
    ryn::Ranges& ranges() { return *m_ranges; }
    ryn::LogFileModel& logFileModel() { return *m_logFileModel; }
    // Keeps the channel data server the start hook made; it goes first when the project goes.
    void adoptChannelDataServer(std::shared_ptr<void> server) { m_channelDataServer = std::move(server); }
    ryn::ChannelsModel& channelsModel() { return *m_channelsModel; }
    ryn::Palette& palette() { return m_palette; }
    ryn::DecimationSettings& snapSettings() { return m_snap; }
    void setModified();

    // What maths expressions of the project may refer to.
    ulvo::RCPtrConst<ryn::MathInfo> getMathInfo() override { return m_logFileModel->getMathInfo(); }
    void collectLogFiles(std::vector<ryn::LogFile*>& files) override
    {
        m_logFileModel->collectLogFiles(files);
    }
    ulvo::Signal<>& mathInfoChanged() override { return m_mathsChanged; }
    ulvo::Signal<>& mathsChanged() { return m_mathsChanged; }

    // Log files.
    bool openLogFile(const ulvo::String& path);
    void closeLogFile(ryn::LogFile* logFile) { m_projectModel->closeLogFile(logFile); }
    bool replaceLogFile(const ulvo::String& newPath, const ulvo::String& oldPath);
    void closeAllLogFiles();
    void setPrimaryLogFile(const ulvo::String& path) { m_logFileModel->setPrimaryLogFile(path); }
    ProjectModel& projectModel() { return *m_projectModel; }
    void applyUserSettingsToLogs();
    // "Loading <path>" for the first file still loading, else "Ready.".
    void updateStatusText();

    // Paths.
    const ulvo::String& projectPath() const { return m_projectPath; }
    void setProjectPath(const ulvo::String& path);
    const ulvo::String& notes() const { return m_notes; }
    void setNotes(const ulvo::String& text);
    const ulvo::String& projectFolder() const { return m_projectFolderSetting; }
    void setProjectFolder(const ulvo::String& path);
    const ulvo::String& logsFolderSetting() const { return m_logsFolderSetting; }
    void setLogsFolder(const ulvo::String& path);
    // The project document's folder with a trailing separator; empty for an unsaved project.
    ulvo::String projectFileFolder() const;
    // The folder relative log paths are resolved against; empty when there is none.
    ulvo::String logsFolder() const;
    ulvo::String resolveLogPath(const ulvo::String& path) const;
    ulvo::String resolveProjectRelative(const ulvo::String& path) const;

    // Images by case-insensitive key, alive while an owner holds them.
    void registerImage(const ulvo::String& key, const std::shared_ptr<wxBitmap>& image);
    std::shared_ptr<wxBitmap> findImage(const ulvo::String& key);
    void clearSavedImages() { m_savedImages.clear(); }
    // The content of the project document's "data" element; the caller has entered it.
    void serialize(ulvo::Archive& archive, bool withLogs);
    wxFont gaugeFont() const { return m_gaugeFont; }

    ulvo::Variant projectSetting(const ulvo::String& key);
    void setProjectSetting(const ulvo::String& key, const ulvo::Variant& value);
    void setSnapSettings(const SnapSettings& snap);
    void setSnapEnabled(bool enabled);
    SnapSettings snap() const
    {
        return {m_snap.isEnabled(), static_cast<std::int32_t>(m_snap.mode()), m_snap.divisor()};
    }
    // The layer being offset by a drag in a view, or none (-1).
    void setOffsetDragLayer(int layerIndex) { m_offsetDragLayer = layerIndex; }
    int offsetDragLayer() const { return m_offsetDragLayer; }

    // Channel definitions and ranges.
    void notifyChannelDefinitionsChanged();
    void recompileMaths();
    void setSelectionTimeRange(const ryn::TRange<ryn::TimeValue>& range);
    void setViewTimeRange(const ryn::TRange<ryn::TimeValue>& range);
    void setViewDistanceRange(const ryn::TRange<ryn::Metres>& range);
    void centreToCursor();
    void setTrack(const ryn::Track& track);
    void setDistanceConfig(const ryn::DistanceChannelSettings& config);
    ryn::TRange<ryn::TimeValue> mainLayerTimeRange();
    ryn::TimeValue mainLayerStartTime() { return mainLayerTimeRange().start; }
    ryn::TimeValue mainLogEndTime();
    // Nanoseconds, for playback: the main log's end (0 without one), the main layer's time range
    // (zeros without one), and the main log's shortest fixed sample period (1 when no main log is
    // loaded and open).
    std::int64_t logEnd() { return mainLogEndTime().count(); }
    std::pair<std::int64_t, std::int64_t> mainLayerRange();
    std::int64_t playbackTimeStep();
    ryn::RangeVariant dataExtent();
    bool isTimeMode() { return getPlotMode() == 0; }
    const ulvo::String& distanceUnitName() { return m_logFileModel->getDistanceUnit(); }
    double toDistanceUnits(double metres) { return m_logFileModel->metresToDistanceUnit(metres); }
    ryn::MathLibrary& globalMaths() { return m_logFileModel->getGlobalLibrary(); }
    ulvo::units::UnitsModel& unitsModel() { return m_logFileModel->getUnitsModel(); }
    const ryn::DistanceChannelSettings& distanceConfig() { return m_logFileModel->getDistanceSettings(); }
    ulvo::String logFileName(unsigned index) const { return m_logFileModel->getLogFileName(index); }
    std::uint64_t logFileModelCount() const { return m_logFileModel->getLogFileCount(); }
    ryn::LogChannelPtr findChannelInLayer(const ulvo::String& name, unsigned layerIndex)
    {
        return m_logFileModel->findLayerChannel(name, layerIndex);
    }
    ulvo::String channelLabel(const ryn::ChannelName& name)
    {
        return m_channelsModel->getLabelWithUnits(name);
    }

    // Edits of the maths libraries; each rebuilds the maths channels it affects.
    void setMathsLibrary(const ryn::MathLibrary* target, const ryn::MathLibrary& library);
    void addGlobalMathsFunction(const ryn::MathFunction& function);
    void updateGlobalMathsFunction(const ryn::MathFunction& function);
    void removeGlobalMathsFunction(const ulvo::Uuid& uuid);
    void addGlobalMathsChannel(const ryn::LogChannelInfoPtr& channel);
    void removeGlobalMathsChannel(const ryn::LogChannelInfoPtr& channel);
    void addAdjustmentChannel(const ryn::LogChannelInfoPtr& channel);
    void removeAdjustmentChannel(const ryn::LogChannelInfoPtr& channel);
    void addLocalMathsFunction(const ryn::MathLibrary* target, const ryn::MathFunction& function);
    void updateLocalMathsFunction(const ryn::MathLibrary* target, const ryn::MathFunction& function);
    void removeLocalMathsFunction(const ryn::MathLibrary* target, const ulvo::Uuid& uuid);
    void addLocalMathsChannel(const ryn::MathLibrary* target, const ryn::LogChannelInfoPtr& channel);
    void removeLocalMathsChannel(const ryn::MathLibrary* target, const ryn::LogChannelInfoPtr& channel);
    const ryn::MathLibrary* localMathsAt(unsigned index) const
    {
        return m_logFileModel->getLocalLibrary(index);
    }
    ryn::LogFile* findLogEntryByLibrary(const ryn::MathLibrary* library) const
    {
        return m_logFileModel->findLocalLibraryOwner(library);
    }
    // The same under the maths manager's names.
    void replaceMathLibrary(const ryn::MathLibrary* target, const ryn::MathLibrary& library)
    {
        setMathsLibrary(target, library);
    }
    void addLocalMathChannel(const ryn::MathLibrary* target, const ryn::LogChannelInfoPtr& channel)
    {
        addLocalMathsChannel(target, channel);
    }
    void updateLocalMathChannel(const ryn::MathLibrary* target, const ryn::LogChannelInfoPtr& channel)
    {
        m_logFileModel->updateLocalChannel(target, channel);
    }
    void removeLocalMathChannel(const ryn::MathLibrary* target, const ulvo::Uuid& uuid)
    {
        m_logFileModel->removeLocalChannel(target, uuid);
    }
    void addLocalMathFunction(const ryn::MathLibrary* target, const ryn::MathFunction& function)
    {
        addLocalMathsFunction(target, function);
    }
    void updateLocalMathFunction(const ryn::MathLibrary* target, const ryn::MathFunction& function)
    {
        updateLocalMathsFunction(target, function);
    }
    void removeLocalMathFunction(const ryn::MathLibrary* target, const ulvo::Uuid& uuid)
    {
        removeLocalMathsFunction(target, uuid);
    }
    ryn::LogFile* logFile(unsigned index) const { return logFileAt(index); }

    void handleEvent(const ryn::events::LogLoaded& event) override;
    void handleEvent(const ryn::events::LogClosed& event) override;
    void handleEvent(const ryn::events::DistanceScaleChanged& event) override;
    void handleEvent(const ryn::events::CursorChanged& event) override;
    void handleEvent(const ryn::events::CursorData& event) override;
    void handleEvent(const ryn::events::CursorDataAll& event) override;
    void handleEvent(const ryn::events::LapDataChanged& event) override;
    void handleEvent(const ryn::events::ChannelChanged& event) override;
    void handleEvent(const ryn::events::ChannelsChanged& event) override;
    void handleEvent(const ryn::events::PeakDataChanged& event) override;
    void handleEvent(const ryn::events::BaseUnitsChanged& event) override;
    void handleEvent(const ryn::events::LimitsChanged& event) override;
    void handleEvent(const ryn::events::OffsetsChanged& event) override;
    void handleEvent(const ryn::events::MarkersChanged& event) override;
    void handleEvent(const ryn::events::LogFileRenamed& event) override;
    void handleEvent(const ryn::events::TrackChanged& event) override;
    void handleEvent(const ryn::events::GpsLapBeaconsChanged& event) override;
    void handleEvent(const ryn::events::LayersChanged& event) override;
    void handleEvent(const ryn::events::LayerConfigChanged& event) override;
    void handleEvent(const ryn::events::PlotModeChanged& event) override;
    void handleEvent(const ryn::events::ChannelSelected& event) override;
    void handleEvent(const ryn::events::SelectionTime& event) override;
    void handleEvent(const ryn::events::SelectionDistance& event) override;
    void handleEvent(const ryn::events::SelectionCorrelated& event) override;
    void handleEvent(const ryn::events::ViewTime& event) override;
    void handleEvent(const ryn::events::ViewDistance& event) override;
    void handleEvent(const ryn::events::ViewCorrelated& event) override;
    void handleEvent(const ryn::events::LayerSelectionCorrelatedAll& event) override;

private:
    template<class E>
    void dispatch(const E& event)
    {
        m_handlers.dispatch(event);
    }
    void connectModelSignals();
    void writeData(ulvo::Archive& archive, bool withLogs);
    void readData(ulvo::Archive& archive, bool withLogs);
    void readParts(ulvo::Archive& archive, bool withLogs, bool& paletteRead);
    void readImages(ulvo::Archive& archive);
    void serializeFolders(ulvo::Archive& archive);
    // The saved track replaces the model's; one calculated from the log is calculated again.
    void readTrack(ulvo::Archive& archive);
    void finishRead(const ryn::TRange<ryn::TimeValue>& selection, const ryn::TRange<ryn::TimeValue>& view);
    // Whether the track differs from the one seen last, which it then becomes: a calculation that
    // gives back the track the project stores changes nothing to save.
    bool takeTrackChange();
    void reapplyFirstSelection();
    void emitViewChanged();
    void emitChannelPropertiesChanged();
    void updateTopWindow();

    ulvo::EventHandlerList m_handlers;
    std::shared_ptr<void> m_channelDataServer;
    std::unique_ptr<ryn::LogFileModel> m_logFileModel;
    std::unique_ptr<ProjectModel> m_projectModel;
    std::unique_ptr<ryn::ChannelsModel> m_channelsModel;
    std::unique_ptr<ryn::Ranges> m_ranges;
    ryn::DecimationSettings m_snap;
    ryn::Palette m_palette;
    ulvo::Settings m_projectSettings;
    ulvo::String m_projectPath;
    ulvo::String m_notes;
    ulvo::String m_projectFolderSetting;
    ulvo::String m_logsFolderSetting;
    wxFont m_gaugeFont;
    std::map<ulvo::String, std::shared_ptr<wxBitmap>> m_savedImages;
    std::map<ulvo::String, std::weak_ptr<wxBitmap>> m_images;
    wxWeakRef<wxWindow> m_paletteDialog;
    ulvo::Signal<> m_mathsChanged;
    ulvo::String m_pendingPrimaryPath;
    ryn::TrackPtr m_seenTrack;
    // A track this program cannot read yet, written back as it came.
    int m_offsetDragLayer = -1;
};
