#pragma once
// Gradient functions and colour sources for AggSurface::fillGradient, and the strokes of the
// gauge drawing passes.
#include "ulvo_aggsurface.h"

#include <agg_array.h>

namespace ulvo::gui
{

// A 256-entry colour table for AGG's span gradient.
using GradientColours = agg::pod_auto_array<agg::rgba8, 256>;

// Runs once through the colours from the start angle to the end angle (radians from the positive
// x axis toward the positive y axis) and repeats beyond it.
class AngleSweepGradient
{
public:
    AngleSweepGradient(double startAngle, double endAngle) : m_start(startAngle), m_end(endAngle) {}

    // A zero-width sweep gives the first colour everywhere.
    int calculate(int x, int y, int d) const;

private:
    double m_start;
    double m_end;
};

// Blends the first colour toward the second in 256 steps of 1/256, so the last entry stops one
// step short of the second colour.
class TwoColourGradient
{
public:
    TwoColourGradient(const agg::rgba8& first, const agg::rgba8& second) : m_first(first), m_second(second) {}

    static unsigned size() { return 256; }
    agg::rgba8 operator[](unsigned index) const { return m_first.gradient(m_second, index / 256.0); }

private:
    agg::rgba8 m_first;
    agg::rgba8 m_second;
};

// Renders what the surface's rasteriser already holds through the two colours.
template<class GradientF>
void fillTwoColourGradient(AggSurface& surface, GradientF gradient, const TwoColourGradient& colours,
                           double d1, double d2, agg::trans_affine transform)
{
    surface.renderGradient(gradient, colours, d1, d2, transform);
}

// Strokes the shape with AGG's default stroke settings in the colour.
template<class VertexSource>
void strokeSolid(AggSurface& surface, VertexSource& shape, double width, const agg::rgba8& colour)
{
    surface.strokePath(shape, width, colour);
}

} // namespace ulvo::gui
