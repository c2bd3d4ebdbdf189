#pragma once
// The places of the file browser's side list and the worker that gives them their pictures one at
// a time, in the order asked. The worker only looks at the folder; pictures are made on the GUI
// thread when its answer comes back, as the toolkit's pictures are not safe on other threads.
#include "ulvo_guarded.h"
#include "ulvo_icon.h"
#include "ulvo_refcount.h"
#include "ulvo_shellpath.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_thread.h"

#include <wx/bitmap.h>
#include <wx/weakref.h>

#include <condition_variable>
#include <deque>
#include <mutex>

class wxCloseEvent;
class wxWindow;

class FilePlaceItem : public ulvo::RefCountedGuardedObject
{
public:
    FilePlaceItem(const ulvo::String& name, const ulvo::ShellPath& path,
                  const ulvo::gui::wx::Icon& icon = ulvo::gui::wx::Icon())
        : name(name), path(path), icon(icon)
    {
    }
    ~FilePlaceItem() override = default;

    // May be empty; the list then shows the folder's own name.
    ulvo::String name;
    ulvo::ShellPath path;
    ulvo::gui::wx::Icon icon;
};

using FilePlaceItemPtr = ulvo::RefCountedGuardedPtr<FilePlaceItem>;

class FilePlacesIconThreadRequest : public ulvo::RCObject
{
public:
    FilePlacesIconThreadRequest(const FilePlaceItemPtr& item, const ulvo::ShellPath& path)
        : item(item), path(path)
    {
    }

    // May die while the request waits.
    FilePlaceItemPtr item;
    // The item's folder when asked; the worker reads only this.
    ulvo::ShellPath path;
    // Whether the worker found a folder there.
    bool found = false;
    // Made on the GUI thread; empty when there is no folder.
    wxBitmap bitmap;
};

using FilePlacesIconRequestPtr = ulvo::RCPtr<FilePlacesIconThreadRequest>;

class FilePlacesIconThread : public ulvo::Thread
{
public:
    // Closing the application's top window shuts the thread down.
    FilePlacesIconThread();
    ~FilePlacesIconThread() override;

    void request(const FilePlaceItemPtr& item);

    // After an item's icon was replaced; empty when the item has died.
    ulvo::Signal<FilePlaceItemPtr> itemChanged;
    ulvo::Signal<FilePlacesIconRequestPtr> requestFinished;
    // Stops, joins and deletes the thread.
    ulvo::Signal0 shutdown;

protected:
    void run() override;
    void onStopRequest() override;

private:
    void onTopWindowClose(wxCloseEvent& event);
    void onRequestFinished(const FilePlacesIconRequestPtr& request);
    void onShutdown();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<FilePlacesIconRequestPtr> m_queue;
    wxWeakRef<wxWindow> m_topWindow;
};
