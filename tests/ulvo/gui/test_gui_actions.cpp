/*
 * Exercises actions and the handler that dispatches them, through labels, menus, toolbars and
 * keyboard shortcuts. Menu choices and key presses are built as wx events and processed at once,
 * while slots connected to `activated` record what ran. Changes to an action reach the built menus
 * and toolbars in a later pass, so a test changes the action, calls runPosted() and then looks at
 * the items. The handler is one instance for the whole process, so tests unregister the menus and
 * toolbars they filled.
 */
#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_frame.h"
#include "ulvo_gui_wx_menu.h"

#include "shown_frame_fixture.h"

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

// Shared by the tests, so a counter such as passCount() has to be compared as a difference and not
// as an absolute value.
uw::ActionHandler& handler()
{
    return uw::ActionHandler::instance();
}

// An input label and the three texts derived from it. An empty `shortcut` means that no
// accelerator text is expected.
struct LabelCase
{
    const char* label;
    const char* plain;
    const char* shortcut;
    const char* toolTip;
};

TEST(ActionLabels, PlainLabelShortcutAndToolTip)
{
    // In the first row the tab splits off "Ctrl+Q", "&&" becomes a literal ampersand and the
    // single "&" before the x is dropped; the tool tip is the plain label with the shortcut in
    // parentheses. In the last row the shortcut cannot be parsed, so it is dropped while the text
    // before the tab stays.
    const LabelCase cases[] = {
        {"Save && E&xit\tCtrl+Q", "Save & Exit", "Ctrl+Q", "Save & Exit (Ctrl+Q)"},
        {"&Open...", "Open...", "", "Open..."},
        {"Re&do\tCtrl+Shift+Z", "Redo", "Ctrl+Shift+Z", "Redo (Ctrl+Shift+Z)"},
        {"A&&B&&C", "A&B&C", "", "A&B&C"},
        {"Broken\tNoSuchKey+", "Broken", "", "Broken"},
    };
    for (const LabelCase& c : cases)
    {
        uw::Action action;
        action.define(nullptr, c.label);
        EXPECT_EQ(action.plainLabel(), c.plain) << c.label;
        EXPECT_EQ(action.acceleratorText(), c.shortcut) << c.label;
        EXPECT_EQ(action.toolTipText(), c.toolTip) << c.label;
        // No other accelerator has been set since define(), so the default and the current one
        // must agree.
        EXPECT_EQ(action.defaultAccelerator().GetKeyCode(), action.accelerator().GetKeyCode());
    }
}

// The texts are read between the changes, so a string cached by one read would show up as stale in
// the next.
TEST(ActionLabels, ShortHelpOverridesToolTipAndCachesFollowChanges)
{
    uw::Action action;
    action.define(nullptr, "&Print\tCtrl+P");
    EXPECT_EQ(action.shortHelpText(), "Print (Ctrl+P)");
    action.setAccelerator(wxACCEL_CTRL | wxACCEL_SHIFT, 'P');
    EXPECT_EQ(action.toolTipText(), "Print (Ctrl+Shift+P)");
    // This label has no tab part, and the accelerator set before it stays: the tip becomes
    // "Preview (Ctrl+Shift+P)".
    action.setLabel("P&review");
    EXPECT_EQ(action.toolTipText(), "Preview (Ctrl+Shift+P)");
    // An explicit short help is returned as given, without the shortcut appended.
    action.setShortHelp("Print preview");
    EXPECT_EQ(action.shortHelpText(), "Print preview");
    // Zero flags with a zero key clear the shortcut, which also empties the suffix.
    action.setAccelerator(0, 0);
    EXPECT_EQ(action.acceleratorLabelSuffix(), "");
}

class ActionTest : public ShownFrameFixture
{
protected:
    // Drains what is already queued, so that a test starts with no earlier pass pending.
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        runPosted();
    }

    // ProcessEvent() is synchronous, so the slots have run by the time this returns.
    static void sendMenu(wxEvtHandler* target, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        target->ProcessEvent(event);
    }
};

