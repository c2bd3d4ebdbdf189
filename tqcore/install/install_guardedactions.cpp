/*
 * Runs user actions so that whatever they throw ends in a message box. The two concrete actions
 * pass a lambda to reportFailures(), and their result is true on failure, not on success.
 * showMessageWithButtons() serves an exception already at hand, where the user picks a button.
 */
#include "install_guardedactions.h"

#include "ulvo_fs_file.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvocom_ecuinstall.h"
#include "ulvocom_ecuinstallhandler.h"

#include <wx/defs.h>

namespace tqcore
{

namespace gw = ulvo::gui::wx;

bool reportFailures(wxWindow* parent, const std::function<void()>& action)
{
    // Filled in the handlers and shown after them, so the handlers have been left by the time the
    // box opens.
    ulvo::String text;
    try
    {
        action();
        return false;
    }
    catch (const ulvo::Exception& failure)
    {
        text = failure.message();
    }
    catch (const std::exception& failure)
    {
        text = ulvo::fromUtf8(failure.what());
    }
    catch (...)
    {
        text = L"Unspecified Exception";
    }
    gw::msgbox::AppErrorBox(text, parent);
    return true;
}

bool checkDefinitionLoads(wxWindow* parent, DefinitionLoadCheck& request)
{
    return reportFailures(parent,
                          [&request]
                          {
                              ulvocom::EcuIdentity identity;
                              identity.setUtf8("Path", ulvo::toUtf8(request.path));
                              // Not assigned when loading throws, so the caller's earlier
                              // definition stays.
                              request.definition = ulvocom::loadOrt(identity);
                          });
}

bool deleteAndUninstall(wxWindow* panel, const UninstallRequest& request)
{
    return reportFailures(panel,
                          [&request]
                          {
                              ulvo::fs::deleteFile(request.installedPath);
                              ulvocom::EcuInstall::handler().uninstall(request.entry);
                          });
}

int showMessageWithButtons(const ulvo::Exception& failure, const gw::TaskDialogButtons& buttons)
{
    // With boxes suppressed nobody can pick a button, so the caller gets the cancel answer.
    if (gw::msgbox::MessageBoxesSuppressed() != 0)
    {
        gw::msgbox::AppWarningBox(failure.message());
        return wxID_CANCEL;
    }
    return gw::msgbox::AppDetailedMessageBox(failure.message(), failure.detail(), wxICON_WARNING, buttons,
                                             false);
}

} // namespace tqcore
