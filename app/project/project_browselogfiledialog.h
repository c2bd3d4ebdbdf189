#pragma once
// Choosing log files to open or a name to save one under, in the desktop's own file dialog.
#include "ulvo_string.h"

#include <wx/arrstr.h>

#include <memory>

class wxFileDialog;
class wxWindow;

class BrowseLogFileDialog
{
public:
    enum class Mode
    {
        Open,
        OpenMany,
        Save,
    };
    // The answers of ShowModal.
    static constexpr int kOk = 5100;
    static constexpr int kCancel = 5101;

    BrowseLogFileDialog(wxWindow* parent, const ulvo::String& title, Mode mode);
    ~BrowseLogFileDialog();

    // The folder and file name the dialog starts with.
    void setPath(const ulvo::String& path);
    ulvo::String currentFolder() const;
    int ShowModal();
    ulvo::String resultPath() const;
    wxArrayString resultPaths() const;

private:
    std::unique_ptr<wxFileDialog> m_dialog;
    ulvo::String m_folder;
};
