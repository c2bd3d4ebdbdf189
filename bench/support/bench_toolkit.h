#pragma once
// The toolkit of the benchmarks that open windows: on X11, with the program's pictures; waiting
// for the work a window posts.
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_guiqueue.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/window.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace ryn::bench
{

// For a process called `name`, which the toolkit keeps.
inline ulvo::gui::wx::App* startBenchToolkit(char* name)
{
    ::setenv("GDK_BACKEND", "x11", 1);
    auto* app = new ulvo::gui::wx::App();
    wxApp::SetInstance(app);
    static int argc = 1;
    static char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv))
        std::abort();
    app->resources().addTable(programImageResources());
    return app;
}

// Twenty turns of the toolkit's loop, for what showing and sizing windows left to do.
inline void letToolkitSettle()
{
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield(true);
}

// The window painted at once, and the toolkit's turn after it.
inline void paintNow(wxWindow* window)
{
    window->Refresh();
    window->Update();
    wxTheApp->Yield(true);
}

// Runs posted work, pending events and the loop's events until `done`; two minutes without it end
// the benchmark, naming `what`.
inline void pumpUntil(wxEventLoopBase& loop, const std::function<bool()>& done, const char* what)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            std::fprintf(stderr, "%s did not finish\n", what);
            std::abort();
        }
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        wxTheApp->ProcessPendingEvents();
        if (!loop.Pending())
            loop.DispatchTimeout(1);
        while (loop.Pending())
            loop.Dispatch();
    }
}

} // namespace ryn::bench
