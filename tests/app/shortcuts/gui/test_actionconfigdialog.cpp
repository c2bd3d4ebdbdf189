// The keyboard dialog over the main frame's own action table: its categories, the key capture
// and its conflict question, "&Ok" and "&Cancel", the scheme selector, the schemes dialog on a
// sandbox folder, and the stored assignment at the frame's start.
#include "../../shell/gui/shell_frame_fixture.h"
#include "modal_answer_hook.h"

#include "shortcuts_actionconfigdialog.h"
#include "shortcuts_actionschemesconfigdialog.h"
#include "shortcuts_keycapture.h"

#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_windowcapture.h"

#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

using ulvo::String;
namespace uw = ulvo::gui::wx;
namespace stdfs = std::filesystem;

// Answers the program's questions and text prompts from scripts, keeping every message shown.
class ScriptedBoxes : public TestModalHook
{
public:
    // Answers and texts are used up in order, one for each dialog that opens. Once its queue is
    // empty a question gets No and a text prompt is cancelled, so an unplanned dialog ends at once
    // and does not wait for a user.
    ScriptedBoxes(std::deque<int> answers = {}, std::deque<std::string> texts = {})
        : m_answers(std::move(answers)), m_texts(std::move(texts))
    {
    }
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    std::vector<std::string> messages;

protected:
    int Enter(wxDialog* dialog) override
    {
        // Prompts are handled first and return from here, so they use up no answer and their text
        // never gets into the messages.
        if (auto* prompt = dynamic_cast<wxTextEntryDialog*>(dialog))
        {
            const std::string text = take(m_texts, std::string());
            // The value is put into the prompt before OK is returned, so the caller reads it from
            // the dialog just as it would read typed text.
            prompt->SetValue(wxString::FromUTF8(text));
            // An empty text means Cancel, whether it was scripted or comes from the exhausted
            // queue. A test therefore cannot press OK on an empty prompt with this class.
            return text.empty() ? wxID_CANCEL : wxID_OK;
        }
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
            messages.push_back(box->GetMessage().utf8_string());
        // A dialog that is neither a prompt nor a message box also takes an answer from the queue,
        // but records nothing.
        return take(m_answers, int(wxID_NO));
    }
    void Exit(wxDialog*) override {}

private:
    template<class T>
    static T take(std::deque<T>& queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        // Copied, because pop_front destroys the element that front refers to.
        T front = queue.front();
        queue.pop_front();
        return front;
    }

    std::deque<int> m_answers;
    std::deque<std::string> m_texts;
};

std::string shortcutOf(const wxAcceleratorEntry& entry)
{
    return shortcutText(entry).utf8_string();
}

void saveShot(wxWindow* window, const std::string& name)
{
    // Pictures are written only when this variable names a folder; otherwise the function returns
    // before it touches the window.
    const char* folder = std::getenv("RYN_SHOT_DIR");
    if (folder == nullptr)
        return;
    shelltest::settle();
    // wxWidgets owns a handler once it is added, so nothing deletes it here, and the lookup keeps
    // later shots from adding another.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    uw::captureWindowImage(window).SaveFile(wxString(folder) + "/" + name, wxBITMAP_TYPE_PNG);
}

// Gathers paths alone, directories included. Comparing two such sets shows entries that came or
// went, but not a file rewritten in place.
std::set<std::string> filesUnder(const std::string& folder)
{
    std::set<std::string> files;
    for (const auto& entry : stdfs::recursive_directory_iterator(folder))
        files.insert(entry.path().string());
    return files;
}

class ShortcutDialogTest : public shelltest::MainFrameFixture
{
protected:
    // A test whose dialog has closed itself must set the pointer to null, or this would call
    // Destroy on a window that is already deleted. Destroying a top-level window only schedules
    // the deletion, so the events are run before the frame goes.
    ~ShortcutDialogTest() override
    {
        if (dialog != nullptr)
            dialog->Destroy();
        settle();
    }

    // The dialog is shown without a modal loop, so the test keeps control and calls the handlers
    // itself. The pointer is overwritten here, so an earlier dialog must have been closed first.
    ActionConfigDialog* open()
    {
        dialog = new ActionConfigDialog(frame, frame->actions());
        dialog->Show();
        settle();
        return dialog;
    }

    // The key must exist in the frame's table, since the lookup result is dereferenced directly.
    // This is the live action, while row() gives the dialog's working copy.
    uw::Action& action(const wchar_t* key) { return *frame->actions().actionByKey(key); }

    // Finds a row of the dialog's own model by action name, whatever its category. The reference
    // is good only while the dialog lives, and an unknown name ends the test with an exception.
    ActionInfo& row(const wchar_t* key)
    {
        ActionGroupModel& model = dialog->model();
        for (int g = 0; g < model.count(); ++g)
            for (int r = 0; r < model.group(g).actions.count(); ++r)
                if (model.group(g).actions.element(r).action->name() == key)
                    return model.group(g).actions.element(r);
        throw std::runtime_error("no row");
    }

