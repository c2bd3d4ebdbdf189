#pragma once
// The shapes the track panel and its render worker draw on an AGG surface: each sets the colour,
// streams one vertex source into the surface's rasteriser and renders it. A transform is an
// affine matrix applied to every vertex, after the stroke where the shape is stroked.
#include "ulvo_aggsurface.h"

#include <agg_trans_affine.h>

#include <array>

namespace ryn
{

using ulvo::gui::AggSurface;

struct TrackEllipse
{
    double cx = 0.0;
    double cy = 0.0;
    double rx = 0.0;
    double ry = 0.0;
};

// Angles in radians, from `start` to `end`; counter-clockwise in AGG's sense when `ccw`.
struct TrackArc
{
    TrackEllipse ellipse;
    double start = 0.0;
    double end = 0.0;
    bool ccw = true;
};

void strokeEllipse(AggSurface& surface, const TrackEllipse& ellipse, double width, const agg::rgba8& colour);
void strokeEllipse(AggSurface& surface, const TrackEllipse& ellipse, double width, const agg::rgba8& colour,
                   const agg::trans_affine& transform);
void fillEllipse(AggSurface& surface, const TrackEllipse& ellipse, const agg::rgba8& colour);
void fillEllipse(AggSurface& surface, const TrackEllipse& ellipse, const agg::rgba8& colour,
                 const agg::trans_affine& transform);
// The figure the arc closes with its chord.
void fillArc(AggSurface& surface, const TrackArc& arc, const agg::rgba8& colour,
             const agg::trans_affine& transform);
void strokeArc(AggSurface& surface, const TrackArc& arc, double width, const agg::rgba8& colour,
               const agg::trans_affine& transform);
void strokeLine(AggSurface& surface, double x1, double y1, double x2, double y2, double width,
                const agg::rgba8& colour, const agg::trans_affine& transform);
void fillPolygon(AggSurface& surface, const std::array<agg::point_d, 5>& points, const agg::rgba8& colour);

} // namespace ryn
