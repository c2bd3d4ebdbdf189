#pragma once
// An application object of the program's own kind, beside the suite's plain one, holding a
// theme mode for the scope: windows made inside see it.
#include "ulvo_gui_app.h"

#include <wx/app.h>

#include <memory>

class ScopedThemeMode
{
public:
    explicit ScopedThemeMode(int mode) : m_suiteApp(wxAppConsole::GetInstance())
    {
        m_app = std::make_unique<ulvo::gui::wx::App>();
        wxAppConsole::SetInstance(m_suiteApp);
        ulvo::gui::wx::App::setThemeMode(mode);
    }
    ~ScopedThemeMode()
    {
        ulvo::gui::wx::App::setThemeMode(0);
        m_app.reset();
        wxAppConsole::SetInstance(m_suiteApp);
    }
    ScopedThemeMode(const ScopedThemeMode&) = delete;
    ScopedThemeMode& operator=(const ScopedThemeMode&) = delete;

private:
    wxAppConsole* m_suiteApp;
    std::unique_ptr<ulvo::gui::wx::App> m_app;
};
