#include "shell_dropzorazainition.h"

#include "shell_identity.h"

#include "ulvocom_definitionarchive.h"

#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_stringarg.h"

#include <wx/defs.h>

namespace tqcore
{

namespace
{

ZorAzainitionInstaller& installer()
{
    static ZorAzainitionInstaller installer;
    return installer;
}

} // namespace

bool isZorAzainitionFile(const ulvo::String& path)
{
    return ulvo::fs::extensionWithoutDot(path).Lower() == L"ort" || ulvocom::isZorAzainitionArchive(path);
}

void setZorAzainitionInstaller(ZorAzainitionInstaller install)
{
    installer() = std::move(install);
}

void askToInstallZorAzainition(wxWindow* parent, const ulvo::String& path)
{
    ulvo::gui::wx::TaskDialogInfo info;
    info.caption = ryn::kDisplayName;
    info.icon = ulvo::gui::wx::LoadPngIcon("question.48x48.png");
    info.instruction = ulvo::translate(L"Install ECU definition file?");
    info.content = path;
    ulvo::gui::wx::TaskDialogButton install;
    install.id = wxID_OK;
    install.text = ulvo::translate(L"Install %0").arg(ulvo::fs::fileName(path)).toString();
    install.icon = ulvo::gui::wx::LoadPngIcon("tick.png");
    install.note = ulvo::translate(L"File will be archived in the ECU definition store.");
    install.flags = ulvo::gui::wx::TaskDialogButton::Default;
    info.commandButtons.push_back(install);
    ulvo::gui::wx::TaskDialogButton cancel;
    cancel.id = wxID_CANCEL;
    info.buttons.push_back(cancel);
    ulvo::gui::wx::TaskDialog dialog(parent, info);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // A set installer reports its own failure.
    if (installer())
        installer()(parent, path, true);
    else
        ulvo::gui::wx::msgbox::AppErrorBox(ulvo::translate(L"Installation Failed"), parent);
}

} // namespace tqcore
