#include "ulvo_gui_wx_filedialog.h"

#include "ulvo_fs_path.h"

#include <wx/arrstr.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cwctype>
#include <utility>

namespace ulvo::gui::wx
{
namespace
{

FileDialogRunner& currentFileDialogRunner()
{
    static FileDialogRunner runner = &runFileDialogModal;
    return runner;
}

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

} // namespace

FileDialog::FileDialog(wxWindow* parent, const String& message, const String& directory, const String& file,
                       const String& wildcard, long style)
    : wxFileDialog(parent, message, directory.empty() ? fs::parentPath(file) : directory, fs::fileName(file),
                   nativeFileWildcard(wildcard, style), style, wxDefaultPosition, wxDefaultSize,
                   wxS("filedlg"))
{
}

int FileDialog::ShowModal()
{
    wxWindow* parent = GetParent();
    const wxWindowDisabler disabler(parent ? wxGetTopLevelParent(parent) : nullptr);
    return wxFileDialog::ShowModal();
}

String nativeFileWildcard(const String& wildcard, long style)
{
    // Save dialogs take their file extension from the selected pattern, so it stays as written.
    const bool eitherCase = (style & wxFD_SAVE) == 0;
    if (!wildcard.Contains(L"|"))
        return nativePatternList(wildcard, eitherCase);
    std::vector<String> fields = splitAt(wildcard, L'|');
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
    const std::size_t field = 2 * static_cast<std::size_t>(index) + 1;
    return field < fields.size() ? fields[field] : String();
}

FileDialogChoice runFileDialogModal(FileDialog& dialog)
{
    FileDialogChoice choice;
    choice.result = dialog.ShowModal();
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
    filter = filterPatternAt(wildcard, choice.filterIndex);
    return true;
}

} // namespace ulvo::gui::wx
