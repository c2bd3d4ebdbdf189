#pragma once
// What to take of a GPX or KML file into a track: the file's name and description, whether its
// waypoints replace the track's, and one check row per route and per track.
#include "track_gpsimportdata.h"

#include "ulvo_gui_wx_dialog.h"

#include <vector>

class wxCheckListBox;

namespace ulvo::gui::wx
{
class CheckBox;
class Label;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class Track;

class ImportGPSTrackDialog : public ulvo::gui::wx::Dialog
{
public:
    ImportGPSTrackDialog(wxWindow* parent, const wxString& title);

    // The routes first, then the tracks; the first row is checked.
    void setImportData(const GPSImportDataPtr& data);
    // The checked routes and tracks become the track's points.
    void applyToTrack(Track& track) const;
    // One per row: whether it is checked.
    std::vector<bool> chosenRows() const;

    ulvo::gui::wx::Label& nameLabel() { return *m_name; }
    ulvo::gui::wx::TextEdit& descriptionEdit() { return *m_description; }
    ulvo::gui::wx::CheckBox& waypointsBox() { return *m_waypoints; }
    wxCheckListBox& rows() { return *m_rows; }

private:
    GPSImportDataPtr m_data;
    ulvo::gui::wx::Label* m_name = nullptr;
    ulvo::gui::wx::TextEdit* m_description = nullptr;
    ulvo::gui::wx::CheckBox* m_waypoints = nullptr;
    wxCheckListBox* m_rows = nullptr;
};

} // namespace ryn
