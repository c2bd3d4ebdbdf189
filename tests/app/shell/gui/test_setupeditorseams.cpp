/*
 * Follows setups and logs from the main frame into setup editors and back: through menu actions,
 * recent entries, drops, the command line, the project tree and a log's sub-menu. The fixture
 * saves one setup file, and tests that need a log generate it in the same folder. Dialogs are
 * either answered by scoped hooks, which must exist before the action that opens the dialog, or
 * driven with real key presses under a test window manager. After each action the event loop is
 * settled, then the frame's list of editors is checked. Editors are closed between rounds, because
 * the lookup accepts exactly one.
 */
#include "shell_frame_fixture.h"

#include "project_appproject.h"
#include "project_droptarget.h"
#include "project_itemlog.h"
#include "project_model.h"

#include "log_file.h"
#include "setup_editor.h"
#include "setup_issuelist.h"
#include "setup_loggersetupkps.h"
#include "setup_setupfile.h"
#include "vmf_loggersetupkvt.h"

#include "../../../fixtures/fixture_folder.h"
#include "active_window.h"
#include "key_for_next_box.h"
#include "modal_answer_hook.h"
#include "native_file_dialog_keys.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"

#include <wx/filedlg.h>
#include <wx/modalhook.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

// The position given to frame->topMenu() for the menu in which each open log has its sub-menu.
constexpr int kDataMenu = 3;

ulvo::String text(const std::filesystem::path& path)
{
    return ulvo::fromUtf8(path.string().c_str());
}

// Ends every dialog at once with the answer and keeps its title.
class AnswerDialogs : public TestModalHook
{
public:
    // Cancel is the default, so a dialog that a test did not expect ends at once instead of
    // blocking in its modal loop.
    explicit AnswerDialogs(int answer = wxID_CANCEL) : m_answer(answer) {}
    std::vector<std::string> titles;

protected:
    // Any result other than wxID_NONE ends the dialog without showing it. A file dialog has its
    // caption in the message, so the title is taken from there.
    int Enter(wxDialog* dialog) override
    {
        const auto* file = dynamic_cast<wxFileDialog*>(dialog);
        titles.push_back((file != nullptr ? file->GetMessage() : dialog->GetTitle()).utf8_string());
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
};

// Answers the program's file dialogs with the path, or cancels them when it is empty; file
// dialogs run on their own are cancelled too. Keeps their titles.
class AnswerFileDialogs
{
public:
    // The runner's function writes into titles through this, so titles is declared ahead of
    // m_runner and outlives it, and the object has to stay where it was built.
    explicit AnswerFileDialogs(const ulvo::String& path = ulvo::String())
        : m_runner(
              [this, path](uw::FileDialog& dialog)
              {
                  titles.push_back(dialog.GetMessage().utf8_string());
                  uw::FileDialogChoice choice;
                  choice.result = path.empty() ? wxID_CANCEL : wxID_OK;
                  choice.path = path;
                  return choice;
              })
    {
    }
    // Titles seen by the runner come first and those of the modal hook after them, so the order is
    // by kind of dialog and not by time.
    std::vector<std::string> allTitles() const
    {
        std::vector<std::string> all = titles;
        all.insert(all.end(), m_modal.titles.begin(), m_modal.titles.end());
        return all;
    }

