// One key, one command: every key the toolkit binds in the main frame (its menus, also the
// accelerators the toolkit adds on its own, and the frame's shortcut table) and in a log view's
// context menu runs a single command, and a menu item of the frame shows no key but its own
// command's shortcut.
#include "shell_frame_fixture.h"

#include "logwindow_view.h"
#include "workspace_addview.h"
#include "workspace_maindocumentpanel.h"

#include "../../project/gui/project_test_frame.h"

#include "project_appproject.h"

#include "ulvo_gui_wx_actionhandler.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Key = std::pair<guint, guint>;

// One binding of a key. Clashes are judged by the command id alone; the text in where serves only
// the failure messages.
struct KeyUse
{
    int command;
    std::string where;
    // addMenuKeys leaves this at its default, while addTableKeys passes false, so the later checks
    // can tell a key shown in a menu from one in a shortcut table.
    bool inMenu = true;
};

using KeyUses = std::map<Key, std::vector<KeyUse>>;

// Makes keys from both sources comparable. GTK may report a letter as Q with Shift while the table
// side yields q with Shift; lowering the keyval puts both under one map entry. The mask drops
// state bits that are not part of an accelerator, such as Caps Lock.
Key normalised(guint keyval, guint modifiers)
{
    return {gdk_keyval_to_lower(keyval), modifiers & gtk_accelerator_get_default_mod_mask()};
}

// Predicate for gtk_accel_group_find, which stops at the first entry that returns TRUE. The
// closure is matched by pointer identity, so the key found belongs to exactly this menu item.
gboolean isClosure(GtkAccelKey*, GClosure* closure, gpointer wanted)
{
    return closure == wanted;
}

// The keys GTK itself has bound to the item, whatever the label says.
void addMenuKeys(wxMenu& menu, const std::string& path, KeyUses& uses)
{
    for (wxMenuItem* item : menu.GetMenuItems())
    {
        const std::string where = path + " > " + item->GetItemLabelText().utf8_string();
        // A submenu item only opens its menu, so its own keys are not collected; the recursion
        // extends the path, giving texts such as "File > Recent > name".
        if (item->IsSubMenu())
        {
            addMenuKeys(*item->GetSubMenu(), where, uses);
            continue;
        }
        GtkWidget* widget = item->GetMenuItem();
        if (widget == nullptr)
            continue;
        // The caller owns the list cells but not the closures in them, hence g_list_free below
        // without freeing the entries. An item bound to several keys yields several closures, and
        // each one found is recorded.
        GList* closures = gtk_widget_list_accel_closures(widget);
        for (GList* entry = closures; entry != nullptr; entry = entry->next)
        {
            auto* closure = static_cast<GClosure*>(entry->data);
            GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
            if (group == nullptr)
                continue;
            if (const GtkAccelKey* key = gtk_accel_group_find(group, &isClosure, closure))
                uses[normalised(key->accel_key, key->accel_mods)].push_back({item->GetId(), where});
        }
        g_list_free(closures);
    }
}

// Translates a wx key code to the GDK keyval under which GTK would report the same key, so that
// table entries and menu accelerators meet in one map.
guint keyvalOf(int keyCode)
{
    // Both toolkits number the function keys consecutively, so the offset carries over: WXK_F5 is
    // WXK_F1 + 4 and becomes GDK_KEY_F1 + 4, which is GDK_KEY_F5.
    if (keyCode >= WXK_F1 && keyCode <= WXK_F24)
        return GDK_KEY_F1 + guint(keyCode - WXK_F1);
    switch (keyCode)
    {
    case WXK_ESCAPE:
        return GDK_KEY_Escape;
    case WXK_TAB:
        return GDK_KEY_Tab;
    case WXK_RETURN:
        return GDK_KEY_Return;
    default:
        break;
    }
    // Printable ASCII except the space. Letters are lowered to match normalised: 'Q' (0x51)
    // becomes 'q' (0x71).
    if (keyCode > ' ' && keyCode < 0x7f)
        return gdk_unicode_to_keyval(guint32(std::tolower(keyCode)));
    // A key code without a translation fails the test instead of dropping out of the comparison
    // unnoticed. A new shortcut on another special key needs a case in the switch above.
    ADD_FAILURE() << "no GTK key for the shortcut key code " << keyCode;
    return 0;
}

