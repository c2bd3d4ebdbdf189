// The project's reactions to the events of its log file model and ranges, each relayed to the
// project's listeners, and the range and maths services views call.
#include "project_appproject.h"

#include "project_mainframeservices.h"

#include "settings_usersettings.h"

#include <wx/app.h>
#include <wx/window.h>

#include <algorithm>

// Sets the selection of the current plot mode again with the value it already has, so only the
// work setSelection does around the value is repeated. The load and offset handlers use it, since
// the data behind an unchanged range can differ after either.
void AppProject::reapplyFirstSelection()
{
    m_ranges->setSelection(m_ranges->getSelection(getPlotMode()));
}

// Listeners hear by two routes, the signal first and then the event for registered handlers.
// Anything they will read must be up to date before this is called.
void AppProject::emitViewChanged()
{
    viewChanged();
    dispatch(ryn::events::ViewChanged{});
}

void AppProject::emitChannelPropertiesChanged()
{
    channelPropertiesChanged();
    dispatch(ryn::events::ChannelPropertiesChanged{});
}

// Update() paints what is already invalidated at once instead of at the next paint event, so
// callers run it after the listeners have had their chance to refresh. Without an application
// object or a top window it does nothing.
void AppProject::updateTopWindow()
{
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
        top->Update();
}

// The channels model is rebuilt and the log file model refreshed before anyone is told, because
// listeners may read either model as soon as the first signal arrives.
void AppProject::notifyChannelDefinitionsChanged()
{
    m_channelsModel->rebuild();
    m_logFileModel->refreshChannelDefinitions();
    emitChannelPropertiesChanged();
    emitViewChanged();
}

// The libraries are applied first, so the rebuild and the announcements that follow work from the
// recompiled maths.
void AppProject::recompileMaths()
{
    m_logFileModel->applyGlobalAndAdjustmentLibraries();
    notifyChannelDefinitionsChanged();
}

// Runs for failed loads as well. The project model, the status text and the listeners learn of
// both outcomes, while the selection, main layer and view are touched only after a success. The
// log file pointer may be null and is tested before each use as an object.
void AppProject::handleEvent(const ryn::events::LogLoaded& event)
{
    m_projectModel->onLogLoaded(event);
    updateStatusText();
    ryn::LogFile* logFile = event.logFile.get();
    logLoaded(event.success, event.message, ryn::LogFilePtr(logFile));
    dispatch(event);
    if (event.success)
    {
        reapplyFirstSelection();
        if (logFile && logFile == getLayers().getMainLogFile())
            m_logFileModel->updateMainLayer();
    }
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->postLogHintUpdate();
    // A file that did not load has no length: the view stays on what the user was looking at.
    if (event.success && logFile && logFile->getFileName() == m_pendingPrimaryPath)
    {
        const ryn::TimeRange range = logFile->fullTimeRange();
        setViewTimeRange({ryn::TimeValue(range.first), ryn::TimeValue(range.second)});
    }
}

// The project model processes the close before listeners hear of it, and the status text is worked
// out last.
void AppProject::handleEvent(const ryn::events::LogClosed& event)
{
    m_projectModel->onLogClosed(event.logFile);
    logClosed(event.logFile);
    dispatch(event);
    updateStatusText();
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->postLogHintUpdate();
}

void AppProject::handleEvent(const ryn::events::DistanceScaleChanged& event)
{
    // Distances worked out again from the log, which the project does not store: views follow
    // them, and the project stays as it was.
    m_logFileModel->updateDistance();
    // Must follow updateDistance(), so that the definitions and then the views pick up the new
    // distances. The channels model is not rebuilt here, unlike in
    // notifyChannelDefinitionsChanged().
    m_logFileModel->refreshChannelDefinitions();
    emitViewChanged();
    distanceScaleChanged(event.logFile);
    dispatch(event);
}

void AppProject::handleEvent(const ryn::events::CursorChanged& event)
{
    const ryn::RangeVariant selection = m_ranges->getSelection(getPlotMode());
    // An empty selection becomes the single point under the cursor, while one that already covers
    // something is left alone. This comes before the relay, so a listener that reads the selection
    // while handling the cursor event finds the point set.
    if (selection.empty())
    {
        // Both flags are passed because the cursor supplies a time and a distance, and each is to
        // count as valid.
        constexpr std::uint32_t both =
            ryn::RangeCorrelated::kTimeValid | ryn::RangeCorrelated::kDistanceValid;
        m_ranges->setSelectionPoint(both, event.cursor.time, event.cursor.distance);
    }
    dispatch(event);
    cursorChanged(event.cursor, event.flag);
}

void AppProject::handleEvent(const ryn::events::CursorData& event)
{
    // Each view that shows values at the cursor repaints just those on this signal or event.
    cursorDataChanged(event.logFile);
    dispatch(event);
}

