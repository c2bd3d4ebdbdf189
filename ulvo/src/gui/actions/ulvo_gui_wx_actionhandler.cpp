/*
 * Keeps actions, menus, tool bars and per-window shortcut tables in step, and routes commands to
 * the actions. Registration and change requests only set m_needsRebuild and m_statePending; a
 * queued event then leads to rebuild, which picks a full pass or a cheaper state pass. A full pass
 * also refills the shortcut tables that dispatchShortcut searches. Passes drop dead weak
 * references first, because the loops after that use each reference without a check. Menu, tool
 * and shortcut input finds its action by id in a sorted list and runs it through dispatch.
 */
#include "ulvo_gui_wx_actionhandler.h"

#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_menu.h"

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/frame.h>

#include <algorithm>
#include <cctype>

namespace ulvo::gui::wx
{

namespace
{

// Queued by the handler to itself, so a pass runs from the event loop and not inside the setter
// that asked for it.
wxDEFINE_EVENT(ulvoEVT_ACTION_PASS, wxCommandEvent);

// Other modifier bits are masked off on both sides before comparing. The ALT, CTRL and SHIFT
// values of wxACCEL and wxMOD are the same, so table entries and key events compare directly.
constexpr int shortcutModifierMask = wxACCEL_ALT | wxACCEL_CTRL | wxACCEL_SHIFT;

int normalisedKeyCode(int code)
{
    // Folds 'o' (111) to 'O' (79), so letter case does not matter. Codes from 128 up, such as
    // function keys, and negative ones do not go to toupper and stay unchanged.
    return code > 0 && code < 128 ? std::toupper(code) : code;
}

// Expects `modifiers` to be masked already; only the entry's flags are masked here.
bool shortcutMatches(const wxAcceleratorEntry& entry, int modifiers, int keyCode)
{
    return (entry.GetFlags() & shortcutModifierMask) == modifiers &&
           normalisedKeyCode(entry.GetKeyCode()) == normalisedKeyCode(keyCode);
}

template<class T>
void eraseReferencesTo(std::vector<wxWeakRef<T>>& references, const T* target)
{
    // Dead references read as null and never equal a live target, so they stay until
    // dropDeadControls.
    std::erase_if(references, [target](const wxWeakRef<T>& reference) { return reference.get() == target; });
}

template<class T>
void eraseDeadReferences(std::vector<wxWeakRef<T>>& references)
{
    std::erase_if(references, [](const wxWeakRef<T>& reference) { return reference.get() == nullptr; });
}

wxWindow* applicationTopWindow()
{
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

// The tool bars are the windows a pass changes: a frozen frame repaints every window in it once
// it is thawed.
class ToolBarsLock
{
public:
    explicit ToolBarsLock(const std::vector<wxWeakRef<wxAuiToolBar>>& bars) : m_bars(bars)
    {
        for (const wxWeakRef<wxAuiToolBar>& bar : m_bars)
            if (bar)
                bar->Freeze();
    }
    ~ToolBarsLock()
    {
        for (const wxWeakRef<wxAuiToolBar>& bar : m_bars)
            if (bar && bar->IsFrozen())
                bar->Thaw();
    }
    ToolBarsLock(const ToolBarsLock&) = delete;
    ToolBarsLock& operator=(const ToolBarsLock&) = delete;

private:
    // A copy, so the bars thawed are the ones that were frozen, even if the handler's list changes
    // during the pass. Bars destroyed meanwhile read as null and are skipped.
    std::vector<wxWeakRef<wxAuiToolBar>> m_bars;
};

} // namespace

ActionHandler& ActionHandler::instance()
{
    static ActionHandler handler;
    return handler;
}

ActionHandler::ActionHandler()
{
    Bind(ulvoEVT_ACTION_PASS, &ActionHandler::onRebuildEvent, this);
}

ActionHandler::~ActionHandler() = default;

void ActionHandler::registerWindow(wxWindow* window)
{
    // Only the first registration binds the handlers; binding again would run them twice for one
    // event. Further registrations just add an entry, and the number of equal entries is the
    // count.
    if (std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
    {
        window->Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &ActionHandler::onToolDropDown, this);
        window->Bind(wxEVT_MENU, &ActionHandler::onMenuCommand, this);
        m_windows.push_back(window);
        rebuild();
        return;
    }
    m_windows.push_back(window);
}

void ActionHandler::unregisterWindow(wxWindow* window)
{
    const auto found = std::find(m_windows.begin(), m_windows.end(), window);
    if (found == m_windows.end())
        return;
    m_windows.erase(found);
    // While an entry for the window remains, its bindings and controls stay. After two
    // registrations the first call stops here and the second one unbinds.
    if (std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end())
        return;
    window->Unbind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &ActionHandler::onToolDropDown, this);
    window->Unbind(wxEVT_MENU, &ActionHandler::onMenuCommand, this);
    const auto controls = m_controlsByOwner.find(window);
    if (controls == m_controlsByOwner.end())
        return;
    // The last registration is gone, so menus and bars filed under this window drop out of later
    // passes.
    for (const wxMenu* menu : controls->second.menus)
        eraseReferencesTo(m_menus, menu);
    for (const wxAuiToolBar* bar : controls->second.toolBars)
        eraseReferencesTo(m_toolBars, bar);
    m_controlsByOwner.erase(controls);
}

// Action::addToMenu calls this for each item, so finding the menu already listed is the common
// case. The first owner given stays its owner.
void ActionHandler::registerMenu(wxMenu* menu, wxWindow* owner)
{
    const bool listed =
        std::any_of(m_menus.begin(), m_menus.end(),
                    [menu](const wxWeakRef<wxMenu>& listedMenu) { return listedMenu.get() == menu; });
    if (listed)
        return;
    m_controlsByOwner[owner].menus.push_back(menu);
    m_menus.emplace_back(menu);
    // Only a mark: no event is queued, and the menu is taken up when something next requests or
    // runs a pass.
    m_needsRebuild = true;
}

// Reads the menu's items to reach its sub-menus, so the menu must still be alive.
void ActionHandler::unregisterMenu(wxMenu* menu)
{
    for (const wxMenuItem* item : menu->GetMenuItems())
    {
        if (wxMenu* sub = item->GetSubMenu())
            unregisterMenu(sub);
    }
    eraseReferencesTo(m_menus, menu);
    // The owner is not passed in, so every owner's list is searched.
    for (auto& [owner, controls] : m_controlsByOwner)
        std::erase(controls.menus, menu);
    m_needsRebuild = true;
}

void ActionHandler::registerToolBar(wxAuiToolBar* bar, wxWindow* owner)
{
    const bool listed =
        std::any_of(m_toolBars.begin(), m_toolBars.end(),
                    [bar](const wxWeakRef<wxAuiToolBar>& listedBar) { return listedBar.get() == bar; });
    if (listed)
        return;
    // Comes before the bar is listed and before the flag is set, because a first registration runs
    // rebuild at once. Set earlier, the flag would be used up by a pass that does not know the bar
    // yet.
    registerWindow(bar);
    m_controlsByOwner[owner].toolBars.push_back(bar);
    m_toolBars.emplace_back(bar);
    m_needsRebuild = true;
}

void ActionHandler::unregisterToolBar(wxAuiToolBar* bar)
{
    const bool listed =
        std::any_of(m_toolBars.begin(), m_toolBars.end(),
                    [bar](const wxWeakRef<wxAuiToolBar>& listedBar) { return listedBar.get() == bar; });
    // Without this check a second call could take away a registration that someone else made for
    // the same window.
    if (!listed)
        return;
    unregisterWindow(bar);
    eraseReferencesTo(m_toolBars, bar);
    for (auto& [owner, controls] : m_controlsByOwner)
        std::erase(controls.toolBars, bar);
    m_needsRebuild = true;
}

void ActionHandler::registerAction(Action* action)
{
    if (std::find(m_actions.begin(), m_actions.end(), action) != m_actions.end())
        return;
    // The list must stay sorted by id for the binary search in findAction. The new action goes
    // before equal ids: with 10, 20, 30 listed, another 20 lands at index 1 and is the one found
    // from then on.
    const auto at = std::lower_bound(m_actions.begin(), m_actions.end(), action->id(),
                                     [](const Action* listed, int id) { return listed->id() < id; });
    m_actions.insert(at, action);
    m_needsRebuild = true;
}

void ActionHandler::unregisterAction(Action* action)
{
    // Compares pointers and ignores the order, so it also removes an action that was never listed
    // without harm.
    std::erase(m_actions, action);
    m_needsRebuild = true;
}

Action* ActionHandler::findAction(int id) const
{
    const auto at = std::lower_bound(m_actions.begin(), m_actions.end(), id,
                                     [](const Action* listed, int wanted) { return listed->id() < wanted; });
    // The search gives the first id not below the wanted one, which may be a larger id or the end,
    // so both are ruled out.
    return at != m_actions.end() && (*at)->id() == id ? *at : nullptr;
}

// A linear search in id order, so among equal names the lowest id wins. An empty name matches the
// first action that has none.
Action* ActionHandler::findActionByName(const wxString& name) const
{
    const auto found = std::find_if(m_actions.begin(), m_actions.end(),
                                    [&name](const Action* action) { return action->name() == name; });
    return found != m_actions.end() ? *found : nullptr;
}

bool ActionHandler::dispatch(ActionEventArgs& args)
{
    if (args.action != nullptr)
    {
        m_lastDispatchedId = args.action->id();
        // Set before the slots run, so a command counts as handled unless a slot says otherwise,
        // even when no slot is connected.
        args.handled = true;
        args.action->trigger(args);
    }
    m_lastHandled = args.handled;
    return args.handled;
}

// Climbs from the focused window and stops at the first matching entry, so a panel's Ctrl+O hides
// the frame's. This holds even when the panel's action is disabled: the search ends with false and
// does not go on outwards.
bool ActionHandler::dispatchShortcut(wxWindow* focus, const wxKeyEvent& key)
{
    const int modifiers = key.GetModifiers() & shortcutModifierMask;
    for (wxWindow* window = focus; window != nullptr; window = window->GetParent())
    {
        const auto table = m_accelerators.find(window);
        // The weak reference guards against a new window at the address of a destroyed one, which
        // would otherwise inherit its shortcuts.
        if (table != m_accelerators.end() && table->second.owner.get() == window)
        {
            for (const wxAcceleratorEntry& entry : table->second.entries)
            {
                if (!shortcutMatches(entry, modifiers, key.GetKeyCode()))
                    continue;
                Action* action = findAction(entry.GetCommand());
                // A disabled command's shortcut does nothing; a drop-down one runs only from its tool.
                if (action == nullptr || !action->isEnabled() || action->isDropDown())
                    return false;
                resetLastDispatch();
                ActionEventArgs args(*action);
                // A slot may cause a pass that clears these tables, so neither `entry` nor the
                // iterators may be used after this call.
                const bool handled = dispatch(args);
                if (!handled)
                {
                    m_fallthroughId = action->id();
                    // Ends the mark in a later turn of the event loop. If no native accelerator
                    // answered, a real click on the same command would otherwise be swallowed.
                    CallAfter([this] { m_fallthroughId = -1; });
                }
                return handled;
            }
        }
        if (window->IsTopLevel())
            break;
    }
    return false;
}

bool ActionHandler::takeFallthrough(int id)
{
    if (m_fallthroughId == -1 || m_fallthroughId != id)
        return false;
    // Used up by the first match, so just one command is swallowed for each key press.
    m_fallthroughId = -1;
    return true;
}

void ActionHandler::requestFullUpdate()
{
    // m_statePending tells that an event has been queued; m_needsRebuild alone does not, since
    // registering sets it without one. A full request after a state request queues a second event,
    // which does nothing if the first pass has cleared both flags.
    if (m_needsRebuild && m_statePending)
        return;
    m_needsRebuild = true;
    m_statePending = true;
    postRebuild();
}

void ActionHandler::requestStateUpdate()
{
    if (m_statePending)
        return;
    m_statePending = true;
    postRebuild();
}

void ActionHandler::postRebuild()
{
    QueueEvent(new wxCommandEvent(ulvoEVT_ACTION_PASS));
}

void ActionHandler::onRebuildEvent(wxCommandEvent&)
{
    rebuild();
}

// A full pass covers the state work too, so at most one of the two runs.
void ActionHandler::rebuild()
{
    if (m_needsRebuild)
        fullPass();
    else if (m_statePending)
        flushStateUpdates();
}

void ActionHandler::fullPass()
{
    ++m_passCount;
    wxWindow* top = applicationTopWindow();
    auto* frame = dynamic_cast<wxFrame*>(top);
    wxMenuBar* menuBar = frame != nullptr ? frame->GetMenuBar() : nullptr;
    // A bar someone else has frozen is left alone, and so is not thawed at the end.
    const bool freezeBar = menuBar != nullptr && !menuBar->IsFrozen();
    if (freezeBar)
        menuBar->Freeze();
    {
        const ToolBarsLock lock(m_toolBars);
        // Cleared before the work, so a request made during the pass sets the flags anew and
        // queues another one.
        m_needsRebuild = false;
        m_statePending = false;
        // Entries are emptied and refilled from the current accelerators, which removes shortcuts
        // that were changed or whose action is gone.
        for (auto& [owner, table] : m_accelerators)
            table.entries.clear();
        dropDeadControls();
        // Stays usable while applyPending rebuilds items, since those leave and re-enter their
        // menus as the same objects.
        const MenuItemIndex items = indexMenuItems();
        for (Action* action : m_actions)
        {
            // Realising the tool bars below repaints them; no refresh per action.
            if (action->needsFullRefresh())
                applyPending(*action);
            else
                applyState(*action, items);
            wxWindow* owner = action->owner();
            if (owner == nullptr || action->accelerator().GetKeyCode() == 0)
                continue;
            OwnerShortcuts& table = m_accelerators[owner];
            table.owner = owner;
            // Actions are visited in id order, so when two actions of one owner share a shortcut,
            // dispatchShortcut meets the lower id first.
            table.entries.push_back(action->accelerator());
        }
        // The frame's key hook reads these tables; owners that died or lost every shortcut go.
        std::erase_if(m_accelerators, [](const auto& entry)
                      { return entry.second.entries.empty() || entry.second.owner.get() != entry.first; });
        // Labels, pictures and drop-down arrows may have changed the tools' sizes, so each bar is
        // laid out again once at the end.
        for (const wxWeakRef<wxAuiToolBar>& bar : m_toolBars)
            bar->Realize();
    }
    if (freezeBar)
        menuBar->Thaw();
}

// Leaves m_needsRebuild and the actions' full-refresh flags alone, so a pending full pass still
// finds its work.
void ActionHandler::flushStateUpdates()
{
    if (!m_statePending)
        return;
    ++m_passCount;
    const ToolBarsLock lock(m_toolBars);
    m_statePending = false;
    dropDeadControls();
    stateRefreshAll();
}

void ActionHandler::stateRefreshAll()
{
    const MenuItemIndex items = indexMenuItems();
    for (Action* action : m_actions)
        applyState(*action, items);
    refreshToolBars();
}

ActionHandler::MenuItemIndex ActionHandler::indexMenuItems() const
{
    MenuItemIndex index;
    // The lambda gets itself as a parameter in order to recurse into sub-menus. The stated return
    // type is needed, as it could not be deduced while the body calls itself.
    const auto add = [&index](const wxMenu& menu, const auto& addSubMenus) -> void
    {
        for (wxMenuItem* item : menu.GetMenuItems())
        {
            index[item->GetId()].push_back(item);
            if (const wxMenu* sub = item->GetSubMenu())
                addSubMenus(*sub, addSubMenus);
        }
    };
    for (const wxWeakRef<wxMenu>& menu : m_menus)
        add(*menu, add);
    return index;
}

void ActionHandler::updateToolBars()
{
    if (!m_needsRebuild)
        return;
    const ToolBarsLock lock(m_toolBars);
    m_needsRebuild = false;
    dropDeadControls();
    // The actions' own refresh flags stay set, so a later full pass still knows which of them to
    // apply in full.
    for (Action* action : m_actions)
        updateToolItems(*action);
    for (const wxWeakRef<wxAuiToolBar>& bar : m_toolBars)
        bar->Realize();
}

void ActionHandler::applyPending(Action& action)
{
    if (action.needsFullRefresh())
    {
        action.clearRefreshFlags();
        updateMenuItems(action);
        updateToolItems(action);
        return;
    }
    // For a call outside a full pass: one action gets its own index and its own repaint here,
    // where passes share one for all actions.
    applyState(action, indexMenuItems());
    refreshToolBars();
}

void ActionHandler::applyState(Action& action, const MenuItemIndex& items)
{
    action.clearStateRefreshFlag();
    const bool enabled = action.isEnabled();
    if (const auto found = items.find(action.id()); found != items.end())
    {
        for (wxMenuItem* item : found->second)
        {
            // Only a real difference is passed on, which spares native calls for the items that
            // are already right.
            if (item->IsEnabled() != enabled)
                item->Enable(enabled);
        }
    }
    for (const wxWeakRef<wxAuiToolBar>& bar : m_toolBars)
    {
        if (wxAuiToolBarItem* tool = bar->FindTool(action.id());
            tool != nullptr && bar->GetToolEnabled(tool->GetId()) != enabled)
            bar->EnableTool(action.id(), enabled);
    }
}

// Once per pass: a repaint shows every tool's state at once.
void ActionHandler::refreshToolBars()
{
    for (const wxWeakRef<wxAuiToolBar>& bar : m_toolBars)
        bar->Refresh();
}

void ActionHandler::updateMenuItems(Action& action)
{
    for (const wxWeakRef<wxMenu>& menu : m_menus)
    {
        // FindItem searches sub-menus as well and gives one item per registered menu. Items of
        // other classes fail the cast and are left alone.
        auto* item = dynamic_cast<MenuItem*>(menu->FindItem(action.id()));
        // Made again, an item costs a native widget; one already showing this revision is left.
        if (item != nullptr &&
            (item->shownRevision() != action.revision() || item->IsEnabled() != action.isEnabled()))
            action.updateMenuItem(*item);
    }
}

void ActionHandler::updateToolItems(Action& action)
{
    for (const wxWeakRef<wxAuiToolBar>& bar : m_toolBars)
    {
        if (wxAuiToolBarItem* tool = bar->FindTool(action.id()))
            action.updateToolItem(*tool, bar.get());
    }
}

// Weak references turn null when their menu or bar is destroyed; this has to run before a pass
// loops over them.
void ActionHandler::dropDeadControls()
{
    eraseDeadReferences(m_menus);
    eraseDeadReferences(m_toolBars);
}

void ActionHandler::resetLastDispatch()
{
    m_lastDispatchedId = -1;
    m_lastHandled = false;
}

std::vector<wxAcceleratorEntry> ActionHandler::shortcutsOf(wxWindow* owner) const
{
    const auto table = m_accelerators.find(owner);
    // A table left by a destroyed window at the same address counts as no table, and the result is
    // empty.
    if (table == m_accelerators.end() || table->second.owner.get() != owner)
        return {};
    return table->second.entries;
}

void ActionHandler::onMenuCommand(wxCommandEvent& event)
{
    Action* action = findAction(event.GetId());
    if (action == nullptr || takeFallthrough(event.GetId()))
    {
        // Lets the event go on to other handlers: the id belongs to no action, or its shortcut has
        // just run and was declined.
        event.Skip();
        return;
    }
    // Returns without Skip, so the command ends here; a drop-down action is run from
    // onToolDropDown.
    if (action->isDropDown())
        return;
    m_lastDispatchedId = event.GetId();
    ActionEventArgs args(*action, event);
    m_lastHandled = dispatch(args);
    if (!m_lastHandled)
        event.Skip();
}

void ActionHandler::onToolDropDown(wxAuiToolBarEvent& event)
{
    Action* action = findAction(event.GetId());
    if (action == nullptr)
    {
        event.Skip();
        return;
    }
    m_lastDispatchedId = event.GetId();
    ActionEventArgs args(*action, event);
    // Lets a slot tell a click on the arrow, which usually opens a menu, from one on the tool's
    // main part, where the flags are 0.
    args.flags = event.IsDropDownClicked() ? ActionEventArgs::DropDownArrow : 0;
    m_lastHandled = dispatch(args);
    if (!m_lastHandled)
        event.Skip();
}

} // namespace ulvo::gui::wx