    // Selects the category and row in the grids, as a click would.
    void select(int group, int rowIndex)
    {
        // The category has to come first: the action grid shows the rows of the selected category,
        // so a row chosen earlier would belong to the previous one.
        dialog->categoryGrid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(group, 0)));
        dialog->actionGrid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(rowIndex, 0)));
    }

    // The capture ends at once with the given key, as the filter would end it.
    void captureAnswers(int code, wxAcceleratorEntry key)
    {
        // Code and key are captured by value because the runner is called later, after this
        // function has returned. The key is written even when the code is Cancel, so a cancelled
        // case proves that the dialog goes by the code and ignores the key.
        dialog->setCaptureRunner(
            [code, key](uw::Dialog&, wxAcceleratorEntry& captured)
            {
                captured = key;
                return code;
            });
    }

    String selectorText() const { return dialog->schemeSelector()->GetValue(); }

    ActionConfigDialog* dialog = nullptr;
};

TEST_F(ShortcutDialogTest, TheElevenCategoriesHoldTheFramesActionsInOrder)
{
    // The order matters, and the positions used by the other tests can be read off here, counting
    // from 0: (0, 2) is file_open_log_add_, (0, 5) is file_save_, (1, 0) is edit_select_all_ and
    // (5, 0) is view_time_distance_. Moving an entry means changing those tests too.
    const std::vector<std::pair<const char*, std::vector<const char*>>> expected = {
        {"File",
         {"file_new_", "file_open_", "file_open_log_add_", "file_open_log_replace_",
          "file_open_log_in_blank_", "file_save_", "file_save_as_", "file_save_new_version_",
          "file_load_template_", "file_save_template_", "file_trim_", "file_export_kml_", "file_close_",
          "file_exit_"}},
        {"Edit", {"edit_select_all_", "edit_select_none_"}},
        {"Logger",
         {"logger_setup_new_", "logger_setup_open_", "logger_setup_convert_", "logger_select_logger_",
          "logger_download_log_", "logger_download_setup_", "logger_upload_setup_", "logger_extract_setup_",
          "logger_erase_log_", "logger_erase_enhanced_ecu_log_setup_", "logger_clear_zero_data_",
          "logger_queue_auto_zero_", "logger_upload_firmware_", "logger_ethernet_diagnostics_",
          "logger_engine_history_log_", "logger_process_raw_"}},
        {"Data", {"data_markers_", "data_distance_channel_", "data_track_setup_"}},
        {"Playback", {"playback_start_stop_", "playback_rewind_"}},
        {"View",
         {"view_time_distance_", "view_snap_enabled_", "view_snap_setup_", "view_centre_global_cursor_",
          "view_layers_", "view_project_explorer_", "view_channels_", "view_properties_", "view_notes_",
          "view_task_monitor_", "view_reset_"}},
        {"Add",
         {"add_trace_", "add_trace_overview_", "add_channel_values_", "add_xy_plot_", "add_histogram_",
          "add_time_report_", "add_channel_report_", "add_bar_view_", "add_bit_view_", "add_bitmap_view_",
          "add_dashboard_view_", "add_notes_view_", "add_number_view_", "add_radar_view_",
          "add_status_light_", "add_tacho_", "add_track_", "add_video_view_"}},
        {"Layout",
         {"layout_new_tab_", "layout_close_all_", "layout_fullscreen_", "layout_windows_",
          "layout_prev_tab_group_", "layout_next_tab_group_"}},
        {"Quick Mode", {"quick_mode_enable_", "quick_mode_download_replace_logs_", "quick_mode_reset_"}},
        {"Configure",
         {"settings_project_setup_", "settings_layers_", "settings_preferences_", "settings_actions_"}},
        {"Context Menu",
         {"context_configure_", "context_add_marker_", "context_edit_palette_", "context_zoom_to_selection_",
          "context_zoom_to_main_layer_", "context_zoom_to_all_", "context_vertical_exp_all_",
          "context_vertical_unexp_all_", "context_rename_view_", "context_take_screen_shot_"}},
    };
    ActionGroupModel model(frame->actions());
    // Has to stop the test on a mismatch, because the loop runs to the model's count and uses it
    // to index the expected list.
    ASSERT_EQ(model.count(), int(expected.size()));
    for (int g = 0; g < model.count(); ++g)
    {
        EXPECT_EQ(model.text(ulvo::ModelIndex(g, 0), ulvo::RoleText), expected[g].first);
        const ActionInfoModel& rows = model.group(g).actions;
        std::vector<std::string> names;
        for (int r = 0; r < rows.count(); ++r)
        {
            const std::string name = rows.element(r).action->name().utf8_string();
            names.push_back(name);
            const std::string text = rows.text(ulvo::ModelIndex(r, 0), ulvo::RoleText).utf8_string();
            // These two actions have no label, so their rows show no text; for the others an empty
            // text is a failure.
            const bool unlabelled = name == "add_dashboard_view_" || name == "add_video_view_";
            EXPECT_EQ(text.empty(), unlabelled) << name << " shows \"" << text << "\"";
            // Menu labels mark the mnemonic with an ampersand and put the shortcut after a tab. A
            // row must show neither, and find_first_of looks for both characters at once.
            EXPECT_EQ(text.find_first_of("&\t"), std::string::npos) << text;
        }
        EXPECT_EQ(names, std::vector<std::string>(expected[g].second.begin(), expected[g].second.end()))
            << expected[g].first;
    }
}

