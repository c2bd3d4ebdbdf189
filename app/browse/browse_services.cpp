#include "browse_services.h"

#include "browse_logfiledialog.h"
#include "project_logfilechooser.h"

#include "ulvo_fs_path.h"

namespace
{

bool chooseWith(BrowseLogFileDialog& browse, ulvo::String& path, ulvo::String& folder)
{
    if (browse.ShowModal() != BrowseLogFileDialog::kOk)
        return false;
    folder = browse.currentFolder();
    path = browse.resultPath();
    return true;
}

} // namespace

void registerBrowseDialogs()
{
    logFileChoosers().open = [](wxWindow* parent, const ulvo::String& title, const ulvo::String& name,
                                ulvo::String& path, ulvo::String& folder)
    {
        BrowseLogFileDialog browse(parent, title, BrowseLogFileDialog::Mode::Open);
        browse.setPath(ulvo::fs::join(browse.currentFolder(), name));
        return chooseWith(browse, path, folder);
    };
    logFileChoosers().save = [](wxWindow* parent, const ulvo::String& title, const ulvo::String& startPath,
                                ulvo::String& path, ulvo::String& folder)
    {
        BrowseLogFileDialog browse(parent, title, BrowseLogFileDialog::Mode::Save);
        browse.setPath(startPath);
        return chooseWith(browse, path, folder);
    };
}
