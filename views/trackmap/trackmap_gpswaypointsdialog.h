#pragma once
// "Edit GPS Waypoints": the edited track's named GPS positions in a grid, each change reported
// at once so the track editor follows live; Cancel offers to throw the changes away.
#include "track_waypointtable.h"

#include "ulvo_geo.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"

#include <memory>
#include <vector>

namespace ulvo::gui::wx
{
class Label;
}

namespace ryn
{

class GpsWaypointsEditor : public ulvo::gui::wx::Panel
{
public:
    explicit GpsWaypointsEditor(wxWindow* parent);
    ~GpsWaypointsEditor() override;

    // Reports nothing.
    void setWaypoints(const std::vector<GpsWaypoint>& waypoints);
    std::vector<GpsWaypoint> waypoints() const;
    void setCurrentPosition(const ulvo::GeoPointZ& position) { m_currentPosition = position; }
    // "Start", then "End", then "Waypoint n" before the last row, at the current position.
    void addWaypoint();
    void emitWaypointsChanged();

    GpsWaypointTable& table() { return m_table; }
    ulvo::gui::wx::GenericModelEditor& editor() { return *m_editor; }

    ulvo::Signal<const std::vector<GpsWaypoint>&> waypointsChanged;

private:
    GpsWaypointTable m_table;
    std::unique_ptr<ulvo::gui::wx::GenericModelEditor> m_editor;
    ulvo::GeoPointZ m_currentPosition;
};

class GpsWaypointsDialog : public ulvo::gui::wx::Dialog
{
public:
    GpsWaypointsDialog(wxWindow* parent, const wxString& title);

    void setWaypoints(const std::vector<GpsWaypoint>& waypoints);
    void setCurrentPosition(const ulvo::GeoPointZ& position);
    // True when nothing changed or the user lets the changes go, which are then reported undone.
    bool confirmDiscard();
    void reject() override;

    GpsWaypointsEditor& editor() { return *m_editor; }
    ulvo::gui::wx::Label& positionLabel() { return *m_position; }

private:
    ulvo::gui::wx::Label* m_position = nullptr;
    GpsWaypointsEditor* m_editor = nullptr;
    std::vector<GpsWaypoint> m_saved;
    ulvo::GeoPointZ m_currentPosition;
};

} // namespace ryn
