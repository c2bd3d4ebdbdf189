#pragma once
// The edit field of one file path: a text edit with a "..." button that opens the file dialog,
// a drop target for files from the desktop, an optional drop-down of earlier paths the owner
// supplies, and settings properties for its path and folder. GUI thread only.
#include "ulvo_gui_wx_buttonedit.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_signal.h"

#include <wx/dnd.h>

#include <memory>
#include <vector>

namespace ulvo
{
class SettingsProperty;
}

namespace ulvo::gui::wx
{

class MenuPopup;

// Proposes a link for anything dragged over it and reports the first dropped file.
class FileBrowseEditDropTarget : public wxFileDropTarget
{
public:
    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult proposed) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult proposed) override;
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;

    Signal<const String&> dropped;
};

class AbstractFileBrowseEdit : public ButtonEdit
{
public:
    AbstractFileBrowseEdit(wxWindow* parent, const String& buttonLabel);

    virtual String path() const;
    // Emits nothing.
    void setPath(const String& path);
    void clearPath();
    // Opens the file dialog; false on Cancel. OK finishes the edit as a typed path would.
    virtual bool browse();

    void setMessage(const String& message) { m_dialog.message = message; }
    void setDirectory(const String& directory) { m_dialog.directory = directory; }
    void setFilter(const String& pattern) { m_dialog.filter = pattern; }
    void setWildcard(const String& wildcard) { m_dialog.wildcard = wildcard; }
    void setDialogStyle(int style) { m_dialog.style = style; }
    const FileDialogSettings& dialogSettings() const { return m_dialog; }

    // The paths the history menu offers, as the owner keeps them; the first call adds the
    // history button between the edit and the browse button.
    void setHistory(const std::vector<String>& history);
    const std::vector<String>& history() const { return m_history; }
    Button* historyButton() const { return m_historyButton; }
    // The menu the history button opens: one item per path, or one inert "No file history".
    std::unique_ptr<MenuPopup> historyMenu();

    // Loading sets the path without announcing it.
    std::shared_ptr<SettingsProperty> fileNameSetting(const String& key);
    // Where the next dialog opens.
    std::shared_ptr<SettingsProperty> directorySetting(const String& key);

    // Changed by the user (typing, dropping, browsing, history) or cleared.
    Signal<const String&> pathChanged;

private:
    void onTextEdited();
    void onFileDropped(const String& name);
    void onHistoryClicked();

    FileDialogSettings m_dialog;
    Button* m_historyButton = nullptr;
    std::vector<String> m_history;
};

class FileBrowseEdit : public AbstractFileBrowseEdit
{
public:
    explicit FileBrowseEdit(wxWindow* parent);
};

} // namespace ulvo::gui::wx
