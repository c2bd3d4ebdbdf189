#include "project_templatereader.h"

#include "ulvo_archivexml.h"
#include "ulvo_exception.h"
#include "ulvo_gui_wx_bitmapserialize.h"
#include "ulvo_messagedelegate.h"

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <string>

namespace
{

std::uint32_t bigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
           (std::uint32_t(bytes[at + 2]) << 8) | std::uint32_t(bytes[at + 3]);
}

// Base64 takes four characters for three bytes.
constexpr std::size_t kMaximumThumbnailText = (kMaximumThumbnailBytes + 2) / 3 * 4 + 1024;

wxImage readThumbnail(ulvo::Archive& archive)
{
    std::string text;
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (!archive.enterChild(L"thumbnail"))
            return wxImage();
        archive.childText(L"data", text);
    }
    if (text.empty() || text.size() > kMaximumThumbnailText)
        return wxImage();
    std::vector<std::uint8_t> bytes;
    if (!ulvo::decodeBase64Bytes(text, bytes) || !isAcceptableThumbnailPng(bytes))
        return wxImage();
    return ulvo::pngImageFromBytes(bytes);
}

void readCurrentTabThumbnail(ulvo::Archive& archive, TabFileInfo& info)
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

bool isAcceptableThumbnailPng(const std::vector<std::uint8_t>& bytes)
{
    static const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then the header chunk: length, "IHDR", width, height.
    if (bytes.size() < 24 || bytes.size() > kMaximumThumbnailBytes)
        return false;
    if (!std::equal(std::begin(signature), std::end(signature), bytes.begin()))
        return false;
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
        return false;
    const std::uint32_t width = bigEndian32(bytes, 16);
    const std::uint32_t height = bigEndian32(bytes, 20);
    return width > 0 && height > 0 && width <= kMaximumThumbnailSide && height <= kMaximumThumbnailSide;
}

void readTemplate(TabFileInfo& info)
{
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
        // The template keeps the generic picture and what was read so far.
    }
}

DefaultTabsReaderThread::DefaultTabsReaderThread(const std::vector<ulvo::String>& paths) : m_paths(paths)
{
    finished.connect(this, [this] { onFinished(); });
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
    {
        m_topWindow = top;
        top->Bind(wxEVT_CLOSE_WINDOW, &DefaultTabsReaderThread::onTopWindowClose, this);
    }
}

DefaultTabsReaderThread::~DefaultTabsReaderThread()
{
    // The top window may outlive the thread.
    if (wxWindow* top = m_topWindow.get())
        top->Unbind(wxEVT_CLOSE_WINDOW, &DefaultTabsReaderThread::onTopWindowClose, this);
    stop();
}

void DefaultTabsReaderThread::run()
{
    setName(L"TemplatesReader");
    const ulvo::SignalProxy<TabFileInfo> proxy(tabRead);
    for (const ulvo::String& path : m_paths)
    {
        if (!isRunning())
            break;
        TabFileInfo info;
        info.path = path;
        readTemplate(info);
        auto* delegate = new ulvo::MessageDelegate1<ulvo::SignalProxy<TabFileInfo>, TabFileInfo>(proxy, info);
        // The picture's share count is not atomic: the worker lets go of it before the GUI
        // thread can see the copy.
        info = TabFileInfo();
        ulvo::detail::postDelegate(delegate);
    }
    const ulvo::SignalProxy<> done(finished);
    ulvo::detail::postDelegate(new ulvo::MessageDelegate0([done] { done(); }));
}

void DefaultTabsReaderThread::onTopWindowClose(wxCloseEvent& event)
{
    event.Skip();
    finished();
}

void DefaultTabsReaderThread::onFinished()
{
    wxBusyCursor busy;
    requestStop();
    joinAndRelease();
    delete this;
}
