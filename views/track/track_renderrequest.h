#pragma once
// What the track panel asks its render thread to draw: palette, size, colour channel, highlight,
// colour bands, line width, zoom and pan, and the colour channel of up to two layers.
#include "track_colourbands.h"

#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ryn
{

// One layer's colour channel as the render thread reads it, off the GUI thread.
class ITrackColourChannel : public ulvo::RCObject
{
public:
    // The channel's value where the layer's distance reaches each of `distances` (metres of lap
    // distance, ascending), into `values` of the same length.
    virtual void valuesAtDistances(const std::vector<double>& distances, std::vector<double>& values) = 0;
};

using TrackColourChannelPtr = ulvo::RCPtr<ITrackColourChannel>;

struct TrackRenderRequest
{
    enum Colour : std::size_t
    {
        Background = 0,
        TypeOneSegment = 1,
        OtherSegment = 2,
        Line = 3,
        StartLine = 4,
        Highlight = 7,
    };

    // The track map's eight theme colours, filled by the caller.
    std::array<TrackColour, 8> colours{};
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t oneShotFlag = 0;
    ulvo::String colourChannelName;
    // Metres of lap distance; drawn only when from < to.
    double highlightFrom = 0.0;
    double highlightTo = 0.0;
    TrackColourBands colourBands;
    // In 1/256 of the normalised track size; also the pixel margin.
    double lineWidth = 10.0;
    double zoom = 1.0;
    // Fractions of the longer side of the track, scaled with zoom.
    double panX = 0.0;
    double panY = 0.0;
    // Layer 0 and layer 1; null for a layer without the channel.
    std::vector<TrackColourChannelPtr> layerChannels;
    // Handed back with the image, so that the caller knows which request it shows.
    std::uint64_t serial = 0;
};

} // namespace ryn
