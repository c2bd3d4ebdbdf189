#pragma once
// Edits the project's folder and logs folder while the user keeps working: every edit goes to
// the project at once, and the dialog goes away with its project.
#include "ulvo_gui_wx_dialog.h"

class AppProject;

namespace ulvo::gui::wx
{
class DirBrowseEdit;
}

class ProjectSetupDialog : public ulvo::gui::wx::Dialog
{
public:
    ProjectSetupDialog(wxWindow* parent, AppProject* project);
    ~ProjectSetupDialog() override;

    ulvo::gui::wx::DirBrowseEdit* folderEdit() const { return m_folderEdit; }
    ulvo::gui::wx::DirBrowseEdit* logsEdit() const { return m_logsEdit; }
    AppProject* project() const { return m_project; }

private:
    void apply();
    void projectGone();

    AppProject* m_project;
    ulvo::gui::wx::DirBrowseEdit* m_folderEdit;
    ulvo::gui::wx::DirBrowseEdit* m_logsEdit;
};
