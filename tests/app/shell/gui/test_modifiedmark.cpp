// A saved project's modified mark and the save question that guards it: a log opened into it by
// each road, a new tab and a track edit cancelled, with the question at exit and at the restart
// the theme switch asks for.
#include "shell_frame_fixture.h"

#include "workspace_addview.h"
#include "workspace_maindocumentpanel.h"

#include "browse_logfiledialog.h"
#include "filebrowser_panel.h"
#include "project_appproject.h"
#include "project_droptarget.h"
#include "trackmap_view.h"
#include "trackmap_viewconfigdialog.h"

#include "log_file.h"
#include "log_logfilemodel.h"
#include "log_track.h"

#include "active_window.h"
#include "modal_answer_hook.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"
#include "x_test_pointer.h"

#include "theme_mode_back.h"
#include "ulvo_fs_folders.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_shutdowncheck.h"

#include <wx/weakref.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Named: a unity build puts the other shell tests' helpers beside these.
namespace modifiedmark
{

namespace stdfs = std::filesystem;
using ulvo::testing::pumpGuiUntil;
using ulvo::testing::XTestKeyboard;
using ulvo::testing::XTestPointer;

ulvo::String wide(const std::string& utf8)
{
    return ulvo::fromUtf8(utf8.c_str());
}

bool isSaveQuestion(wxDialog* dialog)
{
    return dialogText(dialog).find("The project has changed.  Save changes?") != std::string::npos;
}

void clickOn(wxWindow* window)
{
    const wxRect rect = window->GetScreenRect();
    const wxPoint centre = rect.GetPosition() + rect.GetSize() / 2;
    XTestPointer::moveTo(centre.x, centre.y);
    pumpGuiUntil([&] { return wxGetMousePosition() == centre; });
    XTestPointer::press(1);
    XTestPointer::release(1);
}

class ModifiedMarkTest : public shelltest::MainFrameFixture
{
protected:
    ModifiedMarkTest()
    {
        ulvo::ShutdownChecker::process().setFilePath(ulvo::fs::userDataPath(L"shutdown_check.txt"));
        m_ok = m_logs.generate("sized", {"400", "1000"}, "make_wnlog.py");
        if (m_ok)
            stdfs::copy_file(log(), second());
        AppMainFrame::projectDialogs().openProjectPath = [this](const ulvo::String&)
        { return wide(projectPath()); };
        frame->startup();
    }
    ~ModifiedMarkTest() override { AppMainFrame::projectDialogs() = {}; }

    std::string log() const { return m_logs.path("sized.wnlog"); }
    std::string second() const { return m_logs.path("second.wnlog"); }
    std::string folder() const { return stdfs::path(log()).parent_path().string(); }
    std::string projectPath() const { return folder() + "/run.rynp"; }
    bool titleModified() const { return frame->GetTitle().Contains(L"[Modified]"); }
    // Long enough for the passes after a load to have run: a mark then is the program's own.
    static void settleLong()
    {
        for (int i = 0; i < 10; ++i)
            settle();
    }
    // The first log in a project saved as the last one of the recent list, opened again and
    // settled: unmodified, as the user finds it.
    void openSavedProject()
    {
        ASSERT_TRUE(frame->openLogFile(wide(log())));
        ASSERT_TRUE(awaitLoaded(1));
        settleLong();
        ASSERT_TRUE(frame->saveProject(wide(projectPath())));
        ASSERT_TRUE(frame->openProjectFile(wide(projectPath()), true, false));
        ASSERT_TRUE(awaitLoaded(1));
        settleLong();
        ASSERT_FALSE(frame->isModified());
    }
    void run(FrameAction id)
    {
        ulvo::gui::wx::ActionEventArgs args(frame->actions()[id]);
        frame->actions()[id].trigger(args);
    }
    // Exit from the menu, its save question answered Cancel: whether it was asked, and the frame
    // is still there.
    bool exitAsksToSave()
    {
        int asked = 0;
        AnswerHook answer(
            [&](wxDialog* dialog)
            {
                asked += isSaveQuestion(dialog) ? 1 : 0;
                dialog->EndModal(ChoiceCancel);
            });
        const wxWeakRef<wxWindow> alive(frame);
        run(FrameAction::FileExit);
        settle();
        return asked == 1 && alive.get() != nullptr;
    }
    std::vector<std::string> logNames() const
    {
        std::vector<std::string> names;
        for (unsigned i = 0; i < frame->project()->logFileCount(); ++i)
            names.push_back(
                stdfs::path(frame->project()->logFileAt(i)->getFileName().utf8_string()).filename().string());
        return names;
    }