TEST_F(ActionTest, SetCheckedRunsSlotsOnlyOnChange)
{
    uw::Action action;
    action.setCheckable();
    std::vector<bool> seen;
    action.activated.connect([&seen](bool checked) { seen.push_back(checked); });
    action.setChecked(true);
    action.setChecked(true);
    action.setChecked(false);
    // Three calls give two entries: the second setChecked(true) changes nothing and runs no slot.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(ActionTest, CheckableActionToggledFromMenuBeforeSlotsRun)
{
    uw::Action action;
    action.define(frame, "&Grid");
    action.setCheckable();
    std::vector<bool> seen;
    action.activated.connect([&](bool checked) { seen.push_back(checked); });
    uw::MenuPopup menu;
    uw::MenuItem* item = action.addToMenu(menu);
    EXPECT_TRUE(item->IsCheckable());

    // Both events are identical, so the true and then false seen by the slot come from the
    // action's own state, flipped before the slot is called.
    sendMenu(&menu, action.id());
    sendMenu(&menu, action.id());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(menu.lastChosenId(), action.id());
    // The menu lives on the stack and the handler outlives it, so it is taken out before it is
    // destroyed.
    handler().unregisterMenu(&menu);
}

TEST_F(ActionTest, ChangesInOneTurnMakeOnePassAndTheMenuShowsTheLast)
{
    uw::Action action;
    action.define(frame, "&Cut");
    uw::MenuPopup menu;
    action.addToMenu(menu);
    // Finishes the pass caused by filling the menu, so that the count below covers only the
    // changes that follow.
    runPosted();

    const long before = handler().passCount();
    // Four changes are queued as one pass. The enabled state goes false, true, false, and only its
    // final value has to show in the menu.
    action.setEnabled(false);
    action.setEnabled(true);
    action.setEnabled(false);
    action.setLabel("C&ut here");
    runPosted();
    EXPECT_EQ(handler().passCount() - before, 1);
    wxMenuItem* item = menu.FindItem(action.id());
    EXPECT_FALSE(item->IsEnabled());
    EXPECT_EQ(item->GetItemLabel(), "C&ut here");

    action.setEnabled(true);
    runPosted();
    EXPECT_TRUE(menu.FindItem(action.id())->IsEnabled());
    handler().unregisterMenu(&menu);
}

// The first pass leaves the items just built for their actions, native widgets and all; a change
// of an action after that makes its item again, and one of state alone still reaches it.
TEST_F(ActionTest, ThePassLeavesItemsUpToDateAndRemakesThoseWhoseActionChanged)
{
    uw::Action plain;
    plain.define(frame, "&Cut\tCtrl+X", "Cuts");
    uw::Action toggle;
    toggle.define(frame, "&Snap");
    toggle.setCheckable();
    toggle.setChecked(true);
    uw::MenuPopup menu;
    uw::MenuItem* items[] = {plain.addToMenu(menu), toggle.addToMenu(menu)};
    // Tags the native GTK widget with its wx item. A rebuilt widget has no such tag, so marked()
    // tells whether the widget is still the same one although the wx item pointer stays the same.
    const auto mark = [](uw::MenuItem* item)
    { g_object_set_data(G_OBJECT(item->GetMenuItem()), "built", item); };
    const auto marked = [](uw::MenuItem* item)
    { return g_object_get_data(G_OBJECT(item->GetMenuItem()), "built") == item; };
    for (uw::MenuItem* item : items)
        mark(item);
    runPosted();
    EXPECT_TRUE(marked(items[0]));
    EXPECT_TRUE(marked(items[1]));
    EXPECT_TRUE(items[1]->IsChecked());

    plain.setLabel("C&ut here");
    toggle.setChecked(false);
    runPosted();
    EXPECT_FALSE(marked(items[0]));
    EXPECT_EQ(items[0]->GetItemLabelText(), "Cut here");
    // A changed check state rebuilds the native item too, not only a changed label.
    EXPECT_FALSE(marked(items[1]));
    EXPECT_FALSE(items[1]->IsChecked());

    // A change of state alone; only its effect is checked here, not whether the widget was kept.
    plain.setEnabled(false);
    runPosted();
    EXPECT_FALSE(items[0]->IsEnabled());
    handler().unregisterMenu(&menu);
}

TEST_F(ActionTest, LookupByIdAndName)
{
    // The actions are made out of id order, so lookup cannot lean on the order of creation.
    uw::Action low(31001);
    uw::Action high(31003);
    uw::Action middle(31002);
    middle.setName("view_mode_lanes");
    EXPECT_EQ(handler().findAction(31002), &middle);
    EXPECT_EQ(handler().findAction(31004), nullptr);
    EXPECT_EQ(handler().findActionByName("view_mode_lanes"), &middle);
    // Names are matched with regard to case.
    EXPECT_EQ(handler().findActionByName("View_mode_lanes"), nullptr);
    // Moves the action from below 31003 to above it; both it and the action it passed must still
    // be found.
    middle.setId(31005);
    EXPECT_EQ(handler().findAction(31005), &middle);
    EXPECT_EQ(handler().findAction(31003), &high);
}

TEST_F(ActionTest, WindowRegisteredTwiceKeepsDispatchAfterOneUnregistration)
{
    uw::Action action;
    action.define(frame, "&Paste");
    int runs = 0;
    action.activated.connect([&runs] { ++runs; });
    // Registrations are counted. After two of them and one removal a command still runs the slot,
    // and runs it once, not once per registration; the second removal ends dispatch and the count
    // stays at 1.
    handler().registerWindow(frame);
    handler().registerWindow(frame);
    handler().unregisterWindow(frame);
    sendMenu(frame, action.id());
    EXPECT_EQ(runs, 1);
    handler().unregisterWindow(frame);
    sendMenu(frame, action.id());
    EXPECT_EQ(runs, 1);
}

TEST_F(ActionTest, UnhandledCommandIsPassedOn)
{
    uw::Action action;
    action.define(frame, "&Find");
    // Clearing `handled` declines the command, which lets it go on to the frame's own binding.
    action.activated.connect([](bool, uw::ActionEventArgs& args) { args.handled = false; });
    int reachedFrame = 0;
    // Kept in a named variable because Unbind() must be given the same functor object that was
    // bound. It refers to a local counter, so it is unbound before the test returns.
    const auto onFrame = [&reachedFrame](wxCommandEvent&) { ++reachedFrame; };
    // Bound first, so it is asked after the handler.
    frame->Bind(wxEVT_MENU, onFrame, action.id());
    handler().registerWindow(frame);
    sendMenu(frame, action.id());
    EXPECT_EQ(reachedFrame, 1);
    // A declined command is still recorded as the last one dispatched.
    EXPECT_FALSE(handler().lastHandled());
    EXPECT_EQ(handler().lastDispatchedId(), action.id());
    frame->Unbind(wxEVT_MENU, onFrame, action.id());
    handler().unregisterWindow(frame);
}

TEST_F(ActionTest, DropDownToolRunsFromItsArrowOnly)
{
    auto* bar = new wxAuiToolBar(frame, wxID_ANY);
    uw::Action action;
    action.define(frame, "&Layers");
    action.setDropDown();
    std::vector<int> flags;
    action.activated.connect([&flags](bool, uw::ActionEventArgs& args) { flags.push_back(args.flags); });
    action.addToToolBar(*bar);
    runPosted();
    EXPECT_TRUE(bar->FindTool(action.id())->HasDropDown());

    wxAuiToolBarEvent arrow(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, action.id());
    // Marks the click as one on the arrow part of the tool.
    arrow.SetDropDownClicked(true);
    bar->ProcessWindowEvent(arrow);
    // A plain command from the same tool must run nothing, so the arrow's entry stays the only one
    // in `flags`.
    sendMenu(bar, action.id());
    EXPECT_EQ(flags, (std::vector<int>{uw::ActionEventArgs::DropDownArrow}));
    handler().unregisterToolBar(bar);
}

TEST_F(ActionTest, ActionWithoutOwnerAddsNoTool)
{
    auto* bar = new wxAuiToolBar(frame, wxID_ANY);
    uw::Action action;
    // With a null owner, adding to the toolbar leaves it without a tool.
    action.define(nullptr, "&Orphan");
    action.addToToolBar(*bar);
    EXPECT_EQ(bar->GetToolCount(), 0u);
}

TEST_F(ActionTest, CheckedToolFollowsTheAction)
{
    auto* bar = new wxAuiToolBar(frame, wxID_ANY);
    uw::Action action;
    action.define(frame, "&Snap");
    action.setCheckable();
    action.addToToolBar(*bar);
    // The state changes after the tool was added, so the tool can show it only once the pass has
    // run.
    action.setChecked(true);
    action.setEnabled(false);
    runPosted();
    const wxAuiToolBarItem* tool = bar->FindTool(action.id());
    EXPECT_EQ(tool->GetKind(), wxITEM_CHECK);
    EXPECT_FALSE(tool->HasDropDown());
    // The tool's state combines several bits, so each is masked out and checked by itself.
    EXPECT_NE(tool->GetState() & wxAUI_BUTTON_STATE_CHECKED, 0);
    EXPECT_NE(tool->GetState() & wxAUI_BUTTON_STATE_DISABLED, 0);
    EXPECT_EQ(tool->GetLabel(), "Snap");
    handler().unregisterToolBar(bar);
}

TEST_F(ActionTest, PassesRepaintTheToolBarsAndNotTheFramesOtherWindows)
{
    auto* bar = new wxAuiToolBar(frame, wxID_ANY);
    auto* beside = new wxPanel(frame, wxID_ANY, wxPoint(0, 60), wxSize(200, 100));
    int barPaints = 0;
    int besidePaints = 0;
    bar->Bind(wxEVT_PAINT,
              [&barPaints](wxPaintEvent& event)
              {
                  // Lets the toolbar's own paint handler run as well.
                  ++barPaints;
                  event.Skip();
              });
    beside->Bind(wxEVT_PAINT,
                 [&besidePaints, beside](wxPaintEvent&)
                 {
                     ++besidePaints;
                     // wx expects a paint handler to create a wxPaintDC even when it draws
                     // nothing.
                     wxPaintDC dc(beside);
                 });
    uw::Action action;
    action.define(frame, "&Snap");
    action.setCheckable();
    action.addToToolBar(*bar);
    // The first pass and the first painting happen before counting starts.
    runPosted();
    settle();
    // A state pass and a full one.
    for (const auto change : {+[](uw::Action& a) { a.setEnabled(!a.isEnabled()); },
                              +[](uw::Action& a) { a.setChecked(!a.isChecked()); }})
    {
        barPaints = 0;
        besidePaints = 0;
        change(action);
        runPosted();
        settle();
        EXPECT_GT(barPaints, 0);
        EXPECT_EQ(besidePaints, 0);
    }
    handler().unregisterToolBar(bar);
}

// Adds a frame with a plain panel and a text control side by side, so the same key can be sent
// from a window that edits text and from one that does not.
class ShortcutTest : public ActionTest
{
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        main = new uw::Frame(nullptr, "shortcuts");
        panel = new wxPanel(main);
        edit = new wxTextCtrl(main, wxID_ANY);
        main->Show();
        settle();
    }
    void TearDown() override
    {
        main->Destroy();
        ActionTest::TearDown();
    }

    // True when the frame consumed the key.
    bool press(wxWindow* focus, int keyCode, int modifiers, wxChar character = WXK_NONE)
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = keyCode;
        key.m_uniChar = character;
        key.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        key.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        key.m_altDown = (modifiers & wxMOD_ALT) != 0;
        key.SetEventObject(focus);
        key.Skip(false);
        focus->ProcessWindowEvent(key);
        return !key.GetSkipped();
    }

    uw::Frame* main = nullptr;
    wxPanel* panel = nullptr;
    wxTextCtrl* edit = nullptr;
};

