#pragma once
// Asking the user for a right on a protected file. The password prompt is a dialog, so the window
// code installs it here; headless code (the log file's loader, through the GUI thread) asks
// requestFileAccess and gets "no" while no prompt is installed.
#include "log_setupaclinterface.h"

#include "ulvo_string.h"

#include <functional>
#include <string>

namespace ryn
{

// Shows the prompt for the right on the file and answers whether it ended with the right granted
// (after acceptAccessPassword said yes). Runs on the GUI thread.
using AccessPrompt =
    std::function<bool(SetupAclInterface& acl, const std::string& right, const ulvo::String& fileName)>;

// Replaces the prompt; an empty one removes it.
void setAccessPrompt(AccessPrompt prompt);

// True without an interface or when the right is already held; otherwise the prompt decides.
bool requestFileAccess(SetupAclInterface* acl, const std::string& right, const ulvo::String& fileName);

// The prompt's accept step: the password's token must grant the right, and only then is it kept
// for the rest of the program run.
bool acceptAccessPassword(SetupAclInterface& acl, const std::string& right, const std::string& password);

} // namespace ryn
