/*
 * Lists a folder's scheme files as sorted rows of name and path, and gives the model its single
 * selectable column.
 */
#include "shortcuts_actionscheme.h"

#include "ulvo_fs_path.h"
#include "ulvo_fs_scan.h"

#include <algorithm>

ActionSchemeTraits::ActionSchemeTraits()
{
    Column& name = addColumn(ulvo::String());
    name.textFunction = [](const ActionScheme& scheme) { return scheme.name; };
    name.flagsFunction = [](const ActionScheme&) -> ulvo::ItemFlags { return ulvo::ItemSelectable; };
}

std::vector<ActionScheme> listActionSchemes(const ulvo::String& folder)
{
    std::vector<ulvo::String> files;
    ulvo::fs::scanFolder(folder, L"*.uas", files, false, nullptr);
    // The folder's listing order means nothing to the user.
    std::sort(files.begin(), files.end());
    std::vector<ActionScheme> schemes;
    // The name shown is the file's stem, "Race" for "Race.uas"; no file is opened to read a name
    // inside.
    for (const ulvo::String& file : files)
        schemes.push_back({ulvo::fs::stem(file), file});
    return schemes;
}
