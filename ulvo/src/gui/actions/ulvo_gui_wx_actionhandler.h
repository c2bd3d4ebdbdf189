#pragma once
// The one keeper of every live action, of the menus and tool bars that show them and of the
// windows whose commands reach them. Changes are applied in one deferred pass per turn of the
// event loop; menu, tool and shortcut events end in `dispatch`.
#include <wx/accel.h>
#include <wx/event.h>
#include <wx/weakref.h>

#include <map>
#include <unordered_map>
#include <vector>

class wxAuiToolBar;
class wxAuiToolBarEvent;
class wxKeyEvent;
class wxMenu;
class wxMenuItem;
class wxWindow;

namespace ulvo::gui::wx
{

class Action;
struct ActionEventArgs;

class ActionHandler : public wxEvtHandler
{
public:
    static ActionHandler& instance();
    ~ActionHandler() override;

    // Counted: a window registered twice must be unregistered twice.
    void registerWindow(wxWindow* window);
    void unregisterWindow(wxWindow* window);
    void registerMenu(wxMenu* menu, wxWindow* owner);
    // Sub-menus first; owners call it before destroying a menu built from actions.
    void unregisterMenu(wxMenu* menu);
    void registerToolBar(wxAuiToolBar* bar, wxWindow* owner);
    void unregisterToolBar(wxAuiToolBar* bar);
    void registerAction(Action* action);
    void unregisterAction(Action* action);

    // With duplicate ids the first one wins.
    Action* findAction(int id) const;
    Action* findActionByName(const wxString& name) const;

    bool dispatch(ActionEventArgs& args);
    // The shortcut tables of `focus` and its parents up to the top window, nearest first. True
    // only when an action ran and handled the key; false lets the key go on.
    bool dispatchShortcut(wxWindow* focus, const wxKeyEvent& key);

    void requestFullUpdate();
    void requestStateUpdate();
    void rebuild();
    void flushStateUpdates();
    void updateToolBars();
    void applyPending(Action& action);

    void resetLastDispatch();
    int lastDispatchedId() const { return m_lastDispatchedId; }
    bool lastHandled() const { return m_lastHandled; }

    // The shortcuts an owner's actions gave in the last pass, in id order.
    std::vector<wxAcceleratorEntry> shortcutsOf(wxWindow* owner) const;
    // Passes run so far; for diagnostics and measurement.
    long passCount() const { return m_passCount; }

private:
    struct OwnerShortcuts
    {
        wxWeakRef<wxWindow> owner;
        std::vector<wxAcceleratorEntry> entries;
    };
    struct OwnerControls
    {
        std::vector<wxMenu*> menus;
        std::vector<wxAuiToolBar*> toolBars;
    };

    ActionHandler();

    void onRebuildEvent(wxCommandEvent& event);
    void onMenuCommand(wxCommandEvent& event);
    void onToolDropDown(wxAuiToolBarEvent& event);
    void postRebuild();
    void stateRefreshAll();
    // Every item of the live menus by id, made once per pass instead of a search per action.
    using MenuItemIndex = std::unordered_map<int, std::vector<wxMenuItem*>>;
    MenuItemIndex indexMenuItems() const;
    void applyState(Action& action, const MenuItemIndex& items);
    void refreshToolBars();
    void updateMenuItems(Action& action);
    void updateToolItems(Action& action);
    void dropDeadControls();
    void fullPass();
    // A shortcut that fell through is answered again by the native menu accelerator; that
    // second run is swallowed.
    bool takeFallthrough(int id);

    friend class Action;

    std::vector<wxWindow*> m_windows;
    std::vector<Action*> m_actions;
    std::vector<wxWeakRef<wxMenu>> m_menus;
    std::vector<wxWeakRef<wxAuiToolBar>> m_toolBars;
    bool m_needsRebuild = true;
    bool m_statePending = false;
    int m_lastDispatchedId = -1;
    bool m_lastHandled = false;
    std::map<wxWindow*, OwnerShortcuts> m_accelerators;
    std::map<wxWindow*, OwnerControls> m_controlsByOwner;
    int m_fallthroughId = -1;
    long m_passCount = 0;
};

} // namespace ulvo::gui::wx
