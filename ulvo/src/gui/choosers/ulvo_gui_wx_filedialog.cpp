/*
 * Runs the GTK file chooser and carries its settings in and the user's choice out.
 * FileDialogSettings::show builds a FileDialog, preselects the filter, hands the dialog to the
 * current runner and copies the choice back only on OK. The dialog gets a rewritten wildcard while
 * the settings keep the program's own, so filters are matched by index and both must hold them in
 * the same order. When saving, ShowModal repeats the dialog until the completed name is accepted
 * or the user cancels. The GTK callbacks work beside this: they let Return press the accept
 * button, note the path GTK asked about, and hold a chooser until its timeout has run.
 */
#include "ulvo_gui_wx_filedialog.h"

#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_windowdisabler.h"
#include "ulvo_stringarg.h"

#include <gtk/gtk.h>
#include <wx/arrstr.h>
#include <wx/filefn.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cwctype>
#include <string_view>
#include <utility>

namespace ulvo::gui::wx
{
namespace
{

// Returned by reference, so that ScopedFileDialogRunner can exchange the one runner that show
// uses.
FileDialogRunner& currentFileDialogRunner()
{
    static FileDialogRunner runner = &runFileDialogModal;
    return runner;
}

// Empty parts are kept: "a||b" gives three parts and an empty text gives one. The fields of a
// wildcard thus keep their positions, and joinWith restores the text exactly.
std::vector<String> splitAt(const String& text, wchar_t separator)
{
    std::vector<String> parts;
    String part;
    for (const wchar_t c : text.ToStdWstring())
    {
        if (c == separator)
        {
            parts.push_back(part);
            part.clear();
        }
        else
            part += c;
    }
    parts.push_back(part);
    return parts;
}

String joinWith(const std::vector<String>& parts, wchar_t separator)
{
    String text;
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

// "*.gpx" as "*.[gG][pP][xX]".
String eitherCasePattern(const String& pattern)
{
    String result;
    for (const wchar_t c : pattern.ToStdWstring())
    {
        const wchar_t lower = static_cast<wchar_t>(std::towlower(c));
        const wchar_t upper = static_cast<wchar_t>(std::towupper(c));
        // Dots, stars and digits have no case and pass through without brackets.
        if (lower == upper)
            result += c;
        else
        {
            result += L'[';
            result += lower;
            result += upper;
            result += L']';
        }
    }
    return result;
}

String nativePatternList(const String& patterns, bool eitherCase)
{
    std::vector<String> list = splitAt(patterns, L';');
    for (String& pattern : list)
    {
        // With eitherCase, "*.*;*.kvt" becomes "*;*.[kK][vV][tT]". The "*.*" step applies to save
        // dialogs too.
        if (pattern == L"*.*")
            pattern = L"*";
        else if (eitherCase)
            pattern = eitherCasePattern(pattern);
    }
    return joinWith(list, L';');
}

std::vector<String> toStrings(const wxArrayString& array)
{
    return std::vector<String>(array.begin(), array.end());
}

// "kvt" of "*.kvt"; empty for a pattern that leaves the extension open.
String plainExtension(const String& pattern)
{
    // Length 2 is a bare "*." with no extension. "*.tar.gz" gives "tar.gz", while "*.*" and
    // "*.jp?g" give nothing, as a wildcard is left after the dot.
    if (!pattern.StartsWith(L"*.") || pattern.length() == 2)
        return String();
    const String extension = pattern.Mid(2);
    return extension.find_first_of(L"*?[") == String::npos ? extension : String();
}

// GTK enables the accept button only a moment after the typed name changed; a Return within that
// moment found no button to press and was lost. The dialog's own check still judges the name.
extern "C" gboolean enableAcceptBeforeReturn(GtkWidget* dialog, GdkEventKey* key, gpointer)
{
    const bool enter =
        key->keyval == GDK_KEY_Return || key->keyval == GDK_KEY_KP_Enter || key->keyval == GDK_KEY_ISO_Enter;
    if (enter)
        if (GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT))
            gtk_widget_set_sensitive(accept, TRUE);
    // FALSE passes the key on to GTK's own handling, which now finds the button enabled.
    return FALSE;
}

// Keeps the path GTK asks the user about replacing.
extern "C" GtkFileChooserConfirmation noteConfirmedPath(GtkFileChooser* chooser, gpointer confirmed)
{
    // GTK returns an allocated string, or null when the choice has no local path; g_free accepts
    // both.
    gchar* path = gtk_file_chooser_get_filename(chooser);
    *static_cast<String*>(confirmed) = path != nullptr ? fs::fromNative(path) : String();
    g_free(path);
    // CONFIRM leaves the question itself to GTK's own prompt.
    return GTK_FILE_CHOOSER_CONFIRMATION_CONFIRM;
}

// GTK names the timeout that answers a changed name; the chooser is its data.
GSource* pendingNameAnswer(GtkWidget* chooser)
{
    // A null context means the default main context. The search goes by the timeout functions and
    // the data alone, so the name has to tell this timeout from another one on the same chooser.
    // The source found is borrowed, not referenced.
    GSource* source = g_main_context_find_source_by_funcs_user_data(nullptr, &g_timeout_funcs, chooser);
    const char* name = source != nullptr ? g_source_get_name(source) : nullptr;
    return name != nullptr && std::string_view(name) == "[gtk+] location_changed_timeout_cb" ? source
                                                                                             : nullptr;
}

void releaseWhenAnswered(GtkWidget* chooser);

extern "C" gboolean releaseAnsweredChooser(gpointer chooser)
{
    // This timeout runs once; if another answer is due by now, releaseWhenAnswered adds a new one.
    releaseWhenAnswered(GTK_WIDGET(chooser));
    return G_SOURCE_REMOVE;
}

// A name GTK completes meanwhile makes another answer due.
void releaseWhenAnswered(GtkWidget* chooser)
{
    GSource* pending = pendingNameAnswer(chooser);
    if (pending == nullptr)
    {
        // Destroying comes first, while the reference taken in keepChooserUntilAnswered still
        // holds the widget; the unref then gives that reference back.
        gtk_widget_destroy(chooser);
        g_object_unref(chooser);
        return;
    }
    // Due no earlier than the answer and added after it, so run after it.
    const gint64 left = std::max<gint64>(g_source_get_ready_time(pending) - g_get_monotonic_time(), 0);
    // Microseconds are rounded up to milliseconds: 2500 left gives 2 + 1 = 3. An answer already
    // overdue counts as 0 left and gives 1.
    g_timeout_add(static_cast<guint>(left / 1000) + 1, releaseAnsweredChooser, chooser);
}

extern "C" void noteChooser(GtkWidget* widget, gpointer found)
{
    if (GTK_IS_FILE_CHOOSER_WIDGET(widget))
        *static_cast<GtkWidget**>(found) = widget;
}

void keepChooserUntilAnswered(GtkWidget* dialog)
{
    GtkWidget* chooser = nullptr;
    gtk_container_foreach(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), noteChooser,
                          &chooser);
    // With no answer due, the chooser stays in the dialog and is destroyed with it.
    if (chooser == nullptr || pendingNameAnswer(chooser) == nullptr)
        return;
    // The container drops its own reference on removal, so this one must be taken before;
    // releaseWhenAnswered gives it up.
    g_object_ref(chooser);
    // The dialog's handlers would outlive it.
    g_signal_handlers_disconnect_by_data(chooser, dialog);
    gtk_container_remove(GTK_CONTAINER(gtk_widget_get_parent(chooser)), chooser);
    releaseWhenAnswered(chooser);
}

} // namespace