TEST_F(ShortcutDialogTest, OpeningSelectsTheFirstCategoryAndItsFirstRow)
{
    // Set before the dialog opens, because its rows take over the actions' shortcuts at that
    // moment.
    action(L"file_new_").setAccelerator(wxACCEL_CTRL | wxACCEL_ALT, 'N');
    open();
    EXPECT_EQ(dialog->GetTitle(), "Configure Keyboard Shortcuts");
    EXPECT_EQ(dialog->categoryGrid()->selection().first().row(), 0);
    EXPECT_EQ(dialog->actionGrid()->model(), &dialog->model().group(0).actions);
    ASSERT_NE(dialog->selectedAction(), nullptr);
    EXPECT_EQ(dialog->selectedAction()->action->name(), L"file_new_");
    // The flags are a bit mask, so the order in which they were combined is lost; the text has an
    // order of its own, with Alt before Ctrl.
    EXPECT_EQ(dialog->shortcutLabel()->GetLabel(), "Alt+Ctrl+N");
    EXPECT_TRUE(dialog->setupButton()->IsEnabled());
    EXPECT_TRUE(dialog->clearButton()->IsEnabled());
    EXPECT_EQ(selectorText(), L"Custom") << "a shortcut off its default and no scheme";
    saveShot(dialog, "shortcuts_dialog.png");
}

TEST(KeyCaptureFilter, ModifiersAloneWaitAndAnyOtherKeyIsTakenAndConsumed)
{
    struct Case
    {
        const char* what;
        wxEventType type;
        int key;
        bool control, shift, alt, super;
        // Follows wxEventFilter: -1 lets the event go its normal way, 0 stops it but leaves it
        // counted as unhandled, and 1 stops it as handled.
        int answer;
        // Accelerator bits are Alt 1, Ctrl 2 and Shift 4, so Control+Shift+K gives 2 + 4 = 6 and
        // Alt+F4 gives 1. Compared only when the answer is 1.
        int flags;
    };
    const Case cases[] = {
        {"Control alone", wxEVT_KEY_DOWN, WXK_CONTROL, true, false, false, false, -1, 0},
        {"Shift alone", wxEVT_KEY_DOWN, WXK_SHIFT, false, true, false, false, -1, 0},
        {"Alt alone", wxEVT_KEY_DOWN, WXK_ALT, false, false, true, false, -1, 0},
        {"Super alone", wxEVT_KEY_DOWN, WXK_WINDOWS_LEFT, false, false, false, true, -1, 0},
        {"the Menu key", wxEVT_KEY_DOWN, WXK_WINDOWS_MENU, false, false, false, false, -1, 0},
        {"a key with Super held", wxEVT_KEY_DOWN, 'K', false, false, false, true, -1, 0},
        {"Control+Shift+K", wxEVT_KEY_DOWN, 'K', true, true, false, false, 1, 6},
        {"Alt+F4", wxEVT_KEY_DOWN, WXK_F4, false, false, true, false, 1, 1},
        {"Escape", wxEVT_KEY_DOWN, WXK_ESCAPE, false, false, false, false, 1, 0},
        {"Enter", wxEVT_KEY_DOWN, WXK_RETURN, false, false, false, false, 1, 0},
        {"Tab", wxEVT_KEY_DOWN, WXK_TAB, false, false, false, false, 1, 0},
        {"Escape's char hook skips the dialog's own handling", wxEVT_CHAR_HOOK, WXK_ESCAPE, false, false,
         false, false, 0, 0},
        {"Control's char hook", wxEVT_CHAR_HOOK, WXK_CONTROL, true, false, false, false, -1, 0},
        {"a key going up", wxEVT_KEY_UP, 'K', false, false, false, false, -1, 0},
    };
    for (const Case& c : cases)
    {
        wxKeyEvent event(c.type);
        event.m_keyCode = c.key;
        event.SetControlDown(c.control);
        event.SetShiftDown(c.shift);
        event.SetAltDown(c.alt);
        // A wxKeyEvent has no flag called Super; the state of that key travels as Meta.
        event.SetMetaDown(c.super);
        wxAcceleratorEntry captured(0, 0, 0);
        bool finished = false;
        // The capture holds a pointer to the entry, so both locals must outlive the filter call.
        KeyCapture capture{&captured, [&finished] { finished = true; }};
        EXPECT_EQ(keyCaptureFilter(&capture, event), c.answer) << c.what;
        // The callback runs exactly when the answer is 1. Escape's char hook gives 0 and must not
        // finish the capture, which still waits for the key-down that follows.
        EXPECT_EQ(finished, c.answer == 1) << c.what;
        if (c.answer == 1)
        {
            EXPECT_EQ(captured.GetFlags(), c.flags) << c.what;
            EXPECT_EQ(captured.GetKeyCode(), c.key) << c.what;
        }
    }
}

