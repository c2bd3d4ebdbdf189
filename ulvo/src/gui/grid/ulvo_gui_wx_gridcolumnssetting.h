#pragma once
// A grid's column widths kept under a settings key, as the text of the "cols"
// element.
#include "ulvo_gui_wx_columnwidths.h"

#include <memory>

namespace ulvo
{
class SettingsProperty;
}

namespace ulvo::gui::wx
{

class AbstractGrid;

// By the archive's direction; reading lays the grid out again. The grid's own
// resolution applies.
void serializeColumnWidths(const String& elementName, AbstractGrid& grid, Archive& archive,
                           StoredWidths taken = StoredWidths::ByPosition);
// Empty when writing failed.
String columnWidthsText(AbstractGrid& grid);
// A text that is no document, lacks the element or holds a width that is no
// number changes nothing.
void applyColumnWidthsText(AbstractGrid& grid, const String& text);

// Keeps a reference to the grid, which must outlive the property.
std::shared_ptr<SettingsProperty> GridColumnsSetting(AbstractGrid& grid, const String& key);

} // namespace ulvo::gui::wx