FileDialog::FileDialog(wxWindow* parent, const String& message, const String& directory, const String& file,
                       const String& wildcard, long style)
    : wxFileDialog(parent, message, directory.empty() ? fs::parentPath(file) : directory, fs::fileName(file),
                   nativeFileWildcard(wildcard, style), style, wxDefaultPosition, wxDefaultSize,
                   wxS("filedlg"))
{
    g_signal_connect(GetHandle(), "key-press-event", G_CALLBACK(enableAcceptBeforeReturn), nullptr);
    // The callback writes straight into this member while the dialog runs.
    g_signal_connect(GetHandle(), "confirm-overwrite", G_CALLBACK(noteConfirmedPath), &m_confirmedPath);
}

FileDialog::~FileDialog()
{
    // The GTK dialog still exists here; the base class destructor comes later.
    keepChooserUntilAnswered(GetHandle());
}

int FileDialog::ShowModal()
{
    wxWindow* parent = GetParent();
    // Spans the whole loop, so the other windows stay disabled while the overwrite question is
    // shown and the dialog opens again.
    const WindowDisabler disabler(parent ? wxGetTopLevelParent(parent) : nullptr);
    for (;;)
    {
        // A completed path left from the last turn would hide the newly chosen name in GetPath,
        // and an old confirmed path could suppress a question that is due.
        m_completedPath.clear();
        m_confirmedPath.clear();
        const int result = wxFileDialog::ShowModal();
        if (result != wxID_OK || !HasFlag(wxFD_SAVE) || completeSavedName())
            return result;
    }
}

// False when the chosen file is one the user does not want to replace.
bool FileDialog::completeSavedName()
{
    const String chosen = GetPath();
    const String wildcard = GetWildcard();
    // Patterns of save dialogs were left without brackets, so plainExtension can read them here.
    // If the index has no filter, the pattern is empty and no extension is added.
    const String patterns = wildcard.Contains(L"|") ? filterPatternAt(wildcard, GetFilterIndex()) : wildcard;
    const String completed = withFilterExtension(chosen, patterns);
    if (completed != chosen)
    {
        // GTK takes a new folder only later: the dialog keeps the completed path itself, and
        // shows it when it opens again.
        m_completedPath = completed;
        SetPath(completed);
    }
    // GTK asked about the name it checked, if any: not about a completed one, nor about the one its
    // own completion of the typed name may have put in the field after the check.
    if (!HasFlag(wxFD_OVERWRITE_PROMPT) || completed == m_confirmedPath || !fs::exists(completed))
        return true;
    // Say "walk" is typed under "*.gpx": GTK checks "walk", the completed name is "walk.gpx", and
    // if that file exists it is asked about here. No returns false and sends ShowModal round
    // again.
    return msgbox::AppMessageBox(
               translate(L"\"%1\" already exists.  Overwrite?").arg(fs::fileName(completed)),
               wxYES_NO | wxICON_QUESTION, GetParent()) == wxID_YES;
}

