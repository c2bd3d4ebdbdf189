/*
 * Compares two styles exactly but leaves out the descent, which loading overwrites in the
 * renderer's copy and which would otherwise force reloads.
 */
#include "ulvo_aggtextstyle.h"

namespace ulvo::gui
{

bool sameFont(const AggTextStyle& a, const AggTextStyle& b)
{
    return a.height == b.height && a.lineHeight == b.lineHeight && a.width == b.width &&
           a.weight == b.weight && a.italic == b.italic && a.hinting == b.hinting && a.kerning == b.kerning &&
           a.wrap == b.wrap && a.typeface == b.typeface && a.glyphRendering == b.glyphRendering;
}

} // namespace ulvo::gui
