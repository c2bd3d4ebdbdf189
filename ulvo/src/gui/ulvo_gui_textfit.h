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

} // namespace ulvo

namespace ulvo::gui::wx
{

String ShortenPath(const String& path, int width, const wxDC& dc);

} // namespace ulvo::gui::wx
