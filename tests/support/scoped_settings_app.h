#pragma once
// The program's application object with a settings store in memory, beside the suite's own wxApp,
// for window tests of what dialogs store there (placements, choices).
#include "memory_settings.h"

#include "app_beside_suite.h"
#include "ulvo_gui_app.h"

class ScopedSettingsApp
{
public:
    // Ends the application object early, for tests of what needs it.
    void reset() { m_app.reset(); }
    ulvo::gui::wx::App& app() { return *m_app; }
    ulvo::testing::MemorySettingsStore& store() { return m_app->store; }

private:
    class App : public ulvo::gui::wx::App
    {
    public:
        ulvo::ISettings* settings() override { return &store; }
        ulvo::testing::MemorySettingsStore store;
    };

    AppBesideSuite<App> m_app;
};
