#pragma once
// The menus and desktop services of the file namespace (ulvo_shellpath.h): the menu of selected
// items, the menu of a folder's background, named verbs, copying into folders, the clipboard,
// the trash, type names and pictures. Nothing here runs a file: opening hands a file the user
// chose to the desktop's opener, and programs, scripts and desktop entries are refused.
#include "ulvo_gui_wx_menu.h"
#include "ulvo_icon.h"
#include "ulvo_shellpath.h"

#include <wx/gdicmn.h>

#include <functional>
#include <vector>

class wxWindow;

namespace ulvo
{

// Starts an in-place rename in the view that showed the menu.
class IRename
{
public:
    virtual ~IRename() = default;
    virtual void startRename(int argument) = 0;
};

} // namespace ulvo

namespace ulvo::gui::wx
{

// Opens one local file or folder with the desktop; true when it did.
using ShellLauncher = std::function<bool(const String& path)>;
// Replaces the desktop opener (xdg-open); an empty launcher restores it.
void setShellLauncher(ShellLauncher launcher);

// Whether the file would run rather than open: any execute permission, a "#!" script, an ELF
// image or a desktop entry.
bool isRunnableFile(const String& path);
inline constexpr int kOpenRefused = 5;
inline constexpr int kOpenMissing = 2;
inline constexpr int kOpenFailed = 1155;
// 0 when the opener took the file; kOpenRefused for a file that would run, kOpenMissing for one
// that is not there, kOpenFailed when the opener failed.
int openWithShell(const String& file);

// "name (2)", "name (3)"... before the extension of a file, the first that is free in the folder;
// the name itself when it is free.
String freeNameInFolder(const String& folder, const String& name, bool isFolder);
// Copies (or moves) every source into the folder, a clash taking the next free name. Nothing is
// done, and false answered, when any source is the folder itself, a folder holding it, or missing.
bool copyIntoFolder(const std::vector<String>& sources, const String& folder, bool move);
// Whether `folder` is `item` or lies inside it.
bool isInsideItem(const String& folder, const String& item);

// The clipboard holds a file list and the file manager's own form (x-special/gnome-copied-files),
// which also says whether the files were cut.
bool setClipboardFiles(const std::vector<String>& paths, bool cut);
bool clipboardFiles(std::vector<String>& paths, bool& cut);

// Into the desktop's trash (GIO).
bool moveToTrash(const String& path);
// "New Folder", numbered when taken; the new folder's path, or empty on failure.
String createNewFolder(const String& folder);

// The desktop's description of the type ("Folder", a MIME type's description, else the
// extension in capitals followed by " File").
String typeName(const ShellPath& path);
// A folder's picture (the open one with `open`), or the picture of the file's type.
Icon shellIcon(const ShellPath& path, bool open);
Icon fileTypeIcon(const String& extension);

// The menu of items of one folder: Open, Open Containing Folder, Cut, Copy, Rename (one item and a
// rename handler), Move to Trash and Properties (one item).
class ShellItemMenu : public MenuPopup
{
public:
    ShellItemMenu(wxWindow* window, const std::vector<ShellPath>& items, IRename* rename = nullptr,
                  int renameArgument = -1);
    // Whether a chosen command ran (a rename handed to the handler counts).
    bool commandRan() const { return m_ran; }

private:
    void run(const std::function<bool()>& command);

    wxWindow* m_window;
    bool m_ran = false;
};

// The menu of a folder's background: Paste (grey unless the clipboard holds files), New Folder
// and Properties.
class ShellBackgroundMenu : public MenuPopup
{
public:
    ShellBackgroundMenu(wxWindow* window, const ShellPath& folder);
    bool commandRan() const { return m_ran; }

private:
    bool m_ran = false;
};

// Pop the menus up at a screen point; true when a command ran.
bool showItemMenu(wxWindow* window, const std::vector<ShellPath>& items, const wxPoint& screenPoint,
                  IRename* rename = nullptr, int renameArgument = -1);
bool showBackgroundMenu(wxWindow* window, const ShellPath& folder, const wxPoint& screenPoint);
// "open", "explore", "properties", "paste", "copy", "cut", "delete" and "newfolder" on one item;
// false for any other verb and when the command failed.
bool invokeVerb(wxWindow* window, const ShellPath& item, const String& verb);
// A small dialog of the item's name, location, type, size and times.
void showShellProperties(wxWindow* window, const ShellPath& item);

} // namespace ulvo::gui::wx
