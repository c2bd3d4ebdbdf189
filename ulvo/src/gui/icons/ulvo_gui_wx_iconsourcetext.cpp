/*
 * Turns a short text into an icon bitmap with smooth edges and a transparent background. bitmap
 * works out a pixel size from a percentage of the base size, asks scaledInside for the picture and
 * keeps the last result. scaledInside renders the text once on white and once on black and derives
 * the colour and alpha of each pixel from the pair.
 */
#include "ulvo_gui_wx_iconsourcetext.h"

#include "ulvo_gui_colours.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <typeinfo>

namespace ulvo::gui::wx
{

namespace
{

wxImage textIconRendering(const wxSize& size, const wxFont& font, const String& text, const wxColour& colour,
                          const wxColour& background)
{
    wxBitmap bitmap(size, 24);
    {
        // The inner block ends the device context before the conversion, because a bitmap must not
        // be read while it is still selected into one.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        dc.SetFont(font);
        dc.SetTextForeground(colour);
        const wxSize extent = dc.GetTextExtent(text);
        // Text 14 pixels wide in a width of 24 starts at 5. Text wider than the bitmap starts at a
        // negative position and loses both ends alike.
        dc.DrawText(text, static_cast<int>((size.GetWidth() - extent.GetWidth()) * 0.5),
                    static_cast<int>((size.GetHeight() - extent.GetHeight()) * 0.5));
    }
    return bitmap.ConvertToImage();
}

} // namespace

IconSourceText::IconSourceText(const String& text, const wxSize& baseSize, int fontHeight,
                               const SmartColour& textColour, const SmartColour& backgroundColour)
    : m_text(text), m_baseSize(baseSize),
      m_fontHeight(fontHeight != 0 ? fontHeight : baseSize.GetHeight() / 2), m_textColour(textColour),
      m_backgroundColour(backgroundColour)
{
}

wxBitmap IconSourceText::bitmap(int percent)
{
    if (percent == m_cache.percent)
        return m_cache.bitmap;
    wxBitmap result =
        scaledInside(wxSize(m_baseSize.GetWidth() * percent / 100, m_baseSize.GetHeight() * percent / 100));
    if (result.IsOk())
        result.SetScaleFactor(percent / 100.0);
    m_cache = {percent, result};
    return result;
}

int IconSourceText::fontPixelHeight(int bitmapHeight) const
{
    // A font height of 8 at a base height of 16 becomes 24 * 8 / 16 = 12 in a bitmap 24 high. A
    // base height of 0 gives 0, for which scaledInside returns the null bitmap.
    return m_baseSize.GetHeight() > 0 ? bitmapHeight * m_fontHeight / m_baseSize.GetHeight() : 0;
}

wxBitmap IconSourceText::scaledInside(const wxSize& size)
{
    const int fontHeight = fontPixelHeight(size.GetHeight());
    if (size.GetWidth() < 1 || size.GetHeight() < 1 || fontHeight < 1)
        return wxBitmap();
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPixelSize(wxSize(0, fontHeight));
    const wxColour colour = toWxColour(m_textColour.colour());
    // Drawn on white and on black: where the two differ the glyph covers the pixel partly, and
    // the difference is its coverage.
    const wxImage white = textIconRendering(size, font, m_text, colour, *wxWHITE);
    const wxImage black = textIconRendering(size, font, m_text, colour, *wxBLACK);
    wxImage result(size, false);
    result.InitAlpha();
    const unsigned char* onWhite = white.GetData();
    const unsigned char* onBlack = black.GetData();
    unsigned char* rgb = result.GetData();
    unsigned char* alpha = result.GetAlpha();
    const long pixels = static_cast<long>(size.GetWidth()) * size.GetHeight();
    for (long i = 0; i < pixels; ++i)
    {
        const unsigned char* w = onWhite + i * 3;
        const unsigned char* b = onBlack + i * 3;
        // Equal on both backgrounds means that no background shows through, so the pixel is opaque
        // and its colour can be taken as drawn.
        if (std::equal(w, w + 3, b))
        {
            std::copy(w, w + 3, rgb + i * 3);
            alpha[i] = 255;
            continue;
        }
        double coverage = 0;
        // For black text, a channel of 128 on white and 0 on black gives (0 - 128) / 255 + 1,
        // about 0.5; an untouched pixel gives 0. The mean of the channels becomes the one alpha
        // value, since text smoothing can cover each channel differently.
        for (int c = 0; c < 3; ++c)
            coverage += (b[c] - w[c]) / 255.0 + 1.0;
        coverage /= 3.0;
        alpha[i] = static_cast<unsigned char>(std::clamp(coverage, 0.0, 1.0) * 255);
        for (int c = 0; c < 3; ++c)
        {
            // The toolkit keeps straight alpha: the premultiplied colour divided by the coverage.
            const double straight = coverage > 0 ? (w[c] / 255.0 - 1.0 + coverage) / coverage : 0.0;
            rgb[i * 3 + c] = static_cast<unsigned char>(std::clamp(straight, 0.0, 1.0) * 255);
        }
    }
    return wxBitmap(result, 32);
}

bool IconSourceText::equals(const IconSource& other) const
{
    if (typeid(other) != typeid(*this))
        return false;
    const auto& text = static_cast<const IconSourceText&>(other);
    return text.m_baseSize == m_baseSize && text.m_fontHeight == m_fontHeight && text.m_text == m_text &&
           text.m_textColour == m_textColour && text.m_backgroundColour == m_backgroundColour;
}

} // namespace ulvo::gui::wx
