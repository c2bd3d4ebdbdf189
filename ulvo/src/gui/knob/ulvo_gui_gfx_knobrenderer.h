#pragma once
// Knob renderers paint a knob on its canvas. The simple one draws a grey track of 300 degrees open
// at the bottom, a red arc from the track's start to the knob's position and a black pointer from
// the centre, anti-aliased.
#include "ulvo_aggsurface.h"
#include "ulvo_refcount.h"

#include <agg_color_rgba.h>

#include <memory>

class wxBitmap;

namespace ulvo::gui::wx
{
class Canvas;
class Knob;
class OffscreenBitmap;
} // namespace ulvo::gui::wx

namespace ulvo::gui::gfx
{

class KnobRenderer : public RCObject
{
public:
    // Installs the renderer's painting on the knob's canvas and takes its colours.
    virtual void attach(wx::Canvas& canvas, wx::Knob* knob) = 0;
    virtual void resetColours(wx::Knob* knob) = 0;
};

class SimpleKnobRenderer final : public KnobRenderer
{
public:
    void attach(wx::Canvas& canvas, wx::Knob* knob) override;
    void resetColours(wx::Knob* knob) override;

    // The canvas's base delegate: the knob's background, then track, value arc and pointer.
    void paint(wx::OffscreenBitmap& image);

private:
    AggSurface& surfaceFor(const wxBitmap& bitmap);
    void drawKnob(AggSurface& surface, int width, int height, double position);

    agg::rgba m_pointerColour{0, 0, 0, 0};
    agg::rgba m_trackColour{0, 0, 0, 0};
    agg::rgba m_valueColour{0, 0, 0, 0};
    wx::Knob* m_knob = nullptr;
    // Kept from paint to paint for its rasteriser and scanline storage; made for the pixel
    // format of the bitmaps it draws into.
    std::unique_ptr<AggSurface> m_surface;
};

} // namespace ulvo::gui::gfx
