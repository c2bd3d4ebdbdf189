/*
 * Widens columns to their titles and picks a cell's icon for the traits renderer, taking the first
 * value that yields a usable icon or bitmap.
 */
#include "ulvo_gui_wx_modeltraitsrenderer.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_variant.h"

namespace ulvo::gui::wx
{

namespace
{

constexpr unsigned kTitleWidthMargin = 20;

bool iconOfVariant(const Variant& value, Icon& icon)
{
    // An icon that converts but is empty does not end the search, so the value is still tried as a
    // bitmap.
    if (value.toIcon(icon) && !icon.isEmpty())
        return true;
    wxBitmap bitmap;
    if (!value.toBitmap(bitmap) || !bitmap.IsOk())
        return false;
    icon = Icon(bitmap);
    return true;
}

} // namespace

void widenColumnToTitle(AbstractGrid& grid, int column, const String& title)
{
    MeasuringDC dc = MakeMeasuringDC(grid.GetFont());
    // The margin follows the screen: at 144 DPI it is 20 * 144 / 96 = 30 pixels.
    const int width = TextWidth(dc, title) + static_cast<int>(kTitleWidthMargin * GetScreenDpi() / 96);
    if (grid.columnAxis()->itemSize(column) < static_cast<float>(width))
        grid.setColWidth(column, static_cast<float>(width));
}

Icon traitsCellIcon(const Variant& selectedIcon, const Variant& icon, bool selected)
{
    Icon result;
    if (selected && iconOfVariant(selectedIcon, result))
        return result;
    if (iconOfVariant(icon, result))
        return result;
    return Icon();
}

} // namespace ulvo::gui::wx
