#pragma once
// The colour rule of table cells: a value's place in the colour range, the selection blend and
// the text colour that stays readable on the result.
#include <wx/colour.h>

// The value's position in [lo, hi] clamped to 0..1; with lo equal to hi, v - lo clamped.
double colourRangePosition(double value, double lo, double hi);
// Each channel (alpha too) moved from base towards target by c, truncated.
wxColour blendColour(const wxColour& base, const wxColour& target, double c);
// White when 255 less the truncated luma is at least 128, else black.
wxColour contrastTextColour(const wxColour& background);
// Whether cells take their value's gradient colour: the grid's mode unless it is Default, then
// the user's; Default and Gradient colour by value, anything else shows the plain background.
bool coloursByValue(int gridMode, int userMode);
// The grid's tri-state (0 follows the user's choice, 1 on, anything else off).
bool autoTextContrastOn(int gridOverride, bool userChoice);
