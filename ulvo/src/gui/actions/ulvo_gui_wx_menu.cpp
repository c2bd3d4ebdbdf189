/*
 * Builds native menus whose items run closures, and keeps their pictures in step with their state.
 * The Append overloads that take a closure create a MenuItem, give it the closure and hand it to
 * the menu, which then owns it. A choice arrives as a menu event, is matched to its item by id,
 * and runs a copy of the item's closure. MenuPopup also tracks its title item by pointer, so code
 * that destroys that item must clear the pointer too.
 */
#include "ulvo_gui_wx_menu.h"

#include "ulvo_gui_wx_iconwrappers.h"
#include "ulvo_gui_wx_mnemonics.h"
#include "ulvo_gui_wx_windowupdatelock.h"

#include <wx/app.h>

#include <wx/bmpbndl.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

namespace ulvo::gui::wx
{

MenuItem::MenuItem(wxMenu* parent, int id, const wxString& label, const wxString& help)
    : wxMenuItem(parent, id, label, help)
{
}

void MenuItem::setIcon(const Icon& icon)
{
    m_icon = icon;
    // The greyed copy is made here once, so later state changes only have to pick between stored
    // icons.
    m_greyedIcon = DisabledIcon(icon);
    refreshBitmap();
}

void MenuItem::setCheckedIcon(const Icon& icon)
{
    m_checkedIcon = icon;
    m_greyedCheckedIcon = DisabledIcon(icon);
    refreshBitmap();
}

wxBitmap MenuItem::bitmapForState(int status, int scalePercent) const
{
    // Only two bits count: status 12 (Disabled and Checked) picks the greyed checked icon, while
    // Selected changes nothing. An empty checked icon does not fall back to the plain one.
    const bool disabled = (status & Disabled) != 0;
    const Icon* icon = nullptr;
    if ((status & Checked) != 0)
        icon = disabled ? &m_greyedCheckedIcon : &m_checkedIcon;
    else
        icon = disabled ? &m_greyedIcon : &m_icon;
    if (icon->isEmpty())
        return wxBitmap();
    return icon->source()->bitmap(scalePercent);
}

void MenuItem::refreshBitmap()
{
    // The native check item has no room for a picture: only plain items show one.
    if (GetKind() != wxITEM_NORMAL || IsSeparator())
        return;
    // The enabled state is read at this moment, so the picture follows a later change only when
    // this runs again.
    const Icon& icon = IsEnabled() ? m_icon : m_greyedIcon;
    SetBitmap(icon.isEmpty() ? wxBitmapBundle() : icon.toBitmapBundle());
}

wxBEGIN_EVENT_TABLE(MenuPopup, wxMenu) EVT_MENU(wxID_ANY, MenuPopup::onMenuCommand) wxEND_EVENT_TABLE()

