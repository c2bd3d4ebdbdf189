/*
 * Exercises the application object: focus tracking, event filters, escaped exceptions, dark mode,
 * settings, resources, version records and restart. The fixture builds a second application beside
 * the suite's and hands events straight to its filter, so no real focus change is needed. It is
 * made wx's current application where a test asks for that. Tests outside the fixture cover
 * running without such an object, or create several in turn to stand for successive runs.
 */
#include "ulvo_gui_app.h"

#include "ulvo_exception.h"
#include "ulvo_gui_settingsproperties.h"

#include "app_beside_suite.h"
#include "memory_log.h"
#include "memory_settings.h"
#include "modal_answer_hook.h"
#include "scratch_folder.h"
#include "test_sandbox.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using ulvo::String;
using ulvo::gui::wx::App;

// An application object beside the suite's own, made current only where a test says so.
class AppTest : public ::testing::Test
{
protected:
    AppTest()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "app test");
        m_first = new wxWindow(m_frame, wxID_ANY);
        m_second = new wxWindow(m_frame, wxID_ANY);
        // Records each published move as a pair of the window that lost the focus and the one that
        // gained it.
        m_app->focusChanged.connect([this](wxWindow* lost, wxWindow* gained)
                                    { m_focus.emplace_back(lost, gained); });
    }
    ~AppTest() override
    {
        // The frame goes while its application still exists. A test may already have reset the
        // application, so the reset after this can be the second one.
        m_frame->Destroy();
        m_app.reset();
    }

    // Calls the filter directly. By wx convention -1 lets the event go on, 0 ignores it and 1
    // reports it as processed.
    int filter(wxEvent& event) { return m_app->FilterEvent(event); }

    // The toolkit's idle source belongs to the application current when it was added, but its
    // callback clears the one current when it runs: the suite's pending idle runs first, so the
    // suite does not later remove a source that is gone.
    void makeAppCurrent()
    {
        // The iterations do not block, and the limit of 100 keeps a source that is always ready
        // from hanging the test.
        for (int i = 0; i < 100 && g_main_context_pending(nullptr); ++i)
            g_main_context_iteration(nullptr, FALSE);
        m_app.makeCurrent();
    }

    // `window` is the one the event is sent to and `other` the opposite side of the move: the
    // loser for a set-focus event, the gainer for a kill-focus event, or null when there is none.
    static wxFocusEvent focusEvent(wxEventType type, wxWindow* window, wxWindow* other)
    {
        wxFocusEvent event(type);
        event.SetEventObject(window);
        event.SetWindow(other);
        return event;
    }

    AppBesideSuite<App> m_app;
    wxFrame* m_frame;
    wxWindow* m_first;
    wxWindow* m_second;
    std::vector<std::pair<wxWindow*, wxWindow*>> m_focus;
};

// A filter with a fixed answer that notes its id when asked. Function and context pointer together
// identify an entry, so two objects can share the one static function.
struct AppTestFilter
{
    int answer;
    std::vector<int>* calls;
    int id;

    static int call(void* context, wxEvent&)
    {
        auto* self = static_cast<AppTestFilter*>(context);
        self->calls->push_back(self->id);
        return self->answer;
    }
};

TEST_F(AppTest, FocusMovesAreTrackedAndPublishedOnce)
{
    auto gained = focusEvent(wxEVT_SET_FOCUS, m_second, m_first);
    EXPECT_EQ(-1, filter(gained));
    // The kill-focus of the same move changes nothing.
    auto lost = focusEvent(wxEVT_KILL_FOCUS, m_first, m_second);
    filter(lost);
    // Focus leaves for another application.
    auto away = focusEvent(wxEVT_KILL_FOCUS, m_second, nullptr);
    filter(away);
    // Three events describe two moves, so two pairs are expected.
    const std::vector<std::pair<wxWindow*, wxWindow*>> expected{{m_first, m_second}, {m_second, nullptr}};
    EXPECT_EQ(expected, m_focus);

    std::vector<bool> active;
    m_app->activeChanged.connect([&active](bool state) { active.push_back(state); });
    wxActivateEvent deactivate(wxEVT_ACTIVATE_APP, false);
    filter(deactivate);
    EXPECT_EQ(std::vector<bool>{false}, active);
}

