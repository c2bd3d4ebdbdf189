#pragma once
// The program's side of the engine history log window: errors in the program's message boxes and
// the ECU reached through the logger handling once it offers engine history log transfers.
#include "tqcore_ehldelegate.h"

class AppMainFrame;
class wxWindow;

class RynEhlDelegate : public tqcore::EhlEcuDelegate
{
public:
    RynEhlDelegate();
};

// Makes the window for the main frame's command: downloading, or opening the file the user
// chooses; null when there is nothing to show.
wxWindow* openEngineHistoryLog(AppMainFrame& frame, bool download);
