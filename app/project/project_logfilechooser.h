#pragma once
// One log to open or a name to save a log under, for the areas below the program's own browse
// dialogs: the program installs those at start-up; until then the desktop's file dialog asks.
#include "ulvo_string.h"

#include <functional>

class wxWindow;

struct LogFileChoosers
{
    // Starts with `name` typed in the last log folder.
    std::function<bool(wxWindow* parent, const ulvo::String& title, const ulvo::String& name,
                       ulvo::String& path, ulvo::String& folder)>
        open;
    // Starts at `startPath`: its folder, its name typed.
    std::function<bool(wxWindow* parent, const ulvo::String& title, const ulvo::String& startPath,
                       ulvo::String& path, ulvo::String& folder)>
        save;
};

LogFileChoosers& logFileChoosers();

// On OK: the chosen path and the folder the dialog ended in.
bool chooseLogFileToOpen(wxWindow* parent, const ulvo::String& title, const ulvo::String& name,
                         ulvo::String& path, ulvo::String& folder);
bool chooseLogFileToSave(wxWindow* parent, const ulvo::String& title, const ulvo::String& startPath,
                         ulvo::String& path, ulvo::String& folder);
