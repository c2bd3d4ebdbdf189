#pragma once
// The area a round pen sweeps along the track, cut into pieces whose centre vertices carry lap
// distances, so that the band can be coloured by the distance under each pixel.
#include <cstddef>
#include <vector>

namespace ryn
{

class TaskProgress;
class TrackProjection;

struct TrackBandPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

struct TrackBandVertex
{
    float x = 0.0f;
    float y = 0.0f;
    double distance = 0.0;
};

// A stretch the pen sweeps without turning, or a fan it turns through at a corner, filled as one
// polygon. A pixel takes the distance of the centre chain where the line through it along `axis`
// crosses the chain; a fan's chain is its corner alone.
struct TrackBandPiece
{
    // Ends of the piece's outline and centre chain in the band's lists.
    std::size_t outlineEnd = 0;
    std::size_t centreEnd = 0;
    TrackBandPoint axis;
};

struct TrackBand
{
    std::vector<TrackBandPoint> outline;
    std::vector<TrackBandVertex> centre;
    std::vector<TrackBandPiece> pieces;
    // Each stretch's outline runs out along its centre chain and back along the offsets.
    bool oneSide = false;

    void clear()
    {
        outline.clear();
        centre.clear();
        pieces.clear();
    }
    bool empty() const { return pieces.empty(); }
};

// Each appends the pieces of both sides, the left or the right side of the direction of travel
// on screen, for a pen of diameter `width` in normalised units; `stage` takes the progress.
void buildFullBand(TrackProjection& projection, TrackBand& band, float width, TaskProgress* stage);
void buildLeftHalfBand(TrackProjection& projection, TrackBand& band, float width, TaskProgress* stage);
void buildRightHalfBand(TrackProjection& projection, TrackBand& band, float width, TaskProgress* stage);

} // namespace ryn