    std::vector<std::string> titles;

private:
    uw::ScopedFileDialogRunner m_runner;
    // Built with the default answer, it cancels what does not go through the runner, and its
    // titles show that such a dialog came up.
    AnswerDialogs m_modal;
};

// GetLabelText() drops the mnemonic and the accelerator, so the plain label matches an item
// written with an ampersand. Sub-menus are not searched. The cast relies on the menu being filled
// with uw::MenuItem objects.
uw::MenuItem* itemLabelled(wxMenu* menu, const std::string& label)
{
    for (wxMenuItem* item : menu->GetMenuItems())
        if (wxMenuItem::GetLabelText(item->GetItemLabel()).utf8_string() == label)
            return static_cast<uw::MenuItem*>(item);
    return nullptr;
}

// Gives each test a frame with a new project and a setup file on disk. The setup, the generated
// log and the files a test writes share one folder, which has to outlive the frame.
class SetupEditorSeamsTest : public shelltest::MainFrameFixture
{
protected:
    SetupEditorSeamsTest()
    {
        frame->newProject();
        settle();
        setup = m_files.path("rk3.kvt");
        auto kvt = std::make_unique<ryn::LoggerSetupKvt>();
        kvt->newSetup(30);
        // A fatal assertion cannot be used in a constructor, so the result is kept and the tests
        // that open this file assert it first.
        saved = kvt->save(text(setup));
    }
    ~SetupEditorSeamsTest() override
    {
        // Before the files go: no log may fail to load into a frame on its way out.
        if (frame != nullptr)
            frame->Destroy();
        frame = nullptr;
        settle();
    }
    // Generates a log, opens it in the project and waits for the load. Null means that the
    // generator failed, the project refused the file or no log appeared under the path.
    ryn::LogFile* openLog()
    {
        if (!m_files.generate("basic", {}, "make_vmf.py"))
            return nullptr;
        log = m_files.path("basic.vmf");
        if (!frame->project()->openLogFile(text(log)))
            return nullptr;
        ryn::LogFile* open = nullptr;
        ulvo::testing::pumpGuiUntil(
            [&]
            {
                // Looked up afresh on each pass, since the log may appear in the frame only some
                // time after openLogFile() returned.
                open = frame->logAtPath(text(log));
                return open != nullptr && open->isLoaded();
            });
        settle();
        return open;
    }
    // The one editor the frame has, shown.
    ryn::SetupEditor* shownEditor() const
    {
        // Null also stands for two or more editors and for a hidden one, so a check for non-null
        // catches an editor left over from an earlier round.
        const std::vector<ryn::SetupEditor*> editors = frame->setupEditors();
        return editors.size() == 1 && editors.front()->IsShown() ? editors.front() : nullptr;
    }
    void closeEditors()
    {
        // A forced close gives the editor no veto, so even a modified setup cannot keep its window
        // for the next round.
        for (ryn::SetupEditor* editor : frame->setupEditors())
            editor->Close(true);
        settle();
    }
    // Triggers the action directly, without going through its menu. A dialog may open inside this
    // call, so the caller creates its answering object first and keeps it until the call returns.
    void run(FrameAction id)
    {
        uw::Action& action = frame->actions()[id];
        uw::ActionEventArgs args(action);
        action.trigger(args);
        settle();
    }
    std::filesystem::path folder() const { return setup.parent_path(); }

