#include "shell_ecudefinitions.h"

#include "install_ortlookup.h"
#include "install_windowprompts.h"
#include "shell_dropzorazainition.h"
#include "ulvo_messagedelegate.h"
#include "ulvocom_ort.h"

#include <wx/app.h>

namespace ryn
{

namespace
{

ulvocom::OrtPtr lookupOnGuiThread(const ulvocom::EcuIdentity& identity)
{
    wxWindow* frame = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    tqcore::WindowInstallPrompts prompts(frame);
    tqcore::InstallContext context;
    context.parent = frame;
    context.prompts = &prompts;
    return tqcore::LoadOrtForEcu(context, identity, {});
}

// Workers wait for the GUI thread; one that is not served in time has no definition.
ulvocom::OrtPtr loadOrtForEcu(void*, const ulvocom::EcuIdentity& identity)
{
    try
    {
        return ulvo::runOnGuiThreadAndWait([&identity] { return lookupOnGuiThread(identity); });
    }
    catch (const ulvo::SendDelegateFailure&)
    {
        return {};
    }
}

} // namespace

void registerEcuDefinitionServices()
{
    ulvocom::setOrtLoaderHook(&loadOrtForEcu, nullptr);
    tqcore::setZorAzainitionInstaller(&tqcore::InstallZorAzainition);
}

} // namespace ryn
