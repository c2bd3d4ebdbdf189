/*
 * Collects the template and, when the checkbox is ticked, the name, folder and logs folder of a
 * new project, and checks them before the dialog may finish. Text events tie the fields together:
 * typing a name rewrites the end of the folder through projectFolderForName(), and the folder
 * becomes the default path of an empty logs field. OK and activating a template both run accept(),
 * which reaches finish() only after its checks and questions have passed. The getters give empty
 * strings for what the user did not choose.
 */
#include "project_newprojectdialog.h"

#include "project_templatepicker.h"
#include "settings_usersettings.h"

#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dirbrowseedit.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{

ulvo::String withRynpExtension(const ulvo::String& name)
{
    // "Monza" becomes "Monza.rynp", while "Monza.rynp" passes unchanged and gets no second
    // extension.
    return ulvo::fs::hasExtension(name, L"rynp") ? name : name + L".rynp";
}

} // namespace

// Called for each edit of the name, so it must undo the previous step. With folder "C:/Projects",
// typing "A" joins to "C:/Projects/A"; typing "Al" then finds "A" at 12, 12 + 1 equals the length
// 13, and the tail is replaced to give "C:/Projects/Al".
ulvo::String projectFolderForName(const ulvo::String& folder, const ulvo::String& previousName,
                                  const ulvo::String& name)
{
    if (previousName.empty())
        return ulvo::fs::join(folder, name);
    // The last occurrence counts, so in "C:/Race/Race" only the final component is replaced and
    // the parent of the same name stays.
    const std::size_t at = folder.rfind(previousName);
    if (at == ulvo::String::npos)
        return ulvo::fs::join(folder, name);
    // The old name sits further up, as "A" does in "C:/A/logs", so the folder no longer follows
    // the name and is left alone.
    if (at + previousName.length() != folder.length())
        return folder;
    return ulvo::String(folder.substr(0, at)) + name;
}

// Tab order in wxWidgets follows creation order, and members are initialised in the order of their
// declaration, so reordering them in the class changes how the keyboard moves through the dialog.
NewProjectDialog::NewProjectDialog(wxWindow* parent)
    : ulvo::gui::wx::Dialog(parent, ulvo::translate(L"New Project"),
                            wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_templatePicker(new TemplatePicker(this)),
      m_useOwnFolder(new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Use own project folder"))),
      m_nameEdit(new ulvo::gui::wx::TextEdit(this, ulvo::String())),
      m_folderEdit(new ulvo::gui::wx::DirBrowseEdit(this, L"...")),
      m_logsEdit(new ulvo::gui::wx::DirBrowseEdit(this, L"..."))
{
    const int gap = FromDIP(6);
    auto* grid = new wxFlexGridSizer(2, gap, gap);
    grid->AddGrowableCol(1);
    const auto row = [&](const wchar_t* label, wxWindow* edit)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, ulvo::translate(label)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(edit, 1, wxEXPAND);
    };
    row(L"Project Name", m_nameEdit);
    row(L"Project Folder", m_folderEdit);
    row(L"Logs Folder", m_logsEdit);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    ulvo::gui::wx::Button* ok = ulvo::gui::wx::CreateOkButton(this);
    buttons->Add(ok, 0, wxRIGHT, gap);
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this));
    auto* rule = new ulvo::gui::wx::LabelDivider(this, ulvo::String());
    rule->SetMinSize(wxSize(-1, 3));
    rule->SetMaxSize(wxSize(-1, 3));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(L"Template")), 0, wxEXPAND | wxALL, gap);
    sizer->Add(m_templatePicker, 1, wxEXPAND | wxLEFT | wxRIGHT, gap);
    sizer->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(L"Project")), 0, wxEXPAND | wxALL, gap);
    sizer->Add(m_useOwnFolder, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);
    sizer->Add(grid, 0, wxEXPAND | wxALL, gap);
    sizer->Add(new wxStaticText(this, wxID_ANY, ulvo::translate(L"Logs folder can be a relative path.")), 0,
               wxLEFT | wxRIGHT, gap);
    sizer->Add(rule, 0, wxEXPAND | wxALL, gap);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(sizer);

    // The start values are set before the handlers are bound, so filling the fields does not run
    // nameChanged() or folderChanged().
    const ulvo::String lastFolder = UserSettings::instance().projectFolder();
    m_folderEdit->setValue(lastFolder);
    m_folderEdit->setDefaultPath(lastFolder);
    m_logsEdit->setValue(L"logs");

    // The handler does not skip the event, so the stock OK handling cannot end the dialog past the
    // checks in accept().
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { accept(); });
    m_useOwnFolder->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { enableEdits(); });
    m_nameEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { nameChanged(); });
    m_folderEdit->edit()->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { folderChanged(); });
    m_templatePicker->templateActivated.connect(this, [this](const ulvo::String&) { accept(); });
    enableEdits();
    SetSize(600, 500);
    Centre(wxBOTH);
}

