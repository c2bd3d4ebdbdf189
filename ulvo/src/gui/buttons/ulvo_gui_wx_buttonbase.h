#pragma once
// The push button every button of the program's own dialogs derives from. A GTK button cannot be
// drawn by its owner, so this is a generic control of its own that paints every pixel: ten state
// colours from smart colours, the themed push button of the light theme or a flat frame in the
// dark one, one image per state laid out with the label as a centred group, and the default
// button of its top-level window.
#include "ulvo_gui_wx_buttonlayout.h"
#include "ulvo_smartcolour.h"

#include <wx/button.h>

#include <memory>

class wxDC;
class wxTopLevelWindow;

namespace ulvo::gui::wx
{

// Stands between the toolkit's button and ButtonBase: the window is created as a generic
// control, and the toolkit's own image handling and GTK button calls are switched off.
class ButtonBaseBase : public wxButton
{
public:
    ButtonBaseBase() = default;

    // The window's default item becomes this button; returns the previous one.
    wxWindow* SetDefault() override;

protected:
    bool createControl(wxWindow* parent, wxWindowID id, const wxString& label, long style,
                       const wxString& name);

    wxBitmap DoGetBitmap(State which) const override;
    void DoSetBitmap(const wxBitmapBundle& bitmap, State which) override;
    wxSize DoGetBitmapMargins() const override;
    void DoSetBitmapMargins(wxCoord x, wxCoord y) override;
    void DoSetBitmapPosition(wxDirection dir) override;

    // The GTK button's versions would treat the generic widget as a GtkButton.
    void DoEnable(bool enable) override;
    GdkWindow* GTKGetWindow(wxArrayGdkWindows& windows) const override;
    void DoApplyWidgetStyle(GtkRcStyle* style) override;
};

// The images of one button, one per state.
class CustomButtonImageData
{
public:
    virtual ~CustomButtonImageData() = default;
    virtual wxBitmap GetBitmap(wxAnyButton::State state) const = 0;
    virtual void SetBitmap(const wxBitmap& bitmap, wxAnyButton::State state) = 0;
    virtual wxSize GetBitmapMargins() const = 0;
    virtual void SetBitmapMargins(wxCoord x, wxCoord y) = 0;
    virtual wxDirection GetBitmapPosition() const = 0;
    virtual void SetBitmapPosition(wxDirection direction) = 0;
};

class ButtonBase : public ButtonBaseBase, public IColourObserver
{
public:
    ButtonBase();
    // Position, size and validator are not used: the button starts at the default place and
    // size.
    ButtonBase(wxWindow* parent, wxWindowID id, const wxString& label = wxString(),
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
               const wxValidator& validator = wxDefaultValidator,
               const wxString& name = wxASCII_STR(wxButtonNameStr));
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                const wxValidator& validator = wxDefaultValidator,
                const wxString& name = wxASCII_STR(wxButtonNameStr));
    ~ButtonBase() override;

    void setNormalBackgroundColour(const SmartColour& colour);
    void setHotBackgroundColour(const SmartColour& colour);
    void setNormalForegroundColour(const SmartColour& colour);

    // Sets the marker once; ButtonBase itself never reads it.
    void MakeOwnerDrawn();
    bool isOwnerDrawn() const { return m_ownerDrawn; }

    // Gives the button the default look or takes it away; nothing is given while the
    // application is inactive.
    static void SetDefaultStyle(ButtonBase* button, bool on);
    // Process-wide switches for the mnemonic underlines and the focus rectangle.
    static bool& forceShowAccelerators();
    static bool& forceHideAccelerators();

    // Measured once per process from the default GUI font.
    static wxSize GetDefaultSize();

    void SetLabel(const wxString& label) override;
    bool AcceptsFocus() const override;
    bool AcceptsFocusFromKeyboard() const override;
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    wxWindow* SetDefault() override;
    // Processes the command event through the window's own handlers.
    void Command(wxCommandEvent& event) override;

    void onColourChanged(IColourSource* source) override;
    void onColourSourceDestroyed(IColourSource*, IColourSource*) override {}

    SmartColour hotBackgroundColour;
    SmartColour pressedBackgroundColour;
    SmartColour hotPressedBackgroundColour;
    SmartColour disabledBackgroundColour;
    SmartColour normalBackgroundColour;
    SmartColour hotForegroundColour;
    SmartColour pressedForegroundColour;
    SmartColour hotPressedForegroundColour;
    SmartColour disabledForegroundColour;
    SmartColour normalForegroundColour;

protected:
    wxSize DoGetBestSize() const override;
    wxBitmap DoGetBitmap(State which) const override;
    void DoSetBitmap(const wxBitmapBundle& bitmap, State which) override;
    wxSize DoGetBitmapMargins() const override;
    void DoSetBitmapMargins(wxCoord x, wxCoord y) override;
    void DoSetBitmapPosition(wxDirection dir) override;
    void DoEnable(bool enable) override;

    // The pushed look; subclasses that latch may report their own state.
    virtual bool isPushed() const;
    // Paints the whole button; subclasses that draw themselves override it.
    virtual void drawButton(wxDC& dc);
    ButtonDrawState drawState() const;
    // Sends the click event as a press of the button does.
    void sendClick();

    bool m_focusable = true;

private:
    void attachColourObservers();
    void applyNormalColours();
    void bindInput();
    void setTmpDefault();
    void unsetTmpDefault();
    bool isDefaultItem() const;
    bool labelShown() const;
    wxSize fittingSize() const;
    void drawThemedBackground(wxDC& dc, wxRect& rect, const ButtonDrawState& state);
    void drawDarkFrame(wxDC& dc, wxRect& rect, const ButtonDrawState& state);
    void drawContent(wxDC& dc, const wxRect& rect, const ButtonDrawState& state, const wxColour& foreground);

    void onPaint(wxPaintEvent& event);
    void onMouseDown(wxMouseEvent& event);
    void onMouseUp(wxMouseEvent& event);
    void onMouseMove(wxMouseEvent& event);
    void onMouseEnter(wxMouseEvent& event);
    void onMouseLeave(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onKeyUp(wxKeyEvent& event);
    void onFocus(wxFocusEvent& event);
    void onKillFocus(wxFocusEvent& event);

    std::unique_ptr<CustomButtonImageData> m_customImageData;
    bool m_ownerDrawn = false;
    // Whether the button shows the default look now.
    bool m_defaultLook = false;
    bool m_hot = false;
    bool m_mouseDown = false;
    bool m_pressInside = false;
    bool m_keyDown = false;

    wxDECLARE_DYNAMIC_CLASS(ButtonBase);
};

// Presses the window's default item when it is an enabled ButtonBase; the dialog's Enter key
// comes here. False when there is none.
bool clickDefaultButton(wxTopLevelWindow* window);

} // namespace ulvo::gui::wx
