#include "browse_services.h"

#include "browse_logfiledialog.h"
#include "project_itemviews.h"

#include "ulvo_fs_path.h"

void registerBrowseDialogs()
{
    projectItemViews().chooseLogFile = [](wxWindow* parent, const ulvo::String& title,
                                          const ulvo::String& name, ulvo::String& path, ulvo::String& folder)
    {
        BrowseLogFileDialog browse(parent, title, BrowseLogFileDialog::Mode::Open);
        browse.setPath(ulvo::fs::join(browse.currentFolder(), name));
        if (browse.ShowModal() != BrowseLogFileDialog::kOk)
            return false;
        folder = browse.currentFolder();
        path = browse.resultPath();
        return true;
    };
}
