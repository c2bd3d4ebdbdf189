#pragma once
// The hand-over from the program's browse dialogs to the desktop's file dialog: the user picks
// there, and the browser is pointed at the file so that the browse dialog answers it.
#include "ulvo_string.h"

class FileBrowserPanel;

namespace ulvo::gui::wx
{
class Dialog;
}

// Runs the desktop's dialog over `owner` from the browser's folder with `filter`, then ends
// `owner` with its answer: OK after the browser was pointed at the chosen file, else Cancel,
// also when an exception passes.
void runDesktopFileDialog(ulvo::gui::wx::Dialog& owner, FileBrowserPanel& browser, const ulvo::String& filter,
                          bool saveMode);