TEST_F(ShortcutTest, KeyIsConsumedOnlyWhenAnActionHandledIt)
{
    uw::Action open;
    open.define(main, "&Open...\tCtrl+O");
    // Captured by reference, so one slot can accept the first press and decline the second.
    bool handles = true;
    int runs = 0;
    open.activated.connect(
        [&](bool, uw::ActionEventArgs& args)
        {
            ++runs;
            args.handled = handles;
        });
    runPosted();
    EXPECT_TRUE(press(panel, 'O', wxMOD_CONTROL));
    handles = false;
    EXPECT_FALSE(press(panel, 'O', wxMOD_CONTROL));
    // No action here has Ctrl+P, so the count stays at the two Ctrl+O presses.
    EXPECT_FALSE(press(panel, 'P', wxMOD_CONTROL));
    EXPECT_EQ(runs, 2);

    // The native menu accelerator answers a key that fell through; it must not run it again.
    handler().registerWindow(main);
    sendMenu(main, open.id());
    EXPECT_EQ(runs, 2);
    handler().unregisterWindow(main);

    // A disabled action neither runs nor consumes its key.
    open.setEnabled(false);
    runPosted();
    EXPECT_FALSE(press(panel, 'O', wxMOD_CONTROL));
    EXPECT_EQ(runs, 2);
}

