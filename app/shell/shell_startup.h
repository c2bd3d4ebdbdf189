#pragma once
// The registrations the program makes at start-up, in place of static initialisers, and their
// counterparts at shut-down.
#include <cstdint>

namespace ulvo
{
class ISettings;
}

namespace ryn
{

struct StartupRecord
{
    bool dockComponentTypes = false;
    bool layerIconDrawing = false;
    bool predefinedGradients = false;
    bool toolkitSystemColours = false;
    bool projectItemClasses = false;
    bool workspaceWindowTypes = false;
    bool autoHideFrames = false;
    bool limitsQueue = false;
    bool paletteAndPlotSettings = false;
};

// Before the first window; after the user settings were read.
void registerProgramServices();
void stopProgramServices();
const StartupRecord& startupRecord();

// The setting "ecu/max_transfer_bytes" that start-up hands to the ECU engine; 4 GiB when it is
// absent, not a number or not above zero.
std::uint64_t maxTransferBytesSetting(ulvo::ISettings& settings);

} // namespace ryn
