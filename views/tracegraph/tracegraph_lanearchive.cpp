#include "tracegraph_lanearchive.h"

#include "ulvo_archive.h"
#include "ulvo_logging.h"

#include <cmath>

namespace ryn
{

namespace
{

void readFiniteOr(ulvo::Archive& archive, const wchar_t* name, double& field, double fallback)
{
    double value = field;
    if (!archive.namedValue(name, value))
        return;
    field = std::isfinite(value) ? value : fallback;
}

} // namespace

void warnDroppedOnRead(const char* what, std::size_t dropped)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Warning,
                   std::string("Stored view: dropped ") + std::to_string(dropped) + " ", what);
}

void serializeLaneValues(ulvo::Archive& archive, LogLaneSettings& settings, double& layoutProportion)
{
    if (archive.isLoading())
    {
        double proportion = layoutProportion;
        if (archive.namedValue(L"layout_proportion", proportion))
            // A zero sum of proportions would divide the panel height by zero.
            layoutProportion = std::isfinite(proportion) && proportion > 0.0 ? proportion : 1.0;
        readFiniteOr(archive, L"vzoom", settings.vzoom, 1.0);
        readFiniteOr(archive, L"voffset", settings.voffset, 0.0);
    }
    else
    {
        archive.namedValue(L"layout_proportion", layoutProportion);
        archive.namedValue(L"vzoom", settings.vzoom);
        archive.namedValue(L"voffset", settings.voffset);
    }
    archive.namedValue(L"show_legend", settings.showLegend);
    archive.namedValue(L"show_layer_legend", settings.showLayerLegend);
    archive.namedValue(L"show_delta_legend", settings.showDeltaLegend);
    archive.namedValue(L"multi_axis", settings.multiAxis);
    archive.namedValue(L"auto_minmax", settings.autoMinMax);
    archive.namedValue(L"user_minimum", settings.userMin);
    archive.namedValue(L"user_maximum", settings.userMax);
}

} // namespace ryn
