#pragma once
// What one path of a picture is painted with, and one level of the attribute stack.
#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_math_stroke.h>
#include <agg_trans_affine.h>

#include <cstdint>

namespace agg::svg
{

struct path_attributes
{
    static constexpr int kGradientNameSize = 64;

    std::uint32_t index = 0;
    rgba8 fill_color{0, 0, 0, 255};
    rgba8 stroke_color{0, 0, 0, 255};
    bool fill_flag = true;
    bool stroke_flag = false;
    bool even_odd_flag = true;
    line_join_e line_join = miter_join;
    line_cap_e line_cap = butt_cap;
    double miter_limit = 4.0;
    double stroke_width = 1.0;
    trans_affine transform;
    char stroke_gradient[kGradientNameSize] = {};
    char fill_gradient[kGradientNameSize] = {};
};

} // namespace agg::svg