TEST_F(AppTest, FiltersAreAskedNewestFirstAndTheFirstAnswerEndsTheEvent)
{
    m_app.makeCurrent();
    std::vector<int> calls;
    AppTestFilter passes{-1, &calls, 1};
    AppTestFilter ignores{0, &calls, 2};
    App::addEventFilter(&ignores, &AppTestFilter::call);
    App::addEventFilter(&passes, &AppTestFilter::call);
    // Adding again leaves one entry, at the front.
    App::addEventFilter(&passes, &AppTestFilter::call);

    // The newest filter, 1, passes with -1, so 2 is asked next; its 0 ends the event and becomes
    // the result.
    auto gained = focusEvent(wxEVT_SET_FOCUS, m_first, nullptr);
    EXPECT_EQ(0, filter(gained));
    EXPECT_EQ((std::vector<int>{1, 2}), calls);
    // The suppressed event moved no focus.
    EXPECT_TRUE(m_focus.empty());

    App::removeEventFilter(&ignores, &AppTestFilter::call);
    // Removing an entry that is no longer there must do no harm.
    App::removeEventFilter(&ignores, &AppTestFilter::call);
    calls.clear();
    // The same event again, now with filter 1 alone: it passes, so the focus move is recorded this
    // time.
    EXPECT_EQ(-1, filter(gained));
    EXPECT_EQ(std::vector<int>{1}, calls);
    EXPECT_EQ(1u, m_focus.size());
    // The filter and the vector it writes to are locals, so the entry must be gone before they
    // are.
    App::removeEventFilter(&passes, &AppTestFilter::call);
}

TEST_F(AppTest, AnExceptionEscapingAHandlerIsLoggedAndTheLoopGoesOn)
{
    ulvo::testing::InstalledMemoryLog log;
    // wx hands an exception escaping from a handler to its current application, so the one under
    // test has to be current here.
    m_app.makeCurrent();
    wxEvtHandler handler;
    int handled = 0;
    handler.Bind(wxEVT_COMMAND_BUTTON_CLICKED,
                 [&handled](wxCommandEvent& event)
                 {
                     ++handled;
                     if (event.GetInt() == 1)
                         throw std::runtime_error("handler failed");
                 });
    wxCommandEvent failing(wxEVT_COMMAND_BUTTON_CLICKED);
    failing.SetInt(1);
    EXPECT_NO_THROW(handler.SafelyProcessEvent(failing));
    wxCommandEvent next(wxEVT_COMMAND_BUTTON_CLICKED);
    // The second event shows that dispatch still works after the failure, which brings the count
    // to 2.
    EXPECT_TRUE(handler.SafelyProcessEvent(next));
    EXPECT_EQ(2, handled);
    ASSERT_EQ(1u, log.texts().size());
    EXPECT_NE(std::string::npos, log.texts()[0].find("handler failed"));

    // Only running out of memory ends the loop.
    try
    {
        throw std::bad_alloc();
    }
    catch (...)
    {
        // Called inside the catch block because the method takes no argument and has to examine
        // the exception being handled.
        EXPECT_THROW(m_app->OnExceptionInMainLoop(), std::bad_alloc);
    }
    try
    {
        throw 42;
    }
    catch (...)
    {
        // Even a type outside the standard hierarchy, here an int, lets the loop go on.
        EXPECT_TRUE(m_app->OnExceptionInMainLoop());
    }
}

