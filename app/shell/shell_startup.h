#pragma once
// The registrations the program makes at start-up, in place of static initialisers, and their
// counterparts at shut-down.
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

} // namespace ryn
