#pragma once
// What the track calculation starts from: a new, empty track over a parameter record, and the
// request that hands such a track with the layer whose log supplies its channels to the track
// worker, keeping the log file and the worker's answer.
#include "log_layerset.h"
#include "log_track.h"
#include "log_trackcreator.h"

namespace ryn
{

// No name, no points, not made from a log; nobody else holds it.
TrackPtr newTrack(const TrackParams& params);

class TrackCalculationRequest
{
public:
    // Takes the track over: `track` is null afterwards.
    TrackCalculationRequest(TrackPtr& track, LayerPtr layer);

    const TrackPtr& track() const { return m_track; }
    const LayerPtr& layer() const { return m_layer; }
    // Null until submitted, and without a layer or a log.
    const LogFilePtr& logFile() const { return m_logFile; }
    // Null until an answer was taken, and when the worker could make no track.
    const TrackPtr& result() const { return m_result; }

    // Asks the worker for the track from the layer's log, dropping an earlier answer; without a
    // track nothing is asked.
    void submit(TrackCreator& creator);
    // The worker's last answer; call on its `finished`.
    void takeResult(const TrackCreator& creator);

private:
    TrackPtr m_track;
    LayerPtr m_layer;
    LogFilePtr m_logFile;
    TrackPtr m_result;
};

} // namespace ryn
