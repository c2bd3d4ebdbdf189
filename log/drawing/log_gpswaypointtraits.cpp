#include "log_gpswaypointtraits.h"

#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_validator.h"

namespace ryn
{
namespace
{

using CellSetter = bool (*)(GpsWaypoint&, const ulvo::String&);

// A text edit over the cell whose commit goes through the model, which announces the row only
// when the setter took the text.
void addWaypointColumn(GpsWaypointModelTraits& traits, const wchar_t* title, int column, CellSetter setter,
                       bool numeric)
{
    auto& added = traits.addColumn(ulvo::translate(title));
    added.textFunction = [column](const GpsWaypoint& waypoint)
    { return gpsWaypointCellText(waypoint, column); };
    added.bindValue(
        ulvo::RoleDisplayValue,
        [column](const GpsWaypoint& waypoint)
        { return ulvo::Variant(gpsWaypointCellText(waypoint, column)); },
        [setter](GpsWaypoint& waypoint, const ulvo::Variant& value)
        { return setter(waypoint, value.toString()); });
    added.editorFunction = [column, numeric](GpsWaypoint& waypoint,
                                             const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        auto* edit =
            ulvo::gui::wx::createTextEdit(params, gpsWaypointCellText(waypoint, column),
                                          [params](const ulvo::String& text)
                                          { ulvo::gui::wx::writeEditedCell(params, ulvo::Variant(text)); });
        if (numeric)
            edit->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::DoubleValidator));
        return edit;
    };
}

} // namespace

ulvo::String gpsWaypointCellText(const GpsWaypoint& waypoint, int column)
{
    switch (column)
    {
    case 0:
        return waypoint.name;
    case 1:
        return ulvo::geo::formatLatitude(waypoint.geo.y);
    case 2:
        return ulvo::geo::formatLongitude(waypoint.geo.x);
    case 3:
        return ulvo::toString(waypoint.geo.z);
    default:
        return ulvo::String();
    }
}

GpsWaypointModelTraits::GpsWaypointModelTraits()
{
    addWaypointColumn(*this, L"Name", 0, &SetName, false);
    addWaypointColumn(*this, L"Lat", 1, &SetLatitude, false);
    addWaypointColumn(*this, L"Lon", 2, &SetLongitude, false);
    addWaypointColumn(*this, L"Elev (M)", 3, &SetElevation, true);
}

ulvo::String GpsWaypointModelTraits::getDisplayText(const GpsWaypoint& waypoint, int column) const
{
    return gpsWaypointCellText(waypoint, column);
}

} // namespace ryn
