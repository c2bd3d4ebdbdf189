#pragma once
// What the browse dialogs offer the areas below them, installed by the program at start-up.

// The project tree's replace-log prompt and the log trim dialog ask through the browse log file
// dialog.
void registerBrowseDialogs();