TEST_F(ShortcutDialogTest, EscapeIsCapturedInTheWaitingDialogInsteadOfClosingIt)
{
    open();
    ASSERT_EQ(dialog->selectedAction()->action->name(), L"file_new_");
    bool rejected = false;
    // Takes the place of the modal loop: the runner shows the waiting dialog, sends it the events
    // a key press would cause and returns the code the loop would have returned.
    dialog->setCaptureRunner(
        [&rejected](uw::Dialog& waiting, wxAcceleratorEntry& captured)
        {
            int code = wxID_CANCEL;
            // Fires if the dialog treats Escape as its cancel key, which is what the capture has
            // to prevent.
            waiting.rejected.connect(&waiting, [&rejected] { rejected = true; });
            waiting.Show();
            shelltest::settle();
            saveShot(&waiting, "shortcuts_waiting.png");
            EXPECT_EQ(waiting.GetTitle(), "Waiting For Key Sequence");
            // The dialog's first child receives the keys. It needs wxWANTS_CHARS, since keys such
            // as Tab and Enter would otherwise be used for moving about the dialog, and it must
            // accept the focus to get key events at all.
            wxWindow* target = waiting.GetChildren().GetFirst()->GetData();
            EXPECT_TRUE(target->HasFlag(wxWANTS_CHARS) && target->AcceptsFocus());
            // Must be alive while the events are sent, as it connects them to the capture. The
            // code starts as Cancel and only this callback turns it into OK, so a missed key would
            // show up as a cancelled capture.
            const KeyCaptureScope scope(captured, [&code] { code = wxID_OK; });
            // The toolkit's order: the char hook at the dialog, then the key-down at the focus.
            wxKeyEvent hook(wxEVT_CHAR_HOOK);
            hook.m_keyCode = WXK_ESCAPE;
            hook.SetEventObject(&waiting);
            // The filter answers 0 to this event, so the dialog's own Escape handling does not see
            // it and the window stays open.
            waiting.ProcessWindowEvent(hook);
            wxKeyEvent down(wxEVT_KEY_DOWN);
            down.m_keyCode = WXK_ESCAPE;
            down.SetEventObject(target);
            // True because the filter answers 1 to the key-down, which also stores the key and
            // runs the callback.
            EXPECT_TRUE(target->ProcessWindowEvent(down));
            EXPECT_TRUE(waiting.IsShown());
            return code;
        });
    ScriptedBoxes boxes({wxID_YES});
    dialog->onSetup();
    EXPECT_FALSE(rejected);
    ASSERT_EQ(boxes.messages.size(), 1u) << "Escape is Select None's default";
    EXPECT_EQ(boxes.messages[0], "The shortcut \"Esc\" is in use by the action: Edit > Select None.\n\n"
                                 "Clear the existing entry and set up this item?");
    // Yes moves the key: the first File row now has Escape, and Select None, which held it by
    // default, has nothing.
    EXPECT_EQ(row(L"file_new_").shortcut.GetKeyCode(), WXK_ESCAPE);
    EXPECT_FALSE(row(L"edit_select_none_").hasShortcut());
}

