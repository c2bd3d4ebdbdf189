#pragma once
// The project's open log files: an item model with one row per file, the owner of what every
// file shares (the global layer's file, the layers, the project's maths libraries, units,
// distance settings, the shared cursor and plot mode), and the relay of every event of its files
// to the listeners registered with it. GUI thread only; work on samples is handed to each file's
// loader thread, which answers with events.
//
// Other code knows some of these operations by other names:
//   logFileAt -> getLogFile             broadcastChannelSelected -> announceChannelSelected
//   addEventHandler, removeEventHandler -> addListener (through the log context's addHandler)
#include "log_layers.h"
#include "log_logfilesource.h"
#include "log_modelevents.h"

#include "log_cursordata.h"
#include "log_distancesettings.h"
#include "log_events.h"
#include "log_file.h"
#include "log_mathlibrary.h"
#include "log_rangevariant.h"
#include "log_track.h"
#include "log_trackcreator.h"

#include "ulvo_eventhandlers.h"
#include "ulvo_model.h"
#include "ulvo_signal.h"
#include "ulvo_unitsystem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ryn
{

class LogFileModelImpl;

class LogFileModel : public ulvo::Model,
                     public MathInfoProvider,
                     public LogFileSource,
                     public ulvo::EventHandler<events::LogLoaded>,
                     public ulvo::EventHandler<events::DistanceScaleChanged>,
                     public ulvo::EventHandler<events::CursorData>,
                     public ulvo::EventHandler<events::LapDataChanged>,
                     public ulvo::EventHandler<events::ChannelChanged>,
                     public ulvo::EventHandler<events::ChannelsChanged>,
                     public ulvo::EventHandler<events::PeakDataChanged>,
                     public ulvo::EventHandler<events::BaseUnitsChanged>,
                     public ulvo::EventHandler<events::LimitsChanged>,
                     public ulvo::EventHandler<events::OffsetsChanged>,
                     public ulvo::EventHandler<events::MarkersChanged>,
                     public ulvo::EventHandler<events::LogFileRenamed>
{
public:
    // Starts the global layer's loader.
    LogFileModel();
    // Stops every loader and joins them.
    ~LogFileModel() override;
    LogFileModel(const LogFileModel&) = delete;
    LogFileModel& operator=(const LogFileModel&) = delete;

    // The list of files. A new file is not opened: the caller opens it.
    LogFilePtr createLogFile(const ulvo::String& path);
    // Files not in the list are ignored.
    void closeLogFile(LogFile* logFile);
    void closeAllLogFiles();
    // Signals every loader and the track worker to stop; joining is left to the destructors.
    void stopThreads();
    // The global layer's file counts.
    bool containsLogFile(const LogFile* logFile) const;
    std::uint64_t getLogFileCount() override;
    LogFile* getLogFile(unsigned index) override;
    const std::vector<LogFilePtr>& getLogFiles() const { return m_logFiles; }
    // Empty out of range.
    ulvo::String getLogFileName(unsigned index) const;
    LogFile* getGlobalLayerLogFile() const;
    // Receivers of every event the model sends or relays, in registration order.
    void addListener(ulvo::GuardedObject* listener);
    void addEventHandler(ulvo::GuardedObject* listener) { addListener(listener); }
    void markMathInfoStale();
    // The maths information is built again when next asked for.
    void markDirty() { markMathInfoStale(); }
    void closeAll() { closeAllLogFiles(); }
    // Makes the first file the primary one when no layer is the main one.
    void ensureMainLayer();
    // The main layer's data, distance extent and cursor entries after it changed.
    void updateMainLayer();
    void updateDistance();
    // Every file reads its channel definitions again when next asked.
    void refreshChannelDefinitions() { markMathInfoStale(); }

    // Names and paths.
    LogFile* findLogFile(const ulvo::String& name) override;
    ulvo::String makeAbsolutePath(const ulvo::String& path) const;
    ulvo::String makeRelativePath(const ulvo::String& path) override;
    void setBaseFolder(const ulvo::String& folder);
    void setLogsFolder(const ulvo::String& folder) { setBaseFolder(folder); }
    const ulvo::String& getBaseFolder() const;

    // Rows: one per file, the display name shown and the full path as tool tip.
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    bool isValid(const ulvo::ModelIndex& index) const override;

    // Layers and channels.
    Layers& getLayers();
    Layer* getMainLayer() const;
    // All zero without a main layer.
    LayerOffsets getMainLayerOffsets() const;
    // The main layer's file, the active layers' files, every file, then the global layer.
    LogChannelPtr findChannel(const ulvo::String& name);
    LogChannelPtr findLayerChannel(const ulvo::String& name, unsigned layerIndex);
    // The record of that active layer in its file's cursor data, or null.
    const CursorRecord* getLayerCursorRecord(unsigned layerIndex) const;
    // Kept as the channel last selected, which new views take as theirs.
    void announceChannelSelected(const ulvo::String& name);
    const ulvo::String& selectedChannel() const { return m_selectedChannel; }

    // The main layer at the file's fastest full lap, now or once that file has loaded.
    void setPrimaryLogFile(const ulvo::String& path);
    void selectFirstAsPrimary();
    const ulvo::String& getPendingPrimaryPath() const;

    // Units and settings.
    ulvo::units::UnitsModel& getUnitsModel();
    const ulvo::units::UnitDefinition* findUnit(const ulvo::String& name) const;
    std::shared_ptr<ulvo::units::UnitSystem> getUnitSystem() const;
    const DistanceChannelSettings& getDistanceSettings() const;
    // Copied to every file, the global layer's first.
    void setDistanceSettings(const DistanceChannelSettings& settings);

    // What maths expressions of the project may refer to.
    ulvo::RCPtrConst<MathInfo> getMathInfo() override;
    // Replaces the list with the current set's files, the main layer's first.
    void collectLogFiles(std::vector<LogFile*>& files) override;
    void getLayerLogFiles(std::vector<LogFile*>& files) { collectLogFiles(files); }
    ulvo::Signal<>& mathInfoChanged() override { return m_mathInfoChanged; }
    MathLibrary& getGlobalLibrary();
    MathLibrary& getAdjustmentLibrary();
    // Edits of the project's libraries; each hands the library to the files again.
    void addGlobalChannel(const LogChannelInfoPtr& info);
    void updateGlobalChannel(const LogChannelInfoPtr& info);
    void removeGlobalChannel(const ulvo::Uuid& guid);
    // Function edits also tell every file which function names changed.
    void addGlobalFunction(const MathFunction& function);
    void removeGlobalFunction(const ulvo::Uuid& uuid);
    void updateGlobalFunction(const MathFunction& function);
    void addAdjustmentChannel(const LogChannelInfoPtr& info);
    void updateAdjustmentChannel(const LogChannelInfoPtr& info);
    void removeAdjustmentChannel(const ulvo::Uuid& guid);
    void applyGlobalLibrary();
    void applyAdjustmentLibrary();
    // Both libraries, as after a project was read: each file's loader is woken once.
    void applyGlobalAndAdjustmentLibraries();
    // File-local libraries, edited through the file that owns them; a library no file of the
    // list owns is left alone.
    const MathLibrary* getLocalLibrary(unsigned index) const;
    LogFile* findLocalLibraryOwner(const MathLibrary* library) const;
    void addLocalChannel(const MathLibrary* library, const LogChannelInfoPtr& info);
    void removeLocalChannel(const MathLibrary* library, const ulvo::Uuid& guid);
    void updateLocalChannel(const MathLibrary* library, const LogChannelInfoPtr& info);
    void addLocalFunction(const MathLibrary* library, const MathFunction& function);
    void removeLocalFunction(const MathLibrary* library, const ulvo::Uuid& uuid);
    void updateLocalFunction(const MathLibrary* library, const MathFunction& function);
    // The global library, or a file's own, takes the content.
    void replaceLibrary(const MathLibrary* library, const MathLibrary& content);
    // The global library first, then the files in list order; null when none has the identifier.
    const MathLibrary* findLibrary(const ulvo::Uuid& identifier) const;

    // The project's track; null until one is set.
    TrackPtr getTrack() const;
    // Takes over the track's content into the track views already hold; no recalculation.
    void setTrack(const Track& track);
    // Creates an empty track when there is none.
    void setGpsLapBeacons(const GpsLapBeacons& beacons);
    // Has a track made from its log calculated again on the track worker.
    void recalculateTrack();
    // The global layer's file first, then every file.
    void handLapBeacons(const std::vector<LapBeacon>& beacons);
    // What the track worker calculates with, set before the first calculation; without one every
    // calculation fails.
    void setTrackComputation(TrackCreator::Computation computation);

    // Plot mode (0 time, 1 distance) and the shared cursor.
    int getPlotMode() const;
    void setPlotMode(int plotMode);
    const LogCursor& getCursor() const;
    // Completes the cursor for the plot mode and hands it to every file; `flag` travels with
    // CursorChanged. True while some files still owe their values at the cursor.
    bool setCursor(const LogCursor& cursor, bool flag);
    bool setCursorWithoutFlag(const LogCursor& cursor) { return setCursor(cursor, false); }
    bool setCursorWithFlag(const LogCursor& cursor) { return setCursor(cursor, true); }
    const CursorData& getMainCursorData() const;
    void refreshCursorData();

    // Time and distance along the main layer, distances from its distance origin.
    ChannelValueMapper& getDistanceMapper();
    bool hasDistanceChannel() const;
    double distanceAtTime(TimeValue time);
    TimeValue timeAtDistance(double distance);
    // The distance channel's value, without the origin.
    double distanceValueAtTime(TimeValue time);
    TRange<TimeValue> getTimeExtent();
    TRange<Metres> getDistanceExtent() const;
    // Metres into the main distance channel's unit.
    ulvo::units::LinearMap getDistanceScale() const;
    double metresToDistanceUnit(double metres) const;
    const ulvo::String& getDistanceUnit() const;
    void recomputeDistanceExtent();
    void recomputeDistanceScale();

    void handleEvent(const events::LogLoaded& event) override;
    void handleEvent(const events::DistanceScaleChanged& event) override;
    void handleEvent(const events::CursorData& event) override;
    void handleEvent(const events::LapDataChanged& event) override;
    void handleEvent(const events::ChannelChanged& event) override;
    void handleEvent(const events::ChannelsChanged& event) override;
    void handleEvent(const events::PeakDataChanged& event) override;
    void handleEvent(const events::BaseUnitsChanged& event) override;
    void handleEvent(const events::LimitsChanged& event) override;
    void handleEvent(const events::OffsetsChanged& event) override;
    void handleEvent(const events::MarkersChanged& event) override;
    void handleEvent(const events::LogFileRenamed& event) override;

    LogFileModelImpl& impl() const { return *m_impl; }

private:
    friend class LogFileModelImpl;

    // Takes the file out of the list; -1 when it is not there.
    int removeFromList(const LogFile* logFile);
    // Brings the cursor within a main log that has just loaded or become the main one.
    void keepCursorOnMainLog(LogFile* main);

    // Before the implementation: the global layer's file connects to it as it is made.
    ulvo::Signal<> m_mathInfoChanged;
    // Emits m_mathInfoChanged once after the files' notifications that arrive together.
    ulvo::Signal<> m_mathInfoChangedAfterRun;
    void mathInfoChangedByFiles();
    std::vector<LogFilePtr> m_logFiles;
    ulvo::String m_selectedChannel;
    std::unique_ptr<LogFileModelImpl> m_impl;
};

} // namespace ryn
