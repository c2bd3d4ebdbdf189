#pragma once
// User actions of the installation windows whose failures end in a message box instead of
// escaping into the event loop, and exceptions shown with a chosen set of buttons.
#include "ulvo_exception.h"
#include "ulvo_gui_wx_taskdialogbutton.h"
#include "ulvocom_installedecu.h"
#include "ulvocom_ort.h"

#include <functional>

class wxWindow;

namespace tqcore
{

// Runs the action; a failure is shown over `parent` (or kept as the pending message while boxes
// are suppressed). True when one was reported.
bool reportFailures(wxWindow* parent, const std::function<void()>& action);

struct DefinitionLoadCheck
{
    ulvo::String path;
    // Set when the file loads as a definition.
    ulvocom::OrtPtr definition;
};
bool checkDefinitionLoads(wxWindow* parent, DefinitionLoadCheck& request);

struct UninstallRequest
{
    ulvo::String installedPath;
    ulvocom::InstalledEcu entry;
};
// A file that cannot be deleted still leaves the list.
bool deleteAndUninstall(wxWindow* panel, const UninstallRequest& request);

// The chosen button's id; 5101 without showing anything while boxes are suppressed.
int showMessageWithButtons(const ulvo::Exception& failure, const ulvo::gui::wx::TaskDialogButtons& buttons);

} // namespace tqcore
