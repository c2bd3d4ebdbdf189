#pragma once
// An application object of a test's own beside the suite's: the suite's stays the one the toolkit
// reports unless the test makes its own current, and no such change is made while another thread
// hands the toolkit an event.
#include "ulvo_guithreadgate.h"

#include <wx/app.h>

#include <memory>

template<class A>
class AppBesideSuite
{
public:
    AppBesideSuite()
    {
        ulvo::GuiThreadGate::replaceApplication(
            [this]
            {
                m_app = std::make_unique<A>();
                wxAppConsole::SetInstance(m_suiteApp);
            });
    }
    ~AppBesideSuite() { reset(); }
    AppBesideSuite(const AppBesideSuite&) = delete;
    AppBesideSuite& operator=(const AppBesideSuite&) = delete;

    // Ends the application object early.
    void reset()
    {
        ulvo::GuiThreadGate::replaceApplication(
            [this]
            {
                m_app.reset();
                wxAppConsole::SetInstance(m_suiteApp);
            });
    }
    void makeCurrent() { current(m_app.get()); }
    void makeSuiteCurrent() { current(m_suiteApp); }
    A& operator*() { return *m_app; }
    A* operator->() { return m_app.get(); }

private:
    static void current(wxAppConsole* app)
    {
        ulvo::GuiThreadGate::replaceApplication([app] { wxAppConsole::SetInstance(app); });
    }

    wxAppConsole* m_suiteApp = wxAppConsole::GetInstance();
    std::unique_ptr<A> m_app;
};
