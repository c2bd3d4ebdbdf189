#include "shortcuts_keycapture.h"

#include "ulvo_gui_app.h"

#include <wx/event.h>

namespace
{

// Modifiers alone, and the Super and Menu keys, which the toolkit's accelerators do not know.
bool isPassedOver(int keyCode)
{
    return keyCode == WXK_SHIFT || keyCode == WXK_ALT || keyCode == WXK_CONTROL ||
           keyCode == WXK_WINDOWS_LEFT || keyCode == WXK_WINDOWS_RIGHT || keyCode == WXK_WINDOWS_MENU;
}

bool isTaken(const wxKeyEvent& key)
{
    // A key pressed with Super held gives no shortcut the toolkit can bind: keep waiting.
    return !isPassedOver(key.GetKeyCode()) && !key.MetaDown();
}

int modifierFlags(const wxKeyEvent& key)
{
    int flags = 0;
    if (key.AltDown())
        flags |= wxACCEL_ALT;
    if (key.ControlDown())
        flags |= wxACCEL_CTRL;
    if (key.ShiftDown())
        flags |= wxACCEL_SHIFT;
    return flags;
}

} // namespace

int keyCaptureFilter(void* context, wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_KEY_DOWN && type != wxEVT_CHAR_HOOK)
        return -1;
    const auto& key = static_cast<const wxKeyEvent&>(event);
    if (!isTaken(key))
        return -1;
    if (type == wxEVT_CHAR_HOOK)
        return 0;
    auto& capture = *static_cast<KeyCapture*>(context);
    *capture.captured = wxAcceleratorEntry(modifierFlags(key), key.GetKeyCode(), -1);
    if (capture.finish)
        capture.finish();
    return 1;
}

KeyCaptureScope::KeyCaptureScope(wxAcceleratorEntry& captured, std::function<void()> finish)
    : m_capture{&captured, std::move(finish)}
{
    ulvo::gui::wx::App::addEventFilter(&m_capture, &keyCaptureFilter);
}

KeyCaptureScope::~KeyCaptureScope()
{
    ulvo::gui::wx::App::removeEventFilter(&m_capture, &keyCaptureFilter);
}
