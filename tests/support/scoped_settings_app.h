#pragma once
// The program's application object with a settings store in memory, beside the suite's own wxApp,
// for window tests of what dialogs store there (placements, choices).
#include "memory_settings.h"

#include "ulvo_gui_app.h"

#include <wx/app.h>

#include <memory>

class ScopedSettingsApp
{
public:
    ScopedSettingsApp() : m_suiteApp(wxAppConsole::GetInstance()), m_app(std::make_unique<App>())
    {
        wxAppConsole::SetInstance(m_suiteApp);
    }
    ~ScopedSettingsApp() { reset(); }
    ScopedSettingsApp(const ScopedSettingsApp&) = delete;
    ScopedSettingsApp& operator=(const ScopedSettingsApp&) = delete;

    // Ends the application object early, for tests of what needs it.
    void reset()
    {
        m_app.reset();
        wxAppConsole::SetInstance(m_suiteApp);
    }
    ulvo::gui::wx::App& app() { return *m_app; }
    ulvo::testing::MemorySettingsStore& store() { return m_app->store; }

private:
    class App : public ulvo::gui::wx::App
    {
    public:
        ulvo::ISettings* settings() override { return &store; }
        ulvo::testing::MemorySettingsStore store;
    };

    wxAppConsole* m_suiteApp;
    std::unique_ptr<App> m_app;
};
