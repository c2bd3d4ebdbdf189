/*
 * Shows a project's two folders and writes them back on each text event, without waiting for OK.
 * The constructor fills the fields first and binds apply() afterwards; from then on apply() passes
 * both values to the project. The project is not owned: its aboutToBeDestroyed signal leads to
 * projectGone(), which clears the pointer and destroys the dialog, while the destructor
 * disconnects when the dialog goes first.
 */
#include "project_projectsetupdialog.h"

#include "project_appproject.h"

#include "settings_usersettings.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dirbrowseedit.h"
#include "ulvo_gui_wx_label.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

ProjectSetupDialog::ProjectSetupDialog(wxWindow* parent, AppProject* project)
    : ulvo::gui::wx::Dialog(parent, ulvo::translate(L"Project Setup"),
                            wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_project(project), m_folderEdit(new ulvo::gui::wx::DirBrowseEdit(this, L"...")),
      m_logsEdit(new ulvo::gui::wx::DirBrowseEdit(this, L"..."))
{
    if (m_project != nullptr)
        m_project->aboutToBeDestroyed.connect(this, [this] { projectGone(); });
    const int gap = FromDIP(6);
    auto* grid = new wxFlexGridSizer(2, gap, gap);
    grid->AddGrowableCol(1);
    const auto row = [&](const wchar_t* label, wxWindow* edit)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, ulvo::translate(label)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(edit, 1, wxEXPAND);
    };
    row(L"Project Folder", m_folderEdit);
    row(L"Logs Folder", m_logsEdit);
    auto* section = new wxBoxSizer(wxVERTICAL);
    section->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(L"Folders")), 0, wxEXPAND | wxBOTTOM,
                 gap);
    section->Add(grid, 0, wxEXPAND | wxBOTTOM, gap);
    section->Add(new wxStaticText(this, wxID_ANY, ulvo::translate(L"Logs folder can be a relative path.")), 0,
                 wxALIGN_LEFT);

    // There is no Cancel button because the edits are already in the project and closing would not
    // take them back.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(section, 0, wxEXPAND | wxALL, gap);
    sizer->AddStretchSpacer();
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(sizer);

    UserSettings& settings = UserSettings::instance();
    if (m_project != nullptr)
    {
        m_folderEdit->setValue(m_project->projectFolder());
        const ulvo::String logs = m_project->logsFolder();
        m_logsEdit->setDefaultPath(logs.empty() ? settings.logFolder() : logs);
        // The field gets logsFolderSetting(), not logsFolder(), because apply() hands the field's
        // text back to setLogsFolder().
        m_logsEdit->setValue(m_project->logsFolderSetting());
    }
    if (m_folderEdit->value().empty())
        m_folderEdit->setDefaultPath(settings.projectFolder());
    // Bound only after both fields are filled; otherwise filling the folder could run apply()
    // while the logs field is still empty and clear the project's setting.
    m_folderEdit->edit()->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { apply(); });
    m_logsEdit->edit()->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { apply(); });
    // The two rows, the hint and the button need more than a fixed small height.
    SetSize(600, std::max(100, GetBestSize().y));
    Centre(wxBOTH);
}

ProjectSetupDialog::~ProjectSetupDialog()
{
    if (m_project != nullptr)
        m_project->aboutToBeDestroyed.disconnectReceiver(this);
}

void ProjectSetupDialog::apply()
{
    if (m_project == nullptr)
        return;
    const ulvo::String folder = m_folderEdit->value();
    // Compared before the setter runs, as afterwards the difference would be gone. An edit of the
    // logs field alone gives false and leaves that field's default path as it is.
    const bool changed = folder != m_project->projectFolder();
    m_project->setProjectFolder(folder);
    m_project->setLogsFolder(m_logsEdit->value());
    if (m_logsEdit->value().empty() && changed)
        m_logsEdit->setDefaultPath(folder);
}

void ProjectSetupDialog::projectGone()
{
    // Cleared first: a top-level window is deleted later than Destroy() returns, and until then
    // neither apply() nor the destructor may touch the project.
    m_project = nullptr;
    Destroy();
}
