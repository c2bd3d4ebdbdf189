#pragma once
// Labels and paths shortened with an ellipsis to fit a width, and texts made safe for a web
// address. The fitting works on any width measure; the toolkit's drawing contexts plug in through
// ulvo_gui_textfit.h.
#include "ulvo_string.h"

#include <functional>
#include <string>
#include <vector>

namespace ulvo
{

// Width of a text in pixels.
using TextWidth = std::function<int(const String&)>;

// Widths of every head of a text: element i is the width of its first i + 1 characters.
using TextHeadWidths = std::function<std::vector<int>(const String&)>;

// Which end of the folders in the middle of a path gives way.
enum class TrimSide
{
    End,
    Start
};

// The text followed by the ellipsis character (U+2026).
String appendEllipsis(const String& text);

// The longest head of `text` of at most `maxKeep` characters, and never less than one, that fits
// `width` with the ellipsis after it.
String fittingHeadWithEllipsis(const String& text, size_t maxKeep, int width, const TextWidth& measure);

// Shortens `text` in place until it fits `width`, ending it with the ellipsis; a negative width
// gives the empty text. At least one character is kept before the ellipsis.
void fitTextToWidth(String& text, int width, const TextWidth& measure);
String fitTextToWidth(const String& text, int width, const TextWidth& measure);
// The same from one measure of every head, for toolkits where each measure lays the text out
// again: the cut is found from the heads' widths and only the shortened text is measured.
void fitTextToWidth(String& text, int width, const TextWidth& measure, const TextHeadWidths& headWidths);

// The text broken at blanks and line ends into lines that each fit `width`, as many words to a
// line as fit; a word wider than the width has a line of its own, shortened with the ellipsis.
// A negative width gives no line.
std::vector<String> wrapTextToWidth(const String& text, int width, const TextWidth& measure);

// Keeps the first folder and the file name whole where they fit and shortens the folders between
// them from `side`, marking the cut with the ellipsis.
String fitPathToWidth(const String& path, int width, const TextWidth& measure, TrimSide side);

// Letters, digits and "-._~" stay; every other byte becomes "%" and two upper-case hex digits.
std::string percentEncode(const std::string& text);
// The text's UTF-8 form, percent-encoded.
String urlEncode(const String& text);

} // namespace ulvo
