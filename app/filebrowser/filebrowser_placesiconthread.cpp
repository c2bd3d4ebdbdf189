#include "filebrowser_placesiconthread.h"

#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_shellmenu.h"
#include "ulvo_messagedelegate.h"

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <sys/stat.h>

FilePlacesIconThread::FilePlacesIconThread()
{
    requestFinished.connect(this,
                            [this](const FilePlacesIconRequestPtr& request) { onRequestFinished(request); });
    shutdown.connect(this, [this] { onShutdown(); });
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
    {
        m_topWindow = top;
        top->Bind(wxEVT_CLOSE_WINDOW, &FilePlacesIconThread::onTopWindowClose, this);
    }
}

FilePlacesIconThread::~FilePlacesIconThread()
{
    // The top window may outlive the thread.
    if (wxWindow* top = m_topWindow.get())
        top->Unbind(wxEVT_CLOSE_WINDOW, &FilePlacesIconThread::onTopWindowClose, this);
    stop();
}

void FilePlacesIconThread::request(const FilePlaceItemPtr& item)
{
    if (!item)
        return;
    FilePlacesIconRequestPtr request(new FilePlacesIconThreadRequest(item, item->path));
    std::lock_guard lock(m_lock);
    m_queue.push_back(std::move(request));
    m_wake.notify_all();
}

void FilePlacesIconThread::run()
{
    setName(L"PlacesIconThread");
    while (isRunning())
    {
        FilePlacesIconRequestPtr request;
        {
            std::unique_lock lock(m_lock);
            // Running is cleared before the stop hook takes the lock, so no wake-up is missed.
            if (m_queue.empty() && isRunning())
                m_wake.wait(lock);
            if (!isRunning())
                break;
            if (!m_queue.empty())
            {
                request = m_queue.front();
                m_queue.pop_front();
            }
        }
        if (!request)
            continue;
        struct stat st;
        const std::string folder = ulvo::fs::native(request->path.displayPath());
        request->found = request->path.isDesktop() ||
                         (!folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
        ulvo::emitLater(requestFinished, request);
    }
    const ulvo::SignalProxy<> proxy(shutdown);
    ulvo::detail::postDelegate(new ulvo::MessageDelegate0([proxy] { proxy(); }));
}

void FilePlacesIconThread::onStopRequest()
{
    std::lock_guard lock(m_lock);
    m_wake.notify_all();
}

void FilePlacesIconThread::onTopWindowClose(wxCloseEvent& event)
{
    event.Skip();
    shutdown();
}

void FilePlacesIconThread::onRequestFinished(const FilePlacesIconRequestPtr& request)
{
    if (request->found)
        request->bitmap = ulvo::gui::wx::shellIcon(request->path, false).getBitmap(nullptr);
    const ulvo::gui::wx::Icon icon =
        request->bitmap.IsOk() ? ulvo::gui::wx::Icon(request->bitmap) : ulvo::gui::wx::Icon();
    if (request->item)
        request->item->icon = icon;
    itemChanged(request->item);
}

void FilePlacesIconThread::onShutdown()
{
    wxBusyCursor busy;
    requestStop();
    joinAndRelease();
    delete this;
}
