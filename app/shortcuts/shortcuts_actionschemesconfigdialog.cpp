/*
 * Runs the scheme manager on two pieces of state: its own list of rows, shown in the grid, and the
 * keyboard dialog's model, which it writes out when saving. Each handler takes the selected row or
 * asks for a name, checks it, does the file operation and then brings the list or the model's
 * current scheme name into line. Names typed by the user or read from an imported file pass the
 * same check before they become a path in the scheme folder. Import reads the chosen file into a
 * temporary model, so the rows being edited stay as they are.
 */
#include "shortcuts_actionschemesconfigdialog.h"

#include "settings_usersettings.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/textdlg.h>

namespace
{

using ulvo::translate;
namespace uw = ulvo::gui::wx;

// No is the default button, so pressing Enter without reading overwrites or deletes nothing.
// Callers go on only when the result is wxID_YES.
int ask(const ulvo::String& question, long icon, wxWindow* parent = nullptr)
{
    return uw::msgbox::AppMessageBox(question, wxYES_NO | wxNO_DEFAULT | icon, parent);
}

void tell(const ulvo::String& text, long icon)
{
    uw::msgbox::AppMessageBox(text, wxOK | icon);
}

// Does no checking of its own: callers pass only names that isUsableActionSchemeName has accepted.
// "Race" gives "Race.uas" in the scheme folder.
ulvo::String schemePath(const ulvo::String& name)
{
    return ulvo::fs::join(actionSchemesFolder(), name + L".uas");
}

} // namespace

ActionSchemesConfigDialog::ActionSchemesConfigDialog(wxWindow* parent, const ActionSchemeList& schemes,
                                                     ActionGroupModel& model)
    : Dialog(parent, translate(L"Configure Action Schemes"),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_model(model)
{
    m_schemes.assign(schemes.elements());
    m_grid = new uw::ModelGridAuto(this);
    m_grid->setSelectionUnit(1);
    m_grid->setModel(&m_schemes);
    m_saveNew = new uw::Button(this, translate(L"Save New..."));
    m_save = new uw::Button(this, translate(L"Save"));
    m_rename = new uw::Button(this, translate(L"Rename"));
    m_delete = new uw::Button(this, translate(L"Delete"));
    m_import = new uw::Button(this, translate(L"Import..."));
    m_export = new uw::Button(this, translate(L"Export..."));

    const int spacing = uw::StandardSpacing();
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (uw::Button* button : {m_saveNew, m_save, m_rename, m_delete, m_import, m_export})
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, spacing);
    buttons->AddStretchSpacer(1);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_grid, 1, wxEXPAND);
    top->AddSpacer(spacing);
    top->Add(buttons, 0, wxEXPAND);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer(1);
    bottom->Add(uw::CreateOkButton(this));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 1, wxEXPAND | wxALL, spacing);
    column->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(column);
    SetSize(uw::ScaleSizeForDpi(this, wxSize(300, 300)));
    Centre(wxBOTH);

    m_saveNew->clicked.connect(this, [this] { onSaveNew(); });
    m_save->clicked.connect(this, [this] { onSave(); });
    m_rename->clicked.connect(this, [this] { onRename(); });
    m_delete->clicked.connect(this, [this] { onDelete(); });
    m_import->clicked.connect(this, [this] { onImport(); });
    m_export->clicked.connect(this, [this] { onExport(); });
    m_grid->selectionChanged.connect(this, [this](ulvo::ModelSelection&) { updateButtons(); });
    // Nothing has reported a selection yet, so the buttons are brought into step once by hand.
    updateButtons();
}

// The grid is a child window and is destroyed by the base class, after m_schemes has gone.
// Detaching the model first keeps the grid from holding a pointer to a dead list.
ActionSchemesConfigDialog::~ActionSchemesConfigDialog()
{
    m_grid->setModel(nullptr);
}

