#include "project_droptarget.h"

#include "project_mainframeservices.h"

#include "log_filetypes.h"
#include "log_logfilekind.h"
#include "log_sourcefactory.h"

#include "ulvo_filestream.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_shelllink.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/window.h>

#include <memory>
#include <vector>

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

namespace
{

ulvo::String textNamingFile(const ulvo::String& text, const ulvo::String& path)
{
    return text.Contains(path) ? text : text + L"\n\n" + path;
}

// A missing or unreadable file would otherwise be refused as a file of the wrong type.
bool reportUnreadableFile(const ulvo::String& path)
{
    if (!ulvo::fs::exists(path))
    {
        ulvo::gui::wx::msgbox::AppWarningBox(ulvo::translate(L"File not found: %0").arg(path));
        return true;
    }
    // Folders and devices are for the commands to judge; reading them could block.
    if (!ulvo::fs::isRegularFile(path))
        return false;
    try
    {
        ulvo::TFileStream stream(path, ulvo::Win32File::kRead | ulvo::Win32File::kShared);
        char first = 0;
        stream.read(&first, 1);
    }
    catch (const std::exception& error)
    {
        ulvo::gui::wx::msgbox::AppWarningBox(textNamingFile(ulvo::fromUtf8(error.what()), path));
        return true;
    }
    return false;
}

ulvo::String linkTarget(const ulvo::String& path)
{
    return isLinkFile(ulvo::fs::extension(path)) ? ulvo::resolveShellLink(path) : path;
}

// Everything but logs, which the caller collects for one question.
void openNonLogFile(AppMainFrameServices& frame, const ulvo::String& path, DroppedFileKind kind)
{
    switch (kind)
    {
    case DroppedFileKind::LoggerSetup:
        frame.loadLoggerSetupF(path);
        return;
    case DroppedFileKind::LoggerDescriptor:
        frame.openSetupDescriptor(path);
        return;
    case DroppedFileKind::Project:
        frame.loadProjectFile(path, true, false);
        return;
    case DroppedFileKind::Log:
    case DroppedFileKind::Other:
        break;
    }
    const ulvo::String extension = ulvo::fs::extension(path);
    if (frame.openZorAzainitionFile(path) || extension.empty())
        return;
    ulvo::gui::wx::msgbox::AppWarningBox(ulvo::translate(L"You cannot drop files of type '%1' onto %2")
                                             .arg(extension)
                                             .arg(wxTheApp ? wxTheApp->GetAppDisplayName() : wxString()));
}

// Opens the files that are no logs as their kinds ask and answers the logs, in the given order.
std::vector<ulvo::String> openAllButLogs(AppMainFrameServices& frame, const wxArrayString& files,
                                         std::size_t count)
{
    std::vector<ulvo::String> logs;
    for (std::size_t i = 0; i < count && i < files.size(); ++i)
    {
        const ulvo::String path = linkTarget(files[i]);
        if (reportUnreadableFile(path))
            continue;
        const DroppedFileKind kind = classifyDroppedFile(path);
        if (kind == DroppedFileKind::Log)
            logs.push_back(path);
        else
            openNonLogFile(frame, path, kind);
    }
    return logs;
}

void openDroppedFiles(AppMainFrameServices& frame, const wxArrayString& files, std::size_t count)
{
    if (frame.windowProcDepth() > 1 || files.empty())
        return;
    if (wxWindow* window = frame.frameWindow())
    {
        window->Raise();
        window->SetFocus();
    }
    const std::vector<ulvo::String> logs = openAllButLogs(frame, files, count);
    if (logs.size() == 1)
        frame.loadDroppedLogFile(logs.front());
    else if (!logs.empty())
        frame.loadDroppedLogFiles(logs);
}

} // namespace

void AppDropTarget::handleFiles(AppMainFrameServices& frame, int, int, const wxArrayString& files)
{
    openDroppedFiles(frame, files, 1);
}

void AppDropTarget::handleCommandLineFiles(AppMainFrameServices& frame, const wxArrayString& files)
{
    openDroppedFiles(frame, files, files.size());
}

void AppDropTarget::handleHandedOverFile(AppMainFrameServices& frame, const ulvo::String& path)
{
    for (const ulvo::String& log : openAllButLogs(frame, wxArrayString(1, &path), 1))
        frame.openLogFile(log);
}
