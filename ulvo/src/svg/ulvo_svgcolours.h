#pragma once
// Colours and opacities as SVG attributes write them.
#include <agg_color_rgba.h>

namespace agg::svg
{

// "#rgb", "#rrggbb", "rgb(...)", "rgba(...)", "none" or one of the colour keywords, after leading
// spaces; throws agg::svg::exception for an unknown name.
rgba8 parse_color(const char* text);

// An opacity as an alpha byte: 0..1 scaled and rounded, values outside clamped.
int8u opacity_to_alpha(double opacity);

} // namespace agg::svg