// Each case captures Ctrl+O for some row and checks the selected row, the row that held the key,
// the question and the scheme selector.
TEST_F(ShortcutDialogTest, ACapturedShortcutHeldElsewhereMovesOnlyWhenTheUserSaysYes)
{
    struct Case
    {
        const char* what;
        int group, row;
        int code;
        int answer;
        bool suppressed;
        const char* selected;
        const char* holder;
        const char* message;
    };
    const char* question =
        "The shortcut \"Ctrl+O\" is in use by the action: File > Open Log (Add To Project)....\n\n"
        "Clear the existing entry and set up this item?";
    // The first two cases capture Ctrl+O for the row that already has it: the question comes up
    // even then, and either answer leaves the key in place. With boxes suppressed the scripted Yes
    // is never asked for, and the outcome is that of No. A cancelled capture gets no further than
    // the code.
    const Case cases[] = {
        {"its own shortcut, Yes", 0, 2, wxID_OK, wxID_YES, false, "Ctrl+O", "Ctrl+O", question},
        {"its own shortcut, No", 0, 2, wxID_OK, wxID_NO, false, "Ctrl+O", "Ctrl+O", question},
        {"another category's, Yes", 1, 0, wxID_OK, wxID_YES, false, "Ctrl+O", "", question},
        {"another category's, No", 1, 0, wxID_OK, wxID_NO, false, "Ctrl+A", "Ctrl+O", question},
        {"boxes suppressed", 1, 0, wxID_OK, wxID_YES, true, "Ctrl+A", "Ctrl+O", nullptr},
        {"the waiting dialog closed", 1, 0, wxID_CANCEL, wxID_YES, false, "Ctrl+A", "Ctrl+O", nullptr},
    };
    for (const Case& c : cases)
    {
        open();
        select(c.group, c.row);
        // Read before the capture, so a case that changes nothing can be compared with what the
        // selector showed on opening.
        const String before = selectorText();
        captureAnswers(c.code, wxAcceleratorEntry(wxACCEL_CTRL, 'O'));
        ScriptedBoxes boxes({c.answer});
        {
            // The optional lets one case switch the suppression on for just this call; leaving the
            // block ends it before anything is checked.
            std::optional<uw::msgbox::SuppressMessageBoxes> quiet;
            if (c.suppressed)
                quiet.emplace();
            dialog->onSetup();
        }
        // Rows change only with a captured key, a visible question and a Yes. The selector then
        // turns to Custom, even in the first case, where the row ends up with the shortcut it had.
        const bool taken = c.answer == wxID_YES && !c.suppressed && c.code == wxID_OK;
        EXPECT_EQ(shortcutOf(dialog->selectedAction()->shortcut), c.selected) << c.what;
        EXPECT_EQ(shortcutOf(row(L"file_open_log_add_").shortcut), c.holder) << c.what;
        EXPECT_EQ(boxes.messages,
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(selectorText(), taken ? String(L"Custom") : before) << c.what;
        EXPECT_EQ(dialog->shortcutLabel()->GetLabel(), c.selected) << c.what;
        EXPECT_EQ(shortcutOf(action(L"file_open_log_add_").accelerator()), "Ctrl+O")
            << "only the copy changes";
        // Discards the working copy, so the next case starts again from the frame's unchanged
        // actions. The pointer is cleared so that the fixture does not destroy the window a second
        // time.
        dialog->Destroy();
        dialog = nullptr;
        settle();
    }
}

TEST_F(ShortcutDialogTest, ClearKeepsTheSchemeEntryAndCancelLeavesEveryActionAsItWas)
{
    std::vector<std::string> before;
    // A separate model over the same table. Its rows lead to the live actions, so reading the
    // accelerator through them gives current values both now and after Cancel.
    ActionGroupModel table(frame->actions());
    for (int g = 0; g < table.count(); ++g)
        for (int r = 0; r < table.group(g).actions.count(); ++r)
            before.push_back(shortcutOf(table.group(g).actions.element(r).action->accelerator()));
    // The frame's accelerator table is a second place where shortcuts live, so it is recorded too.
    // Each entry keeps its command id, which would reveal a key that moved to another command.
    const auto accelerators = [this]
    {
        std::vector<std::string> entries;
        for (const wxAcceleratorEntry& entry : uw::ActionHandler::instance().shortcutsOf(frame))
            entries.push_back(shortcutOf(entry) + "#" + std::to_string(entry.GetCommand()));
        return entries;
    };
    const std::vector<std::string> tableBefore = accelerators();
    // An empty table would make the later comparison pass without proving anything.
    ASSERT_FALSE(tableBefore.empty());

    open();
    EXPECT_EQ(selectorText(), L"Default");
    // Row 5 of the first category is file_save_, whose default is Ctrl+S.
    select(0, 5);
    dialog->onClear();
    EXPECT_FALSE(row(L"file_save_").hasShortcut());
    EXPECT_EQ(dialog->shortcutLabel()->GetLabel(), "");
    EXPECT_EQ(selectorText(), L"Default") << "C&lear keeps the entry";
    captureAnswers(wxID_OK, wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, 'K'));
    dialog->onSetup();
    // The runner set above still answers Ctrl+Shift+K, which file_save_ has just received.
    // Capturing it for view_time_distance_ therefore raises the question, and the Yes moves it, so
    // Cancel has several kinds of change to drop.
    select(5, 0);
    {
        ScriptedBoxes moveIt({wxID_YES});
        dialog->onSetup();
    }
    EXPECT_EQ(selectorText(), L"Custom");
    uw::Button* cancel = dynamic_cast<uw::Button*>(dialog->FindWindow(wxID_CANCEL));
    ASSERT_NE(cancel, nullptr);
    // The weak reference turns null when the window is deleted, so it can be tested after the raw
    // pointer has become useless.
    const wxWeakRef<wxWindow> held(dialog);
    wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
    press.SetEventObject(cancel);
    // Sends the button its own click event, so the dialog closes along the same path as for a
    // user.
    cancel->ProcessWindowEvent(press);
    dialog = nullptr;
    settle();
    EXPECT_FALSE(held) << "Cancel destroys the dialog";

    std::vector<std::string> after;
    for (int g = 0; g < table.count(); ++g)
        for (int r = 0; r < table.group(g).actions.count(); ++r)
            after.push_back(shortcutOf(table.group(g).actions.element(r).action->accelerator()));
    EXPECT_EQ(after, before);
    EXPECT_EQ(accelerators(), tableBefore);
    EXPECT_FALSE(stdfs::exists(userActionsPath().utf8_string()));
    // A new dialog copies the actions again and shows Ctrl+S, so nothing of the cancelled edit
    // lives on between dialogs.
    open();
    EXPECT_EQ(shortcutOf(row(L"file_save_").shortcut), "Ctrl+S");
}

TEST_F(ShortcutDialogTest, OkGivesTheShortcutsToMenusAndTablesAndWritesTheFileEvenUnchanged)
{
    open();
    // Pressed without any edit: the file must be there afterwards, so writing does not depend on a
    // change. OK also closes the dialog, hence the pointer is cleared and not destroyed.
    dialog->onOk();
    dialog = nullptr;
    settle();
    EXPECT_TRUE(stdfs::is_regular_file(userActionsPath().utf8_string()));

    open();
    select(0, 5);
    captureAnswers(wxID_OK, wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, 'K'));
    dialog->onSetup();
    dialog->onOk();
    dialog = nullptr;
    settle();
    uw::Action& save = action(L"file_save_");
    EXPECT_EQ(shortcutOf(save.accelerator()), "Ctrl+Shift+K");
    // The menu item is found by the action's id. wxWidgets keeps the shortcut in the label after a
    // tab, so the part behind the tab is what the menu shows.
    wxMenuItem* item = frame->GetMenuBar()->FindItem(save.id());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabel().AfterFirst('\t'), "Ctrl+Shift+K");
    // Looks for one entry that has both the save command and the new key; either alone could
    // belong to something else.
    bool inTable = false;
    for (const wxAcceleratorEntry& entry : uw::ActionHandler::instance().shortcutsOf(frame))
        inTable |= entry.GetCommand() == save.id() && sameShortcut(entry, save.accelerator());
    EXPECT_TRUE(inTable);
}

