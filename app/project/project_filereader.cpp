#include "project_filereader.h"

#include "ulvo_archivexml.h"
#include "ulvo_base64.h"
#include "ulvo_exception.h"
#include "ulvo_gui_wx_bitmapserialize.h"
#include "ulvo_messagedelegate.h"

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <string>

namespace
{

wxImage readThumbnail(ulvo::Archive& archive, std::size_t maximumText, ThumbnailCheck acceptable)
{
    std::string text;
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (!archive.enterChild(L"thumbnail"))
            return wxImage();
        archive.childText(L"data", text);
    }
    if (text.empty() || text.size() > maximumText)
        return wxImage();
    std::vector<std::uint8_t> bytes;
    if (!ulvo::decodeBase64Bytes(text, bytes) || !acceptable(bytes))
        return wxImage();
    return ulvo::pngImageFromBytes(bytes);
}

wxImage readCurrentTabThumbnail(ulvo::Archive& archive, std::size_t maximumText, ThumbnailCheck acceptable)
{
    ulvo::Archive::LeaveChildGuard leaveLayout(archive);
    if (!archive.enterChild(L"layout"))
        return wxImage();
    ulvo::Archive::LeaveChildGuard leaveTabs(archive);
    if (!archive.enterChild(L"tabs"))
        return wxImage();
    ulvo::Archive::ChildIterator tab(archive, L"tab");
    while (tab.next())
        if (archive.hasNamedValue(L"current_tab"))
            return readThumbnail(archive, maximumText, acceptable);
    return wxImage();
}

} // namespace

void readProjectNotesAndThumbnail(const ulvo::String& path, std::size_t maximumThumbnailText,
                                  ThumbnailCheck acceptable, ulvo::String& notes, wxImage& thumbnail)
{
    try
    {
        ulvo::ArchiveXml archive(path, 1);
        ulvo::Archive::LeaveChildGuard leaveProject(archive);
        if (!archive.enterChild(L"project"))
            return;
        {
            ulvo::Archive::LeaveChildGuard leaveData(archive);
            if (archive.enterChild(L"data"))
                archive.childText(L"notes", notes);
        }
        thumbnail = readCurrentTabThumbnail(archive, maximumThumbnailText, acceptable);
    }
    catch (const ulvo::Exception&)
    {
        // What was read so far is shown.
    }
}

ProjectFileReaderThread::ProjectFileReaderThread(const std::vector<ulvo::String>& paths,
                                                 const ulvo::String& name)
    : m_paths(paths), m_name(name)
{
    finished.connect(this, [this] { onFinished(); });
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
    {
        m_topWindow = top;
        top->Bind(wxEVT_CLOSE_WINDOW, &ProjectFileReaderThread::onTopWindowClose, this);
    }
}

ProjectFileReaderThread::~ProjectFileReaderThread()
{
    // The top window outlives the thread; a later close must not reach freed memory.
    if (wxWindow* top = m_topWindow.get())
        top->Unbind(wxEVT_CLOSE_WINDOW, &ProjectFileReaderThread::onTopWindowClose, this);
    stop();
}

void ProjectFileReaderThread::run()
{
    setName(m_name);
    for (const ulvo::String& path : m_paths)
    {
        if (!isRunning())
            break;
        readAndPost(path);
    }
    const ulvo::SignalProxy<> done(finished);
    ulvo::detail::postDelegate(new ulvo::MessageDelegate0([done] { done(); }));
}

void ProjectFileReaderThread::onTopWindowClose(wxCloseEvent& event)
{
    event.Skip();
    finished();
}

void ProjectFileReaderThread::onFinished()
{
    wxBusyCursor busy;
    requestStop();
    joinAndRelease();
    delete this;
}