void addTableKeys(wxWindow* owner, const std::string& where, KeyUses& uses)
{
    for (const wxAcceleratorEntry& entry : ulvo::gui::wx::ActionHandler::instance().shortcutsOf(owner))
    {
        // wx accelerator flags and GDK modifier masks are different bit sets, so each flag is
        // translated by itself; Alt is Mod1 in GDK.
        guint modifiers = 0;
        if ((entry.GetFlags() & wxACCEL_CTRL) != 0)
            modifiers |= GDK_CONTROL_MASK;
        if ((entry.GetFlags() & wxACCEL_ALT) != 0)
            modifiers |= GDK_MOD1_MASK;
        if ((entry.GetFlags() & wxACCEL_SHIFT) != 0)
            modifiers |= GDK_SHIFT_MASK;
        uses[normalised(keyvalOf(entry.GetKeyCode()), modifiers)].push_back(
            {entry.GetCommand(), where + " " + entry.ToString().utf8_string(), false});
    }
}

// Collects the command ids in a set, so a menu item and a table entry that bind the same key to
// the same command count as one. Two different ids under one key give a size of 2, and the message
// lists every place involved.
void expectOneCommandPerKey(const KeyUses& uses, const std::string& scope)
{
    for (const auto& [key, list] : uses)
    {
        std::set<int> commands;
        std::string places;
        for (const KeyUse& use : list)
        {
            commands.insert(use.command);
            places += "\n  " + use.where;
        }
        // GTK returns a newly allocated string, so it must be freed, and only after the
        // expectation has streamed it.
        gchar* name = gtk_accelerator_get_label(key.first, GdkModifierType(key.second));
        EXPECT_EQ(commands.size(), 1u) << scope << ": " << name << " runs" << places;
        g_free(name);
    }
}

// A menu item shows only its own command's shortcut from the table, never a key of the toolkit's.
void expectMenuKeysFromTheTable(const KeyUses& uses)
{
    for (const auto& [key, list] : uses)
    {
        for (const KeyUse& use : list)
        {
            // Searches just the uses of this same key. A table entry with the same command under
            // another key does not help: the menu would then show a key that is not the command's
            // shortcut.
            const bool inTable = std::any_of(list.begin(), list.end(),
                                             [&](const KeyUse& other)
                                             { return !other.inMenu && other.command == use.command; });
            gchar* name = gtk_accelerator_get_label(key.first, GdkModifierType(key.second));
            // Reads as an implication: a use from a menu must have its partner in the table, and a
            // use from the table passes by itself.
            EXPECT_TRUE(!use.inMenu || inTable) << use.where << " shows " << name;
            g_free(name);
        }
    }
}

class ShortcutClashTest : public shelltest::MainFrameFixture
{
};

TEST_F(ShortcutClashTest, EveryKeyOfTheFrameAndOfALogViewRunsOneCommand)
{
    KeyUses frameKeys;
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        addMenuKeys(*bar->GetMenu(i), bar->GetMenuLabelText(i).utf8_string(), frameKeys);
    // Goes into the same map as the menus, so a clash between a menu accelerator and a table entry
    // is found as well.
    addTableKeys(frame, "frame shortcut", frameKeys);
    // The Parts give New Project, Open Project and Exit no key, so the toolkit must not either.
    const std::vector<KeyUse>& ctrlQ = frameKeys[normalised(GDK_KEY_q, GDK_CONTROL_MASK)];
    ASSERT_FALSE(ctrlQ.empty());
    for (const KeyUse& use : ctrlQ)
        EXPECT_EQ(use.command, frame->actions()[FrameAction::ContextConfigure].id()) << use.where;
    expectOneCommandPerKey(frameKeys, "main frame");
    expectMenuKeysFromTheTable(frameKeys);

    frame->newProject();
    settle();
    projecttest::LogFolder logs;
    ASSERT_TRUE(logs.ok());
    AppProject* project = frame->project();
    ASSERT_TRUE(project->openLogFile(ulvo::fromUtf8(logs.sized().c_str())));
    // The view is added only after the log has loaded, so its menu is built for a project with
    // data.
    ASSERT_TRUE(projecttest::awaitLoaded(*project, 1));
    frame->documentPanel()->newUntitledTab();
    settle();
    auto* view = dynamic_cast<LogView*>(addDockedView(L"LogView", project, L"Index"));
    ASSERT_NE(view, nullptr);
    settle();
    // A separate map: the view's menu and table are checked against each other, not against the
    // keys of the frame.
    KeyUses viewKeys;
    ulvo::gui::wx::MenuPopup menu;
    view->addContextMenuItems(menu, 0, nullptr);
    ASSERT_GT(menu.GetMenuItemCount(), 3u);
    addMenuKeys(menu, "log view menu", viewKeys);
    addTableKeys(view, "log view shortcut", viewKeys);
    // With no keys collected the check below would loop over nothing and pass.
    EXPECT_FALSE(viewKeys.empty());
    expectOneCommandPerKey(viewKeys, "log view");
}

} // namespace
