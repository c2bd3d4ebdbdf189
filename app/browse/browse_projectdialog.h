#pragma once
// The program's own dialog to choose a project to open, or a folder and name to save the project
// as, with the notes and the current work page's thumbnail of the selected project read in the
// background.
#include "browse_answers.h"
#include "browse_dialogsettings.h"
#include "browse_projectinforeader.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_shellpath.h"
#include "ulvo_string.h"

#include <wx/bitmap.h>

class FileBrowserPanel;
class FileBrowserToolBar;

namespace ulvo::gui::wx
{
class Button;
class ImageWidget;
class RichTextEdit;
class SplitterLayout;
} // namespace ulvo::gui::wx

class BrowseProjectDialog : public ulvo::gui::wx::Dialog
{
public:
    static constexpr int kOk = kBrowseOk;
    static constexpr int kCancel = kBrowseCancel;

    BrowseProjectDialog(wxWindow* parent, const ulvo::String& title, bool saveMode);
    ~BrowseProjectDialog() override;

    int ShowModal() override;

    ulvo::String currentFolder() const;
    // With ".rynp" added to a new name when saving.
    ulvo::String resultPath() const;
    // A folder, or a file whose folder is shown and whose name is typed.
    void setPath(const ulvo::String& path);
    void navigateTo(const ulvo::String& folder, bool offerCreate);
    void setNotes(const ulvo::String& text);
    ulvo::String notes() const;

    void accept() override;

    FileBrowserToolBar* toolBar() const { return m_toolBar; }
    FileBrowserPanel* browser() const { return m_browser; }
    ulvo::gui::wx::RichTextEdit* notesText() const { return m_notesText; }
    // Null when saving.
    ulvo::gui::wx::ImageWidget* thumbnail() const { return m_thumbnail; }
    const wxBitmap& blankThumbnail() const { return m_blankThumbnail; }
    ulvo::gui::wx::Button* osDialogButton() const { return m_osDialogButton; }
    ulvo::gui::wx::Button* okButton() const { return m_okButton; }
    ProjectInfoReaderThread* reader() const { return m_reader.get(); }

    // "BrowseProjectDialog_settings.xml" in the user's application folder.
    static ulvo::String settingsPath();

private:
    wxSizer* buildNotesArea();
    void buildButtons();
    void connectSignals();
    void preview(const ulvo::ShellPath& selected);
    void onInfo(const ProjectFileInfo& info);
    void showThumbnail(const wxBitmap& bitmap);
    BrowseDialogParts settingsParts();
    void loadSettings();
    void saveSettings();

    ulvo::gui::wx::SplitterLayout* m_notesLayout = nullptr;
    FileBrowserToolBar* m_toolBar = nullptr;
    FileBrowserPanel* m_browser = nullptr;
    ulvo::gui::wx::RichTextEdit* m_notesText = nullptr;
    ulvo::gui::wx::ImageWidget* m_thumbnail = nullptr;
    wxBitmap m_blankThumbnail;
    ulvo::gui::wx::Button* m_osDialogButton = nullptr;
    ulvo::gui::wx::Button* m_okButton = nullptr;
    ulvo::gui::wx::Button* m_cancelButton = nullptr;
    const bool m_saveMode;
    const ulvo::String m_filter;
    ulvo::GuardedPtr<ProjectInfoReaderThread> m_reader;
};