TEST_F(AppTest, DarkModeAsksGtkForItsDarkVariantAndSimplifiesThemedBorders)
{
    // wxTAB_TRAVERSAL goes along to show that only the border bits are replaced.
    const long themed = wxBORDER_THEME | wxTAB_TRAVERSAL;
    const long simple = wxBORDER_SIMPLE | wxTAB_TRAVERSAL;
    // Before dark mode is set, both functions return the style as it came.
    EXPECT_EQ(themed, App::adjustBorderStyle(themed));
    EXPECT_EQ(long(wxTE_MULTILINE), App::adjustTextBorderStyle(wxTE_MULTILINE));

    App::setThemeMode(1);
    EXPECT_EQ(1, App::themeMode());
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    EXPECT_TRUE(dark);
    const struct
    {
        long style;
        long border;
        long text;
    } cases[] = {
        {themed, simple, simple},
        {wxBORDER_SUNKEN, wxBORDER_SUNKEN, wxBORDER_SUNKEN},
        {wxBORDER_NONE, wxBORDER_NONE, wxBORDER_NONE},
        {wxTE_MULTILINE, wxTE_MULTILINE, wxTE_MULTILINE | wxBORDER_SIMPLE},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.border, App::adjustBorderStyle(c.style)) << c.style;
        EXPECT_EQ(c.text, App::adjustTextBorderStyle(c.style)) << c.style;
    }
    // The GTK setting is shared by the whole process, so it is turned back for the tests that
    // follow.
    App::setThemeMode(0);
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    EXPECT_FALSE(dark);
}

TEST(AppWithout, OperationsThatNeedAnApplicationSayWhy)
{
    EXPECT_EQ(nullptr, App::current());
    EXPECT_EQ(0, App::themeMode());
    // Without an application the mode is ignored quietly and stays 0, whereas the calls below
    // throw.
    App::setThemeMode(1);
    EXPECT_EQ(0, App::themeMode());
    EXPECT_THROW(App::require(), ulvo::InternalException);
    EXPECT_THROW(App::addEventFilter(nullptr, nullptr), ulvo::InternalException);
}

TEST(AppSettings, WindowPropertiesGoThroughTheApplicationsStore)
{
    // Supplies an in-memory store through the virtual settings(), which is where the load and save
    // functions find it.
    struct StoreApp : App
    {
        ulvo::ISettings* settings() override { return &store; }
        ulvo::testing::MemorySettingsStore store;
    };
    // Even an empty list needs an application.
    EXPECT_THROW(ulvo::loadSettingsProperties({}), ulvo::InternalException);
    {
        AppBesideSuite<StoreApp> app;
        int width = 120;
        ulvo::SettingsProperties list;
        ulvo::makeLambdaSettingsProperty(
            list, "grid/width", [&width] { return ulvo::Variant(width); },
            [&width](const ulvo::Variant& value) { width = value.toInt(); });
        // A missing key leaves the window as it is.
        ulvo::loadSettingsProperties(list);
        EXPECT_EQ(120, width);
        // Stores 120; the width is then set to 5, and the second load must bring 120 back.
        ulvo::saveSettingsProperties(list);
        width = 5;
        ulvo::loadSettingsProperties(list);
        EXPECT_EQ(120, width);
    }
}

TEST_F(AppTest, ResourcesAreFoundAtTheNextLargerScaleElseTheLargest)
{
    // Static, so the bytes outlive the test body: the application that was given them is destroyed
    // only with the fixture.
    static const unsigned char kBytes[] = {1, 2, 3};
    for (int scale : {100, 150, 200})
        m_app->resources().add({"png", "tick", scale, kBytes, sizeof kBytes});
    const struct
    {
        int key;
        // Keys are requested scales. 125 has no exact match and takes 150, 400 is beyond the
        // largest and takes 200, and 0 takes the smallest, 100.
        int scale;
    } cases[] = {{0, 100}, {100, 100}, {125, 150}, {200, 200}, {400, 200}};
    for (const auto& c : cases)
    {
        const ulvo::gui::wx::ImageResource* found = m_app->findResource("png", "tick", c.key);
        ASSERT_NE(nullptr, found) << c.key;
        EXPECT_EQ(c.scale, found->scale) << c.key;
    }
    EXPECT_EQ(100, m_app->findResource("png", "tick")->scale);
    EXPECT_EQ(nullptr, m_app->findResource("png", "cross"));
    // The type is part of the key, so a known name under another type is not found.
    EXPECT_EQ(nullptr, m_app->findResource("string", "tick", 100));
}

