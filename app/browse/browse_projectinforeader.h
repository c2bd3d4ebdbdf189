#pragma once
// The worker behind the browse project dialog's preview: it reads the notes and the current work
// page's thumbnail of the project files it is given, one after the other, and posts each result
// to the GUI thread. It touches no window, and decodes the thumbnail to an image only; the GUI
// thread makes the bitmap, as the toolkit's bitmaps are not safe on other threads.
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_thread.h"

#include <wx/image.h>
#include <wx/weakref.h>

#include <vector>

class wxCloseEvent;
class wxWindow;

struct ProjectFileInfo
{
    ulvo::String path;
    ulvo::String notes;
    // Invalid when the project has none, or one whose header is out of bounds.
    wxImage thumbnail;
};

// Reads `info.path` into `info`; anything that is not a regular project document within the
// preview's size, or cannot be parsed, leaves what was read so far.
void readProjectFileInfo(ProjectFileInfo& info);

class ProjectInfoReaderThread : public ulvo::Thread
{
public:
    // Owns itself from `start` on: it deletes itself on the GUI thread once its work has ended,
    // or when the application's top window closes.
    explicit ProjectInfoReaderThread(const std::vector<ulvo::String>& paths);
    ~ProjectInfoReaderThread() override;

    // One record per file read, emitted on the GUI thread.
    ulvo::Signal<ProjectFileInfo> info;
    // Stops, joins and deletes the thread.
    ulvo::Signal0 finished;

protected:
    void run() override;

private:
    void onTopWindowClose(wxCloseEvent& event);
    void onFinished();

    std::vector<ulvo::String> m_paths;
    wxWeakRef<wxWindow> m_topWindow;
};
