#pragma once
// Where the plotting reads the user's settings ("Logs/enablePeakData"): the user settings once
// start-up code installs them; until then every setting reads as its default.
namespace ulvo
{
class ISettings;
}

namespace ryn
{

void setPlotUserSettings(ulvo::ISettings* settings);
ulvo::ISettings* plotUserSettings();

} // namespace ryn
