#pragma once
// "Configure Action Schemes": saves the keyboard dialog's rows as a scheme, and renames, deletes,
// imports and exports the scheme files. Its file operations take effect at once.
#include "shortcuts_actiongroupmodel.h"
#include "shortcuts_actionscheme.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_filedialog.h"

namespace ulvo::gui::wx
{
class Button;
class ModelGridAuto;
} // namespace ulvo::gui::wx

class ActionSchemesConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    // Works on a copy of the list; the model is the keyboard dialog's.
    ActionSchemesConfigDialog(wxWindow* parent, const ActionSchemeList& schemes, ActionGroupModel& model);
    ~ActionSchemesConfigDialog() override;

    void onSaveNew();
    void onSave();
    void onRename();
    void onDelete();
    void onImport();
    void onExport();
    void updateButtons();

    ActionSchemeList& schemes() { return m_schemes; }
    ulvo::gui::wx::ModelGridAuto* grid() const { return m_grid; }

private:
    // The row of the grid selection's first index; -1 for none.
    int selectedRow() const;
    void selectRow(int row);
    // The starting folder of the file dialogs.
    ulvo::String lastSettingsFolder() const;
    // The file dialog's settings, starting there.
    ulvo::gui::wx::FileDialogSettings fileChoice(const ulvo::String& title, int style) const;
    void rememberFolder(const ulvo::String& folder);
    // A refused name is reported; true when it may become a file name.
    bool acceptName(const ulvo::String& name);
    // False, after reporting it, when the file could not be written.
    bool writeScheme(const ulvo::String& path, const ulvo::String& name);
    void importFile(const ulvo::String& path);

    ActionGroupModel& m_model;
    ActionSchemeList m_schemes;
    ulvo::gui::wx::ModelGridAuto* m_grid = nullptr;
    ulvo::gui::wx::Button* m_saveNew = nullptr;
    ulvo::gui::wx::Button* m_save = nullptr;
    ulvo::gui::wx::Button* m_rename = nullptr;
    ulvo::gui::wx::Button* m_delete = nullptr;
    ulvo::gui::wx::Button* m_import = nullptr;
    ulvo::gui::wx::Button* m_export = nullptr;
};