ulvo::String NewProjectDialog::templatePath() const
{
    return m_templatePicker->hasSelection() ? m_templatePicker->selectedTemplatePath() : ulvo::String();
}

// The edits keep their text while disabled, so this getter and the two below test the checkbox
// instead of trusting an empty field.
ulvo::String NewProjectDialog::projectFolder() const
{
    return m_useOwnFolder->IsChecked() ? m_folderEdit->value() : ulvo::String();
}

ulvo::String NewProjectDialog::logsFolder() const
{
    return m_useOwnFolder->IsChecked() ? m_logsEdit->value() : ulvo::String();
}

ulvo::String NewProjectDialog::projectName() const
{
    return m_useOwnFolder->IsChecked() ? m_nameEdit->text() : ulvo::String();
}

void NewProjectDialog::enableEdits()
{
    const bool own = m_useOwnFolder->IsChecked();
    m_nameEdit->Enable(own);
    m_folderEdit->Enable(own);
    m_logsEdit->Enable(own);
}

void NewProjectDialog::nameChanged()
{
    const ulvo::String name = m_nameEdit->text();
    // m_previousName must still hold the name the folder was last built from; it is updated only
    // after this call.
    const ulvo::String folder = projectFolderForName(m_folderEdit->value(), m_previousName, name);
    if (folder != m_folderEdit->value())
        m_folderEdit->setValue(folder);
    m_previousName = name;
    folderChanged();
}

void NewProjectDialog::folderChanged()
{
    // The field starts as "logs", so this takes effect only once the user has cleared it.
    if (m_logsEdit->value().empty())
        m_logsEdit->setDefaultPath(m_folderEdit->value());
}

bool NewProjectDialog::confirmed(const ulvo::String& question)
{
    return ulvo::gui::wx::msgbox::AppMessageBox(question, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) ==
           wxID_YES;
}

void NewProjectDialog::accept()
{
    // Without an own folder the fields are disabled and their contents do not matter, so no check
    // applies.
    if (!m_useOwnFolder->IsChecked())
    {
        finish(acceptCode());
        return;
    }
    const ulvo::String folder = projectFolder();
    if (folder.empty())
    {
        ulvo::gui::wx::msgbox::AppErrorBox(ulvo::translate(L"You must specify a project folder."), this);
        return;
    }
    // The name becomes one file inside the folder; a separator would point into a folder nobody makes.
    if (projectName().Contains(L"/"))
    {
        ulvo::gui::wx::msgbox::AppErrorBox(ulvo::translate(L"The project name must not contain '/'."), this);
        return;
    }
    // A new folder passes without a question. An existing one needs a Yes, and No is the default
    // button, so a stray Enter returns to the dialog with the input intact.
    if (ulvo::fs::isDirectory(folder) &&
        !confirmed(ulvo::translate(
            L"The selected project folder already exists.\nAre you sure you want to use this folder?")))
        return;
    // An empty name is accepted and skips the overwrite question, since there is no file name to
    // test. Otherwise "Monza" in "C:/Projects" is looked up as "C:/Projects/Monza.rynp".
    if (!projectName().empty())
    {
        const ulvo::String file = ulvo::fs::join(folder, withRynpExtension(projectName()));
        if (ulvo::fs::exists(file) &&
            !confirmed(
                ulvo::translate(L"The a project with the name:\n\n'%1'\n\nalready exists in the selected "
                                L"project folder.\nOverwrite the project?")
                    .arg(ulvo::fs::fileName(file))))
            return;
    }
    finish(acceptCode());
}
