#include "browse_projectinforeader.h"

#include "browse_previewfile.h"

#include "ulvo_archivexml.h"
#include "ulvo_base64.h"
#include "ulvo_exception.h"
#include "ulvo_gui_imageheader.h"
#include "ulvo_gui_wx_bitmapserialize.h"
#include "ulvo_messagedelegate.h"

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <string>

namespace
{

wxImage readThumbnail(ulvo::Archive& archive)
{
    std::string text;
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (!archive.enterChild(L"thumbnail"))
            return wxImage();
        archive.childText(L"data", text);
    }
    std::vector<std::uint8_t> bytes;
    if (text.empty() || !ulvo::decodeBase64Bytes(text, bytes) || !ulvo::imageHeaderAcceptable(bytes))
        return wxImage();
    return ulvo::pngImageFromBytes(bytes);
}

void readCurrentTabThumbnail(ulvo::Archive& archive, ProjectFileInfo& info)
{
    ulvo::Archive::LeaveChildGuard leaveLayout(archive);
    if (!archive.enterChild(L"layout"))
        return;
    ulvo::Archive::LeaveChildGuard leaveTabs(archive);
    if (!archive.enterChild(L"tabs"))
        return;
    ulvo::Archive::ChildIterator tab(archive, L"tab");
    while (tab.next())
    {
        if (!archive.hasNamedValue(L"current_tab"))
            continue;
        info.thumbnail = readThumbnail(archive);
        return;
    }
}

} // namespace

void readProjectFileInfo(ProjectFileInfo& info)
{
    if (!isPreviewableFile(info.path, kLargestPreviewedProject))
        return;
    try
    {
        ulvo::ArchiveXml archive(info.path, 1);
        ulvo::Archive::LeaveChildGuard leaveProject(archive);
        if (!archive.enterChild(L"project"))
            return;
        {
            ulvo::Archive::LeaveChildGuard leaveData(archive);
            if (archive.enterChild(L"data"))
                archive.childText(L"notes", info.notes);
        }
        readCurrentTabThumbnail(archive, info);
    }
    catch (const ulvo::Exception&)
    {
        // What was read so far is shown.
    }
}

ProjectInfoReaderThread::ProjectInfoReaderThread(const std::vector<ulvo::String>& paths) : m_paths(paths)
{
    finished.connect(this, [this] { onFinished(); });
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
    {
        m_topWindow = top;
        top->Bind(wxEVT_CLOSE_WINDOW, &ProjectInfoReaderThread::onTopWindowClose, this);
    }
}

ProjectInfoReaderThread::~ProjectInfoReaderThread()
{
    // The top window outlives the thread; a later close must not reach freed memory.
    if (wxWindow* top = m_topWindow.get())
        top->Unbind(wxEVT_CLOSE_WINDOW, &ProjectInfoReaderThread::onTopWindowClose, this);
    stop();
}

void ProjectInfoReaderThread::run()
{
    setName(L"ProjectInfoReader");
    const ulvo::SignalProxy<ProjectFileInfo> proxy(info);
    for (const ulvo::String& path : m_paths)
    {
        if (!isRunning())
            break;
        ProjectFileInfo read;
        read.path = path;
        readProjectFileInfo(read);
        auto* delegate =
            new ulvo::MessageDelegate1<ulvo::SignalProxy<ProjectFileInfo>, ProjectFileInfo>(proxy, read);
        // The picture's share count is not atomic: the worker lets go of it before the GUI
        // thread can see the copy.
        read = ProjectFileInfo();
        ulvo::detail::postDelegate(delegate);
    }
    const ulvo::SignalProxy<> done(finished);
    ulvo::detail::postDelegate(new ulvo::MessageDelegate0([done] { done(); }));
}

void ProjectInfoReaderThread::onTopWindowClose(wxCloseEvent& event)
{
    event.Skip();
    finished();
}

void ProjectInfoReaderThread::onFinished()
{
    wxBusyCursor busy;
    requestStop();
    joinAndRelease();
    delete this;
}