TEST_F(ShortcutDialogTest, OkThatCannotWriteTheFileStillAppliesClosesAndSaysSo)
{
    // Puts a directory where the file should go. Writing then fails for root as well, which
    // permission bits would not achieve.
    stdfs::create_directories(userActionsPath().utf8_string());
    open();
    select(0, 5);
    dialog->onClear();
    const wxWeakRef<wxWindow> held(dialog);
    {
        // While boxes are suppressed the text can be read from pendingMessage, so the failure is
        // checked without a dialog. Comparing rfind at position 0 with 0 means "starts with", as
        // the end of the text is left open.
        const uw::msgbox::SuppressMessageBoxes quiet;
        dialog->onOk();
        EXPECT_EQ(uw::msgbox::pendingMessage().rfind("Failed to save the keyboard shortcuts: ", 0), 0u)
            << uw::msgbox::pendingMessage();
    }
    dialog = nullptr;
    settle();
    EXPECT_FALSE(held);
    // Key code 0 means no shortcut: the cleared row reached the live action although the file
    // could not be written.
    EXPECT_EQ(action(L"file_save_").accelerator().GetKeyCode(), 0);
}

TEST_F(ShortcutDialogTest, TheSelectorReadsSchemesAndABrokenOneKeepsTheRows)
{
    // Both files are written before the dialog opens, so its selector lists them from the start.
    const String folder = actionSchemesFolder();
    // Only the "View" category: the others keep what the rows hold.
    std::ofstream((folder + L"/Views.uas").utf8_string())
        << "<actions name=\"Named Inside\"><group name=\"View\">"
           "<action name=\"view_time_distance_\" accel=\"Alt+1\"/></group></actions>";
    std::ofstream((folder + L"/Broken.uas").utf8_string()) << "<actions name=\"x\"><group";
    open();
    select(0, 5);
    // Clearing Save leaves a mark in the rows. If it is still cleared after a load, that load did
    // not touch the File category.
    dialog->onClear();
    // Two fixed entries come first, with Default at index 1, and the scheme files follow from
    // index 2. Views was written first but is listed after Broken, and the selector shows the
    // names without their extension.
    ASSERT_EQ(dialog->schemeSelector()->GetCount(), 4u);
    EXPECT_EQ(dialog->schemeSelector()->itemText(2), L"Broken");
    EXPECT_EQ(dialog->schemeSelector()->itemText(3), L"Views");
    {
        const uw::msgbox::SuppressMessageBoxes quiet;
        // Selecting an entry of this combo box from code runs the dialog's handler as well, so the
        // load has been tried by the time the call returns.
        dialog->schemeSelector()->SetSelection(2);
        EXPECT_EQ(uw::msgbox::pendingMessage().rfind("Failed to load the scheme: ", 0), 0u)
            << uw::msgbox::pendingMessage();
    }
    EXPECT_FALSE(row(L"file_save_").hasShortcut());
    dialog->schemeSelector()->SetSelection(3);
    EXPECT_EQ(dialog->model().schemeName, L"Views") << "the file's name, not the name inside";
    EXPECT_EQ(shortcutOf(row(L"view_time_distance_").shortcut), "Alt+1");
    EXPECT_FALSE(row(L"file_save_").hasShortcut()) << "a category the file does not name keeps its rows";
    // Default also brings back Save's shortcut, the mark that the two loads before it had left
    // alone.
    dialog->schemeSelector()->SetSelection(1);
    EXPECT_TRUE(dialog->model().isDefault());

    dialog->schemeSelector()->SetSelection(3);
    dialog->onOk();
    dialog = nullptr;
    settle();
    // OK hands the scheme's name to the frame's table along with the shortcuts, and the next
    // dialog takes its selection from there.
    EXPECT_EQ(frame->actions().schemeName(), L"Views");
    open();
    EXPECT_EQ(selectorText(), L"Views");
}

class SchemesDialogTest : public ShortcutDialogTest
{
protected:
    // Built on first use from the keyboard dialog's scheme list and model, so open() has to come
    // first. A change of the current scheme's name made here shows up in that dialog's model.
    ActionSchemesConfigDialog& schemes()
    {
        if (m_schemes == nullptr)
            m_schemes = new ActionSchemesConfigDialog(dialog, dialog->schemes(), dialog->model());
        return *m_schemes;
    }
    void selectScheme(int row)
    {
        schemes().grid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(row, 0)));
    }
    // What the keyboard dialog does when the schemes dialog closes.
    void closeSchemes()
    {
        // Clearing the pointer makes the next schemes() call build a new dialog. The keyboard
        // dialog's selector shows what was done to the folder only after it is filled again.
        m_schemes->Destroy();
        m_schemes = nullptr;
        dialog->fillSchemeSelector();
    }
    std::string scheme(const std::string& name) const
    {
        return actionSchemesFolder().utf8_string() + "/" + name;
    }
    std::string nameInside(const std::string& file) const
    {
        // Loads into a model of its own, so the dialog's rows stay as they are. After loadScheme
        // the model carries the name written in the file, whereas picking a scheme in the selector
        // leaves it with the file's name.
        ActionGroupModel model(frame->actions());
        model.loadScheme(String::FromUTF8(scheme(file)));
        return model.schemeName.utf8_string();
    }

    // May still be set when a test ends: the window is a child of the keyboard dialog and is
    // deleted along with it.
    ActionSchemesConfigDialog* m_schemes = nullptr;
};

