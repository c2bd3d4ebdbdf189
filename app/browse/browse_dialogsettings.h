#pragma once
// The browse dialogs keep their look between uses in a file of their own: whether the folder
// tree shows, the geometry, the splitter positions and the browser's columns.
#include "ulvo_string.h"

#include <functional>
#include <vector>

class FileBrowserPanel;
class FileBrowserToolBar;
class wxWindow;

// One splitter's state, stored under `key`.
struct BrowseDialogPane
{
    const wchar_t* key;
    std::function<ulvo::String()> state;
    std::function<void(const ulvo::String&)> setState;
};

struct BrowseDialogParts
{
    wxWindow* dialog;
    FileBrowserToolBar* toolBar;
    FileBrowserPanel* browser;
    std::vector<BrowseDialogPane> panes;
};

// The settings file `fileName` in the roaming application data folder.
ulvo::String browseDialogSettingsPath(const wchar_t* fileName);
// A missing or broken file leaves the defaults.
void loadBrowseDialogSettings(const ulvo::String& path, const BrowseDialogParts& parts);
// A file that cannot be written is not worth a message.
void saveBrowseDialogSettings(const ulvo::String& path, const BrowseDialogParts& parts);
