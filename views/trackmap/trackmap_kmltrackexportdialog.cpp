/*
 * Exports the project's track as a KML file, with the main log's markers if the box is ticked. The
 * marker filter exists both as flags and as text; the typed text and the filter dialog each update
 * the flags and then rewrite the text from them. An export asks for a path, gathers the markers
 * that pass the filter, writes the file and closes the dialog only on success.
 */
#include "trackmap_kmltrackexportdialog.h"

#include "track_kmlexport.h"

#include "project_appproject.h"
#include "settings_usersettings.h"
#include "views_markerfilterdialog.h"

#include "ulvo_fs_shell.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

namespace ryn
{
namespace
{

// The code marker filters take for a log without a lap beacon of its own.
constexpr std::uint8_t kNoLapBeacon = 32;

bool chooseKmlFile(wxWindow* parent, ulvo::String& path)
{
    UserSettings& settings = UserSettings::instance();
    ulvo::gui::wx::FileDialogSettings dialog;
    dialog.message = ulvo::translate(L"Export KML");
    dialog.directory = settings.kmlFolder();
    dialog.wildcard = ulvo::translate(L"KML Files (*.kml)|*.kml");
    dialog.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    if (!dialog.show(parent))
        return false;
    // The folder is remembered once a path is chosen, before anything is written. Cancelling
    // returns earlier and leaves the settings alone.
    settings.setKmlFolder(dialog.directory);
    settings.save();
    path = dialog.path;
    return !path.empty();
}

} // namespace

// Returns a reference to one chooser shared by every dialog of this class, so assigning to it
// replaces the file prompt for all later exports.
KmlTrackExportDialog::SaveChooser& KmlTrackExportDialog::saveChooser()
{
    static SaveChooser chooser = &chooseKmlFile;
    return chooser;
}

KmlTrackExportDialog::KmlTrackExportDialog(wxWindow* parent, const wxString& title)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_exportMarkers = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Export markers"));
    m_exportMarkers->SetValue(true);
    m_filter = new ulvo::gui::wx::TextEdit(this, L"");
    m_filter->SetMinSize(wxSize(ulvo::gui::wx::ScaleForDpi(this, 300), ulvo::gui::wx::ScaleForDpi(this, 22)));
    auto* pick = new ulvo::gui::wx::Button(this, ulvo::String(L"..."));
    m_export = new ulvo::gui::wx::Button(this, ulvo::translate(L"Export..."));
    // Return exports, whatever control holds the keys.
    m_export->SetDefault();

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(L"Markers")), 0, wxEXPAND | wxALL,
                spacing);
    column->Add(m_exportMarkers, 0, wxALL, spacing);
    auto* filter = new wxBoxSizer(wxHORIZONTAL);
    filter->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Marker Filter")), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    filter->Add(m_filter, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    filter->Add(pick, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(filter, 0, wxEXPAND | wxALL, spacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(m_export);
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this), 0, wxLEFT, spacing);
    column->Add(buttons, 0, wxEXPAND | wxALL, spacing);
    SetSizerAndFit(column);
    Centre();

    // Connected after the controls are built and laid out. Typed text, the filter button and the
    // export button each lead to one method.
    m_filter->valueChanged.connect(this, [this](const ulvo::String& text) { setFilterText(text); });
    pick->clicked.connect(this, [this] { onFilterButton(); });
    m_export->clicked.connect(this, [this] { exportKml(); });
}

void KmlTrackExportDialog::setContext(AppProject* project)
{
    m_project = project;
}

void KmlTrackExportDialog::setFilterText(const ulvo::String& text)
{
    // Parsing the text and writing it back from the flags makes the field show the filter as it
    // was understood. ChangeValue raises no text event, so the rewrite does not call this method
    // again.
    m_flags = markerFilterFromText(text);
    m_filter->ChangeValue(markerFilterToText(m_flags));
}

void KmlTrackExportDialog::onFilterButton()
{
    // The picker starts from the current flags. Unless it ends with OK, both flags and text stay
    // as they are.
    MarkerFilterDialog dialog(this, m_flags);
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_flags = dialog.flags();
    m_filter->ChangeValue(markerFilterToText(m_flags));
}

void KmlTrackExportDialog::exportKml()
{
    // The project is looked up at each export and may be gone by then. Without a project or a
    // track, the method ends before asking for a file.
    AppProject* project = m_project.get();
    const TrackPtr track = project ? project->getTrack() : TrackPtr();
    if (!track)
        return;
    ulvo::String path;
    if (!saveChooser()(this, path))
        return;
    // The list stays empty when markers are switched off or there is no main log, and the track is
    // still written.
    std::vector<TrackKmlMarker> markers;
    LogFile* mainLog = project->getMainLogFile();
    if (m_exportMarkers->GetValue() && mainLog)
    {
        const std::int32_t beacon = mainLog->lapStartBeacon();
        // The range test comes before the narrowing cast. Beacon 7 stays 7, while -1 and 300 both
        // become 32; a bare cast would turn 300 into 44.
        const std::uint8_t lapBeacon = beacon < 0 || beacon > 255 ? kNoLapBeacon : std::uint8_t(beacon);
        const MarkerFilterFlags flags = m_flags;
        // The predicate says which markers to keep, so the filter's reject answer is negated. It
        // captures the flags and the beacon by value and does not depend on the dialog.
        markers = trackKmlMarkers(*track, *mainLog,
                                  [flags, lapBeacon](const Marker& marker)
                                  { return !markerFilterRejects(flags, marker, lapBeacon); });
    }
    const ulvo::String failure = writeTrackKmlFile(path, *track, markers);
    // An empty text means the file was written. After a failure the dialog stays open, so the user
    // can choose another path and try again.
    if (!failure.empty())
    {
        ulvo::gui::wx::msgbox::AppErrorBox(failure, this);
        return;
    }
    if (ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(L"Open file?"), wxYES_NO | wxICON_QUESTION,
                                             this) == wxID_YES)
        ulvo::fs::shellOpen(path);
    // Reached only after a successful write, whether or not the user wanted the file opened.
    accept();
}

} // namespace ryn
