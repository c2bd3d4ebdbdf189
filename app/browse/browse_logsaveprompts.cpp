/*
 * Runs the log file dialog in save mode and hands its results back through the return value and
 * reference parameters. The public functions first look up the file type, then choose between a
 * plain prompt and one with notes; both use prepare() for the shared setup. The setup prompt adds
 * a remembered folder around the general one.
 */
#include "browse_logsaveprompts.h"

#include "browse_logfiledialog.h"
#include "settings_usersettings.h"

#include "log_filetypes.h"

#include "ulvo_exception.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_app.h"
#include "ulvo_stringarg.h"

using ulvo::String;

namespace
{

constexpr const wchar_t* kSetupsFolderKey = L"setups";

// Holds references only, so the title, type and path must outlive the prompt; the callers keep
// them alive for the length of the call.
struct PromptStart
{
    const String& title;
    const ulvo::FileTypeEntry& type;
    const String& startPath;
};

void prepare(BrowseLogFileDialog& dialog, const PromptStart& start, const String& folder)
{
    dialog.showAutofillButton();
    dialog.setExtension(start.type.extension);
    // With the folder "/logs", "a.csv" starts at "/logs/a.csv", while "/tmp/a.csv" is used
    // unchanged.
    dialog.setPath(ulvo::fs::isAbsolute(start.startPath) ? start.startPath
                                                         : ulvo::fs::join(folder, start.startPath));
    dialog.setFilter(start.type.filter());
}

String plainPrompt(wxWindow* parent, const PromptStart& start, String& folder)
{
    BrowseLogFileDialog dialog(parent, start.title, BrowseLogFileDialog::Mode::Save);
    dialog.hideNotes();
    prepare(dialog, start, folder);
    if (dialog.ShowModal() != BrowseLogFileDialog::kOk)
        return {};
    folder = dialog.currentFolder();
    return dialog.resultPath();
}

String promptWithNotes(wxWindow* parent, const PromptStart& start, String& folder, String& notes,
                       String& meta)
{
    BrowseLogFileDialog dialog(parent, start.title, BrowseLogFileDialog::Mode::Save);
    dialog.setNotes(notes);
    dialog.setNotesMeta(meta);
    // Runs after the caller's meta is in the grid, so it works on that content.
    dialog.autoFillNotesMeta();
    prepare(dialog, start, folder);
    if (dialog.ShowModal() != BrowseLogFileDialog::kOk)
        return {};
    folder = dialog.currentFolder();
    notes = dialog.notes();
    meta = dialog.notesMeta();
    // Reached only after OK, so cancelled entries are not stored for the next autofill.
    dialog.rememberAutofill();
    return dialog.resultPath();
}

ulvo::FileTypeEntry knownType(std::int32_t code)
{
    // The lookup reports an unknown code through its result, which is turned into an exception
    // here so that callers can rely on a usable entry.
    ulvo::FileTypeEntry type = ryn::fileTypeEntry(code);
    if (type.type == ryn::FileTypeUnknown)
        throw ulvo::Exception(ulvo::translate(L"File type not supported"));
    return type;
}

} // namespace

String browseSaveLogOfType(wxWindow* parent, const String& title, std::int32_t fileType,
                           const String& startPath, String& folder, String& notes, String& meta)
{
    const ulvo::FileTypeEntry type = knownType(fileType);
    const PromptStart start{title, type, startPath};
    // The notes and meta of the caller stay untouched on this route.
    if (type.type == ryn::FileTypeCsv)
        return plainPrompt(parent, start, folder);
    return promptWithNotes(parent, start, folder, notes, meta);
}

String browseSaveCsvLog(wxWindow* parent, const String& title, const String& startPath, String& folder)
{
    const ulvo::FileTypeEntry type = knownType(ryn::FileTypeCsv);
    return plainPrompt(parent, {title, type, startPath}, folder);
}

String browseSaveSetup(wxWindow* parent, std::int32_t fileType, String& notes, String& meta,
                       const String& startPath)
{
    ulvo::gui::wx::App::require();
    String folder = UserSettings::instance().getLastFolder(kSetupsFolderKey);
    const String path =
        browseSaveLogOfType(parent, ulvo::translate(L"Save Setup"), fileType, startPath, folder, notes, meta);
    // An empty path means the prompt was cancelled, and the remembered folder then stays as it
    // was.
    if (!path.empty())
    {
        ulvo::gui::wx::App::require();
        UserSettings::instance().setLastFolder(kSetupsFolderKey, folder);
    }
    return path;
}