// The range check covers a selection that names a row the list does not hold; callers then see -1,
// just as for no selection, and do nothing.
int ActionSchemesConfigDialog::selectedRow() const
{
    const ulvo::ModelSelection& selection = m_grid->selection();
    if (selection.isEmpty())
        return -1;
    const int row = selection.first().row();
    return row >= 0 && row < m_schemes.count() ? row : -1;
}

void ActionSchemesConfigDialog::selectRow(int row)
{
    m_grid->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(row, 0)));
}

// Save New and Import need no row and are left out, so they stay enabled with an empty list.
void ActionSchemesConfigDialog::updateButtons()
{
    const bool selected = !m_grid->selection().isEmpty();
    for (uw::Button* button : {m_save, m_rename, m_delete, m_export})
        button->Enable(selected);
}

bool ActionSchemesConfigDialog::acceptName(const ulvo::String& name)
{
    if (isUsableActionSchemeName(name))
        return true;
    tell(translate(L"Invalid scheme name."), wxICON_WARNING);
    return false;
}

bool ActionSchemesConfigDialog::writeScheme(const ulvo::String& path, const ulvo::String& name)
{
    try
    {
        return m_model.saveScheme(path, name);
    }
    catch (const ulvo::Exception& error)
    {
        tell(ulvo::String(translate(L"Failed to save the scheme: %1")).arg(error.message()).toString(),
             wxICON_WARNING);
        return false;
    }
}

void ActionSchemesConfigDialog::onSaveNew()
{
    const ulvo::String name = wxGetTextFromUser(translate(L"Please provide a name for the new scheme"),
                                                translate(L"New Scheme"), ulvo::String(), this);
    // Cancelling the prompt also gives an empty text, so it ends quietly here, while a refused
    // name gets a message from acceptName.
    if (name.empty() || !acceptName(name))
        return;
    const ulvo::String path = schemePath(name);
    if (!writeScheme(path, name))
        return;
    m_schemes.append(ActionScheme{name, path});
    selectRow(m_schemes.count() - 1);
}

void ActionSchemesConfigDialog::onSave()
{
    const int row = selectedRow();
    if (row < 0 || ask(translate(L"Overwrite selected scheme?"), wxICON_QUESTION) != wxID_YES)
        return;
    const ActionScheme scheme = m_schemes.element(row);
    // The model takes the scheme's name only after the file was written; after a failed save it
    // keeps the name it had.
    if (writeScheme(scheme.path, scheme.name))
        m_model.schemeName = scheme.name;
}

void ActionSchemesConfigDialog::onRename()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const ulvo::String old = m_schemes.element(row).name;
    const ulvo::String answer = wxGetTextFromUser(translate(L"Please provide a new name for the scheme"),
                                                  translate(L"New Scheme"), old, this);
    if (answer.empty() || answer == old || !acceptName(answer))
        return;
    const ulvo::String path = schemePath(answer);
    // A change of letter case alone names the same file to a case-blind file system: no question.
    if (ulvo::fs::exists(path) && answer.CmpNoCase(old) != 0 &&
        ask(ulvo::String(translate(L"A scheme called \"%1\" already exists.  Overwrite?"))
                .arg(answer)
                .toString(),
            wxICON_WARNING, this) != wxID_YES)
        return;
    ulvo::fs::moveFile(m_schemes.element(row).path, path);
    // When the renamed scheme is the model's current one, the model's name must follow, or it
    // would go on naming a scheme that is no longer listed.
    if (m_model.schemeName == old)
        m_model.schemeName = answer;
    ActionScheme& scheme = m_schemes.element(row);
    scheme.name = answer;
    scheme.path = path;
    // The row was changed in place through a reference, so the list has to be told before the grid
    // can show the new name.
    m_schemes.notifyAllChanged();
}

