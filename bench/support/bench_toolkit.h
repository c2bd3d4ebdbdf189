#pragma once
// The toolkit of the benchmarks that open windows: on X11, with the program's pictures.
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_programresources.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>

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

} // namespace ryn::bench
