#pragma once
// How a new project starts: from which template, and optionally in a folder of its own with a
// name and a logs folder. The dialog validates and hands the choice back; it creates nothing.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_string.h"

#include <vector>

class TemplatePicker;

namespace ulvo::gui::wx
{
class CheckBox;
class DirBrowseEdit;
class TextEdit;
} // namespace ulvo::gui::wx

// The folder after the name changed from `previousName` to `name`: the name follows as the
// folder's last component for as long as the folder ends with it.
ulvo::String projectFolderForName(const ulvo::String& folder, const ulvo::String& previousName,
                                  const ulvo::String& name);

class NewProjectDialog : public ulvo::gui::wx::Dialog
{
public:
    explicit NewProjectDialog(wxWindow* parent);

    ulvo::String templatePath() const;
    ulvo::String projectFolder() const;
    ulvo::String logsFolder() const;
    ulvo::String projectName() const;
    void accept() override;

    TemplatePicker* templatePicker() const { return m_templatePicker; }
    ulvo::gui::wx::CheckBox* useOwnFolder() const { return m_useOwnFolder; }
    ulvo::gui::wx::TextEdit* nameEdit() const { return m_nameEdit; }
    ulvo::gui::wx::DirBrowseEdit* folderEdit() const { return m_folderEdit; }
    ulvo::gui::wx::DirBrowseEdit* logsEdit() const { return m_logsEdit; }

private:
    void enableEdits();
    void nameChanged();
    void folderChanged();
    bool confirmed(const ulvo::String& question);

    TemplatePicker* m_templatePicker;
    ulvo::gui::wx::CheckBox* m_useOwnFolder;
    ulvo::gui::wx::TextEdit* m_nameEdit;
    ulvo::gui::wx::DirBrowseEdit* m_folderEdit;
    ulvo::gui::wx::DirBrowseEdit* m_logsEdit;
    ulvo::String m_previousName;
};
