/*
 * Runs the import from start to end: the user picks a file, it is read into a fresh data object,
 * and the import dialog shows what was found. The track is written to only after OK, so cancelling
 * or a read failure leaves it alone.
 */
#include "trackmap_gpstrackimport.h"

#include "trackmap_importgpstrackdialog.h"

#include "track_gpsfileimport.h"
#include "track_gpsimport.h"

#include "log_track.h"
#include "settings_usersettings.h"

#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_stringarg.h"

#include <wx/utils.h>
#include <wx/weakref.h>

namespace ryn
{
namespace
{

constexpr const wchar_t* kGpsFilter = L"GPS Formats (*.gpx,*.kml,*.kmz)|*.gpx;*.kml;*.kmz|GPX Files "
                                      L"(*.gpx)|*.gpx|KML Files (*.kml,*.kmz)|*.kml;*.kmz";

bool chooseGpsFile(wxWindow* parent, ulvo::String& path)
{
    UserSettings& settings = UserSettings::instance();
    ulvo::gui::wx::FileDialogSettings dialog;
    dialog.message = ulvo::translate(L"Import GPS Data");
    dialog.directory = settings.trackImportFolder();
    dialog.wildcard = ulvo::translate(kGpsFilter);
    dialog.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (!dialog.show(parent))
        return false;
    // The folder is remembered as soon as a file is picked, even if reading it fails later. A
    // cancelled chooser changes no setting.
    settings.setTrackImportFolder(dialog.directory);
    settings.save();
    path = dialog.path;
    return !path.empty();
}

} // namespace

bool importGpsTrack(wxWindow* parent, Track& track)
{
    ulvo::String path;
    if (!chooseGpsFile(parent, path) || gpsFileKind(path) == GpsFileKind::None)
        return false;
    const GPSImportDataPtr data(new GPSImportData);
    ulvo::String failure;
    {
        // The inner block ends the busy cursor before an error box or the dialog appears.
        wxBusyCursor busy;
        failure = readGpsTrackFile(path, *data);
    }
    if (!failure.empty())
    {
        ulvo::gui::wx::msgbox::AppErrorBox(failure, parent);
        return false;
    }
    // The weak reference turns null if the dialog is destroyed while its modal loop runs, for
    // example along with its parent. That is why it is tested again before the choices are read
    // and before Destroy.
    wxWeakRef<ImportGPSTrackDialog> dialog =
        new ImportGPSTrackDialog(parent, ulvo::translate(L"Import GPS Track - ") + ulvo::fs::fileName(path));
    dialog->setImportData(data);
    const bool taken = dialog->ShowModal() == wxID_OK && dialog;
    if (taken)
    {
        dialog->applyToTrack(track);
        track.name = importedTrackName(*data, dialog->chosenRows(), path);
    }
    if (dialog)
        dialog->Destroy();
    return taken;
}

} // namespace ryn
