/*
 * Translates shape names, ignoring case, and bounds the shape size and density radius.
 */
#include "graphdata_xyplotsettings.h"

#include <algorithm>
#include <cmath>

namespace ryn
{

const std::vector<PlotShapeTypeName>& plotShapeTypeNames()
{
    static const std::vector<PlotShapeTypeName> names{
        {L"Circle", PlotShapeType::Circle},
        {L"Diamond", PlotShapeType::Diamond},
        {L"Square", PlotShapeType::Square},
    };
    return names;
}

PlotShapeType plotShapeTypeFromText(const ulvo::String& text)
{
    for (const PlotShapeTypeName& name : plotShapeTypeNames())
        if (text.CmpNoCase(name.text) == 0)
            return name.value;
    return PlotShapeType::Square;
}

double clampShapeSize(double size)
{
    // std::clamp would let NaN through, so the finite test comes first; infinity gives 3.0 too,
    // not the maximum.
    if (!std::isfinite(size))
        return 3.0;
    return std::clamp(size, XYPlotSettings::kMinShapeSize, XYPlotSettings::kMaxShapeSize);
}

double clampDensityRadius(double radius)
{
    // Radius 0 means no blur, so a non-finite value turns the blur off.
    if (!std::isfinite(radius))
        return 0.0;
    return std::clamp(radius, 0.0, XYPlotSettings::kMaxDensityRadius);
}

} // namespace ryn
