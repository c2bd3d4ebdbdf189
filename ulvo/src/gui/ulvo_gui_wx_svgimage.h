#pragma once
// A vector picture rendered into bitmaps of any size: what the SVG icon sources keep. Loaded
// from SVG text, or built from a view box and paths of SVG path data.
#include "ulvo_svgdrawing.h"

#include <memory>
#include <string>

class wxBitmap;

namespace ulvo::gui::wx
{

class SvgImage
{
public:
    static std::unique_ptr<SvgImage> create();

    // Reads SVG text (UTF-8); a reader error becomes ulvo::Exception with its message, and the
    // image is then to be dropped.
    void load(const std::string& text);
    void setViewBox(double x, double y, double width, double height);
    // One filled path; errors of the path data pass on as agg::svg::exception.
    void addPath(const char* data, const agg::rgba8& fill);

    const std::string& source() const { return m_drawing.source(); }
    SvgBounds bounds() const { return m_drawing.bounds(); }

    // Draws into the bitmap's own pixels, fitted and centred in the rectangle (bitmap pixels).
    // A bitmap with alpha gets straight-alpha "over" blending; one without blends its colours.
    void render(wxBitmap& bitmap, double x, double y, double width, double height, double opacity = 1.0);

private:
    SvgImage() = default;

    SvgDrawing m_drawing;
};

} // namespace ulvo::gui::wx