void AppProject::handleEvent(const ryn::events::CursorDataAll& event)
{
    cursorDataAllChanged();
    dispatch(event);
}

void AppProject::handleEvent(const ryn::events::LapDataChanged& event)
{
    lapDataChanged(event.logFile);
    dispatch(event);
}

// There is no signal for this change: only registered event handlers hear of it.
void AppProject::handleEvent(const ryn::events::ChannelChanged& event)
{
    dispatch(event);
}

// Definitions are brought up to date and announced first, so listeners to channelsChanged already
// find the new set.
void AppProject::handleEvent(const ryn::events::ChannelsChanged& event)
{
    notifyChannelDefinitionsChanged();
    channelsChanged(event.logFile);
    dispatch(event);
}

void AppProject::handleEvent(const ryn::events::PeakDataChanged& event)
{
    peakDataChanged(event.channel);
    dispatch(event);
}

void AppProject::handleEvent(const ryn::events::BaseUnitsChanged& event)
{
    {
        // Announced once below, after the definitions follow the new base units.
        const ulvo::SignalBlocker quiet(m_channelsModel->unitsChanged());
        // The inner braces end the blocker's life right after this call, so unitsChanged is held
        // back only for the refresh.
        m_channelsModel->refreshUnits();
    }
    m_logFileModel->refreshChannelDefinitions();
    emitChannelPropertiesChanged();
    emitViewChanged();
    dispatch(event);
    // Hooks are optional, and calling an empty std::function throws, hence the test.
    if (hooks().mathsUnitsChanged)
        hooks().mathsUnitsChanged(*this);
}

void AppProject::editMathChannel(const ryn::LogChannelPtr& channel, wxWindow* parent)
{
    if (hooks().editMathChannel)
        hooks().editMathChannel(*this, channel, parent);
}

void AppProject::handleEvent(const ryn::events::LimitsChanged& event)
{
    m_channelsModel->refreshRanges();
    limitsChanged();
    dispatch(event);
}

// The selection is set again under the new offsets before listeners are told that these changed.
void AppProject::handleEvent(const ryn::events::OffsetsChanged& event)
{
    reapplyFirstSelection();
    offsetsChanged(event.logFile);
    dispatch(event);
}

void AppProject::handleEvent(const ryn::events::MarkersChanged& event)
{
    markersChanged(event.logFile);
    dispatch(event);
}

void AppProject::handleEvent(const ryn::events::LogFileRenamed& event)
{
    m_projectModel->refreshItems();
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->updateLogCommands();
    setModified();
    logFileRenamed(event.logFile);
    dispatch(event);
}

void AppProject::handleEvent(const ryn::events::TrackChanged& event)
{
    trackChanged();
    dispatch(event);
    // A recalculated track equal to the one seen last is still relayed to the views above, but
    // does not mark the project modified.
    if (takeTrackChange())
        setModified();
}

void AppProject::handleEvent(const ryn::events::GpsLapBeaconsChanged& event)
{
    gpsLapBeaconsChanged();
    dispatch(event);
    // Called only to remember the current track; the result is not needed, as this event marks the
    // project modified in any case. A later TrackChanged with an equal track then counts as no
    // change.
    takeTrackChange();
    setModified();
}

bool AppProject::takeTrackChange()
{
    const ryn::TrackPtr track = m_logFileModel->getTrack();
    if (!track)
    {
        // Losing a track counts as a change once: the first call without a track returns true if
        // one was remembered, the next returns false.
        const bool had = bool(m_seenTrack);
        m_seenTrack = ryn::TrackPtr();
        return had;
    }
    // Compares contents, not pointers, so a newly built track with the same data counts as
    // unchanged.
    if (m_seenTrack && *m_seenTrack == *track)
        return false;
    // Keeps a copy of its own. If the model's object were shared, an edit made in place would
    // compare equal to itself and go unnoticed.
    m_seenTrack = ryn::TrackPtr(new ryn::Track(*track));
    return true;
}

void AppProject::handleEvent(const ryn::events::LayersChanged& event)
{
    // The test for layer 0 matters: without it mainLayerTimeRange() returns zeros, and the view
    // would collapse to nothing.
    if (event.mainLayerChanged && getLayers().getLayer(0) && UserSettings::instance().autoZoomToMainLayer)
        setViewTimeRange(mainLayerTimeRange());
    // The two halves of emitViewChanged() are written out here, because the project model's
    // refresh and the LayersChanged event go between the signal and the ViewChanged event.
    viewChanged();
    m_projectModel->notifyAllChanged();
    dispatch(event);
    dispatch(ryn::events::ViewChanged{});
}

