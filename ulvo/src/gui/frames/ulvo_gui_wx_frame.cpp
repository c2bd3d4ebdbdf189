#include "ulvo_gui_wx_frame.h"

#include "ulvo_exception.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_textkeys.h"

#include <wx/textentry.h>

namespace ulvo::gui::wx
{

namespace
{

constexpr long popupFrameStyle =
    wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxBORDER_NONE;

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
