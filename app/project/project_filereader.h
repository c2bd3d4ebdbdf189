#pragma once
// What the template picker and the browse project dialog show of a project file before it is
// opened: its notes and the current work page's thumbnail, read on a worker that deletes itself
// on the GUI thread. It only decodes pictures to images; the GUI thread makes bitmaps of them,
// as the toolkit's bitmaps are not safe on other threads.
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_thread.h"

#include <wx/image.h>
#include <wx/weakref.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class wxCloseEvent;
class wxWindow;

namespace ulvo
{
class Archive;
}

// Whether decoded thumbnail bytes are a picture the reader may decode.
using ThumbnailCheck = bool (*)(const std::vector<std::uint8_t>& bytes);

// Reads the notes and the current tab's thumbnail of the project document at `path`. Base64 text
// longer than `maximumThumbnailText` is not decoded. A file that cannot be parsed leaves what was
// read so far.
void readProjectNotesAndThumbnail(const ulvo::String& path, std::size_t maximumThumbnailText,
                                  ThumbnailCheck acceptable, ulvo::String& notes, wxImage& thumbnail);

class ProjectFileReaderThread : public ulvo::Thread
{
public:
    // Owns itself from `start` on: it deletes itself on the GUI thread once its work has ended,
    // or when the application's top window closes.
    ProjectFileReaderThread(const std::vector<ulvo::String>& paths, const ulvo::String& name);
    ~ProjectFileReaderThread() override;

    // Stops, joins and deletes the thread.
    ulvo::Signal0 finished;

protected:
    void run() override;
    // Reads one file on the worker and posts its record to the GUI thread.
    virtual void readAndPost(const ulvo::String& path) = 0;

private:
    void onTopWindowClose(wxCloseEvent& event);
    void onFinished();

    std::vector<ulvo::String> m_paths;
    ulvo::String m_name;
    wxWeakRef<wxWindow> m_topWindow;
};
