#pragma once
// A small hint that points at a window: information icon, title, text and a close cross in a
// pop-up under the window. It goes when closed or when the program loses activation.
#include "ulvo_guarded.h"
#include "ulvo_string.h"

#include <wx/popupwin.h>

namespace ulvo::gui::wx
{

class Button;
class Label;

// Where the tip's top left goes: the target's bottom left in screen coordinates plus the offset.
wxPoint balloonPosition(const wxRect& targetOnScreen, const wxPoint& offset);

class BalloonTip : public wxPopupWindow, public GuardedObject
{
public:
    // The new tip, already shown; it lives until destroyed.
    static BalloonTip* show(wxWindow* target, const String& text, const String& title, const wxPoint& offset);

    bool Show(bool show = true) override;
    bool shown() const { return m_shown; }

    Label* titleLabel() const { return m_title; }
    Label* textLabel() const { return m_text; }
    Button* closeButton() const { return m_close; }

private:
    BalloonTip(wxWindow* target, const String& text, const String& title);

    Label* m_title = nullptr;
    Label* m_text = nullptr;
    Button* m_close = nullptr;
    bool m_shown = false;
};

} // namespace ulvo::gui::wx
