#pragma once
// The project as views, models and dialogs see it: its log file model, ranges, channel list model,
// palette and view settings, and the list of receivers of its events. The project implements it;
// the convenience operations below are written once here on top of the accessors.
//
// Other code knows some of these operations by other names:
//   addEventHandler, removeEventHandler -> addHandler, removeHandler
//   ranges -> getRanges                 logFileModel -> getLogFileModel
//   channelsModel -> getChannelsModel   palette -> getPalette
//   snapSettings -> getDecimationSettings (a SnapSettings record)
//   selection -> getSelection           viewRange -> getView
//   setModified -> notifyChanged        logFileAt -> getLogFile
//   broadcastChannelSelected -> announceChannelSelected
#include "log_channelname.h"
#include "log_logfilemodel.h"
#include "log_logfilesource.h"
#include "log_palette.h"
#include "log_ranges.h"
#include "log_snapsettings.h"

#include <memory>

class wxWindow;

namespace ryn
{

class ChannelsModel;

class LogContext : public LogFileSource
{
public:
    // The log file model's answers unless the implementation has its own.
    LogFile* findLogFile(const ulvo::String& name) override;
    ulvo::String makeRelativePath(const ulvo::String& path) override;
    std::uint64_t getLogFileCount() override;
    LogFile* getLogFile(unsigned index) override;

    virtual void addHandler(ulvo::GuardedObject* handler) = 0;
    virtual void removeHandler(ulvo::GuardedObject* handler) = 0;
    virtual Ranges* getRanges() = 0;
    virtual LogFileModel* getLogFileModel() = 0;
    virtual ChannelsModel* getChannelsModel() = 0;
    virtual Palette& getPalette() = 0;
    virtual DecimationSettings& getDecimationSettings() = 0;
    // Modeless, made on first use, brought to the front with the focus.
    virtual void showPaletteDialog() = 0;
    // Marks the project modified.
    virtual void notifyChanged() = 0;
    // Kept so that the slots after it stay in place; every implementation answers false.
    virtual bool reservedQuery() { return false; }
    virtual void editMathChannel(const LogChannelPtr& channel, wxWindow* parent);

    // Through the log file model.
    LogChannelPtr findChannel(const ulvo::String& name) { return model().findChannel(name); }
    Layers& getLayers() { return model().getLayers(); }
    LogFile* getMainLogFile() { return getLayers().getMainLogFile(); }
    // 0 and 0 without a main layer.
    TRange<TimeValue> getMainLayerRange();
    // All zero without a main layer.
    LayerOffsets getMainLayerOffsets();
    Layer* getHighlightedLayer() { return getLayers().getHighlightedLayer(); }
    void setHighlightedLayer(Layer* layer) { getLayers().setHighlightedLayer(layer); }
    int getPlotMode() { return model().getPlotMode(); }
    void setPlotMode(int plotMode) { model().setPlotMode(plotMode); }
    const LogCursor& getCursor() { return model().getCursor(); }
    bool setCursorWithoutFlag(const LogCursor& cursor) { return model().setCursor(cursor, false); }
    bool setCursorWithFlag(const LogCursor& cursor) { return model().setCursor(cursor, true); }
    const CursorData& getMainCursorData() { return model().getMainCursorData(); }
    const CursorRecord* getLayerCursorRecord(unsigned layerIndex)
    {
        return model().getLayerCursorRecord(layerIndex);
    }
    ChannelValueMapper& getDistanceMapper() { return model().getDistanceMapper(); }
    double distanceAtTime(TimeValue time) { return model().distanceAtTime(time); }
    TimeValue timeAtDistance(double distance) { return model().timeAtDistance(distance); }
    double distanceValueAtTime(TimeValue time) { return model().distanceValueAtTime(time); }
    const ulvo::String& getDistanceUnit() { return model().getDistanceUnit(); }
    TRange<Metres> getDistanceExtent() { return model().getDistanceExtent(); }
    TRange<TimeValue> getTimeExtent() { return model().getTimeExtent(); }
    std::shared_ptr<ulvo::units::UnitSystem> getUnitSystem() { return model().getUnitSystem(); }
    void announceChannelSelected(const ulvo::String& name) { model().announceChannelSelected(name); }
    void updateAdjustmentChannel(const LogChannelInfoPtr& info) { model().updateAdjustmentChannel(info); }
    TrackPtr getTrack() { return model().getTrack(); }
    void setTrack(const Track& track) { model().setTrack(track); }

    // Through the ranges.
    RangeVariant getView(int plotMode) { return getRanges()->getView(plotMode); }
    RangeVariant getSelection(int plotMode) { return getRanges()->getSelection(plotMode); }
    void setView(const RangeVariant& range) { getRanges()->setView(range); }
    void setSelection(const RangeVariant& range) { getRanges()->setSelection(range); }
    // Passed on in the order given, also when start lies after end.
    void setSelectionTime(TimeValue start, TimeValue end)
    {
        setSelection(RangeVariant(TRange<TimeValue>{start, end}));
    }
    TRange<TimeValue> getViewTime() { return getRanges()->getViewTime(); }
    TRange<Metres> getViewDistance() { return getRanges()->getViewDistance(); }
    TRange<Metres> getSelectionDistance() { return getRanges()->getSelectionDistance(); }
    TRange<TimeValue> getLayerSelectionTime(unsigned index)
    {
        return getRanges()->getLayerSelectionTime(index);
    }

    // Through the channel list model.
    ulvo::String labelText(const ChannelName& name);
    // Low first, also when the stored minimum lies above the maximum.
    std::pair<double, double> getViewRange(const ChannelName& name);
    ulvo::units::UnitID& getDisplayUnits(const ChannelName& name);
    void setUserBaseUnits(LogChannel& channel, const ulvo::units::UnitID& units);

protected:
    ~LogContext() = default;

private:
    LogFileModel& model() { return *getLogFileModel(); }
};

} // namespace ryn
