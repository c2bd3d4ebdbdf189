#pragma once
// A small button inside a pane's caption: close, pin and the extra buttons views ask for. It is
// not a window; the caption lays it out, routes the mouse to it and has it paint itself.
#include "ulvo_icon.h"
#include "ulvo_refcount.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <functional>

class wxDC;
class wxMouseEvent;
class wxWindow;

class DockButton : public ulvo::RCObject
{
public:
    using ClickAction = std::function<void()>;
    using ToggleAction = std::function<void(bool)>;

    DockButton(const ulvo::gui::wx::Icon& icon, ClickAction clickAction);
    DockButton(const ulvo::gui::wx::Icon& icon, const ulvo::gui::wx::Icon& toggledIcon,
               ToggleAction toggleAction);
    ~DockButton() override;

    // Both icons are drawn as silhouettes in this colour.
    void setColour(const wxColour& colour);
    void setToggled(bool toggled);
    void setShown(bool shown);
    void press() { m_pressed = true; }
    // The caption's left-button release; runs the action when the press ends on the button.
    void release(const wxMouseEvent& event);
    void paint(wxDC& dc, wxWindow* window, const wxColour& background);

    const wxColour& colour() const { return m_colour; }
    const wxRect& rect() const { return m_rect; }
    void setRect(const wxRect& rect) { m_rect = rect; }
    bool hot() const { return m_hot; }
    void setHot(bool hot) { m_hot = hot; }
    bool pressed() const { return m_pressed; }
    void setPressed(bool pressed) { m_pressed = pressed; }
    bool toggled() const { return m_toggled; }
    bool shown() const { return m_shown; }
    const ulvo::String& toolTip() const { return m_toolTip; }
    void setToolTip(const ulvo::String& toolTip) { m_toolTip = toolTip; }
    // Emitted by setToggled and setShown.
    ulvo::Signal<>& changed() { return m_changed; }

    // The bitmap `paint` draws, at the window's scale.
    wxBitmap currentBitmap(wxWindow* window);

private:
    struct IconSlot
    {
        ulvo::gui::wx::Icon icon;
        wxBitmap bitmap;
        int percent = 0;
        wxColour colour = *wxBLACK;

        void setColour(const wxColour& newColour);
        wxBitmap bitmapFor(wxWindow* window);
    };

    wxColour m_colour = *wxBLACK;
    wxRect m_rect{0, 0, 16, 16};
    IconSlot m_icon;
    IconSlot m_toggledIcon;
    bool m_hot = false;
    bool m_pressed = false;
    bool m_toggled = false;
    bool m_shown = true;
    ClickAction m_clickAction;
    ToggleAction m_toggleAction;
    ulvo::String m_toolTip;
    ulvo::Signal<> m_changed;
};

using DockButtonRef = ulvo::RCPtr<DockButton>;
using DockButtonList = std::vector<DockButtonRef>;
