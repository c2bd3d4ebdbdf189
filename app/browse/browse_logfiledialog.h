#pragma once
// The program's own file dialog for logs: open one or several logs while seeing the notes stored
// in the file under the selection, or choose a folder and name to save a log (or another file
// that carries notes) with the notes typed beside it. A button hands over to the desktop's dialog.
#include "browse_answers.h"
#include "browse_dialogsettings.h"
#include "browse_taborder.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_shellpath.h"
#include "ulvo_string.h"

#include <wx/arrstr.h>

#include <vector>

class FileBrowserPanel;
class FileBrowserToolBar;
class NotesMetaGrid;

namespace ulvo::gui::wx
{
class Button;
class Panel;
class RichTextEdit;
class Splitter;
} // namespace ulvo::gui::wx

class BrowseLogFileDialog : public ulvo::gui::wx::Dialog
{
public:
    enum class Mode
    {
        // One log.
        Open,
        // Several logs at once.
        OpenMany,
        Save,
    };
    static constexpr int kOk = kBrowseOk;
    static constexpr int kCancel = kBrowseCancel;

    BrowseLogFileDialog(wxWindow* parent, const ulvo::String& title, Mode mode);
    ~BrowseLogFileDialog() override;

    int ShowModal() override;

    // "description|pattern|..." for the tool bar's filter choice; the first is applied.
    void setFilter(const ulvo::String& wildcard);
    // Saving adds it to a name without it; a leading "." is added when missing.
    void setExtension(const ulvo::String& text);
    ulvo::String extension() const { return m_extension; }
    // A folder, or a file whose folder is shown and whose name is typed; a missing folder is
    // offered for creation.
    void setPath(const ulvo::String& path);
    void navigateTo(const ulvo::String& folder, bool offerCreate);
    ulvo::String currentFolder() const;
    void selectedPaths(std::vector<ulvo::ShellPath>& out) const;
    wxArrayString resultPaths() const;
    ulvo::String resultPath() const;

    void setNotes(const ulvo::String& text);
    ulvo::String notes() const;
    void setNotesMeta(const ulvo::String& xml);
    ulvo::String notesMeta() const;
    void hideNotes();
    void showAutofillButton();
    void autoFillNotesMeta();
    void rememberAutofill();

    // What accepting does with the OK button, Enter in the name or an activated file.
    void accept() override;

    FileBrowserToolBar* toolBar() const { return m_toolBar; }
    FileBrowserPanel* browser() const { return m_browser; }
    ulvo::gui::wx::Splitter* leftSplitter() const { return m_leftSplitter; }
    ulvo::gui::wx::Splitter* rightSplitter() const { return m_rightSplitter; }
    ulvo::gui::wx::RichTextEdit* notesText() const { return m_notesText; }
    NotesMetaGrid* notesMetaGrid() const { return m_notesMetaGrid; }
    ulvo::gui::wx::Button* osDialogButton() const { return m_osDialogButton; }
    ulvo::gui::wx::Button* autofillButton() const { return m_autofillButton; }
    ulvo::gui::wx::Button* okButton() const { return m_okButton; }
    ulvo::gui::wx::Button* cancelButton() const { return m_cancelButton; }
    const DialogTabOrder& tabOrder() const { return m_tabOrder; }
    bool isSaveMode() const { return m_saveMode; }

    // "BrowseLogFileDialog_settings.xml" in the user's application folder.
    static ulvo::String settingsPath();

private:
    void buildNotes();
    void buildButtons();
    void connectSignals();
    void arrangeNotes();
    void previewNotes(const ulvo::ShellPath& selected);
    void gotoRootFolder();
    void setAsRootFolder();
    void runAutofillSettings();
    BrowseDialogParts settingsParts();
    void loadSettings();
    void saveSettings();
    void acceptSelection();

    FileBrowserToolBar* m_toolBar = nullptr;
    FileBrowserPanel* m_browser = nullptr;
    ulvo::gui::wx::Splitter* m_rightSplitter = nullptr;
    ulvo::gui::wx::Splitter* m_leftSplitter = nullptr;
    ulvo::gui::wx::Panel* m_notesPanel = nullptr;
    ulvo::gui::wx::RichTextEdit* m_notesText = nullptr;
    NotesMetaGrid* m_notesMetaGrid = nullptr;
    ulvo::gui::wx::Button* m_osDialogButton = nullptr;
    ulvo::gui::wx::Button* m_autofillButton = nullptr;
    ulvo::gui::wx::Button* m_okButton = nullptr;
    ulvo::gui::wx::Button* m_cancelButton = nullptr;
    const bool m_saveMode;
    bool m_notesHidden = false;
    ulvo::String m_filter;
    ulvo::String m_extension;
    DialogTabOrder m_tabOrder;
};