    MenuPopup::MenuPopup(const wxString& title)
{
    setTitle(title);
}

MenuItem* MenuPopup::appendItem(MenuItem* item)
{
    wxMenu::Append(item);
    return item;
}

MenuItem* MenuPopup::Append(const wxString& label, MenuItem::Closure closure)
{
    return Append(label, wxString(), Icon(), std::move(closure));
}

MenuItem* MenuPopup::Append(const wxString& label, const Icon& icon, MenuItem::Closure closure)
{
    return Append(label, wxString(), icon, std::move(closure));
}

MenuItem* MenuPopup::Append(const wxString& label, const wxString& help, const Icon& icon,
                            MenuItem::Closure closure)
{
    auto* item = new MenuItem(this, wxID_ANY, label, help);
    if (!icon.isEmpty())
        item->setIcon(icon);
    item->setClosure(std::move(closure));
    return appendItem(item);
}

MenuItem* MenuPopup::Append(int id, const wxString& label, const wxString& help, MenuItem::Closure closure)
{
    auto* item = new MenuItem(this, id, label, help);
    item->setClosure(std::move(closure));
    return appendItem(item);
}

MenuItem* MenuPopup::AppendSeparator()
{
    return appendItem(new MenuItem(this, wxID_SEPARATOR, wxString()));
}

MenuPopup* MenuPopup::AppendSubMenu(const wxString& label, const Icon& icon, MenuItem** item)
{
    auto* sub = new MenuPopup();
    auto* entry = new MenuItem(this, wxID_ANY, label);
    // The submenu is attached before the entry is appended, because the native item is built from
    // what the entry holds by then. The entry owns it, so callers must not delete the returned
    // menu.
    entry->SetSubMenu(sub);
    if (!icon.isEmpty())
        entry->setIcon(icon);
    appendItem(entry);
    if (item != nullptr)
        *item = entry;
    return sub;
}

void MenuPopup::removeItemsAfter(wxMenuItem* item)
{
    WindowUpdateLock lock(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
    // Destroy unlinks items from the live list, which would invalidate iterators into it. A null
    // or foreign item is not found, and nothing is removed.
    const std::vector<wxMenuItem*> items(GetMenuItems().begin(), GetMenuItems().end());
    const auto at = std::find(items.begin(), items.end(), item);
    if (at == items.end())
        return;
    for (auto it = at + 1; it != items.end(); ++it)
        Destroy(*it);
}

void MenuPopup::removeAllItems()
{
    const std::vector<wxMenuItem*> items(GetMenuItems().begin(), GetMenuItems().end());
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        Destroy(*it);
    // The title went with the other items; a stale pointer would make the next setTitle relabel a
    // deleted item.
    m_titleItem = nullptr;
}

void MenuPopup::setTitle(const wxString& title)
{
    if (m_titleItem != nullptr)
    {
        if (!title.empty())
        {
            m_titleItem->SetItemLabel(escapeMnemonics(title));
            return;
        }
        // The title and the separator below it.
        for (int i = 0; i < 2 && GetMenuItemCount() > 0; ++i)
            Destroy(FindItemByPosition(0));
        m_titleItem = nullptr;
        return;
    }
    if (title.empty())
        return;
    // The label is escaped so that an "&" in the title shows as text; the help string takes the
    // title unescaped.
    auto* titleItem = new MenuItem(this, wxID_ANY, escapeMnemonics(title), title);
    auto* separator = new MenuItem(this, wxID_SEPARATOR, wxString());
    // Both go in at position 0, separator first: items A, B become separator, A, B and then title,
    // separator, A, B.
    if (GetMenuItemCount() > 0)
        Insert(0, separator);
    else
        wxMenu::Append(separator);
    Insert(0, titleItem);
    titleItem->Enable(false);
    m_titleItem = titleItem;
}

void MenuPopup::onMenuCommand(wxCommandEvent& event)
{
    // Stored before the closure runs, so the closure can already read it, and stored for items
    // without a closure too.
    m_lastChosenId = event.GetId();
    auto* item = dynamic_cast<MenuItem*>(FindItem(event.GetId()));
    if (item != nullptr && item->closure())
    {
        // A copy: the closure may rebuild this very menu.
        const MenuItem::Closure closure = item->closure();
        closure();
        return;
    }
    // Without a closure the event travels on, so a parent menu or window can still handle the id.
    event.Skip();
}

MenuBar::MenuBar()
{
    Bind(wxEVT_MENU, &MenuBar::onMenuCommand, this);
}

void MenuBar::onMenuCommand(wxCommandEvent& event)
{
    auto* item = dynamic_cast<MenuItem*>(FindItem(event.GetId()));
    if (item == nullptr)
    {
        event.Skip();
        return;
    }
    // A MenuItem without a closure ends the event here, whereas MenuPopup skips it.
    if (item->closure())
    {
        const MenuItem::Closure closure = item->closure();
        closure();
    }
}

int mnemonicIndex(const wxString& label)
{
    // In "Save && E&xit" the pair counts as one character, so the walk has seen 8 visible
    // characters at the single "&" and returns 8, the index of "x". A lone "&" at the very end
    // marks nothing and gives -1.
    int visible = 0;
    for (std::size_t i = 0; i < label.length(); ++i)
    {
        if (label[i] != '&')
        {
            ++visible;
            continue;
        }
        if (i + 1 < label.length() && label[i + 1] == '&')
        {
            ++i;
            ++visible;
            continue;
        }
        return i + 1 < label.length() ? visible : -1;
    }
    return -1;
}

void showMenuIcons()
{
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_set(settings, "gtk-menu-images", TRUE, nullptr);
}

} // namespace ulvo::gui::wx
