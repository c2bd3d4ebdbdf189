#pragma once
// The area a round pen sweeps along the track, cut into triangles whose vertices carry lap
// distances, so that the band can be coloured by the distance under each pixel.
#include <vector>

namespace ryn
{

class TaskProgress;
class TrackProjection;

struct TrackBandVertex
{
    float x = 0.0f;
    float y = 0.0f;
    double distance = 0.0;
};

struct TrackBandTriangle
{
    TrackBandVertex a;
    TrackBandVertex b;
    TrackBandVertex c;
};

using TrackBandTriangles = std::vector<TrackBandTriangle>;

// Each appends the triangles of both sides, the left or the right side of the direction of travel
// on screen, for a pen of diameter `width` in normalised units; `stage` takes the progress.
void buildFullBand(TrackProjection& projection, TrackBandTriangles& triangles, float width,
                   TaskProgress* stage);
void buildLeftHalfBand(TrackProjection& projection, TrackBandTriangles& triangles, float width,
                       TaskProgress* stage);
void buildRightHalfBand(TrackProjection& projection, TrackBandTriangles& triangles, float width,
                        TaskProgress* stage);

} // namespace ryn