    bool m_ok = false;
    ulvo::testing::FixtureFolder m_logs;
};

// The reported round: "./run.sh second.wnlog", "Into last project", then Configure > Toggle Dark
// Theme > Yes, which must not restart over the changed project without asking.
TEST_F(ModifiedMarkTest, ACommandLineLogIntoTheLastProjectMarksItAndTheThemeRestartAsksToSave)
{
    ASSERT_TRUE(m_ok);
    ASSERT_NO_FATAL_FAILURE(openSavedProject());
    // The program's own message boxes, which a test can answer (the toolkit's it cannot).
    ulvo::gui::wx::App::setThemeMode(1);
    const ThemeModeBack themeBack;
    struct Case
    {
        const char* name;
        int answer;
        std::vector<std::string> logs;
    };
    const Case cases[] = {
        {"into the last project", DropLastProject, {"sized.wnlog", "second.wnlog"}},
        {"alone in the last project", DropLastProjectOnly, {"second.wnlog"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        frame->Destroy();
        settle();
        frame = new AppMainFrame;
        frame->Show();
        settle();
        {
            AnswerHook answer([&](wxDialog* dialog) { dialog->EndModal(c.answer); });
            frame->startup({wide(second())});
        }
        ASSERT_EQ(logNames(), c.logs);
        ASSERT_TRUE(awaitLoaded(unsigned(c.logs.size())));
        settleLong();
        ASSERT_TRUE(frame->isModified());
        EXPECT_TRUE(titleModified()) << frame->GetTitle();

        std::vector<std::string> asked;
        AnswerHook answer(
            [&](wxDialog* dialog)
            {
                const bool save = isSaveQuestion(dialog);
                asked.push_back(save ? "save" : dialogText(dialog));
                // Never Yes over an unmarked project: the restart would start this program again.
                dialog->EndModal(save                  ? int(ChoiceCancel)
                                 : frame->isModified() ? int(wxID_YES)
                                                       : int(wxID_NO));
            });
        {
            // The restart closes the application's top window, as the program's is the frame.
            ulvo::gui::wx::App& app = *ulvo::gui::wx::App::current();
            app.SetTopWindow(frame);
            run(FrameAction::ConfigureDarkMode);
            settle();
            app.SetTopWindow(nullptr);
        }
        ASSERT_EQ(asked.size(), 2u) << testing::PrintToString(asked);
        EXPECT_NE(asked[0].find("Changing the theme will restart"), std::string::npos) << asked[0];
        EXPECT_EQ(asked[1], "save");
        EXPECT_FALSE(ulvo::gui::wx::App::restartRequested()) << "the question was cancelled";
        EXPECT_TRUE(frame->isModified());
        frame->setModified(false);
    }
}

// Each road by which a log comes into the saved project, by the user's choice or from a download.
TEST_F(ModifiedMarkTest, ALogOpenedIntoTheSavedProjectByEachRoadMarksItAndExitAsks)
{
    ASSERT_TRUE(m_ok);
    ASSERT_NO_FATAL_FAILURE(openSavedProject());
    const ulvo::String path = wide(second());
    // A browse dialog takes the path typed into it; a choice is answered with the next code.
    const auto openInFileDialog = [path](wxDialog* dialog)
    {
        auto* browse = dynamic_cast<BrowseLogFileDialog*>(dialog);
        if (browse == nullptr)
            return false;
        browse->browser()->nameField()->setText(path);
        browse->accept();
        return true;
    };
    struct Road
    {
        const char* name;
        std::function<void()> open;
        std::vector<int> answers;
    };
    const Road roads[] = {
        {"a drop, added",
         [&] { AppDropTarget::handleFiles(*frame, 0, 0, wxArrayString(1, &path)); },
         {DropAdd}},
        {"a drop into an existing project",
         [&] { AppDropTarget::handleFiles(*frame, 0, 0, wxArrayString(1, &path)); },
         {DropExistingProject, ChoiceAdd}},
        {"File > Open", [&] { run(FrameAction::FileOpenLogAdd); }, {}},
        {"a finished download, added", [&] { frame->openLogFileAsked(path); }, {ChoiceAdd}},
        {"a finished download into an existing project",
         [&] { frame->openLogFileAsked(path); },
         {ChoiceExistingProject, ChoiceAdd}},
        {"a download the user chose to reopen", [&] { frame->openLogFile(path); }, {}},
    };
    for (const Road& road : roads)
    {
        SCOPED_TRACE(road.name);
        ASSERT_TRUE(frame->openProjectFile(wide(projectPath()), true, false));
        ASSERT_TRUE(awaitLoaded(1));
        settleLong();
        ASSERT_FALSE(frame->isModified());
        std::vector<int> answers = road.answers;
        int unanswered = 0;
        {
            AnswerHook answer(
                [&](wxDialog* dialog)
                {
                    if (openInFileDialog(dialog))
                        return;
                    if (answers.empty())
                    {
                        ++unanswered;
                        dialog->EndModal(ChoiceCancel);
                        return;
                    }
                    dialog->EndModal(answers.front());
                    answers.erase(answers.begin());
                });
            road.open();
            settle();
        }
        EXPECT_EQ(unanswered, 0);
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(logNames(), (std::vector<std::string>{"sized.wnlog", "second.wnlog"}));
        ASSERT_TRUE(awaitLoaded(2));
        settleLong();
        // Unmarked, the exit below would end the frame the next roads need.
        ASSERT_TRUE(frame->isModified());
        EXPECT_TRUE(titleModified()) << frame->GetTitle();
        EXPECT_TRUE(exitAsksToSave());
        frame->setModified(false);
    }
}

// Layout > New Tab... by its Ctrl+B, a name and Return: the tab is a change to save, Exit asks,
// and saved there it is back when the project opens again.
TEST_F(ModifiedMarkTest, ANewTabMarksTheSavedProjectAndExitSavesIt)
{
    ASSERT_TRUE(m_ok);
    ASSERT_TRUE(XTestKeyboard::available());
    const ulvo::testing::TestWindowManager windowManager;
    ASSERT_NO_FATAL_FAILURE(openSavedProject());
    const int tabs = frame->documentPanel()->pageCount();
    frame->Raise();
    ASSERT_TRUE(pumpGuiUntil([this] { return ulvo::testing::isActiveOnDisplay(frame); }));
    {
        AnswerHook answer(
            [](wxDialog* dialog)
            {
                // Typed once the dialog has the keyboard, as a user would.
                if (!pumpGuiUntil([dialog] { return ulvo::testing::isActiveWithFocus(dialog); }))
                {
                    dialog->EndModal(wxID_CANCEL);
                    return;
                }
                XTestKeyboard::type("laps");
                XTestKeyboard::tap("Return");
            });
        XTestKeyboard::tapWith("Control_L", "b");
        ASSERT_TRUE(pumpGuiUntil([&] { return frame->documentPanel()->pageCount() == tabs + 1; }));
        settle();
    }
    MainDocumentPanel& panel = *frame->documentPanel();
    EXPECT_EQ(panel.tabTitle(panel.currentPage()), L"laps");
    ASSERT_TRUE(frame->isModified());
    EXPECT_TRUE(titleModified()) << frame->GetTitle();

    int asked = 0;
    {
        AnswerHook answer(
            [&](wxDialog* dialog)
            {
                asked += isSaveQuestion(dialog) ? 1 : 0;
                dialog->EndModal(isSaveQuestion(dialog) ? 5103 : int(ChoiceCancel));
            });
        const wxWeakRef<wxWindow> alive(frame);
        run(FrameAction::FileExit);
        settle();
        ASSERT_EQ(alive.get(), nullptr) << "saved, the frame closes";
    }
    frame = nullptr;
    EXPECT_EQ(asked, 1);
    frame = new AppMainFrame;
    frame->Show();
    settle();
    ASSERT_TRUE(frame->openProjectFile(wide(projectPath()), true, false));
    settle();
    std::vector<ulvo::String> titles;
    for (int i = 0; i < frame->documentPanel()->pageCount(); ++i)
        titles.push_back(frame->documentPanel()->tabTitle(frame->documentPanel()->pageAt(i)));
    EXPECT_EQ(titles.size(), std::size_t(tabs + 1));
    EXPECT_EQ(titles.back(), L"laps");
}

// Ctrl+Q on a track view, Edit... in its configuration and Escape in the track editor, nothing
// changed: the saved project stays unmodified, with a track and without one.
TEST_F(ModifiedMarkTest, EscapeInTheTrackEditorWithNothingChangedLeavesTheProjectUnmodified)
{
    ASSERT_TRUE(m_ok);
    ASSERT_TRUE(XTestKeyboard::available() && XTestPointer::available());
    ASSERT_TRUE(m_logs.generate("gps", {}, "make_wnlog.py"));
    const ulvo::testing::TestWindowManager windowManager;
    for (const bool withTrack : {true, false})
    {
        SCOPED_TRACE(withTrack ? "with a track" : "without a track");
        ASSERT_TRUE(frame->newProject());
        ASSERT_TRUE(frame->openLogFile(wide(m_logs.path("gps.wnlog"))));
        ASSERT_TRUE(awaitLoaded(1));
        AppProject& project = *frame->project();
        ASSERT_TRUE(pumpGuiUntil([&] { return project.getMainLogFile() != nullptr; }));
        if (withTrack)
        {
            ryn::Track track;
            track.name = L"Circle";
            track.params.applyDefaults(project.getMainLogFile());
            track.params.useGpsTrackMapping = true;
            track.params.lapOrMode = -1;
            track.setSourceLogFile(project.getMainLogFile());
            project.setTrack(track);
            project.logFileModel().recalculateTrack();
            ASSERT_TRUE(pumpGuiUntil(
                [&]
                {
                    const ryn::TrackPtr now = project.getTrack();
                    return now && now->hasPoints();
                }));
        }
        auto* view = dynamic_cast<ryn::TrackView*>(addDockedView(L"TrackView", &project));
        ASSERT_NE(view, nullptr);
        settleLong();
        ASSERT_TRUE(frame->saveProject(wide(projectPath())));
        settleLong();
        ASSERT_FALSE(frame->isModified());

        frame->Raise();
        ASSERT_TRUE(pumpGuiUntil([this] { return ulvo::testing::isActiveOnDisplay(frame); }));
        clickOn(view);
        ASSERT_TRUE(pumpGuiUntil([view] { return AppPanel::fromFocus() == view; }));
        XTestKeyboard::tapWith("Control_L", "q");
        ASSERT_TRUE(pumpGuiUntil(
            [view] {
                return view->configDialog() != nullptr &&
                       ulvo::testing::isActiveWithFocus(view->configDialog());
            }));
        ryn::TrackViewConfigDialog* configuration = view->configDialog();
        clickOn(&configuration->editButton());
        wxWindow* editor = nullptr;
        ASSERT_TRUE(pumpGuiUntil(
            [&]
            {
                editor = frame->toolWindow("configureTrack");
                auto* top = dynamic_cast<wxTopLevelWindow*>(editor);
                return top != nullptr && ulvo::testing::isActiveWithFocus(top);
            }));
        const wxWeakRef<wxWindow> alive(editor);
        XTestKeyboard::tap("Escape");
        ASSERT_TRUE(pumpGuiUntil([&] { return alive.get() == nullptr; }));
        settleLong();
        EXPECT_FALSE(frame->isModified());
        EXPECT_FALSE(titleModified()) << frame->GetTitle();
        configuration->Close();
        settle();
        frame->setModified(false);
    }
}

} // namespace modifiedmark