    ulvo::testing::FixtureFolder m_files;
    std::filesystem::path setup;
    std::filesystem::path log;
    bool saved = false;
};

// Four ways in must end in the same state: one shown editor with the setup's path, the frame as
// its host and the path at the top of the recent list.
TEST_F(SetupEditorSeamsTest, TheLoggerMenuARecentEntryADropAndTheCommandLineOpenTheSetup)
{
    ASSERT_TRUE(saved);
    const ulvo::String path = text(setup);
    const struct
    {
        const char* way;
        std::function<void()> open;
    } ways[] = {
        {"recent setup",
         [&]
         {
             // The path goes into the settings before the menus are rebuilt, so that the recent
             // action at index 0 stands for it when triggered.
             UserSettings::instance().recentSetups().add(path);
             frame->updateRecentMenus(true);
             uw::Action& recent = frame->actions().recent(RecentList::Setups, 0);
             uw::ActionEventArgs args(recent);
             recent.trigger(args);
         }},
        {"Load Logger Setup...",
         [&]
         {
             const AnswerFileDialogs answer(path);
             run(FrameAction::LoggerSetupOpen);
         }},
        {"drop", [&] { AppDropTarget::handleFiles(*frame, 0, 0, wxArrayString(1, &path)); }},
        {"command line", [&] { AppDropTarget::handleCommandLineFiles(*frame, wxArrayString(1, &path)); }},
    };
    for (const auto& way : ways)
    {
        way.open();
        settle();
        ryn::SetupEditor* editor = shownEditor();
        ASSERT_NE(editor, nullptr) << way.way;
        EXPECT_EQ(editor->path(), path) << way.way;
        EXPECT_NE(editor->kvtSetup(), nullptr) << way.way;
        EXPECT_EQ(editor->host(), static_cast<ryn::SetupEditorHost*>(frame)) << way.way;
        EXPECT_EQ(UserSettings::instance().recentSetups().fileAt(0), path) << way.way;
        // Without this the next way would find two editors, and shownEditor() would answer null.
        closeEditors();
    }
}

// Walks through the openings that must leave no editor behind, cancelled or failed, and ends with
// the wizard's success to show that the same frame can still open one.
TEST_F(SetupEditorSeamsTest, LoadLoggerSetupAsksForTheFileAndACancelledOrFailedOpenLeavesNoEditor)
{
    {
        const AnswerFileDialogs cancel;
        run(FrameAction::LoggerSetupOpen);
        EXPECT_EQ(cancel.allTitles(), std::vector<std::string>{"Open Setup File"})
            << "the editor's open dialog";
    }
    EXPECT_TRUE(frame->setupEditors().empty()) << "cancelled";

    const std::filesystem::path broken = folder() / "broken.kvt";
    std::ofstream(broken) << "not a setup";
    // Stays in force to the end of the test and counts on: one title after the broken setup, two
    // after the broken descriptor.
    AnswerDialogs told(wxID_OK);
    frame->loadLoggerSetupF(text(broken));
    settle();
    EXPECT_EQ(told.titles.size(), 1u) << "the failure is reported";
    EXPECT_TRUE(frame->setupEditors().empty()) << "failed";

    const std::filesystem::path descriptor = folder() / "broken.kpdesc";
    std::ofstream(descriptor) << "not a descriptor";
    const ulvo::String dropped = text(descriptor);
    AppDropTarget::handleFiles(*frame, 0, 0, wxArrayString(1, &dropped));
    settle();
    EXPECT_EQ(told.titles.size(), 2u) << "the descriptor's failure is reported";
    EXPECT_TRUE(frame->setupEditors().empty()) << "no base setup, no editor";
    // "New" runs the wizard: cancelled it opens nothing, finished it opens the new setup.
    {
        // The hook registered last is asked first, so this one answers the wizard although the
        // earlier hook, which says OK, is still in place.
        const AnswerDialogs cancelled(wxID_CANCEL);
        run(FrameAction::LoggerSetupNew);
        EXPECT_EQ(cancelled.titles, std::vector<std::string>{"New Setup"});
    }
    settle();
    EXPECT_TRUE(frame->setupEditors().empty()) << "new cancelled";
    {
        const AnswerDialogs finished(wxID_OK);
        run(FrameAction::LoggerSetupNew);
    }
    ryn::SetupEditor* made = shownEditor();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->kvtSetup(), nullptr);
    // The fixture's file was made with 30, so 25 shows that the editor holds the wizard's new
    // setup and not the saved one.
    EXPECT_EQ(made->loggerType(), 25);
    closeEditors();
}

// Under a window manager that guards the focus, the editor the user opened takes the keyboard
// from the main window.
TEST_F(SetupEditorSeamsTest, AnEditorOpenedFromTheMenuIsActiveWithTheFocus)
{
    ASSERT_TRUE(saved);
    const ulvo::testing::TestWindowManager windowManager;
    // The main window must really hold the activation first; otherwise the editor could become
    // active without having taken the keyboard from it.
    frame->Raise();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([this] { return ulvo::testing::isActiveOnDisplay(frame); }));
    {
        const AnswerFileDialogs answer(text(setup));
        run(FrameAction::LoggerSetupOpen);
    }
    ryn::SetupEditor* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    // The window manager grants activation in its own time, so it is waited for and not checked at
    // once.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([editor] { return ulvo::testing::isActiveWithFocus(editor); }));
    closeEditors();
}

