// The first minutes of a new user, start to exit and back, with what the toolkit prints watched.
#include "shell_frame_fixture.h"

#include "channels_view.h"
#include "notes_frame.h"
#include "workspace_addview.h"

#include "project_appproject.h"

#include "active_window.h"
#include "memory_log.h"
#include "modal_answer_hook.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include "ulvo_fs_folders.h"
#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_shutdowncheck.h"

#include "channels_configdialog.h"

#include "log_file.h"
#include "theme_mode_back.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/weakref.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{

namespace stdfs = std::filesystem;

// Standard error sent to a file while it lives; what the toolkit printed is read back.
class CapturedStderr
{
public:
    CapturedStderr() : m_file(std::tmpfile())
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(fileno(m_file), STDERR_FILENO);
    }
    ~CapturedStderr()
    {
        restore();
        std::fclose(m_file);
    }
    std::string text()
    {
        restore();
        std::rewind(m_file);
        std::string out;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            out.append(buffer, n);
        return out;
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    std::FILE* m_file;
    int m_saved = -1;
};

ulvo::String wide(const std::string& utf8)
{
    return ulvo::fromUtf8(utf8.c_str());
}

// GTK hands a key to the window's focus widget and its parents; each must be realized by then.
bool keysReachRealizedWidgets(wxWindow* topLevel)
{
    GtkWidget* window = topLevel->m_widget;
    for (GtkWidget* widget = gtk_window_get_focus(GTK_WINDOW(window)); widget != nullptr && widget != window;
         widget = gtk_widget_get_parent(widget))
        if (!gtk_widget_get_realized(widget))
            return false;
    return true;
}

class FirstMinutesTest : public shelltest::MainFrameFixture
{
protected:
    FirstMinutesTest()
    {
        ulvo::ShutdownChecker::process().setFilePath(ulvo::fs::userDataPath(L"shutdown_check.txt"));
        m_ok = m_logs.generate("sized", {"400", "1000"}, "make_wnlog.py");
        AppMainFrame::projectDialogs().saveProjectPath = [this](const ulvo::String&, const ulvo::String&)
        {
            ++saveDialogs;
            return ulvo::String();
        };
    }
    ~FirstMinutesTest() override { AppMainFrame::projectDialogs() = {}; }

    std::string log() const { return m_logs.path("sized.wnlog"); }
    std::string folder() const { return stdfs::path(log()).parent_path().string(); }

    bool awaitLoaded()
    {
        return ulvo::testing::pumpGuiUntil(
            [&]
            {
                AppProject* project = frame->project();
                if (project == nullptr || project->logFileCount() == 0)
                    return false;
                for (unsigned i = 0; i < project->logFileCount(); ++i)
                    if (!project->logFileAt(i)->isLoaded())
                        return false;
                return true;
            });
    }
    // Until the idle passes after loading have run: what marks the project then is the program's.
    void settleLong()
    {
        for (int i = 0; i < 10; ++i)
            settle();
    }
    bool titleModified() const { return frame->GetTitle().Contains(L"[Modified]"); }

    void run(FrameAction id)
    {
        ulvo::gui::wx::ActionEventArgs args(frame->actions()[id]);
        frame->actions()[id].trigger(args);
    }

    // Every modal dialog is answered with the next code, or cancelled once the list is spent.
    std::vector<int> answers;
    std::vector<std::string> asked;
    // Dialogs and moments at which a key would have reached a widget not realized.
    std::vector<std::string> unrealizedFocus;
    int saveDialogs = 0;
    bool m_ok = false;

    std::function<void(wxDialog*)> respond = [this](wxDialog* dialog)
    {
        if (!dialog->IsModal())
        {
            dialog->CallAfter([this, dialog] { respond(dialog); });
            return;
        }
        asked.push_back(dialog->GetTitle().utf8_string());
        if (!keysReachRealizedWidgets(dialog))
            unrealizedFocus.push_back(dialog->GetTitle().utf8_string());
        int code = wxID_CANCEL;
        // Asked only when the process's recent list holds an earlier test's project.
        if (dialog->GetTitle().StartsWith(L"Open log file - "))
            code = DropNewProject;
        else if (!answers.empty())
        {
            code = answers.front();
            answers.erase(answers.begin());
        }
        dialog->EndModal(code);
    };

