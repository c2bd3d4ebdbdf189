#include "ulvo_gui_fittedfont.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>

namespace ulvo::gui
{

namespace
{

// Truncates a point size into what a font takes: a NaN, a size below 1 or one past any screen
// would make the toolkit assert.
int wholePointSize(double size)
{
    constexpr double kLargest = 32767;
    return std::isnan(size) ? 1 : static_cast<int>(std::clamp(size, 1.0, kLargest));
}

// The first size in 2..bound at which the text no longer fits, bound + 1 when all fit.
int firstSizeTooLarge(int bound, const wxRect& rect, IFontMeasurer& measurer, wxFont& font,
                      const wxString& text)
{
    int first = 2;
    int count = std::max(bound - 1, 0);
    while (count > 0)
    {
        int step = count / 2;
        int size = first + step;
        font.SetPointSize(size);
        wxSize extent = measurer.textExtent(font, text);
        if (extent.x <= rect.width && extent.y <= rect.height)
        {
            first = size + 1;
            count -= step + 1;
        }
        else
        {
            count = step;
        }
    }
    return first;
}

} // namespace

FittingSize largestFittingSize(int lowest, int highest, int room, const std::function<int(int size)>& widthAt)
{
    FittingSize fitting;
    FittingSize tooWide{lowest, 0};
    while (lowest <= highest)
    {
        const int middle = lowest + (highest - lowest) / 2;
        const int width = widthAt(middle);
        if (width <= room)
        {
            fitting = {middle, width};
            lowest = middle + 1;
        }
        else
        {
            tooWide = {middle, width};
            highest = middle - 1;
        }
    }
    return fitting.size != 0 ? fitting : tooWide;
}

int DcFontMeasurer::verticalPixelsPerInch() const
{
    return m_dc.GetPPI().y;
}

wxSize DcFontMeasurer::textExtent(const wxFont& font, const wxString& text)
{
    m_dc.SetFont(font);
    return m_dc.GetTextExtent(text);
}

FittedFont::FittedFont() : font(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)) {}

void FittedFont::apply()
{
    if (fixed)
    {
        font.SetPointSize(wholePointSize(fontSize));
    }
    else if (fittedSize != 0)
    {
        font.SetPointSize(wholePointSize(fittedSize));
    }
}

void FittedFont::fit(const wxRect& rect, IFontMeasurer& measurer, const wxString& text)
{
    if (fixed)
    {
        font.SetPointSize(wholePointSize(fontSize));
        return;
    }
    int ppi = measurer.verticalPixelsPerInch();
    int bound = ppi > 0 ? static_cast<int>(static_cast<long long>(rect.height) * 72 / ppi) : 0;
    if (fittedSize != 0 && fittedSize < bound)
    {
        bound = fittedSize;
    }
    fittedSize = firstSizeTooLarge(bound, rect, measurer, font, text) - 1;
    font.SetPointSize(wholePointSize(fittedSize * stretch));
}

void FittedFont::fit(const wxRect& rect, wxDC& dc, const wxString& text)
{
    DcFontMeasurer measurer(dc);
    fit(rect, measurer, text);
}

} // namespace ulvo::gui
