#include "ulvo_gui_wx_frame.h"

#include "ulvo_exception.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_textkeys.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/textentry.h>

namespace ulvo::gui::wx
{

namespace
{

constexpr long popupFrameStyle =
    wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxBORDER_NONE;

// Under a window manager that tells frame extents, the toolkit realizes a new top-level window
// before its first show with a two by one pixel allocation, so that realizing lays nothing out,
// and then shows it at that size until the window manager answers: a menu bar cannot be laid out
// in two pixels (a Gtk-CRITICAL from gtk_distribute_natural_allocation). Realized at its own
// size, the window is laid out at that size from the start, and realizing still lays nothing out.
void realizeAtOwnSize(GtkWidget* widget)
{
    if (widget == nullptr || !GTK_IS_WINDOW(widget) || gtk_widget_get_realized(widget))
        return;
    GdkScreen* screen = gtk_widget_get_screen(widget);
    if (screen == nullptr || !GDK_IS_X11_SCREEN(screen) ||
        !gdk_x11_screen_supports_net_wm_hint(screen,
                                             gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS")))
        return;
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    if (allocation.width != 1 || allocation.height != 1)
        return;
    gtk_window_get_size(GTK_WINDOW(widget), &allocation.width, &allocation.height);
    if (allocation.width > 1 || allocation.height > 1)
        gtk_widget_set_allocation(widget, &allocation);
}

} // namespace

Frame::Frame(wxWindow* parent, const wxString& title, long style)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style, "frame")
{
    initialise();
}

Frame::Frame(wxWindow* parent, const wxString& title, const wxSize& size, long style, const wxString& name)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, size, style, name)
{
    initialise();
}

Frame::Frame(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
             const wxString& name)
    : wxFrame(parent, wxID_ANY, title, position, size, popupFrameStyle, name)
{
    initialise();
}

void Frame::initialise()
{
    SetBackgroundColour(SystemColour(wxSYS_COLOUR_BTNFACE));
    SetForegroundColour(SystemColour(wxSYS_COLOUR_BTNTEXT));
    Bind(wxEVT_CHAR_HOOK, &Frame::onCharHook, this);
}

bool Frame::Show(bool show)
{
    if (show)
    {
        if (!IsShown())
        {
            realizeAtOwnSize(GetHandle());
            // Pop-ups without a caption never take the keyboard.
            if (HasFlag(wxCAPTION))
                m_focusReturn.emplace(this);
        }
        return wxFrame::Show(true);
    }
    const bool giveKeyboardBack = m_focusReturn && FocusReturn::heldBy(this);
    const bool changed = wxFrame::Show(false);
    if (giveKeyboardBack)
        m_focusReturn->giveBack();
    return changed;
}

String Frame::geometrySettingKey() const
{
    if (m_settingsKey.empty())
        throw InternalException("geometrySettingKey: Must set a default via setSettingsKey first");
    return m_settingsKey + "/geometry";
}

std::shared_ptr<SettingsProperty> Frame::geometrySetting(const String& key)
{
    return GeometrySetting(key.empty() ? geometrySettingKey() : key, this);
}

void Frame::onCharHook(wxKeyEvent& event)
{
    auto* focus = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (runShortcutKey(focus != nullptr ? focus : this, event))
        return;
    if (m_closedByEscape && event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE)
    {
        Close(false);
        return;
    }
    event.Skip();
}

bool runShortcutKey(wxWindow* focus, const wxKeyEvent& key)
{
    if (textEntryKeepsKey(focus, key))
        return false;
    ActionHandler& actions = ActionHandler::instance();
    actions.resetLastDispatch();
    return actions.dispatchShortcut(focus, key);
}

bool textEntryKeepsKey(const wxWindow* focus, const wxKeyEvent& key)
{
    if (dynamic_cast<const wxTextEntryBase*>(focus) == nullptr)
        return false;
    // Select-all and Backspace are editing keys too, though they type no character.
    const bool selectAll = key.GetKeyCode() == 'A' && key.GetModifiers() == wxMOD_CONTROL;
    const bool backspace = key.GetKeyCode() == WXK_BACK && key.GetModifiers() == wxMOD_NONE;
    // The hook sees the key-down before the control does; classify it as that key-down.
    wxKeyEvent keyDown(key);
    keyDown.SetEventType(wxEVT_KEY_DOWN);
    return selectAll || backspace || isTextEditingKey(keyDown);
}

} // namespace ulvo::gui::wx
