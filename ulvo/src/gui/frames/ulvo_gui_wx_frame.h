#pragma once
// The base of every top-level frame: theme colours, a settings key for its persisted geometry,
// and the keyboard shortcuts of actions, which a key consumes only when an action handled it. A
// frame with a caption that closes holding the keyboard gives it back to the window it was opened
// from.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_focusreturn.h"
#include "ulvo_settingsproperty.h"
#include "ulvo_string.h"

#include <wx/frame.h>

#include <memory>
#include <optional>

namespace ulvo::gui::wx
{

class Frame : public wxFrame, public GuardedObject
{
public:
    Frame(wxWindow* parent, const wxString& title, long style = wxDEFAULT_FRAME_STYLE);
    Frame(wxWindow* parent, const wxString& title, const wxSize& size, long style, const wxString& name);
    // A borderless tool window floating over its parent, kept out of the task bar.
    Frame(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
          const wxString& name);

    // The first show lays the window out at its own size, also under a window manager.
    bool Show(bool show = true) override;

    // A window that is read and put away, as a report, closes on Escape as a dialog does.
    void setClosedByEscape(bool closed) { m_closedByEscape = closed; }

    void setSettingsKey(const String& key) { m_settingsKey = key; }
    const String& settingsKey() const { return m_settingsKey; }
    // Throws InternalException without a settings key.
    String geometrySettingKey() const;
    // Under the key, or under geometrySettingKey() when the key is empty.
    std::shared_ptr<SettingsProperty> geometrySetting(const String& key = String());

protected:
    virtual void onCharHook(wxKeyEvent& event);

private:
    void initialise();

    String m_settingsKey;
    bool m_closedByEscape = false;
    std::optional<FocusReturn> m_focusReturn;
};

// A focused text entry keeps the keys it edits with (letters, Backspace, Delete, Home, End,
// Ctrl+A) instead of giving them to shortcuts.
bool textEntryKeepsKey(const wxWindow* focus, const wxKeyEvent& key);
// Runs the action whose shortcut the key is, of the focused window or a window around it inside
// its top-level window, unless a focused text entry keeps the key; true when an action handled it.
bool runShortcutKey(wxWindow* focus, const wxKeyEvent& key);

} // namespace ulvo::gui::wx