TEST_F(ShortcutTest, FocusedTextEditKeepsItsEditingKeys)
{
    uw::Action selectAll;
    selectAll.define(main, "Select &All\tCtrl+A");
    uw::Action back;
    back.define(main, "&Back\tBack");
    uw::Action letter;
    letter.define(main, "&Xray\tX");
    uw::Action save;
    save.define(main, "&Save\tCtrl+S");
    int runs = 0;
    for (uw::Action* action : {&selectAll, &back, &letter, &save})
        action->activated.connect([&runs] { ++runs; });
    runPosted();

    // Select all, backspace and a typed letter belong to the text control while it has the focus,
    // so the actions with those keys stay idle. Ctrl+S edits nothing and reaches its action.
    EXPECT_FALSE(press(edit, 'A', wxMOD_CONTROL));
    EXPECT_FALSE(press(edit, WXK_BACK, wxMOD_NONE));
    EXPECT_FALSE(press(edit, 'X', wxMOD_NONE, 'x'));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(press(edit, 'S', wxMOD_CONTROL));
    EXPECT_EQ(runs, 1);

    // From the panel the same three keys do run their actions, taking the count from 1 to 4.
    EXPECT_TRUE(press(panel, 'A', wxMOD_CONTROL));
    EXPECT_TRUE(press(panel, WXK_BACK, wxMOD_NONE));
    EXPECT_TRUE(press(panel, 'X', wxMOD_NONE, 'x'));
    EXPECT_EQ(runs, 4);
}

