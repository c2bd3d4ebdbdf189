#pragma once
// What the browse dialogs offer the areas below them, installed by the program at start-up.

// The project tree's replace-log prompt asks through the browse log file dialog.
void registerBrowseDialogs();