// What keeps the window from typing on: empty when it is the active one with the focus inside and
// the next key typed reaches it.
std::string whyNotTypingIn(wxTopLevelWindow* window)
{
    // The state is checked first and a real key after it, since a window can count as active while
    // typed keys still go elsewhere. On failure the answer sets the display's view beside the
    // toolkit's, which tells a refused activation from a lost focus.
    if (!ulvo::testing::pumpGuiUntil([window] { return ulvo::testing::isActiveWithFocus(window); }))
    {
        const wxWindow* focus = wxWindow::FindFocus();
        return std::string("active on the display ") +
               (ulvo::testing::isActiveOnDisplay(window) ? "yes" : "no") + ", to the toolkit " +
               (window->IsActive() ? "yes" : "no") + ", focus in " +
               (focus != nullptr ? wxGetTopLevelParent(const_cast<wxWindow*>(focus))->GetLabel().utf8_string()
                                 : std::string("nothing"));
    }
    bool reached = false;
    // A char hook event reports a letter by its upper-case code, so the typed x arrives as 'X'.
    // The event is not skipped, so the letter goes no further and changes no field in the window.
    const auto keep = [&reached](wxKeyEvent& event) { reached = reached || event.GetKeyCode() == 'X'; };
    window->Bind(wxEVT_CHAR_HOOK, keep);
    ulvo::testing::XTestKeyboard::tap("x");
    ulvo::testing::pumpGuiUntil([&reached] { return reached; });
    // A functor is matched by its address, so the very object that was bound is passed. It must be
    // unbound before reached goes out of scope, because it holds a reference to it.
    window->Unbind(wxEVT_CHAR_HOOK, keep);
    return reached ? std::string() : "a typed key did not reach it";
}

