#pragma once
// Text and path fitting measured on a drawing context with its current font.
#include "ulvo_pathtext.h"
#include "ulvo_textfit.h"

class wxDC;

namespace ulvo
{

void fitTextToWidth(String& text, int width, const wxDC& dc);
String fitTextToWidth(const String& text, int width, const wxDC& dc);
String fitPathToWidth(const String& path, int width, const wxDC& dc, TrimSide side);
std::vector<String> wrapTextToWidth(const String& text, int width, const wxDC& dc);

} // namespace ulvo

namespace ulvo::gui::wx
{

String ShortenPath(const String& path, int width, const wxDC& dc);

// A title cut to `width`: empty for a negative width; a text wider than the width loses one
// character after another, followed by the ellipsis, until it fits or one character is left.
String shortenToWidth(const String& text, int width, const ulvo::TextWidth& measure);
String shortenToWidth(const String& text, int width, const wxDC& dc);

} // namespace ulvo::gui::wx
