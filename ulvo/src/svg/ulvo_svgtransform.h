#pragma once
// Transform lists as SVG attributes write them.
#include <agg_trans_affine.h>

namespace agg::svg
{

// A transform list such as "translate(10) rotate(90)"; the functions apply right to left, as SVG
// reads them. Throws agg::svg::exception for malformed arguments.
trans_affine parse_transform(const char* text);

} // namespace agg::svg
