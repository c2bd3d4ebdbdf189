// The editor's actions, the menus and tool bar built from them for each mode and setup kind,
// the rules that enable them, the recent setups and the small handlers of the frame itself.
#include "setup_editor.h"

#include "setup_page.h"
#include "setup_undohistory.h"
#include "vmf_loggersetupkvt.h"

#include "settings_usersettings.h"

#include "ulvo_fs.h"
#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_mnemonics.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_toolbarart.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <wx/menu.h>

#include <algorithm>

namespace ryn
{

namespace
{

namespace uw = ulvo::gui::wx;

// One row of the table in createActions. A row only describes its action; the connecting is done
// while the table is walked, so a new command needs a row here and, if it is to be seen, an entry
// in buildMenus.
struct ActionSpec
{
    // Key in m_actions, tail of the help id and the text that enableAction and buildMenus look up,
    // so a rename has to reach those callers too.
    const char* name;
    const wchar_t* label;
    // Null for no shortcut. The text is joined to the label after a tab, which is where wx menus
    // look for it.
    const wchar_t* accelerator;
    const wchar_t* status;
    const wchar_t* icon;
    // Null for commands that createActions connects by name, such as hexCanIds, whose handler
    // takes the checked state and so does not fit this pointer type.
    void (SetupEditor::*handler)();
    bool checkable;
};

// Fallback for a row that has neither a branch by name in createActions nor a handler: choosing
// the command then only leaves its name in the log.
void logCommand(const char* name)
{
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(ulvo::logging::Level::Info, "SetupEditor: ", name);
}

// Commands that need the main window's logger handling.
const char* const kLoggerCommands[] = {
    "programSetup",
    "makeBaseSetup",
    "convertSetupToLogger",
};

// The array comes by reference, so N is deduced and a list can grow without a count to maintain.
// Each comparison has a std::string on one side and so compares the text, not the pointers.
template<std::size_t N>
bool isListed(const std::string& name, const char* const (&list)[N])
{
    return std::any_of(std::begin(list), std::end(list),
                       [&name](const char* listed) { return name == listed; });
}

// Only the names in kLoggerCommands depend on the host. With a null host "programSetup" gives
// false, while "undo" gives true.
bool isAvailable(const std::string& name, SetupEditorHost* host)
{
    return !isListed(name, kLoggerCommands) || (host != nullptr && host->handlesLoggers());
}

// For "undo" the help id is "SetupEditorActions/undo"; the help resource has to use the same form
// for its texts to be found.
std::string actionId(const char* name)
{
    return std::string("SetupEditorActions/") + name;
}

} // namespace

// Fills m_actions and the recent setup slots. It has to run before buildMenus and onUpdateUI,
// which use the result of action() without a null check.
void SetupEditor::createActions()
{
    using E = SetupEditor;
    // clang-format off
    static const ActionSpec kActions[] = {
        {"newSetup", L"&New...", nullptr, L"Create a new, blank setup.", L"new.png", nullptr, false},
        {"openSetup", L"&Open...", nullptr, L"Open an existing logger setup.", L"folder-open.png", nullptr, false},
        {"saveSetup", L"&Save", nullptr, L"Save the setup.", L"save.png", nullptr, false},
        {"saveSetupAs", L"&Save As...", nullptr, L"Save the setup with a different file name.", L"saveas.png", nullptr, false},
        {"importDBC", L"Import DBC...", nullptr, L"Import CAN Signal Database (DBC).", nullptr, &E::importDBC, false},
        {"importCTS", L"Import CTS...", nullptr, L"Import ULVO CAN Telemetry Setup (CTS).", nullptr, &E::importCTS, false},
        {"importA2L", L"Import A2L (CCP/XCP)...", nullptr, L"Import ASAM A2L file for CCP / XCP integration.", nullptr, &E::importA2L, false},
        {"extractSetup", L"&Extract Setup to File...", nullptr, L"Extract the setup from the log file to a separate file.", L"logger-setup-extract.png", &E::extractSetup, false},
        {"audit", L"&Audit...", nullptr, L"Report the items of the setup and the references between them.", L"audit.png", &E::audit, false},
        {"programSetup", L"&Program...", nullptr, L"Program the setup into a logger.", L"upload-go.png", &E::programSetup, false},
        {"makeBaseSetup", L"Make Setup From Logger...", nullptr, L"Read channel information / hardware descriptor from a logger and generate a base setup.", nullptr, &E::makeBaseSetup, false},
        {"convertSetupToLogger", L"Convert Setup to Logger...", nullptr, L"Convert setup to attached logger version.", L"logger.png", &E::convertSetupToLogger, false},
        {"convertSetupToDescriptor", L"Convert Setup Using Descriptor File...", nullptr, L"Convert setup using a descriptor file.", L"logger.png", &E::convertSetupToDescriptor, false},
        {"editBrindle", L"Edit Brindle File...", nullptr, L"Edit brindle file in QLM.", nullptr, &E::editBrindle, false},
        {"undo", L"&Undo", L"Ctrl-Z", L"Undo last modification.", L"undo.png", &E::undo, false},
        {"redo", L"&Redo", L"Ctrl-Y", L"Redo un-done modification.", L"redo.png", &E::redo, false},
        {"undoHistory", L"Undo &History", nullptr, L"Show command history.", L"undo-history.png", nullptr, false},
        {"copy", L"&Copy", L"Ctrl-C", L"Copy.", L"copy.png", &E::copy, false},
        {"paste", L"&Paste", L"Ctrl-V", L"Paste.", L"paste.png", &E::paste, false},
        {"hexCanIds", L"Hexadecimal CAN IDs", nullptr, L"Display CAN IDs in hexadecimal (base 16) format (else in decimal / base 10).", L"hex.png", nullptr, true},
        {"testSetup", L"Test Setup", nullptr, L"Test the setup scaling etc.", L"warning.png", &E::testSetup, false},
        {"resetRK99Comcodes", L"Reset RK99 ComCodes", nullptr, L"Reset RK99 ComCodes.", nullptr, &E::onResetRk99Codes, false},
        {"generateBinary", L"Generate Binary", nullptr, L"Generate hadrware compatible binary representation of the setup.", L"saveas.png", &E::generateBinary, false},
    };
    // clang-format on
    for (const ActionSpec& spec : kActions)
    {
        auto made = std::make_unique<uw::Action>();
        const std::string id = actionId(spec.name);
        const ulvo::HelpIdData& help = ulvo::helpIdData(id);
        // The help resource may word an action anew; the texts here stand while it says nothing.
        ulvo::String label = help.title.empty() ? ulvo::translate(spec.label) : help.title;
        // "&Undo" with "Ctrl-Z" becomes "&Undo", a tab, "Ctrl-Z". A help title that already holds
        // a tab brings its own shortcut, and adding a second one would spoil the label.
        if (spec.accelerator != nullptr && label.Find('\t') == wxNOT_FOUND)
            label += ulvo::String(L"\t") + spec.accelerator;
        const ulvo::String status = help.status.empty() ? ulvo::translate(spec.status) : help.status;
        made->define(this, label, status,
                     spec.icon != nullptr ? uw::ThemedPngIcon(spec.icon) : ulvo::gui::wx::Icon());
        made->setMenuHelp(status);
        made->setName(spec.name);
        made->setHelpId(id);
        if (spec.checkable)
            made->setCheckable();
        // A std::string, so that the comparisons below test the text; comparing spec.name itself
        // with a literal would compare addresses.
        const std::string name = spec.name;
        if (name == "hexCanIds")
            made->activated.connect(this, [this](bool checked) { onHexCanIds(checked); });
        else if (name == "newSetup")
            made->activated.connect(this, [this] { showNewSetupWizard(); });
        else if (name == "openSetup")
            made->activated.connect(this, [this] { openSetupDialog(); });
        else if (name == "saveSetup")
            made->activated.connect(this, [this] { saveSetup(); });
        else if (name == "saveSetupAs")
            made->activated.connect(this, [this] { saveSetupAs(); });
        else if (name == "undoHistory")
            made->activated.connect(this, [this] { showSetupUndoHistory(*this); });
        else if (spec.handler != nullptr)
            made->activated.connect(this, [this, handler = spec.handler] { (this->*handler)(); });
        else
            made->activated.connect(this, [name = spec.name] { logCommand(name); });
        // The starting state only. Later changes go through enableAction, which applies the same
        // test again.
        if (!isAvailable(name, m_host))
            made->setEnabled(false);
        // The map owns the action. Menus, tool bar and action() work with the object behind this
        // pointer, so an entry must not be replaced while they use it.
        m_actions[name] = std::move(made);
    }
    // The recent setups get a fixed set of actions, made once with empty labels;
    // updateRecentSetupMenu only rewrites the labels and decides which slots are shown.
    for (std::size_t i = 0; i < m_recentActions.size(); ++i)
    {
        auto made = std::make_unique<uw::Action>();
        made->define(this, ulvo::String());
        // Bound to the slot number, captured by value, and not to a path: the entry is looked up
        // when the user picks it, so the connection stays right as the list changes.
        made->activated.connect(this, [this, i] { onRecentSetup(static_cast<int>(i)); });
        m_recentActions[i] = std::move(made);
    }
}

// Gives null for an unknown name. The result stays owned by m_actions and must not be deleted.
ulvo::gui::wx::Action* SetupEditor::action(const std::string& name) const
{
    const auto found = m_actions.find(name);
    return found != m_actions.end() ? found->second.get() : nullptr;
}

// An unknown name is ignored. A request to enable is still held back by isAvailable, so
// enableAction("programSetup", true) without a host leaves the command disabled.
void SetupEditor::enableAction(const std::string& name, bool enabled)
{
    if (uw::Action* made = action(name))
        made->setEnabled(enabled && isAvailable(name, m_host));
}

// Appends to the menu bar and tool bar without emptying them, so clearMenus has to run before a
// rebuild or the entries would appear twice. The setup attached at this moment decides the
// content; with neither kind attached, only the common entries are added.
void SetupEditor::buildMenus()
{
    const bool kps = kpsSetup() != nullptr;
    const bool kvt = kvtSetup() != nullptr;
    const bool standalone = !m_logFileMode;
    // Both helpers use action() unchecked: a name missing from the table in createActions would be
    // a null dereference here, not a missing entry.
    const auto add = [this](uw::MenuPopup& menu, const char* name) { action(name)->addToMenu(menu); };
    const auto tool = [this](const char* name) { action(name)->addToToolBar(*m_toolBar); };

    m_firstMenu = new uw::MenuPopup;
    // Plain pointers: the menu bar owns a menu once it is appended, and clearMenus deletes it
    // after taking it back.
    m_menus.push_back(m_firstMenu);
    m_menuBar->Append(m_firstMenu, standalone ? ulvo::translate("Setup") : ulvo::translate("File"));
    m_editMenu = new uw::MenuPopup;
    m_menus.push_back(m_editMenu);
    m_menuBar->Append(m_editMenu, ulvo::translate("Edit"));

    uw::MenuPopup& first = *m_firstMenu;
    if (standalone)
    {
        add(first, "newSetup");
        add(first, "openSetup");
        first.AppendSeparator();
        // Stays null in log file mode, which updateRecentSetupMenu allows for. It is filled by the
        // call near the end of this method.
        m_recentMenu = first.AppendSubMenu(ulvo::translate("Recent Setups"), uw::Icon());
        first.AppendSeparator();
    }
    add(first, "saveSetup");
    add(first, "saveSetupAs");
    if (!standalone)
        add(first, "extractSetup");
    if (standalone)
    {
        add(first, "makeBaseSetup");
        if (kps)
        {
            uw::MenuPopup* convert =
                first.AppendSubMenu(ulvo::translate("Convert"), uw::ThemedPngIcon("convert.png"));
            add(*convert, "convertSetupToLogger");
            add(*convert, "convertSetupToDescriptor");
        }
    }
    if (kvt)
    {
        first.AppendSeparator();
        uw::MenuPopup* import = first.AppendSubMenu(ulvo::translate("Import"), uw::Icon());
        add(*import, "importDBC");
        add(*import, "importCTS");
        add(*import, "importA2L");
        if (standalone)
        {
            add(first, "programSetup");
            first.AppendSeparator();
            add(first, "testSetup");
            m_toolsMenu = new uw::MenuPopup;
            m_menus.push_back(m_toolsMenu);
            m_menuBar->Append(m_toolsMenu, ulvo::translate("Tools"));
            add(*m_toolsMenu, "resetRK99Comcodes");
        }
    }

    uw::MenuPopup& edit = *m_editMenu;
    // Only KPS setups get the undo entries, though the actions exist for every kind and onUpdateUI
    // goes on setting their state.
    if (kps)
    {
        add(edit, "undo");
        add(edit, "redo");
        add(edit, "undoHistory");
    }
    add(edit, "copy");
    add(edit, "paste");
    edit.AppendSeparator();
    std::uint8_t flags = 0;
    UserSettings::instance().getCanIdFormat(flags);
    // The stored flag means decimal while the action means hexadecimal, so the test is inverted: a
    // set bit clears the tick, and flags left at 0 show it ticked.
    action("hexCanIds")->setChecked((flags & ulvo::kCanIdDecimal) == 0);
    add(edit, "hexCanIds");

    if (standalone)
    {
        tool("newSetup");
        tool("openSetup");
        m_toolBar->AddSeparator();
    }
    tool("saveSetup");
    tool("saveSetupAs");
    if (kvt && !standalone)
        tool("extractSetup");
    m_toolBar->AddSeparator();
    tool("hexCanIds");
    if (standalone)
    {
        m_toolBar->AddSeparator();
        tool("programSetup");
        m_toolBar->AddSeparator();
        tool("testSetup");
    }
    // wx shows tools added to a bar only after Realize, so this has to follow the last tool.
    m_toolBar->Realize();
    m_menuBar->Refresh();
    // Has to come after m_recentMenu is set above; earlier, the labels would change but the
    // submenu would stay empty.
    updateRecentSetupMenu();
    uw::ActionHandler::instance().requestFullUpdate();
}

// Undoes buildMenus and leaves the actions themselves alive in m_actions, ready for the next
// build.
void SetupEditor::clearMenus()
{
    m_toolBar->ClearTools();
    m_toolBar->Realize();
    // Reset because the menus are deleted below; updateRecentSetupMenu tests m_recentMenu and
    // would otherwise write to a deleted one.
    m_firstMenu = nullptr;
    m_recentMenu = nullptr;
    m_editMenu = nullptr;
    m_toolsMenu = nullptr;
    uw::ActionHandler& handler = uw::ActionHandler::instance();
    // Runs from the last menu to the first, so a removal never shifts one still to come: with
    // three menus i is 2, 1, 0. An empty bar skips the loop, because the test comes before the
    // decrement takes effect.
    for (std::size_t i = m_menuBar->GetMenuCount(); i-- > 0;)
    {
        // Remove hands ownership back, hence the delete. The handler has to forget the menu first,
        // or its next update could reach a deleted object.
        wxMenu* menu = m_menuBar->Remove(i);
        handler.unregisterMenu(menu);
        delete menu;
    }
    m_menus.clear();
    handler.requestFullUpdate();
}

// Reloads the list, rewrites the label of each slot and then rebuilds the submenu if there is one.
// An empty label marks an unused slot.
void SetupEditor::updateRecentSetupMenu()
{
    ulvo::RecentFileList& recent = UserSettings::instance().recentSetups();
    // When the file is unnamed or absent, the list already in memory is used as it stands.
    const ulvo::String file = recent.filePath();
    if (!file.empty() && ulvo::fs::exists(file))
        recent.load(file);
    for (std::size_t i = 0; i < m_recentActions.size(); ++i)
    {
        const ulvo::String entry = recent.fileAt(i);
        // Slot 0 with "/a/b.kps" reads "&1 /a/b.kps", making the number the menu key. Escaping
        // keeps an ampersand within the path from being taken for another one.
        m_recentActions[i]->setLabel(entry.empty() ? ulvo::String()
                                                   : ulvo::String("&%1 %2")
                                                         .arg(static_cast<int>(i + 1))
                                                         .arg(ulvo::gui::wx::escapeMnemonics(entry)));
    }
    if (m_recentMenu == nullptr)
        return;
    // Emptied first, so that repeated calls neither duplicate entries nor keep old ones.
    m_recentMenu->removeAllItems();
    for (const std::unique_ptr<uw::Action>& recentAction : m_recentActions)
        if (!recentAction->label().empty())
            recentAction->addToMenu(*m_recentMenu);
}

// Looks the path up in the list again instead of reading the label, which carries the slot number
// and escaped ampersands.
void SetupEditor::onRecentSetup(int index)
{
    if (index < 0 || index >= static_cast<int>(m_recentActions.size()))
        return;
    const ulvo::String entry =
        UserSettings::instance().recentSetups().fileAt(static_cast<std::size_t>(index));
    if (entry.empty())
        return;
    // The file may have gone since the menu was filled. The user is then told, and the entry is
    // left in the list.
    if (ulvo::fs::exists(entry))
        loadSetup(entry);
    else
        uw::msgbox::AppMessageBox(ulvo::String(ulvo::translate("'%0'\n\nDoes not exist.")).arg(entry),
                                  wxOK | wxICON_WARNING);
}

// Only stores the choice; no page is refreshed from here.
void SetupEditor::onHexCanIds(bool checked)
{
    UserSettings::instance().setHexCanIds(checked);
}

// Marks the setup modified only when renumberComcodes returns true, so a run that reports nothing
// does not lead to a question about saving. Other setup kinds are left alone.
void SetupEditor::onResetRk99Codes()
{
    if (LoggerSetupKvt* kvt = kvtSetup())
        if (kvt->renumberComcodes())
            setModified(true);
}

void SetupEditor::copy()
{
    if (SetupPage* page = currentPage())
        page->copy();
}

void SetupEditor::paste()
{
    if (SetupPage* page = currentPage())
        page->paste();
}

// wx sends this event again and again while the program is idle, so the work here should stay
// cheap. It needs createActions to have run and m_history to be set.
void SetupEditor::onUpdateUI(wxUpdateUIEvent& event)
{
    SetupPage* page = currentPage();
    // These four are set directly and not through enableAction; none of them is a logger command,
    // so isAvailable would not change the outcome.
    action("copy")->setEnabled(page != nullptr && page->canCopy());
    action("paste")->setEnabled(page != nullptr && page->canPaste());
    action("undo")->setEnabled(m_history->canUndo());
    action("redo")->setEnabled(m_history->canRedo());
    // Code that changes the setup can set the flag and leave the refresh to this point, so several
    // changes in a row cost one pass.
    if (m_pagesNeedRefresh)
        refreshPages();
    // Lets other handlers of the same event run as well.
    event.Skip();
}

} // namespace ryn
