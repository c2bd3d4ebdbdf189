/*
 * Carries the look of a browse dialog to and from an XML file. Loading and saving walk the same
 * elements in the same order: the folder tree flag, the geometry, one text per pane, then the
 * browser's own part inside a nested element. The archive calls take their value by reference and
 * serve both directions, so a key changed in one function must be changed in the other.
 */
#include "browse_dialogsettings.h"

#include "filebrowser_panel.h"
#include "filebrowser_toolbar.h"

#include "ulvo_archivexml.h"
#include "ulvo_exception.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_geometrysetting.h"

ulvo::String browseDialogSettingsPath(const wchar_t* fileName)
{
    return ulvo::fs::join(ulvo::fs::appFolder(ulvo::fs::FolderKind::RoamingAppData, true), fileName);
}

void loadBrowseDialogSettings(const ulvo::String& path, const BrowseDialogParts& parts)
{
    if (!ulvo::fs::exists(path))
        return;
    try
    {
        ulvo::ArchiveXml archive(path, 1);
        // Leaves the element on each way out, including the early return below.
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (!archive.enterChild(L"settings"))
            return;
        // Starts from the current state, which the tool bar keeps when the file has no such value.
        bool showFolders = parts.toolBar->showFolderTree();
        if (archive.namedValue(L"show_folders", showFolders))
            parts.toolBar->setShowFolderTree(showFolders);
        ulvo::String text;
        if (archive.childText(L"geometry", text))
            ulvo::gui::wx::GeometrySetting::apply(parts.dialog, text);
        for (const BrowseDialogPane& pane : parts.panes)
            if (archive.childText(pane.key, text))
                pane.setState(text);
        ulvo::Archive::LeaveChildGuard leaveBrowser(archive);
        if (archive.enterChild(L"browser"))
            parts.browser->serialize(archive);
    }
    catch (const ulvo::Exception&)
    {
    }
}

void saveBrowseDialogSettings(const ulvo::String& path, const BrowseDialogParts& parts)
{
    try
    {
        // The inner block ends before commit(), so both guards have left their elements by then,
        // the browser's first. An exception inside it skips the commit.
        ulvo::ArchiveXml archive(path, 2);
        {
            ulvo::Archive::LeaveChildGuard leave(archive);
            archive.enterChild(L"settings");
            bool showFolders = parts.toolBar->showFolderTree();
            archive.namedValue(L"show_folders", showFolders);
            ulvo::String text = ulvo::gui::wx::GeometrySetting::text(parts.dialog);
            archive.childText(L"geometry", text);
            for (const BrowseDialogPane& pane : parts.panes)
            {
                text = pane.state();
                archive.childText(pane.key, text);
            }
            ulvo::Archive::LeaveChildGuard leaveBrowser(archive);
            archive.enterChild(L"browser");
            parts.browser->serialize(archive);
        }
        archive.commit();
    }
    catch (const ulvo::Exception&)
    {
    }
}
