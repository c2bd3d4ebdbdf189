/*
 * Turns a toolkit font into an AGG style and measures text with it; 12 points at 96 pixels per
 * inch become 16 pixels, and the borrowed renderer is given its font again before each
 * measurement.
 */
#include "gauges_textmeasurer.h"

namespace ryn
{

ulvo::gui::AggTextStyle aggTextStyleOf(const wxFont& font, int pixelsPerInch)
{
    ulvo::gui::AggTextStyle style;
    const double pixels = font.GetFractionalPointSize() * pixelsPerInch / 72.0;
    style.height = pixels;
    style.lineHeight = pixels;
    // A width equal to the height keeps the face's own aspect.
    style.width = pixels;
    // Two weights come out of this: a numeric weight of 600 gives 0, 800 gives 700.
    style.weight = font.GetNumericWeight() >= wxFONTWEIGHT_BOLD ? 700 : 0;
    style.italic = font.GetStyle() == wxFONTSTYLE_ITALIC || font.GetStyle() == wxFONTSTYLE_SLANT;
    style.typeface = font.GetFaceName();
    return style;
}

wxSize AggTextMeasurer::textExtent(const wxFont& font, const wxString& text)
{
    if (!m_text.setFont(aggTextStyleOf(font, m_pixelsPerInch)))
        return wxSize(0, 0);
    const ulvo::gui::AggTextExtent extent = m_text.measure(text.ToStdWstring());
    return wxSize(extent.width, extent.height);
}

} // namespace ryn
