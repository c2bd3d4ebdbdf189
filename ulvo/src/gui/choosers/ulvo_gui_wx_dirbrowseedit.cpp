/*
 * Keeps one folder, or several joined by semicolons, as the text of an edit field with a browse
 * button. Folders arrive from the dialog that browse() opens or from a drop, and each such change
 * of the text is followed by editingFinished. The dialog runs through one shared runner, which a
 * ScopedDirSelectorRunner replaces during its lifetime.
 */
#include "ulvo_gui_wx_dirbrowseedit.h"

#include "ulvo_fs_query.h"

#include <wx/arrstr.h>
#include <wx/dirdlg.h>

#include <utility>

namespace ulvo::gui::wx
{
namespace
{

String showDirSelector(const String& message, const String& start, long style, wxWindow* parent)
{
    return wxDirSelector(message, start, style, wxDefaultPosition, parent);
}

DirSelectorRunner& currentDirSelectorRunner()
{
    static DirSelectorRunner runner = &showDirSelector;
    return runner;
}

String joinFolders(const std::vector<String>& paths)
{
    String text;
    for (const String& path : paths)
    {
        if (!text.empty())
            text += L';';
        text += path;
    }
    return text;
}

} // namespace

DirBrowseEditDropTarget::DirBrowseEditDropTarget(DirBrowseEdit& edit) : m_edit(&edit) {}

wxDragResult DirBrowseEditDropTarget::OnEnter(wxCoord, wxCoord, wxDragResult)
{
    return wxDragLink;
}

wxDragResult DirBrowseEditDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult)
{
    return wxDragLink;
}

bool DirBrowseEditDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& names)
{
    std::vector<String> folders;
    for (const wxString& name : names)
    {
        if (fs::isDirectory(name))
            folders.emplace_back(name);
    }
    if (m_edit && !folders.empty())
        m_edit->addFolders(folders);
    return true;
}

// Holds the runner it displaced until the destructor puts it back, so nested scopes must end in
// the reverse order of their start.
ScopedDirSelectorRunner::ScopedDirSelectorRunner(DirSelectorRunner runner)
    : m_previous(std::exchange(currentDirSelectorRunner(), std::move(runner)))
{
}

ScopedDirSelectorRunner::~ScopedDirSelectorRunner()
{
    currentDirSelectorRunner() = std::move(m_previous);
}

DirBrowseEdit::DirBrowseEdit(wxWindow* parent, const String& buttonLabel)
    : ButtonEdit(parent, String(), buttonLabel)
{
    m_button->clicked.connect(this, [this] { browse(); });
    // GTK hands a drop to the deepest drop site, so the entry takes folders as well as the panel.
    SetDropTarget(new DirBrowseEditDropTarget(*this));
    // A window owns its drop target, so each of the two needs its own object.
    m_edit->SetDropTarget(new DirBrowseEditDropTarget(*this));
}

void DirBrowseEdit::browse()
{
    String start = value();
    if (start.empty())
        start = m_defaultPath;
    const String chosen = currentDirSelectorRunner()(m_message, start, m_dialogStyle, this);
    // An empty result, as after a cancel, leaves the text alone and raises no editingFinished.
    if (chosen.empty())
        return;
    if (m_multiple)
    {
        addFolders({chosen});
        return;
    }
    setValue(chosen);
    m_edit->editingFinished(value());
}

// Without m_multiple the first path replaces the text and the others are ignored.
void DirBrowseEdit::addFolders(const std::vector<String>& paths)
{
    String text;
    if (m_multiple)
    {
        text = value();
        text.Trim(true).Trim(false);
        // Separators at the end go first, so "/a;;" plus "/b" gives "/a;/b" with no empty entry
        // between.
        while (text.EndsWith(L";"))
            text.RemoveLast();
        if (!text.empty())
            text += L';';
        text += joinFolders(paths);
    }
    else if (!paths.empty())
        text = paths.front();
    setValue(text);
    m_edit->editingFinished(value());
}

std::vector<String> DirBrowseEdit::folders() const
{
    std::vector<String> result;
    // The null escape turns off wxSplit's default backslash escape, under which "C:\;D:\" would
    // not split at its semicolon.
    for (const wxString& part : wxSplit(value(), L';', L'\0'))
    {
        if (!part.empty())
            result.emplace_back(part);
    }
    return result;
}

String DirBrowseEdit::firstFolder() const
{
    const std::vector<String> all = folders();
    return all.empty() ? String() : all.front();
}

} // namespace ulvo::gui::wx
