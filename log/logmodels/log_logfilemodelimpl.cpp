#include "log_logfilemodelimpl.h"

#include "log_layer.h"

#include <algorithm>
#include <set>

namespace ryn
{

namespace
{

// Files whose data stays active besides those the layers show.
constexpr std::size_t kRecentActiveFiles = 3;

} // namespace

LogFileModelImpl::LogFileModelImpl(LogFileModel& owner)
    : model(owner), layers(&owner), globalLayer(new LogFile(&owner, nullptr)),
      unitSystem(ulvo::units::makeUnitSystem())
{
    distanceSettings.applyDefaults();
    // The global layer follows the model's settings from the start, as every added log does, so
    // a project read holding the same ones changes nothing there.
    globalLayer->setDistanceSettings(distanceSettings);
    globalLayer->startGlobalLayer();
    globalLayer->setActive(true);
    layers.addEventHandler(this);
}

LogFileModelImpl::~LogFileModelImpl()
{
    globalLayer->stop();
    // Its destructor stops and joins the worker.
    trackCreator.reset();
    globalLayer->join();
}

bool LogFileModelImpl::isLoadedWithSource(LogFile* logFile) const
{
    return logFile && logFile->getDataSource() && logFile->isLoaded();
}

LogFile* LogFileModelImpl::mainLogFile() const
{
    const Layer* main = layers.getMainLayer();
    return main ? main->getLogFile() : nullptr;
}

void LogFileModelImpl::requestDistanceExtent(LogFile* main, const LogChannelPtr& channel)
{
    const LayerOffset offset = mainLayerOffset();
    if (!main || !channel)
    {
        // Without a distance channel every distance lies the layer's offset below its origin.
        distanceExtentAsked.reset();
        distanceExtentAnswer.reset();
        distanceExtent = {-offset.distanceOffset, -offset.distanceOffset};
        return;
    }
    DistanceExtentQuestion question{channel, channel->changeCounter(), main->getLapRange(-1).second, offset};
    const auto same = [&question](const DistanceExtentQuestion& asked)
    {
        return asked.channel == question.channel && asked.changeCounter == question.changeCounter &&
               asked.end == question.end && asked.offset.referenceTime == question.offset.referenceTime &&
               asked.offset.timeOffset == question.offset.timeOffset &&
               asked.offset.distanceOffset == question.offset.distanceOffset;
    };
    if (distanceExtentAsked && same(*distanceExtentAsked))
        return;
    const TimeValue end(question.end);
    distanceExtentAsked = std::move(question);
    // The loader measures from the layer's reference point; the offset is taken off here.
    distanceExtentAnswer =
        main->requestData(TRange<TimeValue>{std::min(end, TimeValue()), std::max(end, TimeValue())},
                          TimeValue(offset.referenceTime + offset.timeOffset),
                          [this, shift = offset.distanceOffset](LogDataFuture* answer)
                          { distanceExtentArrived(*answer, shift); });
}

void LogFileModelImpl::distanceExtentArrived(LogDataFuture& answer, double distanceOffset)
{
    RangeVariant requested;
    RangeVariant converted;
    if (!answer.getResult(requested, converted) || !converted.isDistance())
        return;
    const TRange<Metres>& metres = std::get<TRange<Metres>>(converted);
    const TRange<Metres> extent{metres.start - distanceOffset, metres.end - distanceOffset};
    if (extent == distanceExtent)
        return;
    distanceExtent = extent;
    // What the views redo when the distance axis changes.
    send(events::DistanceScaleChanged{mainLogFile()});
}

LayerOffset LogFileModelImpl::mainLayerOffset() const
{
    const Layer* main = layers.getMainLayer();
    if (!main)
        return {};
    const LayerOffsets offsets = main->getOffsets();
    return LayerOffset{offsets.start, offsets.timeOffset, offsets.distanceOffset};
}

void LogFileModelImpl::handleEvent(const events::LayersChanged& event)
{
    refreshActiveData();
    model.recomputeDistanceExtent();
    handCursorEntries();
    publishLayersToGlobalLayer();
    send(event);
}

void LogFileModelImpl::handleEvent(const events::LayerConfigChanged& event)
{
    send(event);
}

void LogFileModelImpl::fileLoaded(const events::LogLoaded& event)
{
    LogFile* file = event.logFile.get();
    bool recalculate = false;
    layers.logFileLoadFinished(event.success, file);
    if (event.success && file)
    {
        file->setCursor(cursor, false);
        recalculate = trackFollowsLoadedFile(file);
        file->setGlobalMaths(globalMaths);
        file->setAdjustmentMaths(adjustmentMaths);
        if (!pendingPrimaryPath.empty() && pendingPrimaryPath == file->getFileName())
        {
            layers.setMainLayerToFastestLap(file);
            pendingPrimaryPath.clear();
        }
    }
    else if (file && file->getFileName() == pendingPrimaryPath)
    {
        pendingPrimaryPath.clear();
    }
    refreshActiveData();
    model.recomputeDistanceExtent();
    if (recalculate)
        model.recalculateTrack();
    send(event);
}

void LogFileModelImpl::forgetClosedFile(LogFile* logFile)
{
    layers.removeLogFile(logFile);
    std::erase(cursorDataPending, logFile);
    const bool emptied = trackSourceClosed(logFile);
    // A calculation still running for the closed log would bring its track back.
    if (emptied && trackCreator)
        trackCreator->cancel();
    if (!pendingPrimaryPath.empty() && logFile->getFileName() == pendingPrimaryPath)
        pendingPrimaryPath.clear();
    // Without an open log to make it from, a calculation could only fail over a log the user
    // closed: the emptied track waits for the next log.
    if (trackIsCalculated() && trackHasLog())
        model.recalculateTrack();
    else if (emptied)
        send(events::TrackChanged{false});
    send(events::LogClosed{logFile});
}

void LogFileModelImpl::refreshActiveData()
{
    std::set<const LogFile*> kept;
    std::vector<ulvo::GuardedPtr<LogFile>> list;
    const auto keep = [&](LogFile* file)
    {
        if (file && kept.insert(file).second)
            list.emplace_back(file);
    };
    if (track)
        keep(track->getSourceLogFile());
    for (unsigned i = 0; i < layers.getActiveLayerCount(); ++i)
        if (const Layer* layer = layers.getLayer(i))
            keep(layer->getLogFile());
    // Recently shown files stay loaded while there is room, so switching back is quick.
    for (const ulvo::GuardedPtr<LogFile>& previous : activeData)
    {
        if (list.size() >= kRecentActiveFiles)
            break;
        LogFile* file = previous.get();
        if (file && !kept.count(file) && model.containsLogFile(file) && file != globalLayer.get())
            keep(file);
    }
    activeData = std::move(list);
    for (const LogFilePtr& file : model.m_logFiles)
        if (!kept.count(file.get()))
            file->setActive(false);
    for (const LogFilePtr& file : model.m_logFiles)
        if (kept.count(file.get()))
            file->setActive(true);
    globalLayer->setActive(true);
}

void LogFileModelImpl::handCursorEntries()
{
    std::vector<CursorEntry> entries;
    for (const LayerDescription& description : layers.describeActiveLayers())
    {
        CursorEntry entry;
        entry.activeIndex = description.activeIndex;
        entry.lap = description.lap;
        entry.alignment = description.alignment;
        entry.offsets = LayerOffset{description.lapStart, description.offsets.timeOffset,
                                    description.offsets.distanceOffset};
        entry.logFile = description.logFile;
        entries.push_back(entry);
    }
    globalLayer->setCursorEntries(entries);
    for (const LogFilePtr& file : model.m_logFiles)
        file->setCursorEntries(entries);
}

void LogFileModelImpl::publishLayersToGlobalLayer()
{
    LayerList records;
    for (unsigned i = 0; i < layers.getActiveLayerCount(); ++i)
    {
        const Layer* layer = layers.getLayer(i);
        LogFile* file = layer ? layer->getLogFile() : nullptr;
        if (!isLoadedWithSource(file))
            continue;
        const LayerOffsets offsets = layer->getOffsets();
        auto record = std::make_shared<LayerOffsetRecord>();
        record->source = file->getDataSource();
        record->alignment = layer->getOffsetToReference();
        record->start = offsets.start;
        record->timeOffset = offsets.timeOffset;
        record->distanceOffset = offsets.distanceOffset;
        records.push_back(std::move(record));
    }
    if (globalLayer->getDataSource())
        globalLayer->setLayerOffsetRecords(records, plotMode);
}

void LogFileModelImpl::cursorDataArrived(LogFile* logFile)
{
    if (logFile && logFile == mainLogFile())
    {
        logFile->getCursorData(mainCursorData);
        mainCursorDistance = mainCursorData.distance;
    }
    send(events::CursorData{logFile});
    if (!logFile || !logFile->isCursorDataCurrent())
        return;
    std::erase(cursorDataPending, logFile);
    if (cursorDataPending.empty())
        send(events::CursorDataAll{false});
}

// Relays of the files' events, with the model's own reaction first where it has one.

void LogFileModel::handleEvent(const events::LogLoaded& event)
{
    // The global layer loads once with the project; nobody waits for it.
    if (event.logFile.get() == m_impl->globalLayer.get())
        return;
    m_impl->mathInfoStale = true;
    m_impl->fileLoaded(event);
}

void LogFileModel::handleEvent(const events::DistanceScaleChanged& event)
{
    recomputeDistanceExtent();
    recomputeDistanceScale();
    if (m_impl->trackIsGenerated())
        recalculateTrack();
    m_impl->send(event);
}

void LogFileModel::handleEvent(const events::CursorData& event)
{
    m_impl->cursorDataArrived(event.logFile);
}

void LogFileModel::handleEvent(const events::LapDataChanged& event)
{
    if (event.logFile)
        m_impl->layers.logFileChanged(event.logFile);
    m_impl->send(event);
    m_impl->mathInfoStale = true;
    mathInfoChangedByFiles();
}

void LogFileModel::handleEvent(const events::ChannelChanged& event)
{
    m_impl->send(event);
    m_impl->mathInfoStale = true;
}

void LogFileModel::handleEvent(const events::ChannelsChanged& event)
{
    if (m_impl->trackIsGenerated())
        recalculateTrack();
    m_impl->send(event);
    m_impl->mathInfoStale = true;
    mathInfoChangedByFiles();
}

void LogFileModel::handleEvent(const events::PeakDataChanged& event)
{
    m_impl->send(event);
}

void LogFileModel::handleEvent(const events::BaseUnitsChanged& event)
{
    m_impl->send(event);
    m_impl->mathInfoStale = true;
    mathInfoChangedByFiles();
}

void LogFileModel::handleEvent(const events::LimitsChanged& event)
{
    m_impl->send(event);
}

void LogFileModel::handleEvent(const events::OffsetsChanged& event)
{
    m_impl->handCursorEntries();
    m_impl->publishLayersToGlobalLayer();
    m_impl->mathInfoStale = true;
    m_impl->send(event);
    m_mathInfoChanged();
}

void LogFileModel::handleEvent(const events::MarkersChanged& event)
{
    m_impl->send(event);
}

void LogFileModel::handleEvent(const events::LogFileRenamed& event)
{
    if (event.logFile)
    {
        if (m_impl->track && m_impl->track->params.source == event.oldPath)
            m_impl->track->params.source = event.logFile->getFileName();
        m_impl->renameMap[event.oldPath] = event.logFile->getFileName();
    }
    m_impl->send(event);
}

} // namespace ryn
