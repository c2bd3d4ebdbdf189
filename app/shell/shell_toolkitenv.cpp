/*
 * Keeps GDK_GL at "disable" while the toolkit starts, and remembers in a flag whether this code
 * set it, so that restoring removes that value and no other.
 */
#include "shell_toolkitenv.h"

#include <pango/pangocairo.h>

#include <cstdlib>

namespace ryn
{

namespace
{

constexpr const char* kGlFlags = "GDK_GL";
bool g_glProbeSkipped = false;

} // namespace

void skipToolkitGlProbe()
{
    if (std::getenv(kGlFlags) != nullptr)
        return;
    g_glProbeSkipped = ::setenv(kGlFlags, "disable", 1) == 0;
}

void startFontConfiguration()
{
    pango_cairo_font_map_get_default();
}

void restoreToolkitEnvironment()
{
    if (g_glProbeSkipped)
        ::unsetenv(kGlFlags);
    g_glProbeSkipped = false;
}

} // namespace ryn
