#pragma once
// "Export KML" of the project's track: its outline and, optionally, the main log's markers the
// marker filter keeps, written to a file the user names and then offered to open.
#include "views_markerfilter.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_dialog.h"

#include <functional>

class AppProject;

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class KmlTrackExportDialog : public ulvo::gui::wx::Dialog
{
public:
    // Asks for the file; false when the user cancelled. The default is the save dialog.
    using SaveChooser = std::function<bool(wxWindow* parent, ulvo::String& path)>;
    static SaveChooser& saveChooser();

    KmlTrackExportDialog(wxWindow* parent, const wxString& title);

    void setContext(AppProject* project);
    void exportKml();
    void setFilterText(const ulvo::String& text);
    MarkerFilterFlags filterFlags() const { return m_flags; }

    ulvo::gui::wx::CheckBox& exportMarkersBox() { return *m_exportMarkers; }
    ulvo::gui::wx::TextEdit& filterEdit() { return *m_filter; }
    ulvo::gui::wx::Button& exportButton() { return *m_export; }

private:
    void onFilterButton();

    ulvo::GuardedPtr<AppProject> m_project;
    MarkerFilterFlags m_flags = 0;
    ulvo::gui::wx::CheckBox* m_exportMarkers = nullptr;
    ulvo::gui::wx::TextEdit* m_filter = nullptr;
    ulvo::gui::wx::Button* m_export = nullptr;
};

} // namespace ryn