wxString FileDialog::GetPath() const
{
    return m_completedPath.empty() ? wxFileDialog::GetPath() : wxString(m_completedPath);
}

String withFilterExtension(const String& path, const String& patterns)
{
    // With "*.kvt;*.rk3", "walk" becomes "walk.kvt", "walk." gains just "kvt", and "Walk.RK3"
    // stays, since it matches the second pattern. All patterns are therefore tried before an
    // extension is added.
    const String name = fs::fileName(path).Lower();
    String extension;
    for (const String& pattern : splitAt(patterns, L';'))
    {
        if (wxMatchWild(pattern.Lower(), name, false))
            return path;
        if (extension.empty())
            extension = plainExtension(pattern);
    }
    // A path without a file name stays as it is, or it would turn into a file named by the
    // extension alone.
    if (extension.empty() || name.empty())
        return path;
    return path.EndsWith(L".") ? path + extension : path + L"." + extension;
}

String nativeFileWildcard(const String& wildcard, long style)
{
    // Save dialogs take their file extension from the selected pattern, so it stays as written.
    const bool eitherCase = (style & wxFD_SAVE) == 0;
    if (!wildcard.Contains(L"|"))
        return nativePatternList(wildcard, eitherCase);
    std::vector<String> fields = splitAt(wildcard, L'|');
    // Odd fields are patterns, even ones descriptions: "GPX|*.gpx|All|*.*" becomes
    // "GPX|*.[gG][pP][xX]|All|*" in an open dialog.
    for (std::size_t i = 1; i < fields.size(); i += 2)
        fields[i] = nativePatternList(fields[i], eitherCase);
    return joinWith(fields, L'|');
}

int filterIndexOf(const String& wildcard, const String& pattern)
{
    if (!wildcard.Contains(L"|"))
        return 0;
    const std::vector<String> fields = splitAt(wildcard, L'|');
    for (std::size_t i = 1; i < fields.size(); i += 2)
    {
        // In "GPX|*.gpx|All|*.*" the pattern "*.*" is field 3, so its index is 3 / 2 = 1. The text
        // must match exactly, and the first of equal patterns wins.
        if (fields[i] == pattern)
            return static_cast<int>(i / 2);
    }
    return 0;
}

String filterPatternAt(const String& wildcard, int index)
{
    if (index < 0 || !wildcard.Contains(L"|"))
        return String();
    const std::vector<String> fields = splitAt(wildcard, L'|');
    // The reverse of filterIndexOf: index 1 gives field 3.
    const std::size_t field = 2 * static_cast<std::size_t>(index) + 1;
    return field < fields.size() ? fields[field] : String();
}

FileDialogChoice runFileDialogModal(FileDialog& dialog)
{
    FileDialogChoice choice;
    choice.result = dialog.ShowModal();
    // On Cancel the other members keep their defaults.
    if (choice.result != wxID_OK)
        return choice;
    if (dialog.HasFlag(wxFD_MULTIPLE))
    {
        wxArrayString paths;
        dialog.GetPaths(paths);
        choice.paths = toStrings(paths);
    }
    else
        choice.path = dialog.GetPath();
    choice.directory = dialog.GetDirectory();
    choice.filterIndex = dialog.GetFilterIndex();
    return choice;
}

// Puts the new runner in and keeps the old one in a single step. Nested scopes must end in reverse
// order, or an earlier runner would be put back too late.
ScopedFileDialogRunner::ScopedFileDialogRunner(FileDialogRunner runner)
    : m_previous(std::exchange(currentFileDialogRunner(), std::move(runner)))
{
}

ScopedFileDialogRunner::~ScopedFileDialogRunner()
{
    currentFileDialogRunner() = std::move(m_previous);
}

bool FileDialogSettings::show(wxWindow* parent)
{
    FileDialog dialog(parent, message, directory, path, wildcard, style);
    // The index is found in the program's wildcard but fits the dialog's, because
    // nativeFileWildcard changes patterns and never their number or order.
    dialog.SetFilterIndex(filterIndexOf(wildcard, filter));
    const FileDialogChoice choice = currentFileDialogRunner()(dialog);
    if (choice.result != wxID_OK)
        return false;
    if (style & wxFD_MULTIPLE)
    {
        paths = choice.paths;
        path.clear();
    }
    else
    {
        path = choice.path;
        paths = {path};
    }
    directory = choice.directory;
    // The pattern is stored rather than its index, so it still finds its filter if the wildcard's
    // filters are reordered before the next opening.
    filter = filterPatternAt(wildcard, choice.filterIndex);
    return true;
}

} // namespace ulvo::gui::wx
