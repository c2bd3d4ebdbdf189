#include "tableedit_cellcolours.h"

#include <algorithm>
#include <cmath>

double colourRangePosition(double value, double lo, double hi)
{
    double t = value - lo;
    if (lo != hi)
        t /= hi - lo;
    if (std::isnan(t))
        return 0.0;
    return std::clamp(t, 0.0, 1.0);
}

namespace
{

unsigned char blendChannel(unsigned char from, unsigned char to, double c)
{
    return static_cast<unsigned char>(std::clamp(from + (to - from) * c, 0.0, 255.0));
}

} // namespace

wxColour blendColour(const wxColour& base, const wxColour& target, double c)
{
    return wxColour(blendChannel(base.Red(), target.Red(), c), blendChannel(base.Green(), target.Green(), c),
                    blendChannel(base.Blue(), target.Blue(), c),
                    blendChannel(base.Alpha(), target.Alpha(), c));
}

wxColour contrastTextColour(const wxColour& background)
{
    const double luma = 0.299 * background.Red() + 0.587 * background.Green() + 0.114 * background.Blue();
    if (255 - static_cast<int>(luma) >= 128)
        return wxColour(255, 255, 255, 255);
    return wxColour(0, 0, 0, 255);
}

bool coloursByValue(int gridMode, int userMode)
{
    const int mode = gridMode != 0 ? gridMode : userMode;
    return mode == 0 || mode == 2;
}

bool autoTextContrastOn(int gridOverride, bool userChoice)
{
    if (gridOverride == 0)
        return userChoice;
    return gridOverride == 1;
}
