#pragma once
// A static text that can be drawn turned by 90, 180 or 270 degrees, such as the vertical axis
// caption of a table editor. It sizes itself to its text, follows a smart colour for the text and
// never takes the focus.
#include "ulvo_guarded.h"
#include "ulvo_smartcolour.h"
#include "ulvo_string.h"

#include <wx/control.h>

namespace ulvo::gui::wx
{

class RotatedLabel : public wxControl, public GuardedObject, public IColourObserver
{
public:
    RotatedLabel(wxWindow* parent, const String& text);
    ~RotatedLabel() override;

    void SetLabel(const wxString& text) override;
    wxString GetLabel() const override { return m_text; }
    bool SetFont(const wxFont& font) override;
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }
    bool HasTransparentBackground() override { return true; }

    // Counter-clockwise degrees: 0, 90, 180 or 270; call relayout after changing it.
    void setAngle(int angle) { m_angle = angle; }
    int angle() const { return m_angle; }
    void setVertical();
    void setColour(const SmartColour& colour);
    // Takes the best size for the text at the angle and repaints.
    void relayout();

    void onColourChanged(IColourSource* source) override;

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;
    wxSize DoGetBestSize() const override;

private:
    void onPaint(wxPaintEvent& event);

    String m_text;
    int m_angle = 0;
    SmartColour m_colour;

    wxDECLARE_EVENT_TABLE();
};

} // namespace ulvo::gui::wx