TEST(AppVersions, TheVersionThatRanIsKeptUnderTheVendorAndProgramNames)
{
    testsupport::Sandbox sandbox;
    // Points the data folder into the sandbox, so the record lands in a file the test can look
    // for.
    sandbox.environment().set("RYN_DATA_DIR", sandbox / "appdata");
    // The vendor and program names are set first because readVersions() uses them to locate the
    // record.
    const auto named = [](App& app)
    {
        app.SetVendorName("ULVO");
        app.SetAppName("Ryndesk");
        app.readVersions();
    };
    String current;
    {
        AppBesideSuite<App> app;
        app.makeCurrent();
        current = app->currentVersion();
        EXPECT_FALSE(current.empty());
        EXPECT_TRUE(app->lastRunVersion().empty());
        // Without a vendor name no key is used: nothing is written.
    }
    EXPECT_FALSE(std::filesystem::exists(sandbox / "appdata/registry.txt"));
    {
        // The first run with names finds no earlier version and leaves its own for the next
        // application to read.
        AppBesideSuite<App> app;
        app.makeCurrent();
        named(*app);
        EXPECT_TRUE(app->lastRunVersion().empty());
    }
    {
        AppBesideSuite<App> app;
        app.makeCurrent();
        named(*app);
        EXPECT_EQ(current, app->lastRunVersion());
    }
}

TEST_F(AppTest, StartupInfoDescribesTheProgramAndTheSystem)
{
    ulvo::testing::InstalledMemoryLog log;
    m_app.makeCurrent();
    m_app->SetAppDisplayName("Ryndesk");
    ulvo::gui::wx::logStartupInfo();
    const std::vector<std::string> texts = log.texts();
    // The lines are checked by position, so their order matters. The expected texts hold for a
    // 64-bit build on a processor with SSE and SSE2.
    ASSERT_EQ(5u, texts.size());
    EXPECT_NE(std::string::npos,
              texts[0].find("Ryndesk Version: " + ulvo::toUtf8(m_app->currentVersion()) + " (64 Bit)"));
    EXPECT_NE(std::string::npos, texts[3].find("SSE Supported: Yes"));
    EXPECT_NE(std::string::npos, texts[4].find("SSE2 Supported: Yes"));
}