void AppProject::handleEvent(const ryn::events::LayerConfigChanged& event)
{
    layerConfigChanged();
    dispatch(event);
    emitChannelPropertiesChanged();
    setModified();
}

void AppProject::handleEvent(const ryn::events::PlotModeChanged& event)
{
    setModified();
    plotModeChanged(event.plotMode);
    dispatch(event);
}

void AppProject::handleEvent(const ryn::events::ChannelSelected& event)
{
    channelSelected(ryn::ChannelName(event.name));
    dispatch(event);
}

// The repaint comes last, so whatever the listeners invalidated for the new selection is painted
// in the same call.
void AppProject::handleEvent(const ryn::events::SelectionTime& event)
{
    selectionTimeChanged(event.range);
    dispatch(event);
    updateTopWindow();
}

void AppProject::handleEvent(const ryn::events::SelectionDistance& event)
{
    selectionDistanceChanged(event.range);
    dispatch(event);
    updateTopWindow();
}

// One event becomes two signals, time and then distance, so a listener connected to both is called
// twice. Event handlers get the combined event once. No immediate repaint is forced here.
void AppProject::handleEvent(const ryn::events::SelectionCorrelated& event)
{
    selectionTimeChanged(event.correlated.time);
    selectionDistanceChanged(event.correlated.distance);
    dispatch(event);
}

void AppProject::handleEvent(const ryn::events::ViewTime& event)
{
    viewTimeChanged(event.range);
    dispatch(event);
    updateTopWindow();
}

void AppProject::handleEvent(const ryn::events::ViewDistance& event)
{
    viewDistanceChanged(event.range);
    dispatch(event);
    updateTopWindow();
}

// Split into two signals in the same way as the correlated selection.
void AppProject::handleEvent(const ryn::events::ViewCorrelated& event)
{
    viewTimeChanged(event.correlated.time);
    viewDistanceChanged(event.correlated.distance);
    dispatch(event);
}

void AppProject::handleEvent(const ryn::events::LayerSelectionCorrelatedAll& event)
{
    selectionCorrelatedAllChanged();
    dispatch(event);
}

void AppProject::setSelectionTimeRange(const ryn::TRange<ryn::TimeValue>& range)
{
    m_ranges->setSelection(ryn::RangeVariant(range));
}

void AppProject::setViewTimeRange(const ryn::TRange<ryn::TimeValue>& range)
{
    m_ranges->setView(ryn::RangeVariant(range));
}

void AppProject::setViewDistanceRange(const ryn::TRange<ryn::Metres>& range)
{
    m_ranges->setView(ryn::RangeVariant(range));
}

// Moves the view so that the cursor is in its middle, keeping its width where the data allows.
// Only time (0) and distance (1) modes are handled.
void AppProject::centreToCursor()
{
    const int mode = getPlotMode();
    if (mode != 0 && mode != 1)
        return;
    const ryn::RangeVariant view = m_ranges->getView(mode);
    if (mode == 0)
    {
        // std::get throws if the variant holds another type, so getView(0) has to return a time
        // range; the distance branch relies on the same for mode 1.
        const auto& range = std::get<ryn::TRange<ryn::TimeValue>>(view);
        const std::int64_t width = (range.end - range.start).count();
        const std::int64_t cursor = getCursor().time.count();
        // Clamping the start before deriving the end keeps the full width: with width 10 and the
        // cursor at 2, the view becomes 0 to 10, not -3 to 7.
        std::int64_t start = std::max<std::int64_t>(0, cursor - width / 2);
        std::int64_t end = start + width;
        const std::int64_t last = mainLogEndTime().count();
        if (last < end)
        {
            // Past the log's end the view slides back: width 10, cursor 50 and end 52 give 45 to
            // 55, then 42 to 52. A view wider than the log shrinks to it: width 10 and end 6 give
            // 0 to 6.
            start = std::max<std::int64_t>(0, last - width);
            end = last;
        }
        // A reversed view has a negative width, which puts start after end; min and max restore
        // the order.
        setViewTimeRange({ryn::TimeValue(std::min(start, end)), ryn::TimeValue(std::max(start, end))});
        return;
    }
    const auto& range = std::get<ryn::TRange<ryn::Metres>>(view);
    const double width = range.end - range.start;
    const ryn::TRange<ryn::Metres> limits = m_logFileModel->getDistanceExtent();
    // The lower bound is the extent's own start, which need not be 0. With limits 100 to 1000 and
    // width 400, a cursor at 150 gives 100 to 500, and one at 900 gives 600 to 1000.
    double start = std::max(limits.start, getCursor().distance - width * 0.5);
    double end = start + width;
    if (limits.end < end)
    {
        start = std::max(limits.start, limits.end - width);
        end = limits.end;
    }
    setViewDistanceRange({std::min(start, end), std::max(start, end)});
}

