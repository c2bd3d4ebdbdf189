#pragma once
// A few characters drawn in the GUI font as an icon (symbols of the maths editors' tools).
#include "ulvo_gui_wx_iconsources.h"
#include "ulvo_smartcolour.h"

#include <wx/gdicmn.h>

namespace ulvo::gui::wx
{

class IconSourceText : public IconSource
{
public:
    // The font height is in pixels at the base size; 0 means half the base height. The
    // background colour is kept and compared, not drawn.
    IconSourceText(const String& text, const wxSize& baseSize, int fontHeight = 0,
                   const SmartColour& textColour = SmartColour(kButtonTextColour),
                   const SmartColour& backgroundColour = SmartColour(kButtonFaceColour));

    // The base size scaled, with scale factor percent / 100.
    wxBitmap bitmap(int percent) override;
    // The text centred, with alpha where the glyphs are partly covered.
    wxBitmap scaledInside(const wxSize& size) override;
    bool equals(const IconSource& other) const override;

    // The font's pixel height for a bitmap of that height.
    int fontPixelHeight(int bitmapHeight) const;

    static constexpr int kButtonFaceColour = 15;
    static constexpr int kButtonTextColour = 18;

private:
    String m_text;
    wxSize m_baseSize;
    int m_fontHeight;
    SmartColour m_textColour;
    SmartColour m_backgroundColour;
    IconBitmapCache m_cache;
};

} // namespace ulvo::gui::wx
