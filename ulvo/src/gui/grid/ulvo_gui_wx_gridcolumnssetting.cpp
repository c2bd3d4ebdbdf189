/*
 * Ties a grid's column axis and its window's resolution to the functions that write and read
 * widths as text. Reading lays the grid out again when those functions report true, and
 * GridColumnsSetting wraps both directions as one property.
 */
#include "ulvo_gui_wx_gridcolumnssetting.h"

#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_settingsproperty.h"

namespace ulvo::gui::wx
{

void serializeColumnWidths(const String& elementName, AbstractGrid& grid, Archive& archive,
                           StoredWidths taken)
{
    if (serializeColumnWidths(elementName, *grid.columnAxis(), GetWindowDpi(&grid), archive, taken))
        grid.updateLayout();
}

String columnWidthsText(AbstractGrid& grid)
{
    return columnWidthsText(*grid.columnAxis(), GetWindowDpi(&grid));
}

void applyColumnWidthsText(AbstractGrid& grid, const String& text)
{
    if (applyColumnWidthsText(*grid.columnAxis(), GetWindowDpi(&grid), text))
        grid.updateLayout();
}

std::shared_ptr<SettingsProperty> GridColumnsSetting(AbstractGrid& grid, const String& key)
{
    // Both lambdas work on the grid itself, so a read gives the widths of that moment.
    return std::make_shared<SettingsPropertyLambda>(
        key, [&grid] { return Variant(columnWidthsText(grid)); },
        [&grid](const Variant& value) { applyColumnWidthsText(grid, value.toString()); });
}

} // namespace ulvo::gui::wx
