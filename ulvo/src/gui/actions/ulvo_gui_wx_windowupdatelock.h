#pragma once
// Holds repaints of a top-level window while many items change at once. Locks nest across the
// whole process: only the outermost one freezes, only its release thaws.
#include <wx/weakref.h>
#include <wx/window.h>

namespace ulvo::gui::wx
{

class WindowUpdateLock
{
public:
    // A null window locks nothing and leaves the nesting alone.
    explicit WindowUpdateLock(wxWindow* window);
    ~WindowUpdateLock();
    WindowUpdateLock(const WindowUpdateLock&) = delete;
    WindowUpdateLock& operator=(const WindowUpdateLock&) = delete;

    static int depth();
    // The window the outermost lock froze; null when none is frozen or it died meanwhile.
    static wxWindow* lockedWindow();

private:
    bool m_counted = false;
};

} // namespace ulvo::gui::wx
