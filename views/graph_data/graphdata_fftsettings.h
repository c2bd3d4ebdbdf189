#pragma once
// The FFT view's saved settings: the channel, the scales of the frequency and density axes, the
// window, overlap and smoothing of the estimate.
#include "views_valuerange.h"

#include "ulvo_string.h"

namespace ulvo
{
class Archive;
}

namespace ryn
{

struct AxisScale
{
    bool is_user_scale = false;
    bool is_logarithmic = false;
    // Computed by the panel, never stored.
    ValueRange automatic;
    ValueRange user_range;
    // Set by every change of the scale's inputs and on loading.
    bool changed = true;

    const ValueRange& inForce() const { return is_user_scale ? user_range : automatic; }
    // "is_user_scale", "is_logarithmic", the child "user_range"; reading sets `changed`.
    void serialize(ulvo::Archive& archive);
};

struct FFTSettings
{
    static constexpr double kMaxSmoothing = 100.0;

    ulvo::String channel;
    AxisScale x_scale;
    AxisScale y_scale;
    bool window_data = true;
    bool overlap = true;
    double smoothing = 1.0;

    // "channel", "x_scale", "y_scale", "window_data", "overlap", "smoothing"; a stored smoothing
    // is held to 0 .. 100.
    void serialize(ulvo::Archive& archive);
};

} // namespace ryn