void AppProject::setTrack(const ryn::Track& track)
{
    m_logFileModel->setTrack(track);
    setModified();
}

// Settings go into the model before the views are told, so they redraw with the new distances.
void AppProject::setDistanceConfig(const ryn::DistanceChannelSettings& config)
{
    m_logFileModel->setDistanceSettings(config);
    emitViewChanged();
    setModified();
}

ryn::TRange<ryn::TimeValue> AppProject::mainLayerTimeRange()
{
    const ryn::Layer* main = getLayers().getLayer(0);
    if (!main)
        return {};
    const ryn::TimeRange range = main->getLapRange();
    return {ryn::TimeValue(range.first), ryn::TimeValue(range.second)};
}

// This is the end of the whole main log file, not of the main layer's lap range.
ryn::TimeValue AppProject::mainLogEndTime()
{
    ryn::LogFile* main = getLayers().getMainLogFile();
    return main ? ryn::TimeValue(main->fullTimeRange().second) : ryn::TimeValue(0);
}

std::pair<std::int64_t, std::int64_t> AppProject::mainLayerRange()
{
    const ryn::TRange<ryn::TimeValue> range = mainLayerTimeRange();
    return {range.start.count(), range.end.count()};
}

std::int64_t AppProject::playbackTimeStep()
{
    ryn::LogFile* main = getLayers().getMainLogFile();
    // The fallback is 1 rather than 0, so a caller that advances by this step still moves.
    if (!main || !main->isLoaded() || main->isClosed())
        return 1;
    return main->getTimeBasePeriod();
}

ryn::RangeVariant AppProject::dataExtent()
{
    if (getPlotMode() == 1)
        return ryn::RangeVariant(m_logFileModel->getDistanceExtent());
    const ryn::TRange<ryn::TimeValue> extent = m_logFileModel->getTimeExtent();
    // Times are shifted to begin at 0, so an extent of 5 to 65 becomes 0 to 60. The distance
    // extent above is returned unshifted.
    return ryn::RangeVariant(ryn::TRange<ryn::TimeValue>{ryn::TimeValue(0), extent.end - extent.start});
}

// The target pointer says which library to replace, and the second argument supplies its new
// content.
void AppProject::setMathsLibrary(const ryn::MathLibrary* target, const ryn::MathLibrary& library)
{
    m_logFileModel->replaceLibrary(target, library);
}

void AppProject::addGlobalMathsFunction(const ryn::MathFunction& function)
{
    m_logFileModel->addGlobalFunction(function);
}

void AppProject::updateGlobalMathsFunction(const ryn::MathFunction& function)
{
    m_logFileModel->updateGlobalFunction(function);
}

void AppProject::removeGlobalMathsFunction(const ulvo::Uuid& uuid)
{
    m_logFileModel->removeGlobalFunction(uuid);
}

void AppProject::addGlobalMathsChannel(const ryn::LogChannelInfoPtr& channel)
{
    m_logFileModel->addGlobalChannel(channel);
}

// Only the guid is used, so any description carrying the same guid removes the channel. The
// pointer is dereferenced unchecked and must not be null; the other two removals by channel need
// the same.
void AppProject::removeGlobalMathsChannel(const ryn::LogChannelInfoPtr& channel)
{
    m_logFileModel->removeGlobalChannel(channel->guid);
}

void AppProject::addAdjustmentChannel(const ryn::LogChannelInfoPtr& channel)
{
    m_logFileModel->addAdjustmentChannel(channel);
}

void AppProject::removeAdjustmentChannel(const ryn::LogChannelInfoPtr& channel)
{
    m_logFileModel->removeAdjustmentChannel(channel->guid);
}

void AppProject::addLocalMathsFunction(const ryn::MathLibrary* target, const ryn::MathFunction& function)
{
    m_logFileModel->addLocalFunction(target, function);
}

void AppProject::updateLocalMathsFunction(const ryn::MathLibrary* target, const ryn::MathFunction& function)
{
    m_logFileModel->updateLocalFunction(target, function);
}

void AppProject::removeLocalMathsFunction(const ryn::MathLibrary* target, const ulvo::Uuid& uuid)
{
    m_logFileModel->removeLocalFunction(target, uuid);
}

void AppProject::addLocalMathsChannel(const ryn::MathLibrary* target, const ryn::LogChannelInfoPtr& channel)
{
    m_logFileModel->addLocalChannel(target, channel);
}

// Takes the description where removeLocalMathChannel() takes the id itself; both end in the same
// model call.
void AppProject::removeLocalMathsChannel(const ryn::MathLibrary* target,
                                         const ryn::LogChannelInfoPtr& channel)
{
    m_logFileModel->removeLocalChannel(target, channel->guid);
}
