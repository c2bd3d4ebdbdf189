#pragma once
// Menus chosen from as a user does on the test display: each menu that opens is answered along a
// path of entry texts, with the pointer or with Down and Return.
#include "gui_pump.h"
#include "pointer_clicks.h"
#include "x_test_keyboard.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ulvo::testing
{

// The screen point at the middle of a widget of the toolkit.
inline wxPoint screenCentre(GtkWidget* widget)
{
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    GtkAllocation area;
    gtk_widget_get_allocation(widget, &area);
    int x = 0;
    int y = 0;
    gtk_widget_translate_coordinates(widget, top, area.width / 2, area.height / 2, &x, &y);
    int left = 0;
    int topEdge = 0;
    gdk_window_get_origin(gtk_widget_get_window(top), &left, &topEdge);
    return {left + x, topEdge + y};
}

// Walks the menus that open along a path of entry texts, one entry a menu. Keeps each menu's texts
// and whether its entry was enabled; a disabled entry closes the menus.
class MenuWalk : public wxEventFilter
{
public:
    MenuWalk(std::vector<std::string> path, bool byKeys) : m_path(std::move(path)), m_byKeys(byKeys)
    {
        wxEvtHandler::AddFilter(this);
    }
    ~MenuWalk() override { wxEvtHandler::RemoveFilter(this); }
    MenuWalk(const MenuWalk&) = delete;
    MenuWalk& operator=(const MenuWalk&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_MENU_OPEN || menus.size() >= m_path.size())
            return Event_Skip;
        wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
        if (menu == nullptr)
            return Event_Skip;
        std::vector<std::string> texts;
        wxMenuItem* chosen = nullptr;
        for (wxMenuItem* item : menu->GetMenuItems())
        {
            const std::string text = wxMenuItem::GetLabelText(item->GetItemLabel()).utf8_string();
            texts.push_back(text);
            if (text == m_path[menus.size()])
                chosen = item;
        }
        menus.push_back(texts);
        enabled.push_back(chosen != nullptr && chosen->IsEnabled());
        GtkWidget* shown = menu->m_menu;
        GtkWidget* entry = chosen != nullptr ? chosen->GetMenuItem() : nullptr;
        const bool pick = enabled.back();
        const bool byKeys = m_byKeys;
        // An entry with a sub-menu opens it under the pointer.
        const bool hover = chosen != nullptr && chosen->IsSubMenu();
        // The menu takes the pointer and keys once it is mapped and holds the grab, and a click
        // on it once the press that opened it has been let go of.
        wxTheApp->CallAfter(
            [shown, entry, pick, byKeys, hover]
            {
                pumpGuiUntil(
                    [shown]
                    {
                        return gtk_widget_get_mapped(shown) != 0 &&
                               !wxGetMouseState().ButtonIsDown(wxMOUSE_BTN_ANY);
                    });
                if (!pick)
                    for (int level = 0; level < 3; ++level)
                        XTestKeyboard::tap("Escape");
                else if (byKeys)
                {
                    XTestKeyboard::tap("Down");
                    XTestKeyboard::tap("Return");
                }
                else if (hover)
                    movePointerTo(screenCentre(entry));
                else
                    clickAt(screenCentre(entry));
            });
        return Event_Skip;
    }

    std::vector<std::vector<std::string>> menus;
    std::vector<bool> enabled;

private:
    std::vector<std::string> m_path;
    bool m_byKeys;
};

// Runs `open`, which opens a menu as a user does, and clicks its entry `entry`; false when the
// menu did not open or the entry was not there or disabled. The entry's command runs once the
// menu has closed: the caller waits for what it does.
inline bool chooseFromMenu(const std::function<void()>& open, const std::string& entry)
{
    MenuWalk walk({entry}, false);
    open();
    return pumpGuiUntil([&] { return walk.enabled.size() == 1; }) && walk.enabled.front();
}

// The entry of the frame's menu of `title`, opened with the pointer on the menu bar.
inline bool chooseFromMenuBar(wxFrame& frame, const wxString& title, const std::string& entry)
{
    wxMenuBar* bar = frame.GetMenuBar();
    wxMenu* menu = bar->GetMenu(bar->FindMenu(title));
    frame.Raise();
    return chooseFromMenu([menu] { clickAt(screenCentre(menu->m_owner)); }, entry);
}

} // namespace ulvo::testing
