/*
 * Lets the text fitting functions that expect a measuring function work on a drawing context, by
 * handing them one that returns a text's width in the context's current font.
 */
#include "ulvo_gui_textfit.h"

#include <wx/dc.h>

namespace ulvo
{
namespace
{

// The returned function holds a reference to the context, so it must not outlive it; the callers
// here use it within one call.
TextWidth widthOn(const wxDC& dc)
{
    return [&dc](const String& text) { return dc.GetTextExtent(text).GetWidth(); };
}

} // namespace

void fitTextToWidth(String& text, int width, const wxDC& dc)
{
    fitTextToWidth(text, width, widthOn(dc));
}

String fitTextToWidth(const String& text, int width, const wxDC& dc)
{
    return fitTextToWidth(text, width, widthOn(dc));
}

String fitPathToWidth(const String& path, int width, const wxDC& dc, TrimSide side)
{
    return fitPathToWidth(path, width, widthOn(dc), side);
}

std::vector<String> wrapTextToWidth(const String& text, int width, const wxDC& dc)
{
    return wrapTextToWidth(text, width, widthOn(dc));
}

} // namespace ulvo

namespace ulvo::gui::wx
{

String ShortenPath(const String& path, int width, const wxDC& dc)
{
    return ShortenPath(path, width, [&dc](const String& text) { return dc.GetTextExtent(text).GetWidth(); });
}

String shortenToWidth(const String& text, int width, const ulvo::TextWidth& measure)
{
    if (width < 0)
        return String();
    // A single character is returned even when it is wider than the width.
    if (text.length() <= 1 || measure(text) <= width)
        return text;
    // The whole text is known not to fit, so a text of 5 characters starts with a head of 4.
    return fittingHeadWithEllipsis(text, text.length() - 1, width, measure);
}

String shortenToWidth(const String& text, int width, const wxDC& dc)
{
    return shortenToWidth(text, width, widthOn(dc));
}

} // namespace ulvo::gui::wx
