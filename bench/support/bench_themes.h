#pragma once
// The toolkit of the benchmarks whose windows follow the program's themes: the system colours
// taken and the themes installed.
#include "bench_toolkit.h"

#include "theme_settings.h"

#include "ulvo_gui_colours.h"

namespace ryn::bench
{

// For a process called `name`; the themes live as long as the process.
inline void startThemedToolkit(char* name, ryn::ThemeArray& themes)
{
    startBenchToolkit(name);
    ulvo::gui::wx::installToolkitSystemColours();
    ryn::constructThemes(themes);
    ryn::setInstalledThemes(themes.data());
}

} // namespace ryn::bench
