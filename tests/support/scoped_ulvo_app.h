#pragma once
// The program's application object beside the suite's own wxApp: pop-ups and pickers find their
// event filters and focus signal on it, while the suite's event loop keeps running. Tests hand it
// events with `filter` the way the toolkit would before dispatching them.
#include "app_beside_suite.h"
#include "ulvo_gui_app.h"

class ScopedUlvoApp
{
public:
    ulvo::gui::wx::App& app() { return *m_app; }
    int filter(wxEvent& event) { return m_app->FilterEvent(event); }
    // What the toolkit reports when the keyboard focus moves.
    void moveFocus(wxWindow* from, wxWindow* to) { m_app->focusChanged(from, to); }

private:
    AppBesideSuite<ulvo::gui::wx::App> m_app;
};
