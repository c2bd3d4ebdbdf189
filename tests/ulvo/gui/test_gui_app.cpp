#include "ulvo_gui_app.h"

#include "ulvo_exception.h"
#include "ulvo_gui_settingsproperties.h"

#include "memory_log.h"
#include "memory_settings.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/window.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace
{

using ulvo::gui::wx::App;

// An application object beside the suite's own, made current only where a test says so.
class AppTest : public ::testing::Test
{
protected:
    AppTest() : m_suiteApp(wxAppConsole::GetInstance())
    {
        m_app = std::make_unique<App>();
        wxAppConsole::SetInstance(m_suiteApp);
        m_frame = new wxFrame(nullptr, wxID_ANY, "app test");
        m_first = new wxWindow(m_frame, wxID_ANY);
        m_second = new wxWindow(m_frame, wxID_ANY);
        m_app->focusChanged.connect([this](wxWindow* lost, wxWindow* gained)
                                    { m_focus.emplace_back(lost, gained); });
    }
    ~AppTest() override
    {
        m_frame->Destroy();
        m_app.reset();
        wxAppConsole::SetInstance(m_suiteApp);
    }

    int filter(wxEvent& event) { return m_app->FilterEvent(event); }

    static wxFocusEvent focusEvent(wxEventType type, wxWindow* window, wxWindow* other)
    {
        wxFocusEvent event(type);
        event.SetEventObject(window);
        event.SetWindow(other);
        return event;
    }

    wxAppConsole* m_suiteApp;
    std::unique_ptr<App> m_app;
    wxFrame* m_frame;
    wxWindow* m_first;
    wxWindow* m_second;
    std::vector<std::pair<wxWindow*, wxWindow*>> m_focus;
};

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

} // namespace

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
    wxAppConsole::SetInstance(m_app.get());
    std::vector<int> calls;
    AppTestFilter passes{-1, &calls, 1};
    AppTestFilter ignores{0, &calls, 2};
    App::addEventFilter(&ignores, &AppTestFilter::call);
    App::addEventFilter(&passes, &AppTestFilter::call);
    // Adding again leaves one entry, at the front.
    App::addEventFilter(&passes, &AppTestFilter::call);

    auto gained = focusEvent(wxEVT_SET_FOCUS, m_first, nullptr);
    EXPECT_EQ(0, filter(gained));
    EXPECT_EQ((std::vector<int>{1, 2}), calls);
    // The suppressed event moved no focus.
    EXPECT_TRUE(m_focus.empty());

    App::removeEventFilter(&ignores, &AppTestFilter::call);
    App::removeEventFilter(&ignores, &AppTestFilter::call);
    calls.clear();
    EXPECT_EQ(-1, filter(gained));
    EXPECT_EQ(std::vector<int>{1}, calls);
    EXPECT_EQ(1u, m_focus.size());
    App::removeEventFilter(&passes, &AppTestFilter::call);
}

TEST_F(AppTest, AnExceptionEscapingAHandlerIsLoggedAndTheLoopGoesOn)
{
    ulvo::testing::InstalledMemoryLog log;
    wxAppConsole::SetInstance(m_app.get());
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
        EXPECT_THROW(m_app->OnExceptionInMainLoop(), std::bad_alloc);
    }
    try
    {
        throw 42;
    }
    catch (...)
    {
        EXPECT_TRUE(m_app->OnExceptionInMainLoop());
    }
}

TEST_F(AppTest, DarkModeAsksGtkForItsDarkVariantAndSimplifiesThemedBorders)
{
    const long themed = wxBORDER_THEME | wxTAB_TRAVERSAL;
    const long simple = wxBORDER_SIMPLE | wxTAB_TRAVERSAL;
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
    App::setThemeMode(0);
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    EXPECT_FALSE(dark);
}

TEST(AppWithout, OperationsThatNeedAnApplicationSayWhy)
{
    EXPECT_EQ(nullptr, App::current());
    EXPECT_EQ(0, App::themeMode());
    App::setThemeMode(1);
    EXPECT_EQ(0, App::themeMode());
    EXPECT_THROW(App::require(), ulvo::InternalException);
    EXPECT_THROW(App::addEventFilter(nullptr, nullptr), ulvo::InternalException);
}

TEST(AppSettings, WindowPropertiesGoThroughTheApplicationsStore)
{
    struct StoreApp : App
    {
        ulvo::ISettings* settings() override { return &store; }
        ulvo::testing::MemorySettingsStore store;
    };
    wxAppConsole* suiteApp = wxAppConsole::GetInstance();
    EXPECT_THROW(ulvo::loadSettingsProperties({}), ulvo::InternalException);
    {
        StoreApp app;
        wxAppConsole::SetInstance(suiteApp);
        int width = 120;
        ulvo::SettingsProperties list;
        ulvo::makeLambdaSettingsProperty(
            list, "grid/width", [&width] { return ulvo::Variant(width); },
            [&width](const ulvo::Variant& value) { width = value.toInt(); });
        // A missing key leaves the window as it is.
        ulvo::loadSettingsProperties(list);
        EXPECT_EQ(120, width);
        ulvo::saveSettingsProperties(list);
        width = 5;
        ulvo::loadSettingsProperties(list);
        EXPECT_EQ(120, width);
    }
    wxAppConsole::SetInstance(suiteApp);
}