TEST_F(ShortcutTest, ShortcutsOfAChildOwnerApplyWithinIt)
{
    uw::Action zoom;
    zoom.define(panel, "&Zoom\tF5");
    int runs = 0;
    zoom.activated.connect([&runs] { ++runs; });
    runPosted();
    // The text control is a sibling of the owning panel and not inside it, so F5 does not apply
    // there.
    EXPECT_FALSE(press(edit, WXK_F5, wxMOD_NONE));
    EXPECT_TRUE(press(panel, WXK_F5, wxMOD_NONE));
    EXPECT_EQ(runs, 1);
}

TEST_F(ShortcutTest, OwnerDestroyedBeforeTheNextPassIsSkipped)
{
    auto* view = new wxPanel(main);
    uw::Action action;
    action.define(view, "&Refresh\tF6");
    runPosted();
    ASSERT_EQ(handler().shortcutsOf(view).size(), 1u);
    // From here on `view` serves only as a lookup value and must not be dereferenced.
    delete view;
    EXPECT_EQ(action.owner(), nullptr);
    EXPECT_TRUE(handler().shortcutsOf(view).empty());
    // Changes an action whose owner is gone, so the next pass meets it and must not bring the
    // shortcut back.
    action.setLabel("&Refresh all\tF6");
    runPosted();
    EXPECT_TRUE(handler().shortcutsOf(view).empty());
    EXPECT_FALSE(press(panel, WXK_F6, wxMOD_NONE));
}

} // namespace
