#pragma once
// The track plot: background, highlight, the track line plain with its segments or coloured by
// one or two channels along the lap, and the start line, drawn into a surface over plain memory.
#include "track_bandgeometry.h"
#include "track_projection.h"
#include "track_renderrequest.h"

#include "ulvo_aggsurface.h"

#include <array>
#include <vector>

namespace ryn
{

class TaskProgress;

// What the render thread keeps for its plots; its own, read and written without a lock.
struct TrackPlotState
{
    static constexpr std::size_t kSeriesLength = 1024;

    TrackRenderRequest request;
    TrackPtr track;
    TrackProjection projection;
    std::array<std::vector<double>, 2> series;
    TrackBand band;
    bool trackChanged = false;
    bool seriesStale = false;
    // Clears to 0 and draws into a 32-bit surface with alpha.
    bool transparent = false;
};

// What the plot asks of its thread between its steps.
class ITrackPlotControl
{
public:
    virtual ~ITrackPlotControl() = default;
    virtual bool isStopping() const = 0;
    // Under the thread's lock; a plot that gives up keeps the stale series for the next request.
    virtual bool hasNewerRequest(bool seriesStale) = 0;
};

// Fills series i with kSeriesLength values of layer i's colour channel at equal steps of the lap;
// empty series for a layer without a channel, for a track without points or of no length.
void rebuildColourSeries(TrackPlotState& state);

// The surface is attached to width x height pixels with the clip box over them all.
void plotTrack(TrackPlotState& state, ITrackPlotControl& control, ulvo::gui::AggSurface& surface);

// The band's pieces, each pixel in the colour of `series` at the lap distance under it.
void drawBand(TrackPlotState& state, ulvo::gui::AggSurface& surface, const std::vector<double>& series,
              TaskProgress* stage);

} // namespace ryn