TEST(AppStartup, UnhandledExceptionsAreLoggedAndOnlyKnownKindsAreKept)
{
    ulvo::testing::InstalledMemoryLog log;
    // Throws and reports from within the catch block, because the function takes no argument and
    // works on the exception being handled.
    const auto reported = [](auto error)
    {
        try
        {
            throw error;
        }
        catch (...)
        {
            ulvo::gui::wx::showUnhandledExceptionBox();
        }
    };
    EXPECT_NO_THROW(reported(ulvo::NonFatalException("File missing")));
    EXPECT_NO_THROW(reported(std::runtime_error("start failed")));
    // These two are rethrown to the caller: running out of memory, and a type that is no
    // std::exception.
    EXPECT_THROW(reported(std::bad_alloc()), std::bad_alloc);
    EXPECT_THROW(reported(42), int);
    const std::vector<std::string> texts = log.texts();
    const auto logged = [&texts](const std::string& part)
    {
        return std::ranges::any_of(texts, [&part](const std::string& text)
                                   { return text.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(logged("<Warning> :File missing"));
    EXPECT_TRUE(logged("<Error> :An exception occurred: start failed"));
}

TEST_F(AppTest, WithAnApplicationTheStartUpErrorIsShownAndRetryClosesTheTopWindow)
{
    makeAppCurrent();
    m_app->SetTopWindow(m_frame);
    std::vector<std::string> captions;
    // One answer per dialog, in the order they appear. The number of captions so far, less one, is
    // the index of the current dialog.
    std::vector<int> answers{wxID_OK, wxID_IGNORE, wxID_RETRY};
    AnswerHook hook(
        [&](wxDialog* dialog)
        {
            captions.push_back(dialog->GetTitle().utf8_string());
            // Checks that the dialog really offers the button before closing it with that answer.
            EXPECT_NE(nullptr, dialog->FindWindow(answers[captions.size() - 1]));
            dialog->EndModal(answers[captions.size() - 1]);
        });
    const auto reported = [](auto error)
    {
        try
        {
            throw error;
        }
        catch (...)
        {
            ulvo::gui::wx::showUnhandledExceptionBox();
        }
    };
    reported(ulvo::NonFatalException("File missing"));
    reported(std::runtime_error("ignored"));
    // Ignore leaves the top window alone. After Retry it is in wx's list of windows awaiting
    // deletion, since a top-level window is not deleted at once.
    EXPECT_FALSE(wxPendingDelete.Member(m_frame));
    reported(std::runtime_error("closes"));
    EXPECT_TRUE(wxPendingDelete.Member(m_frame));
    // The old frame is already due for deletion, so the fixture's destructor gets a fresh one to
    // destroy.
    m_frame = new wxFrame(nullptr, wxID_ANY, "app test");
    ASSERT_EQ(3u, captions.size());
    EXPECT_NE(std::string::npos, captions[0].find("Error"));
    EXPECT_NE(std::string::npos, captions[1].find("Unhandled exception"));
    m_app.makeSuiteCurrent();
}

TEST(AppRestart, ArgumentsReachTheRelaunchedProgramIntact)
{
    ulvo::testing::ScratchFolder folder;
    const std::string out = folder / "arguments.txt";
    // The quotes, the semicolon and $HOME would change if a shell evaluated the text again, and
    // the empty argument after it would vanish if the arguments were joined with blanks.
    const std::string tricky = "a \"quoted\" word; $HOME";
    // The "sh" after the script becomes $0, so the tricky text is $1, the empty one $2 and the
    // path $3. Writing to a temporary name and renaming it makes the file appear only when
    // complete, so the wait below cannot see half of it.
    ulvo::gui::wx::relaunchProgram({"/bin/sh", "-c",
                                    "printf '%s|%s' \"$1\" \"$2\" > \"$3.tmp\" && mv \"$3.tmp\" \"$3\"", "sh",
                                    tricky, "", out});
    // Waits at most 500 times 10 ms, about five seconds, as the program runs on its own.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(tricky + "|", text.str());
    EXPECT_THROW(ulvo::gui::wx::relaunchProgram({"/nonexistent/program"}), ulvo::Exception);
}

TEST_F(AppTest, ARestartWaitsForTheTopWindowToClose)
{
    m_app.makeCurrent();
    m_app->SetTopWindow(m_frame);
    // Vetoing the close cancels the restart, so no request may remain.
    m_frame->Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) { event.Veto(); });
    m_app->restartApplication();
    EXPECT_FALSE(App::restartRequested());

    char program[] = "program";
    char listOnly[] = "--gtest_list_tests";
    char* arguments[] = {program, listOnly};
    // These arguments go into the relaunched command line, so the new process lists the tests
    // instead of running the suite again.
    m_app->argv.Init(2, arguments);
    m_app->argc = 2;
    const std::vector<String> commandLine = m_app->restartCommandLine();
    ASSERT_EQ(2u, commandLine.size());
    // The program comes from the running executable and not from the first argument, "program".
    // equivalent() compares the files themselves, so a differently spelled path still matches.
    EXPECT_TRUE(std::filesystem::equivalent("/proc/self/exe", ulvo::toUtf8(commandLine[0])));
    EXPECT_EQ(String("--gtest_list_tests"), commandLine[1]);

    // An accepted close relaunches once the application is gone: here the test program, only
    // listing its tests.
    auto* closing = new wxFrame(nullptr, wxID_ANY, "closing");
    m_app->SetTopWindow(closing);
    m_app->restartApplication();
    EXPECT_TRUE(App::restartRequested());
    // Destroying the application starts the new process and clears the request.
    m_app.reset();
    EXPECT_FALSE(App::restartRequested());
}

} // namespace
