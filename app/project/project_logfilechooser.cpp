#include "project_logfilechooser.h"

#include "settings_usersettings.h"

#include "log_filedialogfilter.h"

#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_filedialog.h"

namespace
{

bool runDesktopDialog(wxWindow* parent, const ulvo::String& title, const ulvo::String& folder,
                      const ulvo::String& name, int style, ulvo::String& path, ulvo::String& chosenFolder)
{
    ulvo::gui::wx::FileDialogSettings dialog;
    dialog.message = title;
    dialog.directory = folder;
    dialog.path = name;
    dialog.wildcard = ryn::logFileDialogFilter(ryn::FileDialogFilterAllFiles);
    dialog.style = style;
    if (!dialog.show(parent))
        return false;
    path = dialog.path;
    chosenFolder = dialog.directory;
    return true;
}

} // namespace

LogFileChoosers& logFileChoosers()
{
    static LogFileChoosers choosers;
    return choosers;
}

bool chooseLogFileToOpen(wxWindow* parent, const ulvo::String& title, const ulvo::String& name,
                         ulvo::String& path, ulvo::String& folder)
{
    if (logFileChoosers().open)
        return logFileChoosers().open(parent, title, name, path, folder);
    return runDesktopDialog(parent, title, UserSettings::instance().logFolder(), name,
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST, path, folder);
}

bool chooseLogFileToSave(wxWindow* parent, const ulvo::String& title, const ulvo::String& startPath,
                         ulvo::String& path, ulvo::String& folder)
{
    if (logFileChoosers().save)
        return logFileChoosers().save(parent, title, startPath, path, folder);
    const bool isFolder = ulvo::fs::isDirectory(startPath);
    return runDesktopDialog(parent, title, isFolder ? startPath : ulvo::fs::parentPath(startPath),
                            isFolder ? ulvo::String() : ulvo::fs::fileName(startPath),
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT, path, folder);
}
