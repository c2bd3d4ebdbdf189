#pragma once
// What one XY plot computation needs: the axes, the point shape, the colour mode with its table
// and colours, the time window and the conditions. The panel owns one and hands the worker copies.
#include "graphdata_xyplotaxis.h"

#include "log_file.h"
#include "log_rangevariant.h"
#include "views_channelcondition.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ryn
{

enum class PlotShapeType : int
{
    Circle = 0,
    Diamond = 1,
    Square = 2,
};

struct PlotShapeTypeName
{
    const wchar_t* text;
    PlotShapeType value;
};
// In declaration order; the fallback is Square.
const std::vector<PlotShapeTypeName>& plotShapeTypeNames();
PlotShapeType plotShapeTypeFromText(const ulvo::String& text);

// The colour mode as the dialog offers it.
enum class XYPlotColour : int
{
    Solid = 0,
    ChannelValue = 1,
    DensityPoints = 2,
    DensityFill = 3,
};

struct XYPlotSettings
{
    // Archived values drive allocations: these hold them in bounds.
    static constexpr double kMinShapeSize = 0.5;
    static constexpr double kMaxShapeSize = 24.0;
    static constexpr double kMaxDensityRadius = 100.0;

    int plotWidth = 0;
    int plotHeight = 0;
    PlotShapeType shapeType = PlotShapeType::Square;
    double shapeSize = 3.0;
    bool shapeFilled = true;
    // X, Y, colour.
    std::array<XYPlotAxis, 3> axes;
    std::array<std::uint32_t, 256> colourTable{};
    TRange<TimeValue> dataRange;
    LayerOffsets mainLayerAlignment;
    ChannelConditionPair conditions;
    bool is_solid_colour = false;
    std::uint32_t solidColour = 0xff000000;
    bool is_density_plot = true;
    double density_plot_radius = 0.0;
    bool density_plot_show_points = true;
    bool plot_regression_line = false;
    std::uint32_t regressionColour = 0xff0000ff;
    bool plotLayers = false;
};

double clampShapeSize(double size);
double clampDensityRadius(double radius);

} // namespace ryn
