#pragma once
// One point of the radar gauge: a named, coloured entry whose X, Y and optional Z channels place
// it, with the values those channels had at the cursor in the main and the overlay layer.
#include "log_channelname.h"

#include "ulvo_smartcolour.h"
#include "ulvo_string.h"

#include <vector>

namespace ulvo
{
class Archive;
}

namespace ryn
{

struct RadarGaugeChannelTuple
{
    struct Values
    {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
    };

    RadarGaugeChannelTuple();

    // The values are copied with the entry but never compared.
    bool operator==(const RadarGaugeChannelTuple& other) const;

    // "x", "y", "z", the child "colour", then "name".
    void serialize(ulvo::Archive& archive);
    // The name, or for an unnamed entry its channels, "X / Y / Z" without the empty ones.
    ulvo::String legendName() const;

    ulvo::String name;
    ulvo::gui::wx::SmartColour colour;
    ChannelName x;
    ChannelName y;
    ChannelName z;
    Values main;
    Values overlay;
};

using RadarGaugeChannels = std::vector<RadarGaugeChannelTuple>;

} // namespace ryn
