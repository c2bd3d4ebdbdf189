#pragma once
// Skinned bars over a native control's own scroll bars. GTK draws those bars in the theme's
// colours already and has no non-client area to paint over, so the override keeps the protocol
// its users follow and leaves every message to the control.
#include <cstdint>

class wxWindow;

namespace ulvo::gui::wx
{

class ScrollBarOverride
{
public:
    explicit ScrollBarOverride(wxWindow* window) : m_window(window) {}

    // True would mean the message was taken, with `result` as the answer.
    bool handleMessage(unsigned, std::uintptr_t, std::intptr_t, std::intptr_t&) { return false; }
    void afterMessage(unsigned) {}
    void refresh() {}
    void release() {}

    wxWindow* window() const { return m_window; }

private:
    wxWindow* m_window;
};

} // namespace ulvo::gui::wx
