#pragma once
// The program's main frame in a sandbox of its own (home, per-user data, runtime and temporary
// folders), on an application object with the program's pictures, with the user settings the
// test changes put back afterwards.
#include "shell_mainframe.h"
#include "shell_startup.h"
#include "shell_textids.h"

#include "project_appproject.h"
#include "settings_usersettings.h"

#include "log_file.h"

#include "../../../fixtures/fixture_folder.h"
#include "gui_pump.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "test_sandbox.h"

#include "os/instance_socket.h"

#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_shutdowncheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace shelltest
{

// The items of a menu as text: "-" for a separator, ">" before a sub-menu's label, the label
// without its shortcut otherwise.
inline std::vector<std::string> menuItems(wxMenu* menu)
{
    std::vector<std::string> items;
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->IsSeparator())
        {
            items.push_back("-");
            continue;
        }
        const std::string label = item->GetItemLabel().BeforeFirst('\t').utf8_string();
        items.push_back(item->IsSubMenu() ? ">" + label : label);
    }
    return items;
}

inline wxMenuItem* subMenuItem(wxMenu* menu, const std::string& label)
{
    for (wxMenuItem* item : menu->GetMenuItems())
        if (item->IsSubMenu() && item->GetItemLabel().utf8_string() == label)
            return item;
    return nullptr;
}

// Lets queued work run (title refreshes, state passes, deferred destruction).
inline void settle()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < end)
    {
        wxTheApp->Yield(true);
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        wxTheApp->ProcessIdle();
        wxMilliSleep(2);
    }
}

// Hands the file to the running frame as "ryndesk --reuse PATH" does, from another thread: the
// answer waits for the GUI thread. False when no frame took it.
inline bool handOverAsAnotherInstance(const ulvo::String& path)
{
    auto sent = std::async(std::launch::async,
                           [path]
                           {
                               std::string error;
                               return platform::sendToRunningInstance(
                                   ulvo::toUtf8(ulvo::ShutdownChecker::defaultLockFolder()),
                                   {{platform::kIpcOpenLogFile, ulvo::toUtf8(path)}}, error);
                           });
    return ulvo::testing::pumpGuiUntil(
               [&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }) &&
           sent.get();
}

class ShellSandbox
{
public:
    ShellSandbox()
    {
        for (const char* folder : {"appdata", "runtime", "tmp"})
            std::filesystem::create_directories(m_sandbox / folder);
        std::filesystem::permissions(m_sandbox / "runtime", std::filesystem::perms::owner_all);
        m_sandbox.environment().set("RYN_DATA_DIR", m_sandbox / "appdata");
        m_sandbox.environment().set("XDG_RUNTIME_DIR", m_sandbox / "runtime");
        m_sandbox.environment().set("TMPDIR", m_sandbox / "tmp");
        m_sandbox.environment().unset("RYN_UPDATES_TESTING_URL");
    }
    std::string operator/(const std::string& relative) const { return m_sandbox / relative; }

private:
    testsupport::Sandbox m_sandbox;
};

// What a test may change of the process's user settings.
class SettingsKeeper
{
public:
    // The process's settings keep the files of the sandbox they were made in: they move into
    // this test's, so that no save goes to a folder an earlier test removed.
    SettingsKeeper() : m_settings(UserSettings::instance()), m_saved(m_settings.createMemento())
    {
        m_settings.placeFiles();
    }
    // Written at once, while the sandbox the files lie in is there.
    ~SettingsKeeper()
    {
        m_settings.restoreMemento(*m_saved);
        m_settings.saveIfModified();
    }

private:
    UserSettings& m_settings;
    ulvo::RCPtr<SettingsMemento> m_saved;
};

class MainFrameFixture : public ::testing::Test
{
protected:
    MainFrameFixture()
    {
        m_app.app().resources().addTable(programImageResources());
        static bool registered = false;
        if (!registered)
        {
            // As the program starts: the pages of its editors assign help ids by name.
            ryn::registerTextIds();
            ryn::registerProgramServices();
            registered = true;
        }
        UserSettings& settings = UserSettings::instance();
        settings.quickModeEnabled = false;
        settings.frameMaximized = false;
        settings.showModeSelectionDialog = false;
        frame = new AppMainFrame;
        frame->Show();
        settle();
    }
    ~MainFrameFixture() override
    {
        if (frame != nullptr)
            frame->Destroy();
        settle();
    }

    static void settle() { shelltest::settle(); }
    // Until the current project holds at least `count` loaded logs.
    bool awaitLoaded(unsigned count)
    {
        return ulvo::testing::pumpGuiUntil(
            [&]
            {
                AppProject* project = frame->project();
                unsigned loaded = 0;
                for (unsigned i = 0; project != nullptr && i < project->logFileCount(); ++i)
                    loaded += project->logFileAt(i)->isLoaded() ? 1 : 0;
                return loaded >= count;
            });
    }

    AppMainFrame* frame = nullptr;

private:
    ShellSandbox m_sandbox;
    SettingsKeeper m_keeper;
    ScopedUlvoApp m_app;
};

} // namespace shelltest
