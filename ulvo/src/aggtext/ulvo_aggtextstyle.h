#pragma once
// The font description of an AggTextRenderer.
#include "ulvo_string.h"

namespace ulvo::gui
{

struct AggTextStyle
{
    double height = 12;     // em height in pixels
    double lineHeight = 12; // distance between the baselines of successive lines
    double width = 12;      // nominal character width; also the wrap margin
    double weight = 0;      // 0 lets the font choose; 700 is bold
    bool italic = false;
    bool hinting = true;
    bool kerning = false;
    bool wrap = false;
    // Baseline to the bottom of the font; the font's own once it is selected.
    double descent = 0;
    String typeface;
    int glyphRendering = 4; // AGG's anti-aliased 8-bit gray glyphs
};

// Whether both select the same font and layout: everything but the descent, a NaN never equal.
bool sameFont(const AggTextStyle& a, const AggTextStyle& b);

} // namespace ulvo::gui
