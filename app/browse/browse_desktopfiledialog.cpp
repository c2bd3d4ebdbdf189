/*
 * Shows the desktop's file dialog, copies its choice into the browser's folder and name field, and
 * closes the calling dialog with the outcome.
 */
#include "browse_desktopfiledialog.h"

#include "browse_answers.h"
#include "filebrowser_panel.h"

#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_shellpath.h"

void runDesktopFileDialog(ulvo::gui::wx::Dialog& owner, FileBrowserPanel& browser, const ulvo::String& filter,
                          bool saveMode)
{
    // The desktop's dialog does the overwrite and existence checks itself, because this route ends
    // `owner` without its accept().
    const long style = saveMode ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    int code = kBrowseCancel;
    try
    {
        ulvo::gui::wx::FileDialogSettings dialog;
        dialog.message = owner.GetTitle();
        dialog.directory = browser.currentFolder();
        dialog.wildcard = filter;
        dialog.style = int(style);
        if (dialog.show(&owner) && !dialog.path.empty())
        {
            const ulvo::String folder =
                dialog.directory.empty() ? ulvo::fs::directoryOf(dialog.path) : dialog.directory;
            browser.navigateTo(ulvo::ShellPath::fromParsingName(folder));
            browser.nameField()->setText(ulvo::fs::fileName(dialog.path));
            code = kBrowseOk;
        }
    }
    catch (...)
    {
        // The owner is ended before the rethrow, so its modal loop does not outlive the error.
        owner.finish(kBrowseCancel);
        throw;
    }
    owner.finish(code);
}
