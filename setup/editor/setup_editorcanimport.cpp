// The editor's CAN database imports into KVT setups: the DBC dialog runs beside the editor, the
// CTS dialog modally; while one is open its command brings it forward.
#include "setup_editor.h"

#include "import_cansetupimportdialog.h"
#include "setup_page.h"
#include "vmf_loggersetupkvt.h"

#include "settings_usersettings.h"

#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

namespace uw = ulvo::gui::wx;

bool bringForward(uw::Dialog* dialog)
{
    if (!dialog)
        return false;
    dialog->Show();
    dialog->Raise();
    dialog->RequestUserAttention();
    return true;
}

// The chosen file, or empty after a cancel; the folder the user ended in is kept.
ulvo::String askImportFile(wxWindow* parent, const char* title, const char* filter, const wchar_t* upperCase,
                           ulvo::String folder, void (UserSettings::*keepFolder)(const ulvo::String&))
{
    uw::FileDialogSettings dialog;
    dialog.message = ulvo::translate(title);
    dialog.directory = folder;
    // Linux file names keep their case: both spellings of the extension are offered.
    dialog.wildcard = ulvo::translate(filter) + upperCase;
    dialog.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (!dialog.show(parent))
        return {};
    (UserSettings::instance().*keepFolder)(dialog.directory);
    return dialog.path;
}

void showLoadProblem(wxWindow* parent, const char* problem, const ulvo::String& error)
{
    uw::msgbox::AppMessageBox(ulvo::translate(problem) + error, wxOK | wxICON_WARNING, parent);
}

} // namespace

void SetupEditor::importDBC()
{
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup || bringForward(m_dbcImport.get()))
        return;
    const ulvo::String path =
        askImportFile(this, "Open Signal Database (DBC)", "DBC Files *.dbc|*.dbc", L";*.DBC",
                      UserSettings::instance().dbcFolder(), &UserSettings::setDbcFolder);
    if (path.empty())
        return;
    auto* dialog = new DbcSetupImportDialog(this, *setup);
    dialog->setDestroyOnClose(true);
    m_dbcImport = dialog;
    ulvo::String error;
    if (!dialog->load(path, error))
    {
        dialog->Destroy();
        showLoadProblem(this, "There was a problem loading the DBC:\n\n", error);
        return;
    }
    // The connection ends with the editor.
    dialog->accepted.connect(this,
                             [this]
                             {
                                 setModified(true);
                                 refreshCurrentPage();
                             });
    dialog->Show();
}

void SetupEditor::importCTS()
{
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup || bringForward(m_ctsImport.get()))
        return;
    const ulvo::String path =
        askImportFile(this, "Open CAN Telemetry Setup (CTS)", "CTS Files *.cts|*.cts", L";*.CTS",
                      UserSettings::instance().ctsFolder(), &UserSettings::setCtsFolder);
    if (path.empty())
        return;
    auto* dialog = new CtsSetupImportDialog(this, *setup);
    m_ctsImport = dialog;
    ulvo::String error;
    const bool loaded = dialog->load(path, error);
    if (loaded && dialog->ShowModal() == dialog->acceptCode())
        setModified(true);
    dialog->Destroy();
    if (!loaded)
    {
        showLoadProblem(this, "There was a problem loading the CTS:\n\n", error);
        return;
    }
    refreshCurrentPage();
}

void SetupEditor::refreshCurrentPage()
{
    if (SetupPage* page = currentPage())
        page->updateFromSetup();
}

} // namespace ryn
