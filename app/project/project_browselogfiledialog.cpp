#include "project_browselogfiledialog.h"

#include "log_filedialogfilter.h"

#include "ulvo_fs_path.h"

#include <wx/filedlg.h>

namespace
{

long dialogStyle(BrowseLogFileDialog::Mode mode)
{
    switch (mode)
    {
    case BrowseLogFileDialog::Mode::OpenMany:
        return wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE;
    case BrowseLogFileDialog::Mode::Save:
        return wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    case BrowseLogFileDialog::Mode::Open:
        break;
    }
    return wxFD_OPEN | wxFD_FILE_MUST_EXIST;
}

} // namespace

BrowseLogFileDialog::BrowseLogFileDialog(wxWindow* parent, const ulvo::String& title, Mode mode)
    : m_dialog(std::make_unique<wxFileDialog>(parent, title, wxString(), wxString(),
                                              ryn::logFileDialogFilter(1), dialogStyle(mode),
                                              wxDefaultPosition, wxDefaultSize, L"filedlg"))
{
}

BrowseLogFileDialog::~BrowseLogFileDialog() = default;

void BrowseLogFileDialog::setPath(const ulvo::String& path)
{
    m_folder = ulvo::fs::parentPath(path);
    m_dialog->SetDirectory(m_folder);
    m_dialog->SetFilename(ulvo::fs::fileName(path));
}

ulvo::String BrowseLogFileDialog::currentFolder() const
{
    const ulvo::String chosen = m_dialog->GetDirectory();
    return chosen.empty() ? m_folder : chosen;
}

int BrowseLogFileDialog::ShowModal()
{
    return m_dialog->ShowModal() == wxID_OK ? kOk : kCancel;
}

ulvo::String BrowseLogFileDialog::resultPath() const
{
    return m_dialog->GetPath();
}

wxArrayString BrowseLogFileDialog::resultPaths() const
{
    wxArrayString paths;
    m_dialog->GetPaths(paths);
    return paths;
}