// Under a window manager that gives the keyboard, when a window goes, to one of its own choice, every
// dialog gives it back to the window it was opened from, the editor's as the main window's, however
// it closes: the user types on where they were.
TEST_F(SetupEditorSeamsTest, EveryDialogGivesTheKeyboardBackToTheWindowItWasOpenedFrom)
{
    namespace mb = uw::msgbox;
    using Keys = NativeFileDialogKeys;
    ASSERT_TRUE(saved);
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    const std::filesystem::path dbc = folder() / "engine.dbc";
    std::ofstream(dbc) << "VERSION \"\"\n\nBU_: ECU\n\nBO_ 256 Engine: 8 ECU\n"
                          " SG_ RPM : 0|16@1+ (0.25,0) [0|16383] \"rpm\" Vector__XXX\n";
    const std::filesystem::path noSetup = folder() / "notes.kvt";
    std::ofstream(noSetup) << "not a setup";
    // The saves below type bare names, hub and oval, and so rely on the folder in which their
    // dialog starts.
    std::filesystem::create_directories(UserSettings::instance().setupsFolder().utf8_string());
    std::filesystem::create_directories(UserSettings::instance().tracksFolder().utf8_string());
    const ulvo::testing::TestWindowManager windowManager;
    {
        const AnswerFileDialogs answer(text(setup));
        run(FrameAction::LoggerSetupOpen);
    }
    ryn::SetupEditor* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    // The DBC file through the file dialog, and the import dialog it opens closed by `close`.
    const auto importThen = [&](const std::function<void(uw::Dialog*)>& close)
    {
        {
            // These keys are meant for the file dialog alone, so their scope ends before the
            // import dialog is handled. That dialog is still open when importDBC() returns and is
            // fetched from the editor.
            const Keys keys({Keys::typedAndEntered(dbc.string())});
            editor->importDBC();
        }
        uw::Dialog* import = editor->importDialog(ryn::SetupEditor::ImportKind::DBC);
        // A fatal assertion in a lambda leaves only the lambda; the case loop goes on and checks
        // the keyboard all the same.
        ASSERT_NE(import, nullptr);
        ASSERT_TRUE(
            ulvo::testing::pumpGuiUntil([import] { return ulvo::testing::isActiveWithFocus(import); }));
        // Closing may delete the dialog or merely hide it. The weak reference turns null on
        // deletion, so the wait can accept either without touching a dead window.
        const wxWeakRef<wxWindow> alive(import);
        close(import);
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !alive || !alive->IsShown(); }));
    };
    const auto box = [editor](int theme, wxWindow* parent)
    {
        // Theme 0 gives the toolkit's box and 1 the dark one. The key is prepared before the box
        // opens, since AppMessageBox() blocks until it is answered. The check is not fatal, so the
        // theme always returns to 0 for the next case.
        uw::App::setThemeMode(theme);
        const KeyForNextBox key(editor, "Return");
        EXPECT_EQ(mb::AppMessageBox(L"Setup checked.", wxOK | wxICON_INFORMATION, parent), wxID_OK);
        uw::App::setThemeMode(0);
    };
    // Each case names the window the user is in, which must be active before the dialog opens and
    // typed into after it closes. This need not be the dialog's parent: the box over the main
    // window is opened from the editor and has to give the keyboard back to the editor.
    const struct
    {
        const char* name;
        wxTopLevelWindow* from;
        std::function<void()> open;
    } cases[] = {
        {"Save As", editor,
         [&]
         {
             // Only hub is typed, so the check of the path also covers the added extension. The
             // editor now holds hub.kvt, and the next case brings it back to the first setup.
             const Keys keys({Keys::typedAndEntered("hub")});
             EXPECT_TRUE(editor->saveSetupAs());
             EXPECT_TRUE(editor->path().EndsWith(L"/hub.kvt"));
         }},
        {"Open", editor,
         [&]
         {
             const Keys keys({Keys::typedAndEntered(setup.string())});
             EXPECT_TRUE(editor->openSetupDialog());
             EXPECT_EQ(editor->path(), text(setup));
         }},
        {"Open of a file that is no setup, then its error box", editor,
         [&]
         {
             // Answering wxID_NONE lets the error box really appear, so that it takes the keyboard
             // and has to give it back. Its text is kept in keys.others, and the second object
             // presses Return in it once the file dialog is done.
             const Keys keys({Keys::typedAndEntered(noSetup.string())},
                             [](const std::string&) { return int(wxID_NONE); });
             const KeyForNextBox answer(editor, "Return", {}, KeyForNextBox::After::FileDialog);
             EXPECT_FALSE(editor->openSetupDialog());
             ASSERT_EQ(keys.others.size(), 1u);
             EXPECT_EQ(keys.others.front().rfind("Failed to load setup", 0), 0u) << keys.others.front();
         }},
        {"Import DBC, then Escape in its dialog", editor,
         [&] { importThen([](uw::Dialog*) { ulvo::testing::XTestKeyboard::tap("Escape"); }); }},
        {"Import DBC, then OK in its dialog and its question", editor,
         [&]
         {
             importThen(
                 [](uw::Dialog* import)
                 {
                     // The click on OK brings up a question that blocks, so the key that answers
                     // it is set up first.
                     const KeyForNextBox answer(import, "Return");
                     click(import->FindWindow(wxID_OK));
                 });
         }},
        {"the toolkit's message box", editor, [&] { box(0, editor); }},
        {"the dark theme's message box", editor, [&] { box(1, editor); }},
        {"a box over the main window", editor, [&] { box(0, frame); }},
        {"Save Track", frame,
         [&]
         {
             const Keys keys({Keys::typedAndEntered("oval")});
             run(FrameAction::DataTrackSave);
         }},
        {"the project's Save As", frame,
         [&]
         {
             const KeyForNextBox keys(frame, "Return", "journey");
             EXPECT_TRUE(frame->saveProjectAs());
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The case before may have ended in the other window, so the starting point is made
        // certain; without it a pass or a failure would say nothing about this dialog.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*c.from));
        c.open();
        settle();
        // Compared as text, so that a failure prints the reason beside the case's name.
        EXPECT_EQ(whyNotTypingIn(c.from), "");
    }
    closeEditors();
}

// Builds a descriptor in memory, writes it to disk and drops it on the frame, then looks for the
// name it was given in the setup that opens.
TEST_F(SetupEditorSeamsTest, ADroppedDescriptorOpensItsBaseSetupInAnEditor)
{
    ryn::kps::SetupFile document;
    document.locateLogger();
    // The text stored under 1002 is what displayName() gives back at the end, which ties the
    // opened setup to this very document.
    BL5_setUtf16(document.loggerItem(), 1002, u"Car 7");
    std::vector<std::uint8_t> image;
    ryn::kps::IssueList issues;
    ASSERT_TRUE(document.writeImage(image, issues));
    const std::filesystem::path descriptor = folder() / "car.kpdesc";
    // The image is raw bytes, hence the binary mode. The temporary stream closes at the end of the
    // statement, so the file is complete before it is dropped.
    std::ofstream(descriptor, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    const ulvo::String dropped = text(descriptor);
    // Whatever the build reports, the user goes on.
    AnswerDialogs goOn(wxID_OK);
    AppDropTarget::handleFiles(*frame, 0, 0, wxArrayString(1, &dropped));
    settle();
    ryn::SetupEditor* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    // A descriptor leads to a setup of the kps kind, whereas the saved .kvt files open as
    // kvtSetup().
    ASSERT_NE(editor->kpsSetup(), nullptr);
    EXPECT_EQ(editor->kpsSetup()->displayName(), L"Car 7");
}

// Both menus must offer the same command on the same log, and the editor they open works on the
// log's own file: its path is the log's, not that of a separate setup.
TEST_F(SetupEditorSeamsTest, ALogsEditSetupFromTheProjectTreeAndTheDataMenuEditsItsStoredSetup)
{
    ryn::LogFile* open = openLog();
    ASSERT_NE(open, nullptr);
    ProjectItemLog* item = frame->project()->projectModel().itemOfLogFile(open);
    ASSERT_NE(item, nullptr);
    // Filled but never popped up, since a shown popup would wait for the user; the test calls the
    // item's closure directly.
    uw::MenuPopup treeMenu;
    item->addContextMenuItems(treeMenu);
    // The sub-menu bears the log's file name, so it can be found only once openLog() has brought
    // the log into the frame.
    wxMenuItem* dataItem = shelltest::subMenuItem(frame->topMenu(kDataMenu), "basic.vmf");
    ASSERT_NE(dataItem, nullptr);
    const struct
    {
        const char* way;
        wxMenu* menu;
    } ways[] = {{"project tree", &treeMenu}, {"log sub-menu", dataItem->GetSubMenu()}};
    for (const auto& way : ways)
    {
        uw::MenuItem* edit = itemLabelled(way.menu, "Edit Setup");
        ASSERT_NE(edit, nullptr) << way.way;
        EXPECT_TRUE(edit->IsEnabled()) << way.way;
        // The first call fetches the item's closure and the second runs it.
        edit->closure()();
        settle();
        ryn::SetupEditor* editor = shownEditor();
        ASSERT_NE(editor, nullptr) << way.way;
        EXPECT_TRUE(editor->isLogFileMode()) << way.way;
        EXPECT_EQ(editor->path(), text(log)) << way.way;
        closeEditors();
    }
}

// Checks the frame's side of a log save by calling the editor's callback by hand; no setup is
// changed and no save dialog is needed.
TEST_F(SetupEditorSeamsTest, ALogSavedWithAChangedSetupReplacesTheOpenOne)
{
    ryn::LogFile* open = openLog();
    ASSERT_NE(open, nullptr);
    frame->editLogSetup(*frame->project(), text(log));
    ryn::SetupEditor* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    const std::filesystem::path copy = folder() / "copy.vmf";
    // The copy plays the newly saved log. Its content is the same, so only the path can tell the
    // two logs apart.
    std::filesystem::copy_file(log, copy);

    // The arguments are the path just written and then the path the log had before. The frame
    // opens the first and closes the second.
    editor->setupSaved()(text(copy), text(log));
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            ryn::LogFile* replaced = frame->logAtPath(text(copy));
            return replaced != nullptr && replaced->isLoaded();
        }));
    EXPECT_EQ(frame->logAtPath(text(log)), nullptr) << "the log of the previous path is closed";
    // The count stays at one, because the new log takes the old one's place and is not added
    // beside it.
    EXPECT_EQ(frame->project()->logFileCount(), 1u);
}

