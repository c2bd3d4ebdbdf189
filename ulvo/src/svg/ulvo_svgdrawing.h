#pragma once
// A vector picture without the toolkit: its drawing model, view box and SVG source, rendered into
// a drawing surface fitted into a rectangle with its aspect ratio kept. The window side wraps it
// for bitmaps.
#include "ulvo_svgpathrenderer.h"
#include "ulvo_svgpathtokenizer.h"

#include <string>
#include <string_view>

namespace ulvo
{

namespace gui
{
class AggSurface;
}

// x, y, width and height, in picture units.
struct SvgBounds
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

class SvgDrawing
{
public:
    SvgDrawing() = default;
    SvgDrawing(const SvgDrawing&) = delete;
    SvgDrawing& operator=(const SvgDrawing&) = delete;

    // Reads SVG text (UTF-8) into the drawing; throws agg::svg::exception, leaving view box and
    // source as they were and the drawing half built (drop it then).
    void load(std::string_view text);
    void setViewBox(double x, double y, double width, double height);
    // One filled path from SVG path data, with the default attributes otherwise; throws
    // agg::svg::exception for bad data.
    void addPath(const char* data, const agg::rgba8& fill);

    const std::string& source() const { return m_source; }
    // The view box when it has an area, else the box around every outline (control points
    // included).
    SvgBounds bounds() const;
    // The matrix that fits the bounds into the rectangle, centred, aspect ratio kept.
    agg::trans_affine fitMatrix(double x, double y, double width, double height) const;
    // Draws into the attached surface, fitted into the rectangle (surface pixels). Nothing is
    // drawn when the bounds have no area.
    void render(gui::AggSurface& surface, double x, double y, double width, double height,
                double opacity = 1.0);

    agg::svg::path_renderer& drawing() { return m_drawing; }
    const agg::svg::path_renderer& drawing() const { return m_drawing; }

private:
    SvgBounds m_viewBox;
    agg::svg::path_tokenizer m_pathReader;
    agg::svg::path_renderer m_drawing;
    std::string m_source;
};

} // namespace ulvo
