/*
 * Turns one command's label, pictures, shortcut and on/off state into what its menu items and
 * tools show, and runs its slots. Setters such as setLabel store a value and go through
 * markChanged or markStateChanged, which set refresh flags and ask the ActionHandler singleton for
 * a pass; that pass calls back into updateMenuItem and updateToolItem. A number from newRevision
 * ties the two sides together, because a menu item records the revision it was last built from.
 * The handler must list the action under its current id, so construction and setId register it and
 * destruction takes it out.
 */
#include "ulvo_gui_wx_action.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_iconwrappers.h"
#include "ulvo_gui_wx_menu.h"

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>

namespace ulvo::gui::wx
{

// Defined here because the header only forward-declares the event class, and turning its pointer
// into a wxCommandEvent pointer needs the full type. Both members point at the same event.
ActionEventArgs::ActionEventArgs(Action& action, wxAuiToolBarEvent& event)
    : action(&action), event(&event), toolEvent(&event)
{
}

Action::Action(int id)
{
    setId(id);
}

Action::~Action()
{
    // The handler keeps plain pointers, so an action left in its list would be used by the next
    // pass after it is gone.
    ActionHandler::instance().unregisterAction(this);
}

void Action::setId(int id)
{
    ActionHandler& handler = ActionHandler::instance();
    // Out and in again, so the handler's list stays sorted by id.
    handler.unregisterAction(this);
    m_id = id == -1 ? wxNewId() : id;
    // Assigned, not merged: Checked, Checkable and DropDown are lost, so a caller has to set them
    // again after changing the id.
    m_flags = Enabled | NeedsFullRefresh | NeedsStateRefresh;
    // The accelerator's command is the id that dispatchShortcut looks up, so it has to follow
    // every change of id.
    m_accelerator.Set(m_accelerator.GetFlags(), m_accelerator.GetKeyCode(), m_id);
    newRevision();
    handler.registerAction(this);
    handler.requestFullUpdate();
}

void Action::define(wxWindow* owner, const String& label, const String& description, const Icon& icon)
{
    m_owner = owner;
    setLabel(label);
    setDescription(description);
    setIcon(icon);
    // For "&Open...\tCtrl+O" the tab is at index 8, so the text from index 9, "Ctrl+O", is parsed.
    // Text that does not parse leaves the accelerator as it was.
    const int tab = label.Find('\t');
    if (tab != wxNOT_FOUND)
    {
        wxAcceleratorEntry parsed;
        if (parsed.FromString(label.Mid(tab + 1)))
            m_accelerator.Set(parsed.GetFlags(), parsed.GetKeyCode(), m_id);
    }
    m_defaultAccelerator = m_accelerator;
    // The setters above took their revisions before the shortcut was known; one more marks the
    // finished definition as different from them.
    newRevision();
}

void Action::setLabel(const String& text)
{
    if (text == m_label)
        return;
    m_label = text;
    m_plainLabel.clear();
    m_toolTip.clear();
    markChanged(true);
}

void Action::setDescription(const String& text)
{
    if (text == m_description)
        return;
    m_description = text;
    markChanged(true);
}

void Action::setMenuHelp(const String& text)
{
    if (text == m_menuHelp)
        return;
    m_menuHelp = text;
    markChanged(true);
}

// Has no check for an equal icon, so each call costs a revision and a full update, even with the
// same picture.
void Action::setIcon(const Icon& icon)
{
    m_icon = icon;
    m_greyedIcon = DisabledIcon(icon);
    markChanged(true);
}

void Action::setCheckedIcon(const Icon& icon)
{
    m_checkedIcon = icon;
    markChanged(true);
}

void Action::setAccelerator(int modifiers, int keyCode)
{
    m_accelerator.Set(modifiers, keyCode, m_id);
    m_toolTip.clear();
    markChanged(true);
}

void Action::setCheckable()
{
    if (isCheckable())
        return;
    m_flags |= Checkable;
    markChanged(true);
}

void Action::setDropDown()
{
    if (isDropDown())
        return;
    m_flags |= DropDown;
    markChanged(true);
}

void Action::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    setFlag(Enabled, enabled);
    markStateChanged(true);
}

// A change made by the program runs the slots directly, without the handler's dispatch, so the
// last dispatched id stays as it was and the arguments carry no event. The early return also ends
// the recursion when a slot sets the same state again.
void Action::setChecked(bool checked)
{
    if (checked == isChecked())
        return;
    setFlag(Checked, checked);
    markChanged(true);
    ActionEventArgs args(*this);
    activated(checked, args);
}

