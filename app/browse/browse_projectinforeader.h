#pragma once
// The worker behind the browse project dialog's preview: it reads the notes and the current work
// page's thumbnail of the project files it is given, one after the other, and posts each result
// to the GUI thread. It touches no window.
#include "project_filereader.h"

#include <vector>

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

class ProjectInfoReaderThread : public ProjectFileReaderThread
{
public:
    explicit ProjectInfoReaderThread(const std::vector<ulvo::String>& paths);
    ~ProjectInfoReaderThread() override;

    // One record per file read, emitted on the GUI thread.
    ulvo::Signal<ProjectFileInfo> info;

protected:
    void readAndPost(const ulvo::String& path) override;
};
