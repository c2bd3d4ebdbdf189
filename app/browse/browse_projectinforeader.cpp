#include "browse_projectinforeader.h"

#include "browse_previewfile.h"

#include "ulvo_gui_imageheader.h"
#include "ulvo_messagedelegate.h"

#include <limits>

void readProjectFileInfo(ProjectFileInfo& info)
{
    if (!isPreviewableFile(info.path, kLargestPreviewedProject))
        return;
    // The file's size limit bounds the thumbnail text.
    readProjectNotesAndThumbnail(info.path, std::numeric_limits<std::size_t>::max(),
                                 ulvo::imageHeaderAcceptable, info.notes, info.thumbnail);
}

ProjectInfoReaderThread::ProjectInfoReaderThread(const std::vector<ulvo::String>& paths)
    : ProjectFileReaderThread(paths, L"ProjectInfoReader")
{
}

ProjectInfoReaderThread::~ProjectInfoReaderThread()
{
    // The worker calls readAndPost until it has stopped.
    stop();
}

void ProjectInfoReaderThread::readAndPost(const ulvo::String& path)
{
    ProjectFileInfo read;
    read.path = path;
    readProjectFileInfo(read);
    const ulvo::SignalProxy<ProjectFileInfo> proxy(info);
    auto* delegate =
        new ulvo::MessageDelegate1<ulvo::SignalProxy<ProjectFileInfo>, ProjectFileInfo>(proxy, read);
    // The picture's share count is not atomic: the worker lets go of it before the GUI thread can
    // see the copy.
    read = ProjectFileInfo();
    ulvo::detail::postDelegate(delegate);
}
