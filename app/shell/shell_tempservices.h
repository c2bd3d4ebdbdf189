#pragma once
// The program's temporary folder as the rest of the program asks for it: the base folder comes
// from the user settings' "tmp_dir", read through its thread-safe copy.
#include "ulvo_string.h"

class wxWindow;

namespace ryn
{

// The button ids of the problem dialog.
inline constexpr int kTempSelectFolder = 5100;
inline constexpr int kTempUseSystemFolder = 5108;
inline constexpr int kTempContinue = 5117;

// Empty when there is none. Any thread.
ulvo::String programTempFolder();
// Every problem found; empty when the folder is fine.
ulvo::String checkTempFolder();
// Checks until the folder is fine, the user gives up, or the parent is gone.
void checkTempFolderInteractive(wxWindow* parent);
void deleteTempFiles();
// Throws ulvo::Exception "Failed to generate temporary file name" without a folder. Any thread.
ulvo::String makeTempFileName(const ulvo::String& prefix);
// Gives the storage library the folder for its own temporary files.
void setGlobalTempDir();
// Lets the preferences run the interactive check after "tmp_dir" changed.
void installTempFolderCheck();

} // namespace ryn