void Action::trigger(ActionEventArgs& args)
{
    if (isCheckable())
    {
        // Not setChecked, which would run the slots itself and so make them run twice for one
        // click.
        setFlag(Checked, !isChecked());
        markChanged(true);
    }
    activated(isChecked(), args);
}

// Passing false only clears both flags; it takes no revision and requests nothing.
void Action::markChanged(bool changed)
{
    setFlag(NeedsFullRefresh | NeedsStateRefresh, changed);
    if (!changed)
        return;
    newRevision();
    ActionHandler::instance().requestFullUpdate();
}

void Action::newRevision()
{
    // GUI thread only; shared by all actions, so no two of them ever show the same number.
    static std::uint64_t revisions = 0;
    m_revision = ++revisions;
}

// Takes no new revision, since enabling alone does not need a rebuilt menu item; updateMenuItems
// compares the enabled state separately.
void Action::markStateChanged(bool changed)
{
    setFlag(NeedsStateRefresh, changed);
    if (changed)
        ActionHandler::instance().requestStateUpdate();
}

void Action::setFlag(unsigned flag, bool on)
{
    if (on)
        m_flags |= flag;
    else
        m_flags &= ~flag;
}

String stripMnemonics(const String& label)
{
    String plain;
    bool dropNext = true;
    // In "&Cut && Paste" the first ampersand is dropped, the second kept and the third dropped,
    // which gives "Cut & Paste".
    for (const wxUniChar c : label)
    {
        if (c == '\t')
            break;
        if (c == '&')
        {
            const bool drop = dropNext;
            dropNext = !dropNext;
            if (drop)
                continue;
        }
        plain += c;
    }
    return plain;
}

const String& Action::plainLabel() const
{
    // An empty cache means "not worked out yet"; setLabel empties it.
    if (m_plainLabel.empty())
        m_plainLabel = stripMnemonics(m_label);
    return m_plainLabel;
}

String Action::acceleratorText() const
{
    // Key code 0 stands for "no shortcut" here, in applyMenuState and in the handler's full pass.
    if (m_accelerator.GetKeyCode() == 0)
        return String();
    return m_accelerator.ToString();
}

String Action::acceleratorLabelSuffix() const
{
    const String text = acceleratorText();
    return text.empty() ? String() : String("\t" + text);
}

const String& Action::toolTipText() const
{
    // Built from the label and the shortcut, so both setLabel and setAccelerator must clear this
    // cache.
    if (m_toolTip.empty())
    {
        m_toolTip = plainLabel();
        const String shortcut = acceleratorText();
        if (!shortcut.empty())
            m_toolTip += " (" + shortcut + ")";
    }
    return m_toolTip;
}

String Action::shortHelpText() const
{
    return m_shortHelp.empty() ? toolTipText() : m_shortHelp;
}

// The menu owns the returned item once it is appended. Without a live owner window the menu is not
// registered here, so this call does not bring it into later passes.
MenuItem* Action::addToMenu(MenuPopup& menu)
{
    ActionHandler& handler = ActionHandler::instance();
    if (wxWindow* window = owner())
        handler.registerMenu(&menu, window);
    auto* item = new MenuItem(&menu, m_id, m_label, m_menuHelp);
    // The closure holds a plain pointer to this action, so it must not run after the action is
    // destroyed.
    item->setClosure(
        [this]
        {
            ActionHandler& actions = ActionHandler::instance();
            if (actions.takeFallthrough(m_id))
                return;
            ActionEventArgs args(*this);
            actions.dispatch(args);
        });
    item->setHelpId(m_helpId);
    // Set up before it is appended, the item makes its native widget once, of its final kind.
    applyMenuState(item);
    applyMenuKind(item);
    menu.Append(item);
    showMenuState(item);
    return item;
}

void Action::addToToolBar(wxAuiToolBar& bar)
{
    wxWindow* window = owner();
    if (window == nullptr)
        return;
    ActionHandler::instance().registerToolBar(&bar, window);
    wxAuiToolBarItem* tool = bar.AddTool(m_id, toolTipText(), m_icon.toBitmapBundle(), shortHelpText(),
                                         isCheckable() ? wxITEM_CHECK : wxITEM_NORMAL);
    if (tool != nullptr)
        updateToolItem(*tool, &bar);
}