void ActionSchemesConfigDialog::onDelete()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    if (ask(translate(L"This will permanently delete the selected scheme.  Continue?"), wxICON_QUESTION) ==
        wxID_YES)
    {
        // The row goes only once its file is gone; after a failed delete the scheme stays listed
        // and can be tried again.
        if (ulvo::fs::deleteFile(m_schemes.element(row).path))
            m_schemes.removeRow(row);
        else
            tell(translate(L"Failed to delete the scheme"), wxICON_WARNING);
    }
    updateButtons();
}

// The remembered folder is used only while it still exists; an empty setting or a folder removed
// since gives the "export" user folder instead.
ulvo::String ActionSchemesConfigDialog::lastSettingsFolder() const
{
    const ulvo::String& last = UserSettings::instance().folders[SettingsFolderSlot];
    if (!last.empty() && ulvo::fs::isDirectory(last))
        return last;
    return ulvo::fs::userFolderPath(L"export", true);
}

uw::FileDialogSettings ActionSchemesConfigDialog::fileChoice(const ulvo::String& title, int style) const
{
    uw::FileDialogSettings chooser;
    chooser.message = title;
    chooser.directory = lastSettingsFolder();
    chooser.wildcard = translate(L"Action Schemes (*.uas)|*.uas");
    chooser.style = style;
    return chooser;
}

// Import and export share this one slot, so each starts where the other last went. Both callers
// catch an ulvo::Exception from here: import stops with its failure message, export reports it and
// still copies.
void ActionSchemesConfigDialog::rememberFolder(const ulvo::String& folder)
{
    UserSettings& settings = UserSettings::instance();
    settings.folders[SettingsFolderSlot] = folder;
    settings.saveAll();
}

void ActionSchemesConfigDialog::onImport()
{
    uw::FileDialogSettings chooser =
        fileChoice(translate(L"Import Action Scheme"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (!chooser.show(this))
        return;
    try
    {
        rememberFolder(chooser.directory);
        importFile(chooser.path);
    }
    catch (const ulvo::Exception& error)
    {
        tell(ulvo::String(translate(L"Failed to import scheme: %1")).arg(error.message()).toString(),
             wxICON_WARNING);
    }
}

// Loading into a temporary model proves that the file can be read and yields the name stored
// inside, which decides the target: a file "a.uas" holding the name "Race" is installed as
// "Race.uas". The file itself is then copied, not written anew from the model. Archive errors pass
// to onImport, which reports them.
void ActionSchemesConfigDialog::importFile(const ulvo::String& path)
{
    ActionGroupModel imported(m_model.actionTable());
    if (!imported.loadScheme(path))
    {
        tell(translate(L"Failed to open the file"), wxICON_WARNING);
        return;
    }
    // The name inside the file becomes a file name in the scheme folder: it may not reach out of it.
    if (!isUsableActionSchemeName(imported.schemeName))
    {
        tell(translate(L"Failed to import the file"), wxICON_WARNING);
        return;
    }
    const ulvo::String target = schemePath(imported.schemeName);
    if (ulvo::fs::exists(target) &&
        ask(translate(L"A scheme with the same name is already installed.  Overwite?"), wxICON_WARNING) !=
            wxID_YES)
        return;
    if (ulvo::fs::copyFile(path, target, true))
        tell(translate(L"Scheme has been imported."), wxICON_INFORMATION);
    else
        tell(translate(L"Failed to import the file"), wxICON_WARNING);
}

void ActionSchemesConfigDialog::onExport()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The file dialog itself asks before an existing file is chosen, which is why the copy below
    // may overwrite without a second question.
    uw::FileDialogSettings chooser =
        fileChoice(translate(L"Export Action Scheme"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!chooser.show(this))
        return;
    try
    {
        rememberFolder(chooser.directory);
    }
    catch (const ulvo::Exception& error)
    {
        // The copy does not depend on the remembered folder.
        tell(error.message(), wxICON_WARNING);
    }
    ulvo::fs::copyFile(m_schemes.element(row).path, chooser.path, true);
}