    void walk()
    {
        ASSERT_TRUE(m_ok);
        const ulvo::testing::InstalledMemoryLog programLog;
        CapturedStderr errors;
        AnswerHook answer(respond);

        frame->startup({wide(log())});
        ASSERT_TRUE(awaitLoaded()) << testing::PrintToString(asked);
        settleLong();
        EXPECT_FALSE(titleModified()) << frame->GetTitle();

        run(FrameAction::AddTrace);
        if (!keysReachRealizedWidgets(frame))
            unrealizedFocus.push_back("Line Chart added");
        settle();
        AppPanel* channels = addDockedView(L"ChannelsView", frame->project());
        ASSERT_NE(channels, nullptr);
        if (!keysReachRealizedWidgets(frame))
            unrealizedFocus.push_back("Channel List added");
        settleLong();
        auto* list = dynamic_cast<ChannelsView*>(channels);
        ASSERT_NE(list, nullptr);
        list->configure();
        settle();
        ASSERT_NE(list->configDialog(), nullptr);
        list->configDialog()->Close();
        settle();

        asked.clear();
        run(FrameAction::FileOpenLogAdd);
        settle();
        EXPECT_EQ(asked.size(), 1u);

        {
            ulvo::gui::wx::MenuPopup menu;
            list->addContextMenuItems(menu, 0, nullptr);
            EXPECT_NE(menu.FindItem(ulvo::translate(L"Add Channel View")), wxNOT_FOUND);
            // Shown and dismissed, as a right click and Escape would.
            list->CallAfter([&menu] { gtk_menu_shell_cancel(GTK_MENU_SHELL(menu.m_menu)); });
            list->PopupMenu(&menu);
        }
        settle();

        const std::string project = folder() + "/walk.rynp";
        ASSERT_TRUE(frame->saveProject(wide(project)));
        settle();
        EXPECT_FALSE(titleModified()) << frame->GetTitle();

        // A change, then Exit and its question's Save: the project's own file is written.
        frame->markModified();
        const auto before = stdfs::last_write_time(project);
        asked.clear();
        answers = {5103};
        const wxWeakRef<wxWindow> alive(frame);
        run(FrameAction::FileExit);
        settle();
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(saveDialogs, 0);
        EXPECT_GT(stdfs::last_write_time(project), before);
        EXPECT_EQ(alive.get(), nullptr);

        frame = new AppMainFrame;
        frame->Show();
        settle();
        frame->startup({wide(project)});
        ASSERT_TRUE(awaitLoaded());
        settleLong();
        EXPECT_EQ(frame->project()->projectPath(), wide(project));
        EXPECT_FALSE(titleModified()) << frame->GetTitle();
        EXPECT_FALSE(frame->isModified());

        // The last project opened again at start-up, as asked and after the crash question's Yes.
        UserSettings::instance().openLastFileAtStartup = true;
        // The program's own message box, which a test can answer (the toolkit's native one it cannot).
        ulvo::gui::wx::App::setThemeMode(1);
        const ThemeModeBack themeBack;
        for (const bool crashed : {false, true})
        {
            SCOPED_TRACE(crashed ? "crash question" : "last project");
            frame->Destroy();
            settle();
            if (crashed)
            {
                std::ofstream(ulvo::fs::userDataPath(L"shutdown_check.txt").utf8_string(), std::ios::app)
                    << "0f8c4a52-7d0e-4c1b-9a57-2f3a8e6b1d90\n";
                ulvo::ShutdownChecker::process().SetShutdownOK(true);
            }
            frame = new AppMainFrame;
            frame->Show();
            settle();
            asked.clear();
            answers = {wxID_YES};
            frame->startup();
            EXPECT_EQ(asked.size(), crashed ? 1u : 0u);
            ASSERT_TRUE(awaitLoaded());
            settleLong();
            // The user's first key lifts the load's block: nothing may be waiting to mark it then.
            frame->onUserInput();
            settleLong();
            EXPECT_EQ(frame->project()->projectPath(), wide(project));
            EXPECT_FALSE(titleModified()) << frame->GetTitle();
        }
        answers.clear();

        EXPECT_EQ(unrealizedFocus, std::vector<std::string>());
        const std::string printed = errors.text();
        EXPECT_EQ(printed.find("CRITICAL"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("Gtk-"), std::string::npos) << printed;
        for (const std::string& record : programLog.texts())
            EXPECT_EQ(record.find("Unhandled exception"), std::string::npos) << record;
        frame->setModified(false);
    }

private:
    ulvo::testing::FixtureFolder m_logs;
};

int shownNotesWindows()
{
    int shown = 0;
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<NotesFrame*>(window) != nullptr && window->IsShown() && !window->IsBeingDeleted())
            ++shown;
    return shown;
}

bool aNotesWindowIsActive()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* notes = dynamic_cast<NotesFrame*>(window);
            notes != nullptr && ulvo::testing::isActiveWithFocus(notes))
            return true;
    return false;
}

// Until they are gone: one still mapped keeps the focus it was given.
void closeNotesWindows()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<NotesFrame*>(window) != nullptr)
            window->Close(true);
    ulvo::testing::pumpGuiUntil(
        []
        {
            return std::none_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                                [](wxWindow* window)
                                { return dynamic_cast<NotesFrame*>(window) != nullptr; });
        });
    shelltest::settle();
}

// The menu's Notes and its Ctrl+N open the main log's notes, as the log's own menu does.
TEST_F(FirstMinutesTest, ViewNotesAndCtrlNOpenTheMainLogsNotes)
{
    ASSERT_TRUE(m_ok);
    const ulvo::testing::TestWindowManager windowManager;
    AnswerHook answer(respond);
    frame->startup({wide(log())});
    ASSERT_TRUE(awaitLoaded());
    settle();
    run(FrameAction::ViewNotes);
    settle();
    EXPECT_EQ(shownNotesWindows(), 1);
    closeNotesWindows();

    frame->Raise();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([this] { return ulvo::testing::isActiveOnDisplay(frame); }));
    ulvo::testing::XTestKeyboard::tapWith("Control_L", "n");
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([] { return shownNotesWindows() == 1; }));
    // The keys go on to the notes, not to the frame behind them.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(aNotesWindowIsActive));
    closeNotesWindows();
}

TEST_F(FirstMinutesTest, FromALogToASavedProjectAndBackWithoutAWordOnStandardError)
{
    walk();
}

TEST_F(FirstMinutesTest, TheSameUnderAWindowManager)
{
    const ulvo::testing::TestWindowManager windowManager;
    walk();
}

} // namespace
