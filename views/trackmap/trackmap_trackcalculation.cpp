/*
 * Makes an empty track from a parameter record and carries such a track through a calculation:
 * submit() sends its parameters and the layer's log to the worker, and takeResult() fetches the
 * answer afterwards.
 */
#include "trackmap_trackcalculation.h"

#include "log_layer.h"

#include <utility>

namespace ryn
{

TrackPtr newTrack(const TrackParams& params)
{
    TrackPtr track(new Track());
    track->params = params;
    return track;
}

TrackCalculationRequest::TrackCalculationRequest(TrackPtr& track, LayerPtr layer)
    : m_track(std::exchange(track, TrackPtr())), m_layer(std::move(layer))
{
}

void TrackCalculationRequest::submit(TrackCreator& creator)
{
    m_result.reset();
    // Looked up at each submit, so the log the layer has now is the one used.
    m_logFile = LogFilePtr(m_layer ? m_layer->getLogFile() : nullptr);
    if (m_track)
        creator.submit(m_track->params, m_logFile);
}

void TrackCalculationRequest::takeResult(const TrackCreator& creator)
{
    m_result = creator.result();
}

} // namespace ryn
