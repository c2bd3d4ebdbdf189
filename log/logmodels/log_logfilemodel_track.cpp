// The project's track: kept consistent with the open files, its lap beacons handed to them, and
// a track made from a log calculated again on the track worker whenever its data changes.
#include "log_logfilemodel.h"
#include "log_logfilemodelimpl.h"

#include "ulvo_fs_path.h"
#include "ulvo_stringarg.h"

namespace ryn
{

bool LogFileModelImpl::trackFollowsLoadedFile(LogFile* logFile)
{
    if (!track)
        return false;
    bool recalculate = false;
    if (trackIsCalculated())
    {
        if (track->getSourceLogFile() == logFile)
            recalculate = true;
        else if (model.findLogFile(track->params.source) == logFile)
        {
            track->setSourceLogFile(logFile);
            recalculate = true;
        }
        else
            recalculate = trackAdopts(logFile);
    }
    logFile->setLapBeacons(track->lapBeacons);
    return recalculate;
}

bool LogFileModelImpl::trackAdopts(LogFile* logFile)
{
    if (!trackIsGenerated() || track->params.source.empty() || track->getSourceLogFile() ||
        model.findLogFile(track->params.source))
        return false;
    LogFile* main = mainLogFile();
    if (logFile == globalLayer.get() || !model.containsLogFile(logFile) || !isLoadedWithSource(logFile) ||
        (main && main != logFile))
        return false;
    track->setSourceLogFile(logFile);
    track->params.takeTimeRange(*logFile);
    return true;
}

bool LogFileModelImpl::trackSourceClosed(LogFile* logFile)
{
    if (!track || track->getSourceLogFile() != logFile)
        return false;
    if (track->customData)
    {
        track->setSourceLogFile(nullptr);
        return false;
    }
    // The definition stays for the log that takes this one's place (Open Log, Replace); the
    // points were this log's.
    TrackPtr kept(new Track(track->params));
    kept->name = track->name;
    kept->lapBeacons = track->lapBeacons;
    track = kept;
    LogFile* next = mainLogFile();
    for (auto file = model.m_logFiles.begin(); !next && file != model.m_logFiles.end(); ++file)
        if (isLoadedWithSource(file->get()))
            next = file->get();
    trackAdopts(next);
    return true;
}

bool LogFileModelImpl::trackHasLog() const
{
    return track && (track->getSourceLogFile() || model.findLogFile(track->params.source));
}

void LogFileModelImpl::trackFinished()
{
    if (!trackCreator || trackCreator->overtaken())
        return;
    const TrackPtr result = trackCreator->result();
    if (!result)
    {
        // The views still show the calculation: they hear of its end too.
        if (track)
        {
            track->statusText = trackFailure();
            send(events::TrackChanged{false});
        }
        return;
    }
    // The computation knows only the parameters it was asked with: the name and the GPS beacons
    // and waypoints, which it does not read, stay as the user has them now.
    if (result != track)
    {
        if (track)
        {
            result->name = track->name;
            result->params.gpsLapBeacons = track->params.gpsLapBeacons;
            result->params.gpsWaypoints = track->params.gpsWaypoints;
        }
        track = result;
    }
    model.handLapBeacons(track->lapBeacons);
    send(events::TrackChanged{false});
}

ulvo::String LogFileModelImpl::trackFailure() const
{
    // A calculation answers nothing only when it had no log to read.
    const ulvo::String& source = track->params.source;
    if (source.empty())
        return ulvo::translate(L"Failed to create track: no log file is chosen to make it from");
    return ulvo::translate(L"Failed to create track: %0 is not open")
        .arg(ulvo::fs::fileName(source))
        .toString();
}

TrackPtr LogFileModel::getTrack() const
{
    return m_impl->track;
}

void LogFileModel::setTrack(const Track& given)
{
    TrackPtr& track = m_impl->track;
    bool beaconsChanged = true;
    if (track)
    {
        beaconsChanged = track->lapBeacons != given.lapBeacons;
        track->assign(given);
    }
    else
        track = TrackPtr(new Track(given));
    if (!track->getSourceLogFile())
    {
        const auto renamed = m_impl->renameMap.find(given.params.source);
        if (renamed != m_impl->renameMap.end())
            track->setSourceLogFile(findLogFile(renamed->second));
    }
    m_impl->refreshActiveData();
    if (beaconsChanged)
        handLapBeacons(track->lapBeacons);
    m_impl->send(events::TrackChanged{false});
}

void LogFileModel::setGpsLapBeacons(const GpsLapBeacons& beacons)
{
    if (!m_impl->track)
        m_impl->track = TrackPtr(new Track());
    m_impl->track->params.gpsLapBeacons = beacons;
    m_impl->send(events::GpsLapBeaconsChanged{false});
}

void LogFileModel::recalculateTrack()
{
    const TrackPtr track = m_impl->track;
    if (!track)
        return;
    if (!m_impl->trackCreator)
    {
        m_impl->trackCreator = std::make_unique<TrackCreator>(m_impl->trackComputation);
        LogFileModelImpl* impl = m_impl.get();
        m_impl->trackCreator->finished().connect(impl, [impl] { impl->trackFinished(); });
    }
    LogFile* source = track->getSourceLogFile();
    if (!source)
        source = findLogFile(track->params.source);
    track->statusText = ulvo::translate(L"Calculating Track...");
    m_impl->trackCreator->request(track->params, LogFilePtr(source));
    m_impl->send(events::TrackChanged{false});
}

void LogFileModel::handLapBeacons(const std::vector<LapBeacon>& beacons)
{
    m_impl->globalLayer->setLapBeacons(beacons);
    for (const LogFilePtr& file : m_logFiles)
        file->setLapBeacons(beacons);
}

void LogFileModel::setTrackComputation(TrackCreator::Computation computation)
{
    m_impl->trackComputation = std::move(computation);
}

} // namespace ryn
