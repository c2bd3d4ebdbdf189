#pragma once
// The persisted form of a grid's column widths: the element "cols" with the total and every
// width both in pixels and in DPI-independent pixels, restored from the DPI-independent form when
// it is there. Widths read back are kept within sane bounds, so a damaged or hostile settings file
// cannot give a column no width or an endless one.
#include "ulvo_string.h"

namespace ulvo
{
class Archive;
}

namespace ulvo::gui
{
class GridAxis;
}

namespace ulvo::gui::wx
{

// X11 window coordinates are 16-bit.
inline constexpr float kMaximumColumnWidth = 32767.0f;

// NaN and widths below the axis minimum give the minimum; huge ones the maximum.
float boundedColumnWidth(float width, float minimum);

// Which stored lists an axis takes: any, by position (a grid that gained columns keeps the widths
// of the first ones), or only one width per column, as a list of another length was stored from
// another column set.
enum class StoredWidths
{
    ByPosition,
    OnePerColumn,
};

// Writes or reads the element by the archive's direction, for a screen of `dpi`. True when widths
// were read into the axis (the grid then lays itself out again). A width text that is no number
// throws BadStringConversion before any width changes.
bool serializeColumnWidths(const String& elementName, GridAxis& axis, unsigned dpi, Archive& archive,
                           StoredWidths taken = StoredWidths::ByPosition);

// The element as the text of an XML document; empty when writing failed.
String columnWidthsText(GridAxis& axis, unsigned dpi);
// False, the axis unchanged, for a text that is no document, lacks the element or holds a width
// that is no number.
bool applyColumnWidthsText(GridAxis& axis, unsigned dpi, const String& text);

} // namespace ulvo::gui::wx
