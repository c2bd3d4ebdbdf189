#pragma once
// A command the user gives through a menu, a tool bar or a shortcut. Changing an action only
// marks it; the action handler brings its menu items and tools up to date in one later pass.
#include "ulvo_icon.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/accel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <cstdint>
#include <string>

class wxAuiToolBar;
class wxAuiToolBarEvent;
class wxAuiToolBarItem;
class wxCommandEvent;

namespace ulvo::gui::wx
{

class Action;
class MenuItem;
class MenuPopup;

struct ActionEventArgs
{
    explicit ActionEventArgs(Action& action) : action(&action) {}
    ActionEventArgs(Action& action, wxCommandEvent& event) : action(&action), event(&event) {}
    ActionEventArgs(Action& action, wxAuiToolBarEvent& event);

    // A slot that did not handle the command sets this back to false.
    bool handled = false;
    Action* action = nullptr;
    wxCommandEvent* event = nullptr;
    // Set when the run came from a tool's drop-down, so a slot can place a menu below the tool.
    wxAuiToolBarEvent* toolEvent = nullptr;
    int flags = 0;

    // The click hit the arrow part of a drop-down tool.
    static constexpr int DropDownArrow = 2;
};

class Action
{
public:
    enum Flag : unsigned
    {
        Enabled = 1,
        Checked = 2,
        Checkable = 4,
        DropDown = 8,
        NeedsFullRefresh = 0x10,
        NeedsStateRefresh = 0x20,
    };

    // -1 takes a fresh identifier.
    explicit Action(int id = -1);
    ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // Resets the state flags and registers again under the id.
    void setId(int id);
    // A label with a tab gives the shortcut after it (such as "&Open...\tCtrl+O").
    void define(wxWindow* owner, const String& label, const String& description = String(),
                const Icon& icon = Icon());

    void setLabel(const String& text);
    void setDescription(const String& text);
    void setMenuHelp(const String& text);
    void setShortHelp(const String& text) { m_shortHelp = text; }
    void setName(const String& name) { m_name = name; }
    void setHelpId(const std::string& id) { m_helpId = id; }
    void setIcon(const Icon& icon);
    void setCheckedIcon(const Icon& icon);
    void setAccelerator(int modifiers, int keyCode);
    void restoreDefaultAccelerator()
    {
        setAccelerator(m_defaultAccelerator.GetFlags(), m_defaultAccelerator.GetKeyCode());
    }
    // Neither can be cleared again except by setId.
    void setCheckable();
    void setDropDown();
    void setOwner(wxWindow* window) { m_owner = window; }
    void setEnabled(bool enabled);
    // Runs the slots like a user toggle when the state changes.
    void setChecked(bool checked);

    // The run: a checkable action toggles first, so its slots see the new state.
    void trigger(ActionEventArgs& args);

    void markChanged(bool changed);
    void markStateChanged(bool changed);

    int id() const { return m_id; }
    // Changes with every change a menu item shows, and differs between actions.
    std::uint64_t revision() const { return m_revision; }
    // Null once the owner window is gone.
    wxWindow* owner() const { return m_owner.get(); }
    const String& name() const { return m_name; }
    const String& label() const { return m_label; }
    const String& description() const { return m_description; }
    const String& shortHelp() const { return m_shortHelp; }
    const String& menuHelp() const { return m_menuHelp; }
    const std::string& helpId() const { return m_helpId; }
    const Icon& icon() const { return m_icon; }
    const Icon& greyedIcon() const { return m_greyedIcon; }
    const Icon& checkedIcon() const { return m_checkedIcon; }
    const wxAcceleratorEntry& accelerator() const { return m_accelerator; }
    const wxAcceleratorEntry& defaultAccelerator() const { return m_defaultAccelerator; }
    unsigned flags() const { return m_flags; }
    bool isEnabled() const { return (m_flags & Enabled) != 0; }
    bool isChecked() const { return (m_flags & Checked) != 0; }
    bool isCheckable() const { return (m_flags & Checkable) != 0; }
    bool isDropDown() const { return (m_flags & DropDown) != 0; }
    bool needsFullRefresh() const { return (m_flags & NeedsFullRefresh) != 0; }
    bool needsStateRefresh() const { return (m_flags & NeedsStateRefresh) != 0; }
    void clearRefreshFlags() { m_flags &= ~(NeedsFullRefresh | NeedsStateRefresh); }
    void clearStateRefreshFlag() { m_flags &= ~NeedsStateRefresh; }

    // The label without the shortcut part and with the mnemonics taken out.
    const String& plainLabel() const;
    // The plain label with the shortcut in brackets.
    const String& toolTipText() const;
    String acceleratorText() const;
    // A tab and the shortcut, or empty.
    String acceleratorLabelSuffix() const;
    String shortHelpText() const;

    MenuItem* addToMenu(MenuPopup& menu);
    // Only actions with an owner reach tool bars.
    void addToToolBar(wxAuiToolBar& bar);
    void updateMenuItem(MenuItem& item);
    void updateToolItem(wxAuiToolBarItem& tool, wxWindow* bar);

    // (checked state, arguments); a slot may take both, only the state, or none.
    Signal<bool, ActionEventArgs&> activated;

private:
    void setFlag(unsigned flag, bool on);
    void newRevision();
    // The action's label, shortcut, state and help on `item`, then its kind and pictures.
    void applyMenuState(MenuItem* item);
    void applyMenuKind(MenuItem* item);
    // After the item got a native widget: its state shown on it.
    void showMenuState(MenuItem* item);

    // Weak, so a shortcut table is never built for a window that is gone.
    wxWeakRef<wxWindow> m_owner;
    int m_id = -1;
    wxAcceleratorEntry m_accelerator;
    wxAcceleratorEntry m_defaultAccelerator;
    String m_name;
    String m_label;
    mutable String m_plainLabel;
    mutable String m_toolTip;
    String m_description;
    String m_shortHelp;
    String m_menuHelp;
    Icon m_icon;
    Icon m_greyedIcon;
    Icon m_checkedIcon;
    std::string m_helpId;
    unsigned m_flags = 0;
    std::uint64_t m_revision = 0;
};

// The icon on a fill halfway between the button face and the highlight, for checked tools.
Icon checkedStateIcon(const Icon& icon);
inline Icon checkedIconOnBackground(const Icon& icon)
{
    return checkedStateIcon(icon);
}
// Every odd ampersand dropped, every even one kept, nothing from the first tab on.
String stripMnemonics(const String& label);

} // namespace ulvo::gui::wx
