#pragma once
// The edit field of a folder path: a text edit whose "..." button opens the folder chooser and
// onto which folders can be dropped. In multiple-folder mode the text holds several folders
// separated by ";" and chosen or dropped folders are appended. ";" may occur in Linux folder
// names; such a folder cannot be one of several. GUI thread only.
#include "ulvo_gui_wx_buttonedit.h"

#include <wx/dnd.h>

#include <functional>
#include <vector>

namespace ulvo::gui::wx
{

class DirBrowseEdit;

// Proposes a link for anything dragged over it and hands the dropped folders to the edit.
class DirBrowseEditDropTarget : public wxFileDropTarget
{
public:
    explicit DirBrowseEditDropTarget(DirBrowseEdit& edit);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult proposed) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult proposed) override;
    // Dropped files that are not folders are left out.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;

private:
    GuardedPtr<DirBrowseEdit> m_edit;
};

// Shows the folder chooser and answers the chosen folder, or empty on Cancel. Tests install
// one that answers for the user.
using DirSelectorRunner =
    std::function<String(const String& message, const String& start, long style, wxWindow* parent)>;

class ScopedDirSelectorRunner
{
public:
    explicit ScopedDirSelectorRunner(DirSelectorRunner runner);
    ~ScopedDirSelectorRunner();
    ScopedDirSelectorRunner(const ScopedDirSelectorRunner&) = delete;
    ScopedDirSelectorRunner& operator=(const ScopedDirSelectorRunner&) = delete;

private:
    DirSelectorRunner m_previous;
};

class DirBrowseEdit : public ButtonEdit
{
public:
    DirBrowseEdit(wxWindow* parent, const String& buttonLabel);

    void setMessage(const String& message) { m_message = message; }
    // Where the chooser starts while the field is empty.
    void setDefaultPath(const String& path) { m_defaultPath = path; }
    const String& defaultPath() const { return m_defaultPath; }
    void setDialogStyle(int style) { m_dialogStyle = style; }
    void setMultiple(bool multiple) { m_multiple = multiple; }
    bool multiple() const { return m_multiple; }

    void browse();
    // Appends in multiple-folder mode, else takes the first; finishes the edit either way.
    void addFolders(const std::vector<String>& paths);
    // The text split at ";", empty parts left out.
    std::vector<String> folders() const;
    String firstFolder() const;

private:
    String m_message;
    String m_defaultPath;
    int m_dialogStyle = 0;
    bool m_multiple = false;
};

} // namespace ulvo::gui::wx
