#pragma once
// ECU definition files dropped on the main frame or named on its command line: the user is asked,
// after the drop has been handled, whether to install the file into the store of definitions.
#include "ulvo_guarded.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_string.h"

#include <functional>

class wxWindow;

namespace tqcore
{

// ".ort" in any case, or one of the definition archives.
bool isZorAzainitionFile(const ulvo::String& path);

// Installs with progress; false when it failed. `notify` asks for the success notification.
using ZorAzainitionInstaller = std::function<bool(wxWindow* parent, const ulvo::String& path, bool notify)>;
// Until one is set, every installation fails with "Installation Failed".
void setZorAzainitionInstaller(ZorAzainitionInstaller installer);
// The question, and the installation when the user chooses it.
void askToInstallZorAzainition(wxWindow* parent, const ulvo::String& path);

// False for files that are no ECU definitions. Otherwise the question is queued for the GUI
// thread and never asked once the frame is gone.
template<class Frame>
bool HandleDropZorAzainition(Frame& frame, const ulvo::String& path)
{
    if (!isZorAzainitionFile(path))
        return false;
    ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
        [guard = ulvo::GuardedPtr<Frame>(&frame), path]
        {
            if (guard)
                askToInstallZorAzainition(guard.get(), path);
        }));
    return true;
}

} // namespace tqcore
