#pragma once
// The setup editor behind the frame's commands: the logger menu's load and convert commands, recent, dropped
// and command-line setups, and the project tree's setup commands of a log.
#include "ulvo_string.h"

void registerSetupEditorHooks();

// Two paths name one file: by the files' identity when both exist, else by their normalised
// absolute forms.
bool pathsNameOneFile(const ulvo::String& a, const ulvo::String& b);
