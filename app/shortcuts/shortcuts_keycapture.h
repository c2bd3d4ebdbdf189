#pragma once
// The capture of one shortcut: an application event filter that, while its scope lives, takes
// the first key pressed together with its modifiers and ends the capture.
#include <wx/accel.h>

#include <functional>

class wxEvent;

// The context the filter receives: where the key goes and how the capture ends.
struct KeyCapture
{
    wxAcceleratorEntry* captured = nullptr;
    std::function<void()> finish;
};

// 0 for the char hook of a key it will take, so that the dialog's own key handling (Escape,
// Enter) is skipped and the key-down follows; 1 for the key-down it takes; -1 for all else.
int keyCaptureFilter(void* context, wxEvent& event);

// Installs the filter first in the application's list; removes it at the end of the scope.
class KeyCaptureScope
{
public:
    KeyCaptureScope(wxAcceleratorEntry& captured, std::function<void()> finish);
    ~KeyCaptureScope();
    KeyCaptureScope(const KeyCaptureScope&) = delete;
    KeyCaptureScope& operator=(const KeyCaptureScope&) = delete;

private:
    KeyCapture m_capture;
};
