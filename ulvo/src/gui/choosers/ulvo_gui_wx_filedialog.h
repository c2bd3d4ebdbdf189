#pragma once
// Every file chooser of the program: the toolkit's file dialog, modal to all of the program's
// top-level windows, and the record of what a chooser asks for and what the user chose last, so
// that the next opening starts where the user left off. GUI thread only.
#include "ulvo_string.h"

#include <wx/filedlg.h>

#include <functional>
#include <vector>

namespace ulvo::gui::wx
{

class FileDialog : public wxFileDialog
{
public:
    // The wildcard is the program's: description and pattern pairs joined by "|". GTK takes the
    // default file without its folder, which stands in for a missing directory.
    FileDialog(wxWindow* parent, const String& message, const String& directory, const String& file,
               const String& wildcard, long style);
    // GTK's chooser answers a changed name a moment later, and only freeing the chooser stops that;
    // work GTK still has in hand can keep the chooser of a destroyed dialog alive past that moment,
    // and the answer then reads widgets already gone. A chooser with an answer due is taken out of
    // the dialog first, and destroyed once it answered.
    ~FileDialog() override;

    // Every other top-level window but the parent's is disabled while the dialog runs. A saved
    // name without an extension the selected filter accepts gets the filter's own; when the
    // saved file exists and GTK did not ask about it, the user is asked, and No opens the dialog
    // again on that name.
    int ShowModal() override;
    wxString GetPath() const override;

private:
    bool completeSavedName();

    // The saved name as completed; empty while the dialog's own stands.
    String m_completedPath;
    // The file GTK asked about replacing in this run; empty when it asked about none.
    String m_confirmedPath;
};

// The wildcard as GTK needs it: "*.*" would hide files without a dot, so it becomes "*"; and GTK
// compares patterns by case, so the letters of open-dialog patterns match either case.
String nativeFileWildcard(const String& wildcard, long style);

// The path with the extension of the first of the patterns ("*.kvt;*.rk3") that names one, when its
// file name matches none of them, ignoring case; else the path unchanged.
String withFilterExtension(const String& path, const String& patterns);

// The index of the filter whose whole pattern is `pattern`; 0 when none is.
int filterIndexOf(const String& wildcard, const String& pattern);
// The pattern of filter `index`; empty when the wildcard has no such filter.
String filterPatternAt(const String& wildcard, int index);

// What a run of the dialog gave.
struct FileDialogChoice
{
    int result = wxID_CANCEL;
    String path;
    std::vector<String> paths;
    String directory;
    int filterIndex = 0;
};

// Runs a prepared dialog. The default shows it modally and reads the user's choice; tests
// install one that answers for the user.
using FileDialogRunner = std::function<FileDialogChoice(FileDialog&)>;
FileDialogChoice runFileDialogModal(FileDialog& dialog);

class ScopedFileDialogRunner
{
public:
    explicit ScopedFileDialogRunner(FileDialogRunner runner);
    ~ScopedFileDialogRunner();
    ScopedFileDialogRunner(const ScopedFileDialogRunner&) = delete;
    ScopedFileDialogRunner& operator=(const ScopedFileDialogRunner&) = delete;

private:
    FileDialogRunner m_previous;
};

struct FileDialogSettings
{
    // In: the default file name. Out: the chosen path; empty after a multiple selection.
    String path;
    String message;
    // In: where the dialog opens. Out: the dialog's folder.
    String directory;
    // In: the pattern of the filter to preselect. Out: the pattern the user left selected.
    String filter;
    String wildcard = "*.*";
    // wxFD_OPEN, wxFD_SAVE, wxFD_OVERWRITE_PROMPT, wxFD_FILE_MUST_EXIST, wxFD_MULTIPLE ...
    int style = 0;
    // Out: every chosen path.
    std::vector<String> paths;

    // True on OK; Cancel leaves every field as it was.
    bool show(wxWindow* parent);
};

} // namespace ulvo::gui::wx
