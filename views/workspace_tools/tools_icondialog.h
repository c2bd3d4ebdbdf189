#pragma once
// Choosing a work page tab's icon: one of the program's built-in icons or a custom one the user
// installs from a PNG file. Custom icons are 16 by 16 PNG files in the per-user "custom_icons"
// folder, named by new UUIDs; every PNG file there counts.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_icon.h"
#include "ulvo_string.h"

#include <wx/bitmap.h>

#include <vector>

class wxListCtrl;
class wxListEvent;

namespace ulvo::gui::wx
{
class Button;
}

namespace ryn
{

enum IconKind : int
{
    IconNone = -1,
    IconBuiltIn = 0,
    IconCustom = 1,
};

struct IconRef
{
    int kind = IconNone;
    // A resource name for a built-in icon, a file name in the custom folder for a custom one.
    ulvo::String name;

    friend bool operator==(const IconRef& a, const IconRef& b)
    {
        return a.kind == b.kind && a.name.IsSameAs(b.name, true);
    }
};

// The 126 built-in names in the dialog's order; two of them occur twice.
const std::vector<ulvo::String>& builtInTabIconNames();
// "custom_icons" in the per-user data folder; made when `create` is set.
ulvo::String customIconFolder(bool create = false);
// A name from a project may only name a file directly inside the folder.
bool isPlainIconFileName(const ulvo::String& name);
// Empty for a custom icon whose name is no plain file name, whose file is no PNG within the
// project picture limit, or that does not decode.
ulvo::gui::wx::Icon iconFromRef(const IconRef& ref);
// Writes the bitmap as a new custom icon through a temporary file that replaces nothing, so a
// failed write leaves no file behind; `path` gets the target (empty when none was made).
bool saveCustomIcon(const wxBitmap& bitmap, ulvo::String& path);

class IconDialog : public ulvo::gui::wx::Dialog
{
public:
    IconDialog(wxWindow* parent, const ulvo::String& title);

    // The first selected item; kind -1 with an empty name when none is selected.
    IconRef selection() const;
    // The equal entry, else the first one.
    void select(const IconRef& ref);
    void fillList();
    void updateDeleteButton();
    // The "Install Icon..." command: a file dialog, then installIconFile.
    void installIcon();
    // Loads the PNG, asks to resize one that is not 16 by 16, saves it and selects it.
    bool installIconFile(const ulvo::String& path);
    void deleteIcon();

    const std::vector<IconRef>& entries() const { return m_entries; }
    wxListCtrl* listCtrl() const { return m_list; }
    ulvo::gui::wx::Button* deleteButton() const { return m_delete; }

private:
    wxListCtrl* m_list = nullptr;
    ulvo::gui::wx::Button* m_install = nullptr;
    ulvo::gui::wx::Button* m_delete = nullptr;
    std::vector<IconRef> m_entries;
};

// The tab menu's chooser: the dialog shown modally, its selection as an icon after OK.
bool chooseTabIcon(wxWindow* parent, const ulvo::String& title, ulvo::gui::wx::Icon& icon);

} // namespace ryn
