#pragma once
// The program's menus: items that carry icons per state and run a closure when chosen, pop-up
// menus that remember the last choice and can show a title, and the frame's menu bar.
// Menus stay native; the dark look comes from the toolkit's dark variant.
#include "ulvo_icon.h"
#include "ulvo_string.h"

#include <wx/menu.h>

#include <cstdint>
#include <functional>
#include <string>

namespace ulvo::gui::wx
{

class MenuItem : public wxMenuItem
{
public:
    using Closure = std::function<void()>;

    // Bits of the state an item is shown in.
    enum Status
    {
        Selected = 1,
        Disabled = 4,
        Checked = 8,
    };

    MenuItem(wxMenu* parent, int id, const wxString& label, const wxString& help = wxString());

    void setIcon(const Icon& icon);
    void setCheckedIcon(const Icon& icon);
    void setClosure(Closure closure) { m_closure = std::move(closure); }
    void setHelpId(const std::string& id) { m_helpId = id; }
    // The revision of the action that last brought the item up to date; 0 for none.
    void setShownRevision(std::uint64_t revision) { m_shownRevision = revision; }
    std::uint64_t shownRevision() const { return m_shownRevision; }

    const Closure& closure() const { return m_closure; }
    const std::string& helpId() const { return m_helpId; }
    const Icon& icon() const { return m_icon; }
    const Icon& checkedIcon() const { return m_checkedIcon; }
    // The icon a state shows: a checked state shows only the checked icon, a disabled one the
    // greyed copy; null when there is no icon for it.
    wxBitmap bitmapForState(int status, int scalePercent) const;
    // The current state's picture on the native item; check items keep only their check mark.
    void refreshBitmap();

private:
    Closure m_closure;
    Icon m_icon;
    Icon m_checkedIcon;
    Icon m_greyedIcon;
    Icon m_greyedCheckedIcon;
    std::string m_helpId;
    std::uint64_t m_shownRevision = 0;
};

class MenuPopup : public wxMenu
{
public:
    explicit MenuPopup(const wxString& title = wxString());

    using wxMenu::Append;
    MenuItem* Append(const wxString& label, MenuItem::Closure closure);
    MenuItem* Append(const wxString& label, const Icon& icon, MenuItem::Closure closure);
    MenuItem* Append(const wxString& label, const wxString& help, const Icon& icon,
                     MenuItem::Closure closure);
    MenuItem* Append(int id, const wxString& label, const wxString& help, MenuItem::Closure closure);
    MenuItem* AppendSeparator();
    MenuPopup* AppendSubMenu(const wxString& label, const Icon& icon, MenuItem** item = nullptr);

    // Both destroy a snapshot of the items, so closures that change the menu cannot upset them;
    // the first does so under a window-update lock of the top window.
    void removeItemsAfter(wxMenuItem* item);
    void removeAllItems();

    // Shown as it is, as a disabled first item above a separator; an empty title removes both.
    void setTitle(const wxString& title);
    MenuItem* titleItem() const { return m_titleItem; }
    // -1 until an item was chosen.
    int lastChosenId() const { return m_lastChosenId; }

    void onMenuCommand(wxCommandEvent& event);

private:
    MenuItem* appendItem(MenuItem* item);

    int m_lastChosenId = -1;
    MenuItem* m_titleItem = nullptr;

    wxDECLARE_EVENT_TABLE();
};

class MenuBar : public wxMenuBar
{
public:
    MenuBar();

    void onMenuCommand(wxCommandEvent& event);
};

// Index of the visible character after the first single "&" ("&&" is one visible "&");
// -1 when there is none.
int mnemonicIndex(const wxString& label);

// GTK 3 hides the pictures of menu items unless the desktop asks for them; the program's menus
// always show theirs. Called once the toolkit is up, before the first menu is built.
void showMenuIcons();

} // namespace ulvo::gui::wx