TEST_F(SchemesDialogTest, SaveNewRenameAndDeleteWorkOnTheFolder)
{
    open();
    {
        ScriptedBoxes boxes({}, {"Track", "Track"});
        schemes().onSaveNew();
        schemes().onSaveNew();
        EXPECT_TRUE(boxes.messages.empty()) << "an existing name is replaced without a question";
    }
    EXPECT_EQ(schemes().schemes().count(), 2);
    EXPECT_TRUE(stdfs::is_regular_file(scheme("Track.uas")));
    if (std::getenv("RYN_SHOT_DIR") != nullptr)
    {
        schemes().Show();
        selectScheme(0);
        saveShot(&schemes(), "shortcuts_schemes.png");
        schemes().Hide();
    }
    {
        ScriptedBoxes boxes({}, {"Road"});
        schemes().onSaveNew();
    }
    closeSchemes();
    // After the two fixed entries come Road at 2 and Track at 3, by name and not by the order of
    // saving. Choosing Track makes it the current scheme, which the rename below has to carry
    // along.
    dialog->schemeSelector()->SetSelection(3);
    ASSERT_EQ(selectorText(), L"Track");

    // This grid has no fixed entries, so Track, at 3 in the selector, is row 1 here.
    selectScheme(1);
    {
        ScriptedBoxes boxes({}, {"TRACK"});
        schemes().onRename();
        EXPECT_TRUE(boxes.messages.empty()) << "a change of case alone asks nothing";
    }
    EXPECT_TRUE(stdfs::is_regular_file(scheme("TRACK.uas")));
    // The renamed scheme was the current one, so the keyboard dialog's model has to follow;
    // otherwise the selector would look for a name that no longer exists.
    EXPECT_EQ(dialog->model().schemeName, L"TRACK");
    {
        // Road belongs to another scheme, so this rename does ask. The No has to leave TRACK.uas
        // in place.
        ScriptedBoxes boxes({wxID_NO}, {"Road"});
        schemes().onRename();
        EXPECT_EQ(boxes.messages,
                  std::vector<std::string>{"A scheme called \"Road\" already exists.  Overwrite?"});
    }
    EXPECT_TRUE(stdfs::is_regular_file(scheme("TRACK.uas")));
    closeSchemes();
    EXPECT_EQ(selectorText(), L"TRACK") << "the renamed scheme stays selected";

    // The schemes dialog is a new one by now, but TRACK still comes after Road and is row 1 again.
    selectScheme(1);
    {
        ScriptedBoxes boxes({wxID_YES});
        schemes().onDelete();
    }
    EXPECT_FALSE(stdfs::exists(scheme("TRACK.uas")));
    EXPECT_EQ(schemes().schemes().count(), 1);
    closeSchemes();
    EXPECT_EQ(dialog->schemeSelector()->GetSelection(), -1) << "the deleted scheme leaves nothing selected";
}

TEST_F(SchemesDialogTest, SaveOverwritesTheSelectedSchemeAndAFailedWriteIsReported)
{
    open();
    {
        ScriptedBoxes boxes({}, {"Mine"});
        schemes().onSaveNew();
    }
    // Changes a row between the two saves, so the contents show whether the second save really
    // rewrote the file.
    select(0, 5);
    dialog->onClear();
    selectScheme(0);
    {
        ScriptedBoxes boxes({wxID_YES});
        schemes().onSave();
        EXPECT_EQ(boxes.messages, std::vector<std::string>{"Overwrite selected scheme?"});
    }
    // Saving over a scheme also makes it the dialog's current one.
    EXPECT_EQ(dialog->model().schemeName, L"Mine");
    std::ifstream written(scheme("Mine.uas"));
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    // A cleared shortcut is written out as an action without a key, not left out of the file.
    EXPECT_NE(text.find("name=\"file_save_\" accel=\"\""), std::string::npos) << text;

    // A directory under the scheme's file name makes the write fail.
    stdfs::create_directories(scheme("Blocked.uas"));
    {
        ScriptedBoxes boxes({}, {"Blocked"});
        schemes().onSaveNew();
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].rfind("Failed to save the scheme: ", 0), 0u) << boxes.messages[0];
    }
    // Still the one scheme saved at the start: a failed write adds no row.
    EXPECT_EQ(schemes().schemes().count(), 1);
}

TEST_F(SchemesDialogTest, ImportInstallsUnderTheNameInsideTheFile)
{
    open();
    // The file is called elsewhere but the scheme in it is called Rally, so the installed file's
    // name shows which of the two was used.
    const std::string outside =
        (stdfs::path(userActionsPath().utf8_string()).parent_path() / "elsewhere.uas").string();
    {
        ActionGroupModel model(frame->actions());
        model.saveScheme(String::FromUTF8(outside), L"Rally");
    }
    // Answers the file dialog with OK and this path for as long as it is in scope, so it covers
    // both imports.
    const uw::ScopedFileDialogRunner chooser(
        [&outside](uw::FileDialog&)
        {
            uw::FileDialogChoice choice;
            choice.result = wxID_OK;
            choice.path = String::FromUTF8(outside);
            choice.directory = stdfs::path(outside).parent_path().string();
            return choice;
        });
    {
        ScriptedBoxes boxes;
        schemes().onImport();
        EXPECT_EQ(boxes.messages, std::vector<std::string>{"Scheme has been imported."});
    }
    EXPECT_EQ(nameInside("Rally.uas"), "Rally");
    // The import also remembers the folder of the chosen file in the user's settings.
    EXPECT_EQ(UserSettings::instance().folders[SettingsFolderSlot],
              String::FromUTF8(stdfs::path(outside).parent_path().string()));
    {
        // The same file again: Rally.uas now exists, so this time there is a question, and the No
        // ends the import without a further message.
        ScriptedBoxes boxes({wxID_NO});
        schemes().onImport();
        EXPECT_EQ(boxes.messages,
                  std::vector<std::string>{"A scheme with the same name is already installed.  Overwite?"});
    }
    EXPECT_EQ(schemes().schemes().count(), 0) << "the dialog's list is not refilled";
    closeSchemes();
    // Filling the selector reads the folder again, so the imported scheme appears at index 2, the
    // first place after the fixed entries.
    EXPECT_EQ(dialog->schemeSelector()->itemText(2), L"Rally");
}

