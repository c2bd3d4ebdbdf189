#pragma once
// The program's application object beside the suite's own wxApp: pop-ups and pickers find their
// event filters and focus signal on it, while the suite's event loop keeps running. Tests hand it
// events with `filter` the way the toolkit would before dispatching them.
#include "ulvo_gui_app.h"

#include <wx/app.h>

#include <memory>

class ScopedUlvoApp
{
public:
    ScopedUlvoApp() : m_suiteApp(wxAppConsole::GetInstance()), m_app(std::make_unique<ulvo::gui::wx::App>())
    {
        wxAppConsole::SetInstance(m_suiteApp);
    }
    ~ScopedUlvoApp()
    {
        m_app.reset();
        wxAppConsole::SetInstance(m_suiteApp);
    }
    ScopedUlvoApp(const ScopedUlvoApp&) = delete;
    ScopedUlvoApp& operator=(const ScopedUlvoApp&) = delete;

    ulvo::gui::wx::App& app() { return *m_app; }
    int filter(wxEvent& event) { return m_app->FilterEvent(event); }
    // What the toolkit reports when the keyboard focus moves.
    void moveFocus(wxWindow* from, wxWindow* to) { m_app->focusChanged(from, to); }

private:
    wxAppConsole* m_suiteApp;
    std::unique_ptr<ulvo::gui::wx::App> m_app;
};
