/*
 * Imports the ticked frames and signals of a DBC file into a protocol item, using the grids and
 * buttons of the shared import dialog. load fills the dialog, and OK reaches importTicked through
 * the base class's accept.
 */
#include "import_kpsdbcdialog.h"

#include "can_kpsimport.h"
#include "import_dbcfile.h"
#include "import_nameconflictdialog.h"

#include "settings_usersettings.h"

#include "ulvo_exception.h"
#include "ulvo_gui_helpids.h"
#include "ulvo_gui_settingsproperties.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_stringarg.h"

#include <wx/button.h>

namespace ryn::kps
{

namespace
{

namespace uw = ulvo::gui::wx;

constexpr const char* kSettings = "ImportDbcDialog/geometry";

} // namespace

// A port count of 0 means that no port choice is built, so the empty port label is not shown.
ImportDbcDialog::ImportDbcDialog(wxWindow* parent, BL5_Item protocol)
    : CanDatabaseImportDialog(parent, 0, {"Import CAN", CanGridWording::Dbc, "", false}), m_protocol(protocol)
{
    ulvo::AssignHelpId("KPS/ImportDbcDialog/tree", &frameGrid());
    ulvo::AssignHelpId("KPS/ImportDbcDialog/ok", &okButton());
    ulvo::AssignHelpId("KPS/ImportDbcDialog/cancel", &cancelButton());
    ulvo::loadSettingsProperties(settings());
}

// Saves while the windows that the settings describe still exist.
ImportDbcDialog::~ImportDbcDialog()
{
    ulvo::saveSettingsProperties(settings());
    UserSettings::instance().save();
}

ulvo::SettingsProperties ImportDbcDialog::settings()
{
    ulvo::SettingsProperties list = layoutSettings(kSettings);
    list.insert(list.begin(), uw::GeometrySetting(kSettings, this));
    return list;
}

// Lets the reader's exception pass to the caller, with the dialog's content unchanged.
void ImportDbcDialog::load(const ulvo::String& path)
{
    showDatabase(readDbcFile(path));
}

// The answer decides whether the dialog closes. An aborted operation returns false without a
// message, as the user needs no notice of it; another failure is shown first.
bool ImportDbcDialog::importTicked(const sdb::Database& database)
{
    try
    {
        CanDatabaseKpsImport import(m_protocol, database, A2LImport::nameConflictDialog(this));
        const CanKpsImportResult result = import.apply();
        // Entries that found no room bring a warning, yet the result is still true: the import has
        // been applied and the dialog closes.
        if (result.refused > 0)
            uw::msgbox::AppMessageBox(
                ulvo::translate("%0 of the frames and signals were left out: the setup has no room for them.")
                    .arg(result.refused),
                wxOK | wxICON_WARNING, this);
        return true;
    }
    catch (const ulvo::OperationAbortedException&)
    {
        return false;
    }
    catch (const ulvo::Exception& failure)
    {
        uw::msgbox::AppMessageBox(failure.message(), wxOK | wxICON_WARNING, this);
        return false;
    }
}

} // namespace ryn::kps
