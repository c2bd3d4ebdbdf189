/*
 * Keeps one process-wide count of live locks and a weak reference to the frozen window, which
 * turns null if the window dies before the thaw.
 */
#include "ulvo_gui_wx_windowupdatelock.h"

namespace ulvo::gui::wx
{

namespace
{

int lockDepth = 0;
wxWeakRef<wxWindow> frozenWindow;

} // namespace

WindowUpdateLock::WindowUpdateLock(wxWindow* window)
{
    if (window == nullptr)
        return;
    m_counted = true;
    // A second lock takes the count from 1 to 2 and leaves its own window unfrozen.
    if (lockDepth++ == 0)
    {
        window->Freeze();
        frozenWindow = window;
    }
}

WindowUpdateLock::~WindowUpdateLock()
{
    if (!m_counted || --lockDepth != 0)
        return;
    if (wxWindow* window = frozenWindow.get(); window != nullptr && window->IsFrozen())
        window->Thaw();
    frozenWindow = nullptr;
}

int WindowUpdateLock::depth()
{
    return lockDepth;
}

wxWindow* WindowUpdateLock::lockedWindow()
{
    return frozenWindow.get();
}

} // namespace ulvo::gui::wx