void Action::applyMenuState(MenuItem* item)
{
    // The label may still hold the shortcut it was defined with, so SetAccel has to come after it:
    // an action defined with Ctrl+O and later given Ctrl+L shows Ctrl+L.
    item->SetItemLabel(m_label);
    if (m_accelerator.GetKeyCode() != 0)
        item->SetAccel(&m_accelerator);
    else
        item->SetAccel(nullptr);
    item->SetCheckable(false);
    // Without its native widget yet, the toolkit's Enable would fail: only the state the pictures
    // are chosen by is set, and shown once the widget is made.
    if (item->GetMenuItem() != nullptr)
        item->Enable(isEnabled());
    else
        item->wxMenuItemBase::Enable(isEnabled());
    item->SetHelp(m_description);
}

void Action::applyMenuKind(MenuItem* item)
{
    if (isCheckable())
    {
        item->SetCheckable(true);
        if (!m_icon.isEmpty())
            item->setIcon(m_icon);
        if (!m_checkedIcon.isEmpty())
            item->setCheckedIcon(m_checkedIcon);
        else if (!m_icon.isEmpty())
            item->setCheckedIcon(Icon(
                std::make_shared<IconSourceBackground>(m_icon.source(), SmartColour(wxSYS_COLOUR_HIGHLIGHT),
                                                       SmartColour(wxSYS_COLOUR_HIGHLIGHT), 0)));
    }
    else if (!m_icon.isEmpty())
        item->setIcon(m_icon);
}

void Action::showMenuState(MenuItem* item)
{
    // applyMenuState has already stored the disabled state, so a lone Enable(false) could count as
    // no change and never reach the new widget. Going through true first makes it a change.
    item->Enable(true);
    item->Enable(isEnabled());
    if (item->IsCheckable())
    {
        // A new native widget, while the toolkit still remembers the old state and would skip an
        // unchanged Check.
        item->Check(!isChecked());
        item->Check(isChecked());
    }
    item->setShownRevision(m_revision);
}

// Rebuilds the item in place: take it out of its menu, change its kind, put it back at the same
// index. An item found third has index 2 and returns to 2. Remove does not delete the item, so
// pointers to it stay valid.
void Action::updateMenuItem(MenuItem& item)
{
    applyMenuState(&item);
    wxMenu* menu = item.GetMenu();
    int position = wxNOT_FOUND;
    if (menu != nullptr)
    {
        const wxMenuItemList& items = menu->GetMenuItems();
        int index = 0;
        for (const wxMenuItem* entry : items)
        {
            if (entry == &item)
            {
                position = index;
                break;
            }
            ++index;
        }
        if (position != wxNOT_FOUND)
            menu->Remove(&item);
    }
    // Done while the item is out of the menu, so that Insert makes the widget with the new kind
    // and pictures.
    applyMenuKind(&item);
    if (position != wxNOT_FOUND)
    {
        menu->Insert(position, &item);
        showMenuState(&item);
    }
    else
        item.setShownRevision(m_revision);
}

void Action::updateToolItem(wxAuiToolBarItem& tool, wxWindow* bar)
{
    tool.SetWindow(bar);
    tool.SetLabel(toolTipText());
    tool.SetShortHelp(shortHelpText());
    tool.SetLongHelp(m_description);
    tool.SetKind(isCheckable() ? wxITEM_CHECK : wxITEM_NORMAL);
    tool.SetHasDropDown(isDropDown() && !isCheckable());
    // Starts from the present state so that bits not handled here, such as hover, survive the
    // update.
    int state = tool.GetState();
    const Icon* shown = &m_icon;
    if (isCheckable())
    {
        if (isChecked())
        {
            state |= wxAUI_BUTTON_STATE_CHECKED;
            if (!m_checkedIcon.isEmpty())
                shown = &m_checkedIcon;
        }
        else
            state &= ~wxAUI_BUTTON_STATE_CHECKED;
    }
    tool.SetBitmap(shown->toBitmapBundle());
    tool.SetDisabledBitmap(m_greyedIcon.toBitmapBundle());
    if (isEnabled())
        state &= ~wxAUI_BUTTON_STATE_DISABLED;
    else
        state |= wxAUI_BUTTON_STATE_DISABLED;
    tool.SetState(state);
}

Icon checkedStateIcon(const Icon& icon)
{
    // Mixed into a fixed colour at the time of the call, from the system colours of that moment.
    const wxColour fill =
        mixColours(SystemColour(wxSYS_COLOUR_BTNFACE), SystemColour(wxSYS_COLOUR_HIGHLIGHT), 0.5);
    return Icon(std::make_shared<IconSourceBackground>(icon.source(), SmartColour(fill),
                                                       SmartColour(wxSYS_COLOUR_HIGHLIGHT), 0));
}

} // namespace ulvo::gui::wx
