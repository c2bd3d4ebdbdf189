/*
 * Keeps one process-wide settings pointer, atomic so that threads can read it while another
 * installs it; the settings object is not owned.
 */
#include "plot_settings.h"

#include <atomic>

namespace ryn
{

namespace
{

std::atomic<ulvo::ISettings*>& installedPlotSettings()
{
    static std::atomic<ulvo::ISettings*> settings{nullptr};
    return settings;
}

} // namespace

void setPlotUserSettings(ulvo::ISettings* settings)
{
    installedPlotSettings().store(settings);
}

ulvo::ISettings* plotUserSettings()
{
    return installedPlotSettings().load();
}

} // namespace ryn
