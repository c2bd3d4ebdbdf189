#pragma once
// The base of nearly every child window: smart background and foreground colours, a focus
// policy, the edit-style frame, a paint handler given a ready paint context, and a coalesced
// layout after the current event.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_themedborder.h"
#include "ulvo_smartcolour.h"

#include <wx/panel.h>
#include <wx/settings.h>

#include <functional>

namespace ulvo::gui::wx
{

class Panel : public wxPanel, public GuardedObject, public IColourObserver
{
public:
    // Called with a paint context whose background brush is already set.
    using PaintHandler = std::function<void(wxDC&)>;

    Panel(wxWindow* parent, long style);
    Panel(wxWindow* parent, long style, const wxString& name);
    Panel(wxWindow* parent, const wxString& name);
    ~Panel() override;

    // The panel follows the colour from now on.
    void setBackground(const SmartColour& colour);
    void setForeground(const SmartColour& colour);
    // A colour source for windows that should follow this panel's background.
    SmartColour& background() { return m_background; }
    // A plain colour stops the panel following any colour source.
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    void onColourChanged(IColourSource* source) override;

    void setInheritColours(bool inherit);
    bool ShouldInheritColours() const override { return m_inheritColours; }
    virtual wxColour effectiveBackgroundColour() const;

    // -1 lets the toolkit decide, 0 always accepts the focus, 1 never does.
    virtual void setFocusMode(int mode) { m_focusMode = mode; }
    bool AcceptsFocus() const override;
    bool AcceptsFocusFromKeyboard() const override;
    bool HasFocus() const override;

    void setPaintHandler(PaintHandler handler);
    // Any number of calls before the next turn of the event loop lay the panel out once.
    void layoutLater();

protected:
    void DoEnable(bool enable) override;

    virtual void onFocusChanged(wxWindow* gained, wxWindow* lost);
    virtual void onEraseBackground(wxEraseEvent& event);
    virtual void onPaint(wxPaintEvent& event);

    ThemedBorder m_themedBorder;
    bool m_focusIncludesChildren = false;

private:
    void create(wxWindow* parent, long style, const wxString& name);

    PaintHandler m_paintHandler;
    bool m_inheritColours = false;
    SmartColour m_background{wxSYS_COLOUR_BTNFACE};
    SmartColour m_foreground{wxSYS_COLOUR_BTNTEXT};
    int m_focusMode = -1;
    bool m_layoutPending = false;
};

} // namespace ulvo::gui::wx