// Runs the command twice from each menu, first with the save cancelled and then with a target,
// since the extracted setup's editor may stay only if its file was written.
TEST_F(SetupEditorSeamsTest, ExtractSetupFromTheProjectTreeAndTheDataMenuWritesTheLogsSetupAndKeepsItsEditor)
{
    ryn::LogFile* open = openLog();
    ASSERT_NE(open, nullptr);
    ProjectItemLog* item = frame->project()->projectModel().itemOfLogFile(open);
    ASSERT_NE(item, nullptr);
    uw::MenuPopup treeMenu;
    item->addContextMenuItems(treeMenu);
    wxMenuItem* dataItem = shelltest::subMenuItem(frame->topMenu(kDataMenu), "basic.vmf");
    ASSERT_NE(dataItem, nullptr);
    const struct
    {
        const char* way;
        wxMenu* menu;
    } ways[] = {{"project tree", &treeMenu}, {"log sub-menu", dataItem->GetSubMenu()}};
    for (const auto& way : ways)
    {
        uw::MenuItem* extract = itemLabelled(way.menu, "Extract Setup to File...");
        ASSERT_NE(extract, nullptr) << way.way;
        EXPECT_TRUE(extract->IsEnabled()) << way.way;
        {
            // Its scope ends before the second run, so that the cancelling answer is gone when the
            // next object supplies a path.
            const AnswerFileDialogs cancel;
            extract->closure()();
            settle();
            EXPECT_EQ(cancel.allTitles(), std::vector<std::string>{"Save Setup File"}) << way.way;
        }
        EXPECT_TRUE(frame->setupEditors().empty())
            << way.way << ": a cancelled save closes the extracted editor";

        const ulvo::String target = text(folder() / "extracted.kvt");
        const AnswerFileDialogs save(target);
        extract->closure()();
        settle();
        ryn::SetupEditor* editor = shownEditor();
        ASSERT_NE(editor, nullptr) << way.way << ": the extracted setup's editor is the frame's";
        EXPECT_EQ(editor->path(), target) << way.way;
        EXPECT_TRUE(std::filesystem::exists(folder() / "extracted.kvt")) << way.way;
        closeEditors();
        // The second menu must write the file itself; a leftover from the first round would let
        // the check for its existence pass without any save.
        std::filesystem::remove(folder() / "extracted.kvt");
    }
}

