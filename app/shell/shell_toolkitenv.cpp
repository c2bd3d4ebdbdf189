#include "shell_toolkitenv.h"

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

void restoreToolkitEnvironment()
{
    if (g_glProbeSkipped)
        ::unsetenv(kGlFlags);
    g_glProbeSkipped = false;
}

} // namespace ryn
