#include "project_droptarget.h"

#include "project_mainframeservices.h"

#include "log_filetypes.h"
#include "log_logfilekind.h"
#include "log_sourcefactory.h"

#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_shelllink.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/window.h>

#include <memory>

namespace
{

bool isLinkFile(const ulvo::String& extension)
{
    // Windows shortcuts and the desktop's link files.
    return extension.IsSameAs(L".lnk", false) || extension.IsSameAs(L".desktop", false);
}

// The type by content; a file too short to tell or unreadable is of no known type.
std::int32_t sniffedType(const ulvo::String& path)
{
    try
    {
        return ryn::sniffLogFileType(path);
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

} // namespace

DroppedFileKind classifyDroppedFile(const ulvo::String& path)
{
    std::int32_t type = ryn::getLogFileType(path);
    // Reading a pipe or a device for its content would block.
    if (type == 0 && ulvo::fs::isRegularFile(path))
        type = sniffedType(path);
    if (ryn::isLogFileType(type) || ryn::opensLogFileType(type))
        return DroppedFileKind::Log;
    if (ryn::isSetupFileType(type))
        return DroppedFileKind::LoggerSetup;
    if (ryn::isDescriptorFileType(type))
        return DroppedFileKind::LoggerDescriptor;
    if (ulvo::fs::extension(path).IsSameAs(L".rynp", false))
        return DroppedFileKind::Project;
    return DroppedFileKind::Other;
}

AppDropTarget::AppDropTarget()
{
    m_filesDropped.connect(
        [](int x, int y, const wxArrayString& files)
        {
            if (AppMainFrameServices* frame = AppMainFrameServices::instance())
                handleFiles(*frame, x, y, files);
        });
}

wxDragResult AppDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult suggested)
{
    AppMainFrameServices* frame = AppMainFrameServices::instance();
    if (!frame)
        return suggested;
    return frame->windowProcDepth() < 2 ? wxDragLink : wxDragNone;
}

bool AppDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files)
{
    std::weak_ptr<ulvo::Signal<int, int, wxArrayString>::Impl> signal = m_filesDropped.impl();
    ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
        [signal, x, y, files]
        {
            if (const auto alive = signal.lock())
                alive->emit(x, y, files);
        }));
    return true;
}

void AppDropTarget::handleFiles(AppMainFrameServices& frame, int, int, const wxArrayString& files)
{
    if (frame.windowProcDepth() > 1 || files.empty())
        return;
    if (wxWindow* window = frame.frameWindow())
    {
        window->Raise();
        window->SetFocus();
    }
    ulvo::String path = files[0];
    ulvo::String extension = ulvo::fs::extension(path);
    if (isLinkFile(extension))
    {
        const ulvo::String target = ulvo::resolveShellLink(path);
        if (target != path)
        {
            path = target;
            extension = ulvo::fs::extension(path);
        }
    }
    switch (classifyDroppedFile(path))
    {
    case DroppedFileKind::Log:
        frame.loadDroppedLogFile(path);
        return;
    case DroppedFileKind::LoggerSetup:
        frame.loadLoggerSetupF(path);
        return;
    case DroppedFileKind::LoggerDescriptor:
        frame.openSetupDescriptor(path);
        return;
    case DroppedFileKind::Project:
        frame.loadProjectFile(path, true, false);
        return;
    case DroppedFileKind::Other:
        break;
    }
    if (frame.openZorAzainitionFile(path) || extension.empty())
        return;
    ulvo::gui::wx::msgbox::AppWarningBox(ulvo::translate(L"You cannot drop files of type '%1' onto %2")
                                             .arg(extension)
                                             .arg(wxTheApp ? wxTheApp->GetAppDisplayName() : wxString()));
}