TEST_F(SchemesDialogTest, NamesThatWouldLeaveTheSchemeFolderWriteNothing)
{
    open();
    {
        // One valid scheme is needed so that Rename has a row to work on, and so that the end of
        // each round can show it was not moved.
        ScriptedBoxes boxes({}, {"Base"});
        schemes().onSaveNew();
    }
    // The whole sandbox: "../../.bashrc" would reach beyond the per-user folder.
    const stdfs::path appdata = stdfs::path(userActionsPath().utf8_string()).parent_path();
    const std::string sandbox = appdata.parent_path().string();
    const std::string imported = (appdata / "imported.uas").string();
    const uw::ScopedFileDialogRunner chooser(
        [&imported](uw::FileDialog&)
        {
            uw::FileDialogChoice choice;
            choice.result = wxID_OK;
            choice.path = String::FromUTF8(imported);
            choice.directory = stdfs::path(imported).parent_path().string();
            return choice;
        });
    // A first import writes the settings file, which every import rewrites.
    {
        ActionGroupModel model(frame->actions());
        model.saveScheme(String::FromUTF8(imported), L"Fine");
        ScriptedBoxes boxes;
        schemes().onImport();
    }
    // Covers names that climb out of the folder, name a subfolder, are one of the two dot entries
    // or start with a dot, and the empty name. Each goes through all three ways in: Save New,
    // Rename and Import.
    for (const char* name : {"../x", "a/b", ".", "..", ".hidden", "", "../../.bashrc"})
    {
        {
            ActionGroupModel model(frame->actions());
            // The file to import now carries the bad name inside. It is rewritten before the
            // listing is taken, so it is part of both sides of the comparison.
            model.saveScheme(String::FromUTF8(imported), String::FromUTF8(name));
        }
        const std::set<std::string> before = filesUnder(sandbox);
        // The scripted prompt treats an empty text as Cancel, so Save New and Rename say nothing
        // for it. Import takes the name from the file and has to refuse the empty one like the
        // rest.
        const bool empty = std::string(name).empty();
        {
            ScriptedBoxes boxes({}, {name});
            schemes().onSaveNew();
            EXPECT_EQ(boxes.messages,
                      empty ? std::vector<std::string>{} : std::vector<std::string>{"Invalid scheme name."})
                << name;
        }
        selectScheme(0);
        {
            // A Yes is ready for any overwrite question, so nothing but the check of the name can
            // stop the rename.
            ScriptedBoxes boxes({wxID_YES}, {name});
            schemes().onRename();
            EXPECT_EQ(boxes.messages,
                      empty ? std::vector<std::string>{} : std::vector<std::string>{"Invalid scheme name."})
                << name;
        }
        {
            ScriptedBoxes boxes({wxID_YES});
            schemes().onImport();
            EXPECT_EQ(boxes.messages, std::vector<std::string>{"Failed to import the file"}) << name;
        }
        // Paths are compared, not contents, so the settings file that an import rewrites does not
        // count as a difference.
        EXPECT_EQ(filesUnder(sandbox), before) << name;
        EXPECT_TRUE(stdfs::is_regular_file(scheme("Base.uas"))) << name;
    }
}

TEST_F(ShortcutDialogTest, TheFrameAppliesTheStoredAssignmentAndOpensOneDialog)
{
    {
        // Puts the defaults into the stored file, so the dialog opened by the command starts on a
        // known scheme.
        ActionGroupModel model(frame->actions());
        model.resetToDefaults();
        model.saveUserActions();
    }
    frame->runCommand(FrameAction::SettingsActions, false);
    settle();
    // The frame files its tool windows under a name; the cast also yields null if a window of
    // another kind is registered there.
    auto* first = dynamic_cast<ActionConfigDialog*>(frame->toolWindow("onActionConfig"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->schemeSelector()->GetValue(), L"Default");
    frame->runCommand(FrameAction::SettingsActions, false);
    settle();
    EXPECT_EQ(frame->toolWindow("onActionConfig"), first) << "a second run raises the same dialog";
    // This dialog was opened by the frame and is not held in the fixture's pointer, so the test
    // has to destroy it itself.
    first->Destroy();
    settle();

    {
        ActionGroupModel model(frame->actions());
        // Element 5 of the first group is file_save_. Only the model's row is cleared here, and
        // the change reaches the next frame by way of the stored file.
        model.group(0).actions.element(5).clear();
        model.saveUserActions();
    }
    frame->Destroy();
    settle();
    frame = new AppMainFrame;
    frame->Show();
    settle();
    uw::Action& save = action(L"file_save_");
    EXPECT_EQ(save.accelerator().GetKeyCode(), 0) << "a cleared default survives the restart";
    wxMenuItem* item = frame->GetMenuBar()->FindItem(save.id());
    ASSERT_NE(item, nullptr);
    // wxNOT_FOUND for the tab means that the menu item shows no shortcut either.
    EXPECT_EQ(item->GetItemLabel().Find('\t'), wxNOT_FOUND) << item->GetItemLabel();
}

} // namespace
