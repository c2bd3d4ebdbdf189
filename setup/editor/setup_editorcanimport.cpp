// The editor's CAN database imports into KVT setups: the DBC dialog runs beside the editor, the
// CTS dialog modally; while one is open its command brings it forward.
#include "setup_editor.h"

#include "import_cansetupimportdialog.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

namespace uw = ulvo::gui::wx;

// The problem text is the key for translation and must reach this function untranslated; the
// loader's error is appended as it came.
void showLoadProblem(wxWindow* parent, const char* problem, const ulvo::String& error)
{
    uw::msgbox::AppMessageBox(ulvo::translate(problem) + error, wxOK | wxICON_WARNING, parent);
}

} // namespace

void SetupEditor::importDBC()
{
    LoggerSetupKvt* setup = kvtSetup();
    // raiseImportDialog returns true when a dialog was already open and has been brought forward,
    // which ends the command before a file is asked for.
    if (!setup || raiseImportDialog(ImportKind::DBC))
        return;
    const ulvo::String path = askImportFile(ImportKind::DBC);
    if (path.empty())
        return;
    auto* dialog = new DbcSetupImportDialog(this, *setup);
    ulvo::String error;
    if (!dialog->load(path, error))
    {
        // The dialog has not been passed to keepImportDialog yet, so nothing else refers to it,
        // and the next command starts afresh.
        dialog->Destroy();
        showLoadProblem(this, "There was a problem loading the DBC:\n\n", error);
        return;
    }
    keepImportDialog(ImportKind::DBC, dialog);
    // The connection ends with the editor.
    dialog->accepted.connect(this,
                             [this]
                             {
                                 // Runs when the user accepts, long after this method has
                                 // returned.
                                 setModified(true);
                                 refreshCurrentPage();
                             });
    dialog->Show();
}

void SetupEditor::importCTS()
{
    LoggerSetupKvt* setup = kvtSetup();
    if (!setup || raiseImportDialog(ImportKind::CTS))
        return;
    const ulvo::String path = askImportFile(ImportKind::CTS);
    if (path.empty())
        return;
    auto* dialog = new CtsSetupImportDialog(this, *setup);
    ulvo::String error;
    const bool loaded = dialog->load(path, error);
    // A failed load skips ShowModal, so an unfilled dialog is never shown.
    if (loaded && dialog->ShowModal() == dialog->acceptCode())
        setModified(true);
    // Reached with or without a successful load, and only after acceptCode() has been read from
    // the dialog.
    dialog->Destroy();
    if (!loaded)
    {
        showLoadProblem(this, "There was a problem loading the CTS:\n\n", error);
        return;
    }
    // Also runs after a cancelled dialog; only setModified depends on the answer.
    refreshCurrentPage();
}

} // namespace ryn