// Covers what the frame does with an editor that is already open: it passes on new recent entries,
// and its own close depends on the editor's answer.
TEST_F(SetupEditorSeamsTest, EditorsRefillTheirRecentMenusAndAreAskedBeforeTheFrameCloses)
{
    ASSERT_TRUE(saved);
    frame->loadLoggerSetupF(text(setup));
    settle();
    ryn::SetupEditor* editor = shownEditor();
    ASSERT_NE(editor, nullptr);

    // The new entry takes number 1 and the loaded setup moves to number 2, in an editor that was
    // open before the change.
    frame->addRecentSetup(L"/setups/other.kvt");
    EXPECT_EQ(editor->recentAction(0).label(), "&1 /setups/other.kvt");
    EXPECT_EQ(editor->recentAction(1).label(), ulvo::String("&2 ") + text(setup));

    // The modified mark is what makes the editor ask on closing. Cancel stops the frame's close as
    // well, while No drops the changes and lets both go.
    editor->setModified(true);
    {
        FixedAnswer cancel(wxID_CANCEL);
        EXPECT_FALSE(frame->Close()) << "\"Save changes to setup?\" cancelled";
    }
    settle();
    EXPECT_EQ(shownEditor(), editor);
    EXPECT_NE(frame->project(), nullptr);

    // The guarded pointer does not keep the editor alive and turns null with its deletion, so it
    // can be checked after the frame has gone.
    const ulvo::GuardedPtr<ryn::SetupEditor> kept(editor);
    {
        FixedAnswer discard(wxID_NO);
        EXPECT_TRUE(frame->Close());
    }
    // The close was accepted, so the pointer is cleared before the deletion runs in settle(), and
    // the fixture's destructor leaves the frame alone.
    frame = nullptr;
    settle();
    EXPECT_FALSE(kept);
}

} // namespace
